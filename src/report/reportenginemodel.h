#pragma once
// Definition of a report for the band report engine.
//
// A Report is a list of Sections; every section starts on a new page, page
// numbers run through the whole report. A section has
//   - a title (printed once, at the top of its first page),
//   - a page heading (every page: under the title on the first page, at the
//     top of the others),
//   - a page foot (at the bottom margin of every page),
//   - parts that flow one after another, page breaks as needed.
// A Part is one table: its title (once), heading (before its first row and
// again at the top of every page its rows continue on), one data band per
// row of its RowSource in source order, and a closing block after its last
// row. Page heading and foot belong to the section, so they repeat over all
// its parts.
//
// A section is left out when none of its parts has rows, unless the section
// (or one of its parts) is marked printWithoutRows: then everything but the
// data rows prints, closing blocks included. A part without rows is left out
// of a printed section unless the part or the section is so marked. A part
// without a source has no data rows and always prints (so its section does).
//
// Data rows that do not fit above the page foot go to a new page, which
// prints the section's continuation heading, the page heading, and the
// continuation band and heading of the part. A part's title and heading move
// to the next page together with its first row. A growing row too tall for
// a page of its own starts on a new page and continues over the next ones:
// its texts stand at the top of their cells, it is cut between two lines of
// text, its frame is closed at the foot of one page and opened again at the
// top of the next.
//
// A section that takes more than one page is laid out again from each of
// its alternatives in turn (tighter variants of it), and the first that
// keeps to one page prints; when none does, the last one prints.
//
// Geometry is in millimetres. Element rectangles are relative to the
// top-left of their band; a band spans the page between the section's left
// and right margins. Containers are deques: references returned by the add
// functions stay valid while the report lives.

#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "report/reportenginesource.h"
#include "report/reportenginetext.h"

namespace rpt {

// Sides of a cell that carry a rule.
enum class Side : unsigned { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
constexpr Side operator|(Side a, Side b) {
    return static_cast<Side>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasSide(Side set, Side s) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(s)) != 0;
}

// Turns a field's value into the text printed. The default prints nothing
// for null and QVariant::toString() otherwise.
using Formatter = std::function<QString(const QVariant&)>;
// Computes a text from the context (page number, row values, run-time data).
using TextFunction = std::function<QString(const PrintContext&)>;

constexpr double kDefaultRuleMm = 0.25;
// The least size a number is set in to keep it on one line.
constexpr double kMinNumberPoints = 6;

// One thing printed in a band: a text (fixed, field-bound or computed) in a
// rectangle, optionally framed on chosen sides, or a straight rule.
//
// A text rectangle of width <= 0 runs to the right edge of the band; of
// height <= 0 takes the height of its text. Fixed texts and computed texts
// may contain the tokens "{page}" and "{pages}" (fixed texts are scanned,
// field values are not).
struct Element {
    enum class Kind { Text, Field, Computed, Rule };

    Kind kind = Kind::Text;
    QString name;  // for Report::findElement; need not be unique
    QRectF rectMm;
    QLineF lineMm;  // Rule: from-to, relative to the band

    RichText text;                            // Text
    QString field;                            // Field: read from the band's source, or from `source`
    Formatter formatter;                      // Field
    TextFunction function;                    // Computed
    std::shared_ptr<const RowSource> source;  // Field/Computed: read `sourceRow` of this instead
    int sourceRow = 0;

    TextStyle style;
    Side borders = Side::None;
    double ruleMm = kDefaultRuleMm;  // width of rules and borders
    QMarginsF paddingMm{1.0, 0.5, 1.0, 0.5};
    // In a growing band: the element reaches down to the band's bottom and
    // its text (all of it) may make the band taller. In a fixed band it only
    // reaches down to the bottom.
    bool stretch = false;

    // --- Construction
    static Element label(const QRectF& rectMm, const QString& content);  // "\n" separates lines
    static Element lines(const QRectF& rectMm, const QStringList& content);
    static Element rich(const QRectF& rectMm, RichText content);
    static Element markup(const QRectF& rectMm, const QString& marked);  // see markupText()
    static Element fieldText(const QRectF& rectMm, const QString& fieldName, Formatter format = {});
    static Element computed(const QRectF& rectMm, TextFunction compute);
    static Element pageNumber(const QRectF& rectMm);                     // "{page}", centred
    static Element frame(const QRectF& rectMm, Side sides = Side::All);  // a box without text
    static Element hline(double xMm, double yMm, double lengthMm);
    static Element vline(double xMm, double yMm, double lengthMm);

    // --- Chained settings (each returns the element)
    Element& named(const QString& n);  // see Report::findElement
    Element& size(double points);      // font size in points
    Element& bold(bool on = true);
    Element& italic(bool on = true);
    Element& family(const QString& f);  // font family; default: defaultFontFamily()
    Element& align(HAlign a);
    Element& valign(VAlign a);
    Element& left();  // align(HAlign::…)
    Element& center();
    Element& right();
    Element& justify();
    Element& top();                       // valign(VAlign::Top)
    Element& bottom();                    // valign(VAlign::Bottom)
    Element& noWrap();                    // one line per given line, cut at the cell's edge
    Element& maxLines(int n);             // at most n lines, the rest is cut
    Element& lineSpacing(double factor);  // on the font's own line spacing
    // Set smaller, down to minPoints, to fit `lines` lines (see TextStyle::minPointSize).
    Element& shrinkToFit(double minPoints, int lines = 1);
    // A number: shrinks to stay on one line and never breaks inside a digit group.
    Element& number(double minPoints = kMinNumberPoints);
    Element& framed(Side sides = Side::All);                   // rules on these sides of the rectangle
    Element& rule(double widthMm);                             // width of borders and rules
    Element& padding(double leftRightMm, double topBottomMm);  // text inside the frame
    Element& padding(const QMarginsF& m);
    Element& stretched(bool on = true);                              // see `stretch`
    Element& from(std::shared_ptr<const RowSource> s, int row = 0);  // read this row of s
    Element& withStyle(const TextStyle& s);                          // the whole text style at once

    // Replaces the text of a Text element (run-time labels); "\n" separates lines.
    void setText(const QString& t);
    QString plainText() const { return toPlainString(text); }
};

// A horizontal strip of a page holding elements.
struct Band {
    // The height, or the least height when `grow`; 0: down to the lowest
    // element (texts of no height given count with the height of their text).
    double heightMm = 0;
    bool grow = false;  // taller when a stretched element's text needs it
    std::deque<Element> elements;

    Element& add(Element e);
    Band& height(double mm) {
        heightMm = mm;
        return *this;
    }
    Band& growing(double minHeightMm) {
        heightMm = minHeightMm;
        grow = true;
        return *this;
    }
    // A band without elements and height does not print.
    bool isEmpty() const { return elements.empty() && heightMm <= 0; }
};

struct Part {
    QString name;
    std::shared_ptr<const RowSource> source;  // rows of `row`; none: no data rows
    bool printWithoutRows = false;
    Band title;
    Band heading;
    Band continuation;  // before the heading on the pages its rows continue on
    Band row;
    Band closing;
};

struct Section {
    QString name;
    QMarginsF marginsMm{17, 6.35, 6.35, 6.35};  // left, top, right, bottom
    bool printWithoutRows = false;
    Band title;
    Band continuationHeading;  // at the top of every page but the section's first
    Band pageHeading;
    Band pageFoot;
    std::deque<Part> parts;
    std::vector<Section> alternatives;  // tried in order when the section spills

    Part& addPart(std::shared_ptr<const RowSource> rows = {}, const QString& partName = {});
};

class Report {
public:
    QString name;  // document name for PDF and print jobs
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QDateTime printedAt;  // null: the moment of the layout
    std::deque<Section> sections;

    Section& addSection(const QString& sectionName = {});
    // Paper size in millimetres, oriented.
    QSizeF paperMm() const;
    // Width between the section's left and right margins.
    double contentWidthMm(const Section& section) const;
    // The first element of that name in any band, or nullptr.
    Element* findElement(const QString& name);
    // Every element of that name.
    std::vector<Element*> findElements(const QString& name);
};

// Columns of a ruled table: left edge positions from a list of widths.
struct Columns {
    std::vector<double> widthsMm;
    double leftMm = 0;

    Columns() = default;
    Columns(std::vector<double> widths, double left = 0) : widthsMm(std::move(widths)), leftMm(left) {}
    int count() const { return static_cast<int>(widthsMm.size()); }
    double x(int column) const;  // left edge; x(count()) is the right edge of the table
    double width(int first, int span = 1) const;
    double totalWidth() const { return width(0, count()); }
    QRectF cell(int first, int span, double topMm, double heightMm) const;
};

}  // namespace rpt

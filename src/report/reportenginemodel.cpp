/*
 * Builds a report definition and finds elements in it again. The static functions of Element fill
 * in the members their kind uses, and the chained setters adjust them, so a cell can be written as
 * one expression and handed to Band::add(). Sections, parts and elements are appended to deques
 * and returned by reference for the caller to complete. The search by name walks every band, those
 * of the alternatives included. Columns turns a list of widths into cell rectangles.
 */
#include "report/reportenginemodel.h"

#include <algorithm>

namespace rpt {

Element Element::label(const QRectF& rectMm, const QString& content) {
    // The namespace is needed: inside Element the plain name finds the member plainText(), which
    // takes no argument.
    return rich(rectMm, rpt::plainText(content));
}

Element Element::lines(const QRectF& rectMm, const QStringList& content) {
    return rich(rectMm, plainLines(content));
}

Element Element::rich(const QRectF& rectMm, RichText content) {
    Element e;
    e.kind = Kind::Text;
    e.rectMm = rectMm;
    e.text = std::move(content);
    return e;
}

Element Element::markup(const QRectF& rectMm, const QString& marked) {
    return rich(rectMm, markupText(marked));
}

Element Element::fieldText(const QRectF& rectMm, const QString& fieldName, Formatter format) {
    Element e;
    e.kind = Kind::Field;
    e.rectMm = rectMm;
    e.field = fieldName;
    e.formatter = std::move(format);
    return e;
}

Element Element::computed(const QRectF& rectMm, TextFunction compute) {
    Element e;
    e.kind = Kind::Computed;
    e.rectMm = rectMm;
    e.function = std::move(compute);
    return e;
}

// Stored as a token in a fixed text and resolved at layout, so one element in a page foot shows a
// different number on each page.
Element Element::pageNumber(const QRectF& rectMm) {
    Element e = label(rectMm, QStringLiteral("{page}"));
    e.style.align = HAlign::Center;
    return e;
}

// A Text element with empty content: the box comes from its borders, not from a rule.
Element Element::frame(const QRectF& rectMm, Side sides) {
    Element e = rich(rectMm, {});
    e.borders = sides;
    return e;
}

// Takes a length, not an end point: x 10, y 5, length 40 runs from (10, 5) to (50, 5).
Element Element::hline(double xMm, double yMm, double lengthMm) {
    Element e;
    e.kind = Kind::Rule;
    e.lineMm = QLineF(xMm, yMm, xMm + lengthMm, yMm);
    return e;
}

Element Element::vline(double xMm, double yMm, double lengthMm) {
    Element e;
    e.kind = Kind::Rule;
    e.lineMm = QLineF(xMm, yMm, xMm, yMm + lengthMm);
    return e;
}

// Like all setters here it returns the element itself. On a temporary that reference ends with the
// full expression, so pass it to Band::add(), which stores its own element, rather than keep it.
Element& Element::named(const QString& n) {
    name = n;
    return *this;
}

Element& Element::size(double points) {
    style.pointSize = points;
    return *this;
}

Element& Element::bold(bool on) {
    style.bold = on;
    return *this;
}

Element& Element::italic(bool on) {
    style.italic = on;
    return *this;
}

Element& Element::family(const QString& f) {
    style.family = f;
    return *this;
}

Element& Element::align(HAlign a) {
    style.align = a;
    return *this;
}

Element& Element::valign(VAlign a) {
    style.valign = a;
    return *this;
}

Element& Element::left() {
    return align(HAlign::Left);
}

Element& Element::center() {
    return align(HAlign::Center);
}

Element& Element::right() {
    return align(HAlign::Right);
}

Element& Element::justify() {
    return align(HAlign::Justify);
}

Element& Element::top() {
    return valign(VAlign::Top);
}

Element& Element::bottom() {
    return valign(VAlign::Bottom);
}

Element& Element::noWrap() {
    style.wordWrap = false;
    return *this;
}

Element& Element::maxLines(int n) {
    style.maxLines = n;
    return *this;
}

Element& Element::lineSpacing(double factor) {
    style.lineSpacing = factor;
    return *this;
}

Element& Element::shrinkToFit(double minPoints, int lines) {
    style.minPointSize = minPoints;
    style.fitLines = lines;
    return *this;
}

// Also sets the limits of shrinkToFit(). A later call to that replaces the limits but leaves the
// number flag on.
Element& Element::number(double minPoints) {
    style.number = true;
    return shrinkToFit(minPoints, 1);
}

Element& Element::framed(Side sides) {
    borders = sides;
    return *this;
}

Element& Element::rule(double widthMm) {
    ruleMm = widthMm;
    return *this;
}

// QMarginsF takes left, top, right, bottom, so (2, 0.5) gives 2 mm at the sides and 0.5 mm above
// and below.
Element& Element::padding(double leftRightMm, double topBottomMm) {
    paddingMm = QMarginsF(leftRightMm, topBottomMm, leftRightMm, topBottomMm);
    return *this;
}

Element& Element::padding(const QMarginsF& m) {
    paddingMm = m;
    return *this;
}

Element& Element::stretched(bool on) {
    stretch = on;
    return *this;
}

// Shares ownership, so the source lives at least as long as the element and its copies.
Element& Element::from(std::shared_ptr<const RowSource> s, int row) {
    source = std::move(s);
    sourceRow = row;
    return *this;
}

// Replaces size, weight, alignment, wrapping and shrinking together, so it belongs before the
// setters for these. Borders and padding are not part of the style and stay.
Element& Element::withStyle(const TextStyle& s) {
    style = s;
    return *this;
}

// Changes the kind too, so an element bound to a field or function becomes a fixed text. Its
// rectangle, style and name stay.
void Element::setText(const QString& t) {
    kind = Kind::Text;
    text = rpt::plainText(t);
}

// The reference is to the stored element; later changes to the caller's own object do not reach
// it.
Element& Band::add(Element e) {
    elements.push_back(std::move(e));
    return elements.back();
}

// All bands start empty and empty bands do not print, so the caller fills only those it needs.
Part& Section::addPart(std::shared_ptr<const RowSource> rows, const QString& partName) {
    parts.emplace_back();
    Part& part = parts.back();
    part.source = std::move(rows);
    part.name = partName;
    return part;
}

Section& Report::addSection(const QString& sectionName) {
    sections.emplace_back();
    sections.back().name = sectionName;
    return sections.back();
}

// Must follow the same rule as LaidOutReport::paperMm(): the page breaks are computed from this
// size, while the laid-out pages report the other.
QSizeF Report::paperMm() const {
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape) {
        return size.transposed();
    }
    return size;
}

// A4 landscape with the default margins gives 297 - 17 - 6.35 = 273.65 mm.
double Report::contentWidthMm(const Section& section) const {
    return paperMm().width() - section.marginsMm.left() - section.marginsMm.right();
}

namespace {

// Visits the section's own bands, then its parts, then its alternatives recursively. This order
// decides which of several elements with one name counts as the first.
template <typename F>
void forEachElement(Section& s, F& f) {
    for (Band* band : {&s.title, &s.continuationHeading, &s.pageHeading, &s.pageFoot}) {
        for (Element& e : band->elements) {
            f(e);
        }
    }
    for (Part& p : s.parts) {
        for (Band* band : {&p.title, &p.heading, &p.continuation, &p.row, &p.closing}) {
            for (Element& e : band->elements) {
                f(e);
            }
        }
    }
    for (Section& alternative : s.alternatives) {
        forEachElement(alternative, f);
    }
}

// Takes the function by value so that a lambda can be passed directly; the section version then
// shares that one object by reference.
template <typename F>
void forEachElement(Report& report, F f) {
    for (Section& s : report.sections) {
        forEachElement(s, f);
    }
}

}  // namespace

// The pointers lead into the report and survive elements being appended, as these are in deques.
// Alternatives are in a vector, so adding one can invalidate pointers into the others.
std::vector<Element*> Report::findElements(const QString& elementName) {
    std::vector<Element*> found;
    forEachElement(*this, [&](Element& e) {
        if (e.name == elementName) {
            found.push_back(&e);
        }
    });
    return found;
}

// Changes through this pointer reach one element only. A label repeated in alternatives needs
// findElements(), or the variant that prints may keep the old text.
Element* Report::findElement(const QString& elementName) {
    const auto found = findElements(elementName);
    return found.empty() ? nullptr : found.front();
}

// With left 5 and widths 20, 30, 10, x(0) is 5, x(2) is 55 and x(3) is 65. Columns outside the
// table are clamped to its edges: x(7) is also 65.
double Columns::x(int column) const {
    double x = leftMm;
    const int end = std::clamp(column, 0, count());
    for (int i = 0; i < end; ++i) {
        x += widthsMm[static_cast<size_t>(i)];
    }
    return x;
}

// As a difference of clamped edges, a span running past the last column ends at the table's right
// edge: in a table with edges 5, 25, 55 and 65, width(2, 5) is 10.
double Columns::width(int first, int span) const {
    return x(first + span) - x(first);
}

QRectF Columns::cell(int first, int span, double topMm, double heightMm) const {
    return QRectF(x(first), topMm, width(first, span), heightMm);
}

}  // namespace rpt

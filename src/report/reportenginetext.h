#pragma once
// Text of the report engine: rich lines made of runs, the style of a text
// element, and the layouter that wraps a text into a cell.
//
// All measures are millimetres. Text is measured once, with unhinted font
// metrics on a fixed high-resolution reference, so the same layout prints
// identically on a PDF file, a printer and a preview image.

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

namespace rpt {

// The family every report text uses unless its style names another:
// "Times New Roman" when installed, otherwise the metric-compatible
// "Liberation Serif", otherwise the system's default family. Resolved once
// (needs a QGuiApplication).
QString defaultFontFamily();

enum class Script { Normal, Subscript, Superscript };

// A piece of a line set in one script.
struct TextRun {
    QString text;
    Script script = Script::Normal;
};

// One line as given by the layout (it may still wrap inside its cell).
using RichLine = std::vector<TextRun>;
// Lines in order.
using RichText = std::vector<RichLine>;

// Plain lines: one run each. "\n" inside a string also starts a new line.
RichText plainText(const QString& text);
RichText plainLines(const QStringList& lines);
// Lines with <sub>…</sub> and <sup>…</sup> marks, e.g. "СО<sub>2</sub>".
// "\n" starts a new line. No other markup is recognised.
RichText markupText(const QString& text);
// The text of all runs, lines joined by "\n".
QString toPlainString(const RichText& text);

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// How a text element sets its text.
struct TextStyle {
    QString family;         // empty: defaultFontFamily()
    double pointSize = 10;  // typographic points
    bool bold = false;
    bool italic = false;
    HAlign align = HAlign::Left;  // Justify: all lines but a paragraph's last
    VAlign valign = VAlign::Center;
    bool wordWrap = true;      // wrap at word boundaries (a word wider than the cell is split)
    int maxLines = 0;          // >0: at most this many lines, the rest is cut
    double lineSpacing = 1.0;  // factor on the font's line spacing
    // >0: a text that does not fit is set smaller, in steps of half a point,
    // down to this size. It fits when no word has to be split, in a box of
    // given height its lines fit the box, and it takes at most `fitLines`
    // lines (when > 0; else maxLines when > 0). A text that keeps to its lines
    // at no size takes the largest size at which its words stay whole (and
    // grows to more lines); a number, or a text that fits at no size at all,
    // is set at this size.
    double minPointSize = 0;
    int fitLines = 0;
    // A number: one word that breaks only where a digit group ends (at its
    // blanks and no-break spaces), and only when it cannot fit one line.
    bool number = false;
};

// A font as the layout chose it; renderers turn it into a QFont.
struct FontSpec {
    QString family;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontSpec& o) const {
        return family == o.family && pointSize == o.pointSize && bold == o.bold && italic == o.italic;
    }
    // The QFont to measure or draw with (hinting off, so it scales exactly).
    QFont toFont() const;
};

// A piece of text set at a baseline point, relative to the text block.
// Its glyphs are shaped once, when the text is laid out, and painted as
// they are: positions in pixels of glyphResolution() from the left end of
// the baseline.
struct TextFragment {
    QPointF baselineMm;  // left end of the baseline
    QString text;
    FontSpec font;
    double widthMm = 0;
    // The line the fragment stands on, from its top to its bottom.
    double lineTopMm = 0;
    double lineBottomMm = 0;
    std::vector<QGlyphRun> glyphs;
};

// The resolution (dots per inch) texts are measured and shaped at.
int glyphResolution();

// A text set into a box of a given width.
struct TextBlock {
    std::vector<TextFragment> fragments;  // origin at the top-left of the box
    double naturalHeightMm = 0;           // height of all lines, none cut
    double lineHeightMm = 0;
    int lineCount = 0;        // lines after wrapping
    int shownLines = 0;       // lines printed (fewer when cut)
    double pointSize = 0;     // the size the text was set in (smaller when shrunk)
    bool splitWords = false;  // a word was wider than the box and was split
};

// Wraps and places texts. Keeps font metrics between calls: use one for a
// whole report.
class TextLayouter {
public:
    TextLayouter() = default;
    TextLayouter(const TextLayouter&) = delete;
    TextLayouter& operator=(const TextLayouter&) = delete;

    // Sets `text` into a box `widthMm` wide. With heightMm > 0 only the
    // lines that fit the height are kept (at least one) and the block is
    // aligned vertically in it; with heightMm <= 0 all lines are kept and the
    // block starts at the top.
    TextBlock layout(const RichText& text, const TextStyle& style, double widthMm, double heightMm);

    // Width of a string in a font, in millimetres.
    double measureMm(const QString& s, const FontSpec& font);

    // A string shaped in a font: its width and glyphs (baseline at y = 0).
    struct Shaped {
        double widthMm = 0;
        std::vector<QGlyphRun> runs;
    };
    // Shapes each string once per font and keeps the result.
    const Shaped& shape(const QString& s, const FontSpec& font);
    // Font spec of a style for a script.
    FontSpec fontFor(const TextStyle& style, Script script) const;

private:
    struct FontEntry {
        FontSpec spec;
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, Shaped> shaped;
    };

    TextBlock layoutAt(const RichText& text, const TextStyle& style, double widthMm, double heightMm);
    FontEntry& entry(const FontSpec& font);
    const QFontMetricsF& metrics(const FontSpec& font) { return entry(font).metrics; }

    std::deque<FontEntry> m_fonts;  // few fonts: looked up in order
    FontEntry* m_last = nullptr;    // the one looked up last
};

}  // namespace rpt

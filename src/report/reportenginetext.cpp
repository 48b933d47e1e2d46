/*
 * Turns strings into lines of runs and lays those out as positioned glyph fragments, measured in
 * millimetres from the top-left corner of the text's box with y growing downwards. layout() picks
 * the point size by calling layoutAt() at decreasing sizes until the text fits. layoutAt() splits
 * the text into words and gaps, fills lines, then places the lines that can be shown. Both
 * measuring and placing go through shape(), which caches results per font and string, so the
 * glyphs drawn are the ones that were measured.
 */
#include "report/reportenginetext.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "report/fontfamilies.h"

namespace rpt {

namespace {

// Texts are measured as if set at this resolution.
constexpr int kReferenceDpi = 1200;
// One reference pixel is about 0.0212 mm; Qt's metrics and glyph positions are in these pixels,
// the layout in millimetres.
constexpr double kMmPerReferencePx = 25.4 / kReferenceDpi;
// Sub- and superscripts: size relative to the text, shift in ems.
constexpr double kScriptScale = 0.7;
// Shifts are fractions of the full text size, not of the reduced script size. At 12 pt an em is
// 4.23 mm, so a subscript drops by 0.64 mm and a superscript rises by 1.40 mm.
constexpr double kSubscriptShiftEm = 0.15;
constexpr double kSuperscriptShiftEm = 0.33;
constexpr double kPointMm = 25.4 / 72.0;
// Slack for width comparisons, so that rounding in summed widths does not wrap a word that fits
// exactly.
constexpr double kEpsilonMm = 1e-6;

// A one-pixel image that is never painted on; it only tells Qt which resolution to measure at. It
// is static because fonts and layouts are given its address.
const QPaintDevice* referenceDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 1200 dpi becomes 47244 dots per metre, which Qt rounds back to 1200 dpi.
        const int dotsPerMeter = qRound(kReferenceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

bool isBreakingSpace(QChar c) {
    // A no-break space counts as part of the word around it, so the line cannot break there.
    return c.isSpace() && c != QChar::Nbsp;
}

// A stretch of text of one run.
struct Piece {
    QString text;
    Script script = Script::Normal;
    double width = 0;
};

// A word or the spaces between two words.
struct Token {
    bool space = false;
    // More than one piece when the script changes inside the word: H2O with a lowered 2 has three
    // pieces but stays one unbreakable word.
    std::vector<Piece> pieces;
    double width = 0;
};

struct Line {
    std::vector<Token> items;
    double width = 0;
    // Stays false while the line holds nothing but an indent; only a line with a word may be ended
    // to make room for the next word.
    bool hasWord = false;
    // Justified text leaves such a line unstretched.
    bool lastOfParagraph = false;

    void add(const Token& t) {
        items.push_back(t);
        width += t.width;
    }
};

}  // namespace

QString defaultFontFamily() {
    // Looked up once and kept for the life of the process.
    static const QString family = [] {
        const QString installed = firstInstalledFamily({"Times New Roman", "Liberation Serif"});
        return installed.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                                   : installed;
    }();
    return family;
}

RichText plainText(const QString& text) {
    // Empty text has no lines at all, whereas splitting it would give one blank line. A trailing
    // newline does add a blank line.
    if (text.isEmpty()) {
        return {};
    }
    return plainLines(text.split(QLatin1Char('\n')));
}

RichText plainLines(const QStringList& lines) {
    RichText result;
    for (const QString& line : lines) {
        // An entry may itself contain newlines, so each one is split again; an empty entry still
        // yields a line with one empty run.
        for (const QString& part : line.split(QLatin1Char('\n'))) {
            result.push_back(RichLine{TextRun{part, Script::Normal}});
        }
    }
    return result;
}

RichText markupText(const QString& text) {
    RichText result;
    if (text.isEmpty()) {
        return result;
    }
    static const struct {
        QLatin1String tag;
        Script script;
        bool open;
    } kTags[] = {{QLatin1String("<sub>"), Script::Subscript, true},
                 {QLatin1String("</sub>"), Script::Normal, false},
                 {QLatin1String("<sup>"), Script::Superscript, true},
                 {QLatin1String("</sup>"), Script::Normal, false}};
    for (const QString& source : text.split(QLatin1Char('\n'))) {
        RichLine line;
        // The script is reset at each newline, so an unclosed tag affects only its own line.
        Script script = Script::Normal;
        QString current;
        // Closes the run collected so far under the old script, so it has to be called before the
        // script changes.
        auto flush = [&] {
            if (!current.isEmpty()) {
                line.push_back(TextRun{current, script});
                current.clear();
            }
        };
        for (qsizetype i = 0; i < source.size();) {
            bool matched = false;
            for (const auto& tag : kTags) {
                if (QStringView(source).mid(i).startsWith(tag.tag, Qt::CaseInsensitive)) {
                    flush();
                    // Tags do not nest: either closing tag returns to normal script, whatever was
                    // opened before. Text that matches no tag is kept literally.
                    script = tag.open ? tag.script : Script::Normal;
                    i += tag.tag.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                current.append(source.at(i));
                ++i;
            }
        }
        flush();
        // A blank line, or one made up of tags alone, still gets one empty run, as in
        // plainLines().
        if (line.empty()) {
            line.push_back(TextRun{});
        }
        result.push_back(std::move(line));
    }
    return result;
}

QString toPlainString(const RichText& text) {
    QStringList lines;
    for (const RichLine& line : text) {
        QString s;
        // Scripts are dropped, so a raised or lowered digit becomes an ordinary one.
        for (const TextRun& run : line) {
            s += run.text;
        }
        lines << s;
    }
    return lines.join(QLatin1Char('\n'));
}

QFont FontSpec::toFont() const {
    QFont font(family.isEmpty() ? defaultFontFamily() : family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    // Hinting would fit glyph widths to the pixel grid of one resolution. Without it the widths
    // scale evenly, which lets a layout made at 1200 dpi be drawn at another resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

FontSpec TextLayouter::fontFor(const TextStyle& style, Script script) const {
    FontSpec spec;
    spec.family = style.family.isEmpty() ? defaultFontFamily() : style.family;
    // A 12 pt text gets scripts of 8.4 pt.
    spec.pointSize = script == Script::Normal ? style.pointSize : style.pointSize * kScriptScale;
    spec.bold = style.bold;
    spec.italic = style.italic;
    return spec;
}

int glyphResolution() {
    return kReferenceDpi;
}

TextLayouter::FontEntry& TextLayouter::entry(const FontSpec& font) {
    // Consecutive requests often name the same font, so the last entry is tried before the search.
    if (m_last != nullptr && m_last->spec == font) {
        return *m_last;
    }
    for (FontEntry& e : m_fonts) {
        if (e.spec == font) {
            m_last = &e;
            return e;
        }
    }
    QFont f = font.toFont();
    m_fonts.push_back(FontEntry{font, f, QFontMetricsF(f, referenceDevice()), {}});
    // Taken after the insertion, so it points to the entry where it is stored.
    m_last = &m_fonts.back();
    return *m_last;
}

// Shapes a string once per font and returns the cached result afterwards. The callers here use the
// returned reference before requesting another string.
const TextLayouter::Shaped& TextLayouter::shape(const QString& s, const FontSpec& font) {
    FontEntry& e = entry(font);
    auto found = e.shaped.constFind(s);
    if (found != e.shaped.constEnd()) {
        return *found;
    }
    Shaped shaped;
    if (!s.isEmpty()) {
        QTextLayout layout(s, e.font, referenceDevice());
        QTextOption option;
        // The whole string must land on the single line created below; line breaking is done by
        // layoutAt().
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        shaped.widthMm = line.horizontalAdvance() * kMmPerReferencePx;
        // Qt places glyphs relative to the top of the line. Subtracting the ascent makes them
        // relative to the baseline, which is the origin drawGlyphRun() expects.
        const QPointF baseline(0, line.ascent());
        for (QGlyphRun run : line.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions) {
                p -= baseline;
            }
            run.setPositions(positions);
            shaped.runs.push_back(std::move(run));
        }
    }
    return *e.shaped.insert(s, std::move(shaped));
}

double TextLayouter::measureMm(const QString& s, const FontSpec& font) {
    return shape(s, font).widthMm;
}

namespace {

// Adds the glyphs of a shaped piece to a fragment, `offsetMm` right of its start.
void appendGlyphs(TextFragment& fragment, const TextLayouter::Shaped& piece, double offsetMm) {
    const QPointF offset(offsetMm / kMmPerReferencePx, 0);
    for (const QGlyphRun& run : piece.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions) {
            p += offset;
        }
        // Neighbouring runs in the same raw font are joined, so a fragment built from many pieces
        // needs fewer draw calls.
        if (!fragment.glyphs.empty() && fragment.glyphs.back().rawFont() == run.rawFont()) {
            QGlyphRun& last = fragment.glyphs.back();
            last.setGlyphIndexes(last.glyphIndexes() + run.glyphIndexes());
            last.setPositions(last.positions() + positions);
        } else {
            QGlyphRun moved = run;
            moved.setPositions(positions);
            fragment.glyphs.push_back(std::move(moved));
        }
    }
}

// Splits a word so that its head fits `availableMm` (at least one character
// goes to the head).
template <typename Measure>
void splitWord(const Token& word, double availableMm, Measure measure, Token& head, Token& tail) {
    head = Token{};
    tail = Token{};
    double used = 0;
    bool full = false;
    for (const Piece& piece : word.pieces) {
        // Once the break has been placed, the remaining pieces go to the tail whole.
        if (full) {
            tail.pieces.push_back(piece);
            tail.width += piece.width;
            continue;
        }
        if (used + piece.width <= availableMm + kEpsilonMm) {
            head.pieces.push_back(piece);
            head.width += piece.width;
            used += piece.width;
            continue;
        }
        // The break falls inside this piece.
        qsizetype fit = 0;
        double fitWidth = 0;
        // Tries ever longer prefixes and keeps the last that fits. With 5 mm available and letters
        // 2 mm wide, "abcd" measures 2, 4, then 6 mm, giving "ab" and "cd". Prefixes are measured
        // as a whole so that kerning between letters counts.
        for (qsizetype n = 1; n <= piece.text.size(); ++n) {
            // A prefix must not end between the two halves of a surrogate pair.
            if (n < piece.text.size() && piece.text.at(n).isLowSurrogate()) {
                continue;
            }
            const double w = measure(piece.text.left(n), piece.script);
            if (used + w > availableMm + kEpsilonMm) {
                break;
            }
            fit = n;
            fitWidth = w;
        }
        // Takes one character even if it is too wide, because the caller repeats the split on the
        // tail and would otherwise never finish. If the head already holds earlier pieces, this
        // piece moves to the tail entirely.
        if (fit == 0 && head.pieces.empty()) {
            fit = piece.text.size() > 1 && piece.text.at(1).isLowSurrogate() ? 2 : 1;
            fitWidth = measure(piece.text.left(fit), piece.script);
        }
        if (fit > 0) {
            head.pieces.push_back(Piece{piece.text.left(fit), piece.script, fitWidth});
            head.width += fitWidth;
        }
        if (fit < piece.text.size()) {
            const QString rest = piece.text.mid(fit);
            const double w = measure(rest, piece.script);
            tail.pieces.push_back(Piece{rest, piece.script, w});
            tail.width += w;
        }
        full = true;
    }
}

}  // namespace

TextBlock TextLayouter::layout(const RichText& text, const TextStyle& style, double widthMm,
                               double heightMm) {
    // Shrinking needs a minimum size that is positive and below the normal size; otherwise one
    // pass at the normal size is enough.
    if (style.minPointSize <= 0 || style.minPointSize >= style.pointSize || text.empty()) {
        return layoutAt(text, style, widthMm, heightMm);
    }
    // fitLines takes precedence over maxLines, and 0 means no limit on lines.
    const int lineLimit = style.fitLines > 0 ? style.fitLines : (style.maxLines > 0 ? style.maxLines : 0);
    // Whole words in the box, and then within the lines asked for.
    auto wordsFit = [&](const TextBlock& b) {
        // Tests the full line count rather than the shown lines, so a text that would be cut off
        // does not count as fitting. A height of 0 or less is unlimited.
        return !b.splitWords && (heightMm <= 0 || b.lineCount * b.lineHeightMm <= heightMm + 0.01);
    };
    auto linesFit = [&](const TextBlock& b) { return lineLimit <= 0 || b.lineCount <= lineLimit; };
    std::vector<TextBlock> tried;
    TextStyle sized = style;
    // Goes down in half points and leaves the minimum to the separate attempt below. From 10 pt
    // with a minimum of 8.2, the sizes are 10, 9.5, 9, 8.5 and then 8.2.
    for (double size = style.pointSize; size > style.minPointSize + 1e-9; size -= 0.5) {
        sized.pointSize = size;
        tried.push_back(layoutAt(text, sized, widthMm, heightMm));
        if (wordsFit(tried.back()) && linesFit(tried.back())) {
            return std::move(tried.back());
        }
    }
    sized.pointSize = style.minPointSize;
    TextBlock smallest = layoutAt(text, sized, widthMm, heightMm);
    if (wordsFit(smallest) && linesFit(smallest)) {
        return smallest;
    }
    // A text (not a number) that cannot keep to its lines at any size keeps
    // the largest size at which its words stay whole: it grows instead.
    if (!style.number) {
        // The attempts are stored from largest to smallest, so the first match is the largest
        // size.
        for (TextBlock& b : tried) {
            if (wordsFit(b)) {
                return std::move(b);
            }
        }
    }
    // Reached by numbers that fit at no size, and by texts whose words do not fit the box at any
    // of the larger sizes; the result may have split words or hidden lines.
    return smallest;
}

TextBlock TextLayouter::layoutAt(const RichText& text, const TextStyle& style, double widthMm,
                                 double heightMm) {
    TextBlock block;
    block.pointSize = style.pointSize;
    const FontSpec baseFont = fontFor(style, Script::Normal);
    const QFontMetricsF& base = metrics(baseFont);
    const double ascent = base.ascent() * kMmPerReferencePx;
    const double descent = base.descent() * kMmPerReferencePx;
    // Taken from the normal font alone, so sub- and superscripts do not change the distance
    // between lines.
    block.lineHeightMm = base.lineSpacing() * kMmPerReferencePx * style.lineSpacing;
    if (text.empty()) {
        return block;
    }
    auto measure = [this, &style](const QString& s, Script script) {
        return measureMm(s, fontFor(style, script));
    };

    // Words and spaces, then lines.
    std::vector<Line> lines;
    for (const RichLine& richLine : text) {
        std::vector<Token> tokens;
        for (const TextRun& run : richLine) {
            bool newRun = true;
            for (const QChar c : run.text) {
                // A number breaks only between its digit groups, and only
                // when it cannot stand on one line.
                const bool space = style.number ? c.isSpace() : isBreakingSpace(c);
                // A new token starts only where text and spaces alternate. A new run adds just a
                // piece to the current token, so a change of script does not create a place to
                // break.
                if (tokens.empty() || tokens.back().space != space) {
                    tokens.push_back(Token{space, {}, 0});
                    newRun = true;
                }
                if (newRun) {
                    tokens.back().pieces.push_back(Piece{QString(), run.script, 0});
                    newRun = false;
                }
                tokens.back().pieces.back().text.append(c);
            }
        }
        for (Token& t : tokens) {
            for (Piece& p : t.pieces) {
                // Measured once the piece is complete, since the width of a shaped string need not
                // equal the sum of its letters.
                p.width = measure(p.text, p.script);
                t.width += p.width;
            }
        }

        Line current;
        // Spaces wait here until the next word is known to share the line. They are dropped at a
        // line break and at the paragraph's end, so they do not shift centred or right-aligned
        // lines.
        const Token* pendingGap = nullptr;
        bool paragraphStart = true;
        auto finish = [&] {
            lines.push_back(std::move(current));
            current = Line{};
            paragraphStart = false;
        };
        for (const Token& token : tokens) {
            if (token.space) {
                if (paragraphStart && current.items.empty()) {
                    current.add(token);  // the paragraph's indent
                } else {
                    pendingGap = &token;
                }
                continue;
            }
            const double gap = (pendingGap != nullptr && current.hasWord) ? pendingGap->width : 0;
            // With a width of 50 mm, a line of 30 mm, a gap of 2 mm and a word of 20 mm need 52
            // mm, so the word starts a new line and the gap is dropped.
            if (style.wordWrap && current.hasWord &&
                current.width + gap + token.width > widthMm + kEpsilonMm) {
                finish();
                pendingGap = nullptr;
            }
            if (pendingGap != nullptr && current.hasWord) {
                current.add(*pendingGap);
            }
            pendingGap = nullptr;
            Token rest = token;
            // Cuts a word too wide for a line of its own. At a width of 10 mm, a 25 mm word fills
            // about two lines and its remainder stays open for the next words.
            while (style.wordWrap && rest.width > widthMm - current.width + kEpsilonMm) {
                const double available = std::max(0.0, widthMm - current.width);
                Token head;
                Token tail;
                splitWord(rest, available, measure, head, tail);
                // Nothing is left to cut, as with a single character wider than the line; it is
                // added below and sticks out.
                if (tail.pieces.empty()) {
                    break;
                }
                // Tells layout() that this size broke a word, so it goes on to a smaller one.
                block.splitWords = true;
                current.add(head);
                current.hasWord = true;
                finish();
                rest = std::move(tail);
            }
            current.add(rest);
            current.hasWord = true;
        }
        current.lastOfParagraph = true;
        // Added even without words, so a blank line in the text takes up a line's height.
        lines.push_back(std::move(current));
        paragraphStart = true;
    }

    block.lineCount = static_cast<int>(lines.size());
    block.naturalHeightMm = block.lineCount * block.lineHeightMm;
    int shown = block.lineCount;
    if (style.maxLines > 0) {
        shown = std::min(shown, style.maxLines);
    }
    if (heightMm > 0 && block.lineHeightMm > 0) {
        // At least one line is shown even in a box lower than a line. The 0.01 mm of slack keeps
        // rounding from costing a line: 11.995 mm still holds three lines of 4 mm.
        const int fit = std::max(1, static_cast<int>(std::floor((heightMm + 0.01) / block.lineHeightMm)));
        shown = std::min(shown, fit);
    }
    block.shownLines = shown;

    const double blockHeight = shown * block.lineHeightMm;
    double top = 0;
    if (heightMm > 0) {
        if (style.valign == VAlign::Center) {
            top = (heightMm - blockHeight) / 2;
        } else if (style.valign == VAlign::Bottom) {
            top = heightMm - blockHeight;
        }
        // Lines taller than the box start at its top edge instead of above it.
        top = std::max(0.0, top);
    }
    // Spare line height is split evenly above and below the text. A 6 mm line with an ascent of 4
    // and a descent of 1 has its baseline at 4.5 mm.
    const double baselineInLine = (block.lineHeightMm - (ascent + descent)) / 2 + ascent;
    const double em = style.pointSize * kPointMm;

    for (int i = 0; i < shown; ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        const double lineTop = top + i * block.lineHeightMm;
        const double baseline = lineTop + baselineInLine;
        double x = 0;
        double extraPerGap = 0;
        bool perWord = false;
        switch (style.align) {
            case HAlign::Left:
                break;
            case HAlign::Center:
                // With wrapping off a line can be wider than the box; x is then negative and the
                // text overhangs both sides equally.
                x = (widthMm - line.width) / 2;
                break;
            case HAlign::Right:
                x = widthMm - line.width;
                break;
            case HAlign::Justify: {
                int gaps = 0;
                bool seenWord = false;
                for (const Token& t : line.items) {
                    if (!t.space) {
                        // Spaces before the first word are the indent and are not stretched.
                        seenWord = true;
                    } else if (seenWord) {
                        ++gaps;
                    }
                }
                if (!line.lastOfParagraph && gaps > 0 && line.width < widthMm) {
                    // A 94 mm line in a 100 mm box with 3 gaps gets 2 mm more in each.
                    extraPerGap = (widthMm - line.width) / gaps;
                    perWord = true;
                }
                break;
            }
        }
        // Consecutive pieces of one script make one fragment; justified lines
        // set every word on its own.
        TextFragment pending;
        bool havePending = false;
        Script pendingScript = Script::Normal;
        auto flush = [&] {
            if (havePending && !pending.text.isEmpty()) {
                block.fragments.push_back(pending);
            }
            havePending = false;
        };
        bool seenWord = false;
        for (const Token& t : line.items) {
            // Justified gaps are not drawn. Closing the fragment and moving x makes the next word
            // start at its own position.
            if (t.space && perWord) {
                flush();
                x += t.width + (seenWord ? extraPerGap : 0);
                continue;
            }
            seenWord = seenWord || !t.space;
            for (const Piece& p : t.pieces) {
                if (!havePending || pendingScript != p.script) {
                    flush();
                    double shift = 0;
                    if (p.script == Script::Subscript) {
                        shift = kSubscriptShiftEm * em;
                    } else if (p.script == Script::Superscript) {
                        shift = -kSuperscriptShiftEm * em;
                    }
                    pending = TextFragment{};
                    pending.baselineMm = QPointF(x, baseline + shift);
                    pending.font = fontFor(style, p.script);
                    pending.lineTopMm = lineTop;
                    pending.lineBottomMm = lineTop + block.lineHeightMm;
                    pendingScript = p.script;
                    havePending = true;
                }
                // Uses the font the piece was measured with, so the glyphs come from the cache and
                // match p.width. The offset is relative to the fragment's start, because its
                // glyphs are drawn from baselineMm.
                appendGlyphs(pending, shape(p.text, pending.font), x - pending.baselineMm.x());
                pending.text += p.text;
                pending.widthMm += p.width;
                x += p.width;
            }
        }
        // The last fragment is still open here, and the next line starts with a new one.
        flush();
    }
    return block;
}

}  // namespace rpt

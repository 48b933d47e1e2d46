/*
 * Turns a report band into positioned texts and lines, in millimetres. layoutBand() resolves the
 * content of the elements, settles the band height and lays out text relative to the band's top
 * left corner. A band that must be split goes through cutBetweenLines(), which finds a height
 * between text lines, and sliceBand(), which cuts out a piece with its own origin. placeBand()
 * finally shifts a layout or a piece to its position on a page.
 */
#include "report/reportengineband.h"

#include <algorithm>

namespace rpt {

namespace {

const QString kPageToken = QStringLiteral("{page}");
const QString kPagesToken = QStringLiteral("{pages}");

QString replaceTokens(QString s, const PrintContext& context) {
    if (s.contains(kPageToken)) {
        s.replace(kPageToken, QString::number(context.page()));
    }
    if (s.contains(kPagesToken)) {
        s.replace(kPagesToken, QString::number(context.pageCount()));
    }
    return s;
}

QString defaultFormat(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// Carries an element from the measuring pass to the placing pass. The rectangle is a working copy
// that may grow, while the element is only pointed to, so the band must stay alive meanwhile.
struct Prepared {
    const Element* element = nullptr;
    QRectF rect;
    RichText content;
};

QRectF innerRect(const QRectF& rect, const QMarginsF& padding) {
    return rect.marginsRemoved(padding);
}

// Expects the final rectangle: called before stretching, it would leave the side rules too short.
void addBorders(const Element& e, const QRectF& r, std::vector<PageLine>& lines) {
    if (hasSide(e.borders, Side::Left)) {
        lines.push_back(PageLine{QLineF(r.topLeft(), r.bottomLeft()), e.ruleMm});
    }
    if (hasSide(e.borders, Side::Top)) {
        lines.push_back(PageLine{QLineF(r.topLeft(), r.topRight()), e.ruleMm});
    }
    if (hasSide(e.borders, Side::Right)) {
        lines.push_back(PageLine{QLineF(r.topRight(), r.bottomRight()), e.ruleMm});
    }
    if (hasSide(e.borders, Side::Bottom)) {
        lines.push_back(PageLine{QLineF(r.bottomLeft(), r.bottomRight()), e.ruleMm});
    }
}

}  // namespace

// An element with its own source reads that row for fields and functions instead of the row of the
// context. Page tokens are replaced in fixed text and function results, but a field value
// containing "{page}" is printed as it is.
RichText resolveText(const Element& element, const PrintContext& context) {
    const PrintContext local =
        element.source ? context.withRow(element.source.get(), element.sourceRow) : context;
    switch (element.kind) {
        case Element::Kind::Text: {
            RichText text = element.text;
            for (RichLine& line : text) {
                for (TextRun& run : line) {
                    // Runs are handled one at a time, so a token must lie wholly within one run to
                    // be recognised.
                    run.text = replaceTokens(run.text, context);
                }
            }
            return text;
        }
        case Element::Kind::Field: {
            const QVariant value = local.value(element.field);
            return plainText(element.formatter ? element.formatter(value) : defaultFormat(value));
        }
        case Element::Kind::Computed:
            return element.function ? plainText(replaceTokens(element.function(local), context)) : RichText{};
        case Element::Kind::Rule:
            break;
    }
    return {};
}

// Takes two passes, because stretched elements need the final band height, which is known only
// after all the texts have been measured.
BandLayout layoutBand(const Band& band, double widthMm, const PrintContext& context, TextLayouter& text,
                      bool topAligned) {
    BandLayout out;
    double height = band.heightMm;

    std::vector<Prepared> prepared;
    prepared.reserve(band.elements.size());
    for (const Element& e : band.elements) {
        if (e.kind == Element::Kind::Rule) {
            continue;
        }
        Prepared p{&e, e.rectMm, resolveText(e, context)};
        // A width of zero or less means up to the right edge of the band; the left edge stays
        // where it is.
        if (p.rect.width() <= 0) {
            p.rect.setRight(widthMm);
        }
        const bool autoHeight = p.rect.height() <= 0;
        if (autoHeight || (band.grow && e.stretch)) {
            const double innerWidth = innerRect(p.rect, e.paddingMm).width();
            const TextBlock block = text.layout(p.content, e.style, innerWidth, 0);
            // With padding of 1 mm above and below and three lines of 4 mm, this gives 14 mm. In a
            // growing band an element starting at 2 mm then raises the height to at least 16 mm.
            // The height is never reduced.
            const double needed =
                e.paddingMm.top() + block.shownLines * block.lineHeightMm + e.paddingMm.bottom();
            if (autoHeight) {
                p.rect.setHeight(needed);
            }
            if (band.grow) {
                height = std::max(height, p.rect.top() + needed);
            }
        }
        prepared.push_back(std::move(p));
    }
    if (band.heightMm <= 0) {
        // No height given: down to the lowest element.
        for (const Prepared& p : prepared) {
            height = std::max(height, p.rect.bottom());
        }
        for (const Element& e : band.elements) {
            if (e.kind == Element::Kind::Rule) {
                height = std::max({height, e.lineMm.y1(), e.lineMm.y2()});
            }
        }
    }
    out.heightMm = height;

    for (Prepared& p : prepared) {
        const Element& e = *p.element;
        // The test keeps an element that starts at or below the band's bottom from getting a
        // rectangle of negative height.
        if (e.stretch && height > p.rect.top()) {
            p.rect.setBottom(height);
        }
        if (!p.content.empty()) {
            const QRectF inner = innerRect(p.rect, e.paddingMm);
            TextStyle style = e.style;
            if (topAligned) {
                style.valign = VAlign::Top;
            }
            // Padding can use up the whole rectangle, so the height is kept above zero; 0 is what
            // the measuring pass hands over.
            TextBlock block = text.layout(p.content, style, inner.width(), std::max(inner.height(), 0.01));
            PageText t;
            t.name = e.name;
            t.clipMm = p.rect;
            t.lineCount = block.lineCount;
            t.shownLines = block.shownLines;
            t.fragments = std::move(block.fragments);
            // The layouter's positions are relative to the inner rectangle; adding its corner
            // makes them relative to the band.
            for (TextFragment& f : t.fragments) {
                f.baselineMm += inner.topLeft();
                f.lineTopMm += inner.top();
                f.lineBottomMm += inner.top();
            }
            out.texts.push_back(std::move(t));
        }
        addBorders(e, p.rect, out.lines);
    }
    for (const Element& e : band.elements) {
        if (e.kind == Element::Kind::Rule) {
            out.lines.push_back(PageLine{e.lineMm, e.ruleMm});
        }
    }
    return out;
}

double cutBetweenLines(const BandLayout& band, double fromMm, double limitMm) {
    constexpr double eps = 1e-6;
    double cut = limitMm;
    bool moved = true;
    // Moving the cut up may bring it into a line of a neighbouring column, so the search repeats
    // until no line is crossed. With a limit of 50, a line from 48 to 52 moves the cut to 48, and
    // another from 45 to 49 moves it to 45. It ends because the cut only moves upwards.
    while (moved) {
        moved = false;
        for (const PageText& t : band.texts) {
            for (const TextFragment& f : t.fragments) {
                if (f.lineTopMm < cut - eps && f.lineBottomMm > cut + eps) {
                    cut = f.lineTopMm;
                    moved = true;
                }
            }
        }
    }
    // When no cut lies below fromMm, the limit itself is returned and a line is cut through;
    // otherwise the piece would have no height.
    return cut > fromMm + eps ? cut : limitMm;
}

// The piece spans fromMm to toMm, but its text is chosen by a separate range, firstLineMm to
// lastLineMm, which a line must fit entirely.
BandLayout sliceBand(const BandLayout& band, double fromMm, double toMm, double firstLineMm,
                     double lastLineMm) {
    constexpr double eps = 1e-6;
    BandLayout out;
    out.heightMm = toMm - fromMm;
    const QPointF up(0, -fromMm);
    double left = 0;
    double right = 0;
    double width = 0;
    bool crossing = false;
    for (const PageLine& l : band.lines) {
        const double top = std::min(l.lineMm.y1(), l.lineMm.y2());
        const double bottom = std::max(l.lineMm.y1(), l.lineMm.y2());
        if (bottom < fromMm - eps || top > toMm + eps) {
            continue;
        }
        PageLine piece = l;
        // Vertical rules are trimmed to the piece, and their outermost positions and greatest
        // width are remembered for the closing rules. Other lines that touch the piece are kept
        // whole, so a horizontal rule exactly at the cut appears in both pieces.
        if (l.lineMm.dx() == 0 && l.lineMm.dy() != 0) {
            piece.lineMm =
                QLineF(l.lineMm.x1(), std::max(top, fromMm), l.lineMm.x1(), std::min(bottom, toMm));
            const double x = l.lineMm.x1();
            left = crossing ? std::min(left, x) : x;
            right = crossing ? std::max(right, x) : x;
            width = std::max(width, l.widthMm);
            crossing = true;
        }
        piece.lineMm.translate(up);
        out.lines.push_back(piece);
    }
    // Closes the frame where it was cut, but not at the band's real top or bottom. With verticals
    // at 10 and 60, a piece from 40 to 70 of a 100 mm band gets rules from 10 to 60 at heights 0
    // and 30. A single vertical gives nothing to span.
    if (crossing && right > left) {
        if (fromMm > eps) {
            out.lines.push_back(PageLine{QLineF(left, 0, right, 0), width});
        }
        if (toMm < band.heightMm - eps) {
            out.lines.push_back(PageLine{QLineF(left, out.heightMm, right, out.heightMm), width});
        }
    }
    for (const PageText& t : band.texts) {
        PageText piece = t;
        piece.fragments.clear();
        for (const TextFragment& f : t.fragments) {
            if (f.lineTopMm >= firstLineMm - eps && f.lineBottomMm <= lastLineMm + eps) {
                TextFragment moved = f;
                moved.baselineMm += up;
                moved.lineTopMm -= fromMm;
                moved.lineBottomMm -= fromMm;
                piece.fragments.push_back(std::move(moved));
            }
        }
        if (piece.fragments.empty()) {
            continue;
        }
        // The clip is cut to the piece before it is shifted, as both rectangles are still in the
        // coordinates of the whole band.
        piece.clipMm = t.clipMm.intersected(QRectF(t.clipMm.left(), fromMm, t.clipMm.width(), toMm - fromMm));
        piece.clipMm.translate(up);
        out.texts.push_back(std::move(piece));
    }
    return out;
}

// Appends shifted copies and leaves the layout as it was, so one layout can be placed several
// times. Clip, baseline and line limits must move together to stay consistent.
void placeBand(const BandLayout& layout, const QPointF& originMm, LaidOutPage& page) {
    for (const PageLine& line : layout.lines) {
        page.lines.push_back(PageLine{line.lineMm.translated(originMm), line.widthMm});
    }
    for (const PageText& text : layout.texts) {
        PageText moved = text;
        moved.clipMm.translate(originMm);
        for (TextFragment& f : moved.fragments) {
            f.baselineMm += originMm;
            f.lineTopMm += originMm.y();
            f.lineBottomMm += originMm.y();
        }
        page.texts.push_back(std::move(moved));
    }
}

}  // namespace rpt

/*
 * Breaks a report into pages of placed rules and texts. A Paginator walks sections, parts and rows
 * and sets each band for the current page; flow() compares its height with the room left and calls
 * newPage() when it does not fit, while fixed() places headings without that test. Both work at
 * m_y, which moves down towards m_bottom, and write through put() to the last page of m_out.
 * startPage() has to run before any band is set, because positions and print context come from
 * that last page. layoutReport() drives one or two such passes, and the remaining functions read
 * finished pages.
 */
#include "report/reportenginelayout.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "report/reportengineband.h"
#include "report/reportenginemodel.h"

namespace rpt {

namespace {

// A band that overshoots the room by up to 0.01 mm still counts as fitting, so rounding in summed
// heights does not force a page break.
constexpr double kFitToleranceMm = 0.01;
// One typographic point in millimetres, about 0.353.
constexpr double kPointMm = 25.4 / 72.0;

// Breaks the pages of a report in one pass. The page count is known only
// from a previous pass (0 in the first).
class Paginator {
public:
    Paginator(const Report& report, int pageCount, QDateTime printedAt)
        : m_report(report), m_pageCount(pageCount), m_printedAt(std::move(printedAt)) {}

    LaidOutReport run();
    bool pageCountUsed() const { return m_pageCountUsed; }

private:
    void layoutSection(int index);
    void layoutSectionAs(int index, const Section& section);
    void layoutPart(const Part& part, int partIndex, int rows);
    void startPage(bool first);
    void newPage();
    PrintContext context(const RowSource* source, int row);
    BandLayout layout(const Band& band, const RowSource* source, int row);
    void put(const BandLayout& layout, BandKind kind, int partIndex, int row, double y);
    void fixed(const Band& band, BandKind kind, int partIndex, const RowSource* source, int row);
    void flow(const Band& band, BandKind kind, int partIndex, const RowSource* source, int row);
    void flowOverPages(const Band& band, BandKind kind, int partIndex, const RowSource* source, int row);
    LaidOutPage& page() { return m_out.pages.back(); }

    // Held by reference: the report must outlive the paginator and keep its sections unchanged
    // during run().
    const Report& m_report;
    const int m_pageCount;
    const QDateTime m_printedAt;
    // Every PrintContext gets the address of this flag. Dropping the pages of a failed attempt
    // does not clear it, so a request made there also leads to a second pass.
    bool m_pageCountUsed = false;
    TextLayouter m_text;
    LaidOutReport m_out;

    // The section being laid out.
    int m_sectionIndex = 0;
    // The section or the alternative being tried. It must be set before startPage(), which reads
    // its margins and bands.
    const Section* m_section = nullptr;
    double m_width = 0;
    int m_pageInSection = 0;
    // The page being filled: next free position, end of the room for the
    // flow, whether any flowing band is on it yet.
    double m_y = 0;
    // The top edge of the page foot, or the bottom margin when there is no foot.
    double m_bottom = 0;
    // Headings do not set it. While it is false flow() starts no new page, since that would leave
    // a page with headings alone.
    bool m_flowOnPage = false;
    // The part whose data rows run now: its heading repeats on new pages.
    const Part* m_rowsPart = nullptr;
    int m_rowsPartIndex = -1;
};

// Moves the result out, so a paginator serves for one run only.
LaidOutReport Paginator::run() {
    m_out.name = m_report.name;
    m_out.pageSize = m_report.pageSize;
    m_out.orientation = m_report.orientation;
    for (int i = 0; i < static_cast<int>(m_report.sections.size()); ++i) {
        layoutSection(i);
    }
    return std::move(m_out);
}

// Tries the section, then its alternatives, until one adds at most one page. With 3 pages before,
// a total of 4 is accepted; a total of 5 is cut back to 3 and the next alternative is set. The
// last one stays whatever its length, as no test follows it.
void Paginator::layoutSection(int index) {
    const Section& section = m_report.sections[static_cast<size_t>(index)];
    const size_t pagesBefore = m_out.pages.size();
    layoutSectionAs(index, section);
    for (const Section& alternative : section.alternatives) {
        if (m_out.pages.size() <= pagesBefore + 1) {
            return;
        }
        // Page numbers are derived from the number of pages so far, so the failed attempt must go
        // before the next one starts.
        m_out.pages.resize(pagesBefore);
        layoutSectionAs(index, alternative);
    }
}

// Sets one variant and does not look at its own alternatives. Row counts are read once up front,
// so the test for leaving the section out and the layout of the parts agree.
void Paginator::layoutSectionAs(int index, const Section& section) {
    std::vector<int> rows;
    bool anyPart = false;
    for (const Part& part : section.parts) {
        const int count = part.source ? part.source->rowCount() : 0;
        rows.push_back(count);
        anyPart = anyPart || !part.source || count > 0 || part.printWithoutRows;
    }
    // A section without any parts passes this test and prints its headings and foot.
    if (!section.printWithoutRows && !section.parts.empty() && !anyPart) {
        return;
    }
    m_sectionIndex = index;
    m_section = &section;
    m_width = m_report.contentWidthMm(section);
    m_pageInSection = 0;
    m_rowsPart = nullptr;
    startPage(true);
    for (int i = 0; i < static_cast<int>(section.parts.size()); ++i) {
        const Part& part = section.parts[static_cast<size_t>(i)];
        const int count = rows[static_cast<size_t>(i)];
        // A skipped part keeps its place in the numbering: the index recorded with a band is
        // always the position in section.parts.
        if (part.source && count == 0 && !part.printWithoutRows && !section.printWithoutRows) {
            continue;
        }
        layoutPart(part, i, count);
    }
}

void Paginator::layoutPart(const Part& part, int partIndex, int rows) {
    const RowSource* source = part.source.get();
    // Title and heading read the first row, the closing band the last: 0 and 4 for five rows.
    // Without rows both are -1, meaning no row.
    const int firstRow = rows > 0 ? 0 : -1;
    const int lastRow = rows - 1;

    // A part's title and heading go to a new page with its first row.
    if (m_flowOnPage) {
        // Measures only; nothing is placed yet. With title 8, heading 6 and first row 5 mm at m_y
        // 180 and m_bottom 195, the sum reaches 199, so all three move to the next page.
        double needed = 0;
        if (!part.title.isEmpty()) {
            needed += layout(part.title, source, firstRow).heightMm;
        }
        if (!part.heading.isEmpty()) {
            needed += layout(part.heading, source, firstRow).heightMm;
        }
        if (rows > 0 && !part.row.isEmpty()) {
            needed += layout(part.row, source, 0).heightMm;
        }
        if (m_y + needed > m_bottom + kFitToleranceMm) {
            newPage();
        }
    }
    flow(part.title, BandKind::PartTitle, partIndex, source, firstRow);
    flow(part.heading, BandKind::PartHeading, partIndex, source, firstRow);
    // Set only after the heading has been placed, otherwise a page break before it would print the
    // heading twice.
    m_rowsPart = &part;
    m_rowsPartIndex = partIndex;
    for (int r = 0; r < rows; ++r) {
        flow(part.row, BandKind::DataRow, partIndex, source, r);
    }
    // Cleared before the closing band, so a closing band that moves to a new page does not bring
    // the part's heading along.
    m_rowsPart = nullptr;
    m_rowsPartIndex = -1;
    flow(part.closing, BandKind::Closing, partIndex, source, lastRow);
}

// Opens a page and leaves m_y below its headings. The page is appended first because context() and
// put() work on the last page of m_out.
void Paginator::startPage(bool first) {
    LaidOutPage p;
    p.number = static_cast<int>(m_out.pages.size()) + 1;
    p.sectionIndex = m_sectionIndex;
    p.pageInSection = ++m_pageInSection;
    m_out.pages.push_back(std::move(p));

    const QMarginsF& margins = m_section->marginsMm;
    m_y = margins.top();
    m_flowOnPage = false;
    m_bottom = m_report.paperMm().height() - margins.bottom();
    BandLayout foot;
    if (!m_section->pageFoot.isEmpty()) {
        // Set before the headings because its height fixes m_bottom, where it is placed further
        // down.
        foot = layout(m_section->pageFoot, nullptr, -1);
        m_bottom -= foot.heightMm;
    }
    if (first) {
        fixed(m_section->title, BandKind::SectionTitle, -1, nullptr, -1);
    } else {
        fixed(m_section->continuationHeading, BandKind::PageHeading, -1, nullptr, -1);
    }
    fixed(m_section->pageHeading, BandKind::PageHeading, -1, nullptr, -1);
    if (!m_section->pageFoot.isEmpty()) {
        put(foot, BandKind::PageFoot, -1, -1, m_bottom);
    }
}

// Repeats the running part's continuation and heading bands. They read row 0 as the first heading
// did, not the row that caused the break.
void Paginator::newPage() {
    startPage(false);
    if (m_rowsPart != nullptr) {
        const RowSource* source = m_rowsPart->source.get();
        const int row = source && source->rowCount() > 0 ? 0 : -1;
        fixed(m_rowsPart->continuation, BandKind::PartHeading, m_rowsPartIndex, source, row);
        fixed(m_rowsPart->heading, BandKind::PartHeading, m_rowsPartIndex, source, row);
    }
}

PrintContext Paginator::context(const RowSource* source, int row) {
    return PrintContext(page().number, m_pageCount, m_sectionIndex, page().pageInSection, source, row,
                        m_printedAt, &m_pageCountUsed);
}

BandLayout Paginator::layout(const Band& band, const RowSource* source, int row) {
    return layoutBand(band, m_width, context(source, row), m_text);
}

// Adds the layout to the page and records its rectangle over the full content width. It leaves m_y
// alone: callers advance it, and the page foot must not.
void Paginator::put(const BandLayout& layout, BandKind kind, int partIndex, int row, double y) {
    const QPointF origin(m_section->marginsMm.left(), y);
    placeBand(layout, origin, page());
    page().bands.push_back(
        PlacedBand{kind, partIndex, row, QRectF(origin, QSizeF(m_width, layout.heightMm))});
}

// Never starts a page itself, as startPage() and newPage() call it and would otherwise recurse.
void Paginator::fixed(const Band& band, BandKind kind, int partIndex, const RowSource* source, int row) {
    if (band.isEmpty()) {
        return;
    }
    const BandLayout l = layout(band, source, row);
    put(l, kind, partIndex, row, m_y);
    m_y += l.heightMm;
}

// Places a band in the running flow. At m_y 180 with m_bottom 195, a 20 mm band would end at 200
// and goes to a new page. If it is still too tall there, a growing band is cut over pages and any
// other is placed whole.
void Paginator::flow(const Band& band, BandKind kind, int partIndex, const RowSource* source, int row) {
    if (band.isEmpty()) {
        return;
    }
    BandLayout l = layout(band, source, row);
    if (m_flowOnPage && m_y + l.heightMm > m_bottom + kFitToleranceMm) {
        newPage();
        l = layout(band, source, row);  // the page number has changed
    }
    if (band.grow && m_y + l.heightMm > m_bottom + kFitToleranceMm) {
        flowOverPages(band, kind, partIndex, source, row);
        return;
    }
    put(l, kind, partIndex, row, m_y);
    m_y += l.heightMm;
    m_flowOnPage = true;
}

// A growing band taller than the room of a page: cut between two lines of
// its texts at the foot of each page and continued on the next.
void Paginator::flowOverPages(const Band& band, BandKind kind, int partIndex, const RowSource* source,
                              int row) {
    // The largest paddings of any element, kept between the text and the frame at each cut.
    double padTop = 0;
    double padBottom = 0;
    for (const Element& e : band.elements) {
        padTop = std::max(padTop, e.paddingMm.top());
        padBottom = std::max(padBottom, e.paddingMm.bottom());
    }
    // Set once for all pieces, so a page number inside the row is that of the page where it
    // starts.
    const BandLayout whole = layoutBand(band, m_width, context(source, row), m_text, true);
    // Example with paddings of 0.5 and room 150: the limit is 149.5, and if the lines allow a cut
    // at 148, this piece covers 0 to 148.5. The next starts at 147.5 but shows lines from 148 on,
    // so the frames overlap by the paddings and no line prints twice.
    double from = 0;       // where the piece on this page starts
    double firstLine = 0;  // the first line of text it shows
    // Each cut lies at least 1 mm below the previous one, so the loop ends even where headings
    // leave no room.
    for (;;) {
        // Taken anew for each piece, because newPage() may have placed other headings.
        const double room = m_bottom - m_y;
        BandLayout piece;
        bool last = false;
        if (whole.heightMm - from <= room + kFitToleranceMm) {
            piece = sliceBand(whole, from, whole.heightMm, firstLine, whole.heightMm);
            last = true;
        } else {
            // At least a little of the row on every page, however full the headings leave it.
            const double cut =
                std::max(cutBetweenLines(whole, firstLine, from + room - padBottom), firstLine + 1.0);
            piece = sliceBand(whole, from, cut + padBottom, firstLine, cut);
            firstLine = cut;
            from = std::max(0.0, cut - padTop);
        }
        put(piece, kind, partIndex, row, m_y);
        m_y += piece.heightMm;
        m_flowOnPage = true;
        if (last) {
            return;
        }
        newPage();
    }
}

}  // namespace

// Rebuilds line breaks and spaces from positions, measured against the previous fragment's font.
// At 10 points an em is 3.53 mm: a baseline shift over 2.12 mm starts a new line, and a gap over
// 0.71 mm on the same line becomes a space. Smaller shifts, such as raised characters, stay on the
// line.
QString PageText::text() const {
    QString out;
    const TextFragment* previous = nullptr;
    for (const TextFragment& f : fragments) {
        if (previous != nullptr) {
            const double em = previous->font.pointSize * kPointMm;
            if (std::abs(f.baselineMm.y() - previous->baselineMm.y()) > 0.6 * em) {
                out += QLatin1Char('\n');
            } else if (f.baselineMm.x() > previous->baselineMm.x() + previous->widthMm + 0.2 * em) {
                out += QLatin1Char(' ');
            }
        }
        out += f.text;
        previous = &f;
    }
    return out;
}

QString LaidOutPage::plainText() const {
    QStringList parts;
    for (const PageText& t : texts) {
        parts << t.text();
    }
    return parts.join(QLatin1Char('\n'));
}

// The pointer leads into texts and is valid only while that list is unchanged.
const PageText* LaidOutPage::findText(const QString& name) const {
    for (const PageText& t : texts) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

QSizeF LaidOutReport::paperMm() const {
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QPageLayout LaidOutReport::pageLayout() const {
    QPageLayout layout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// The time is taken once, so both passes print the same moment. The first pass runs with a page
// count of 0, and the second, if needed, with the count the first produced.
LaidOutReport layoutReport(const Report& report) {
    const QDateTime printedAt = report.printedAt.isValid() ? report.printedAt : QDateTime::currentDateTime();
    Paginator first(report, 0, printedAt);
    LaidOutReport out = first.run();
    if (first.pageCountUsed()) {
        Paginator second(report, out.pageCount(), printedAt);
        out = second.run();
    }
    return out;
}

}  // namespace rpt

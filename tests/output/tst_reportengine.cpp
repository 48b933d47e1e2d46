// The band report engine: sections, bands, pagination, text setting, and
// what reaches the PDF.

#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "pdftext.h"
#include "ui/reportengine.h"

using namespace rpt;

namespace {

// QSKIP leaves the function it is written in, so the check has to be a macro: inside a helper
// function it would end only the helper, and the test would run on without the tool. The do-while
// makes the macro a single statement that takes its own semicolon. It stands first in a test,
// before any report is built.
#define REQUIRE_PDFTOTEXT()                                \
    do {                                                   \
        if (!havePdfToText()) {                            \
            QSKIP("pdftotext (poppler-utils) is missing"); \
        }                                                  \
    } while (false)

// Builds rows numbered from 1, such as "beta-row-007" with the value 10.5 (7 * 1.5). The number is
// padded to three digits because the pagination test cuts exactly three characters after the
// prefix; a count above 999 would break that. A count of 0 gives a source with columns but no
// rows, which emptySection relies on.
std::shared_ptr<MemoryRowSource> namedRows(const QString& prefix, int count) {
    auto rows = std::make_shared<MemoryRowSource>(
        QStringList{QStringLiteral("NAME"), QStringLiteral("VALUE")}, QList<QVariantList>{});
    for (int i = 1; i <= count; ++i) {
        rows->addRow({QStringLiteral("%1-row-%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')), i * 1.5});
    }
    return rows;
}

// A section of one table: title, page heading with the page number, foot,
// framed rows of a name and a value, closing block.
Section& tableSection(Report& report, const QString& name, std::shared_ptr<MemoryRowSource> rows,
                      double rowHeight = 7) {
    Section& s = report.addSection(name);
    s.title.height(10).add(Element::label({0, 0, -1, 10}, name + QStringLiteral(" title"))).size(12).center();
    s.pageHeading.height(8)
        .add(Element::label({0, 0, -1, 8},
                            QStringLiteral("Page {page} of {pages} ") + name + QStringLiteral(" heading")))
        .center();
    s.pageFoot.height(6).add(Element::label({0, 0, -1, 6}, name + QStringLiteral(" foot")));
    Part& p = s.addPart(std::move(rows));
    // The same height goes to the band and to both cells, so the frames of neighbouring rows meet.
    // The cells lie side by side: 0 to 80 mm for the name, 80 to 110 mm for the value.
    p.row.height(rowHeight);
    p.row.add(Element::fieldText({0, 0, 80, rowHeight}, QStringLiteral("NAME")).framed());
    p.row.add(Element::fieldText({80, 0, 30, rowHeight}, QStringLiteral("VALUE"),
                                 [](const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); })
                  .framed()
                  .right());
    p.closing.height(8).add(Element::label({0, 0, -1, 8}, name + QStringLiteral(" closing")));
    return s;
}

// Returns the path of the written file, or an empty string if writing failed. Tests share one
// directory, so each needs a file name of its own; the rows of emptySection use one name in turn,
// each reading its file before the next one writes.
QString writePdfIn(const QTemporaryDir& dir, const LaidOutReport& laidOut, const QString& name) {
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    return writePdf(laidOut, path) ? path : QString();
}

// Returns the first band of that kind in the page's order, or nullptr if the page has none. The
// pointer leads into the page's own list, so the LaidOutReport must outlive it.
const PlacedBand* firstBand(const LaidOutPage& page, BandKind kind) {
    for (const PlacedBand& b : page.bands) {
        if (b.kind == kind) {
            return &b;
        }
    }
    return nullptr;
}

}  // namespace

// Most tests define a small Report, run layoutReport and check the placed bands, texts and lines
// in millimetres; some go on to write a PDF and read its text back. The tests of wrapping,
// shrinking and alignment skip the report and call TextLayouter directly. A slot ending in _data
// fills the table that the test of the same name reads with QFETCH, once per row. The temporary
// directory is the only state the tests share, so they don't depend on each other's order.
class TestReportEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the other tests and runs none of them if it fails, so later tests
    // can write into the directory without checking it again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fontFamilyIsTimesOrItsMetricTwin() {
        const QString family = defaultFontFamily();
        QVERIFY2(family == QLatin1String("Times New Roman") || family == QLatin1String("Liberation Serif"),
                 qPrintable(family));
        // A font spec with an empty family must resolve to the default family, so elements that
        // name no font print in the same face.
        const FontSpec unnamed{QString(), 10, false, false};
        QCOMPARE(unnamed.toFont().family(), QFont(family).family());
    }

    void sectionsInOrderWithContinuousPageNumbers() {
        REQUIRE_PDFTOTEXT();
        Report report;
        tableSection(report, QStringLiteral("Alpha"), namedRows(QStringLiteral("alpha"), 3));
        // Beta's 60 rows of 7 mm make 420 mm. A landscape A4 sheet is 210 mm high before margins,
        // heading and foot come off, so Beta must run over several pages, while Alpha and Gamma
        // fit on one page each.
        tableSection(report, QStringLiteral("Beta"), namedRows(QStringLiteral("beta"), 60));
        tableSection(report, QStringLiteral("Gamma"), namedRows(QStringLiteral("gamma"), 2));
        const LaidOutReport laidOut = layoutReport(report);
        QVERIFY(laidOut.pageCount() >= 4);

        const QStringList pages = pdfPages(writePdfIn(m_dir, laidOut, QStringLiteral("order")));
        QCOMPARE(pages.size(), laidOut.pageCount());
        // The total comes from the PDF itself. With five pages, for example, the second has to
        // read "Page 2 of 5", which checks both placeholders and that numbering doesn't start
        // afresh with a new section.
        const QString total = QString::number(pages.size());
        int lastBetaRow = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const QString& text = pages[i];
            QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(total)), qPrintable(text));
            const bool first = i == 0;
            const bool last = i == pages.size() - 1;
            // This choice holds only while Alpha and Gamma take one page each: page 0 is Alpha,
            // the last is Gamma and all between are Beta. Larger row counts for those two would
            // make the expectations below wrong.
            const QString section = first  ? QStringLiteral("Alpha")
                                    : last ? QStringLiteral("Gamma")
                                           : QStringLiteral("Beta");
            QVERIFY2(text.contains(section + QStringLiteral(" heading")), qPrintable(text));
            QVERIFY(text.contains(section + QStringLiteral(" foot")));
            // A section title prints once, at the section's start: on page 0 for Alpha, page 1 for
            // Beta and the last page for Gamma. Beta's later pages must have the heading and foot
            // but no title.
            QCOMPARE(text.contains(section + QStringLiteral(" title")), first || last || i == 1);
            if (section == QLatin1String("Beta")) {
                // Rows continue in source order, each page taking up where the last one stopped.
                const int pos = text.indexOf(QStringLiteral("beta-row-"));
                QVERIFY(pos >= 0);
                // "beta-row-" is nine characters long, so the number starts at pos + 9;
                // "beta-row-025" gives 25.
                const int firstRowHere = text.mid(pos + 9, 3).toInt();
                QCOMPARE(firstRowHere, lastBetaRow + 1);
                // The last row number on this page becomes the starting point for the next page,
                // so a row lost or printed twice at a page break fails the comparison above.
                lastBetaRow = text.mid(text.lastIndexOf(QStringLiteral("beta-row-")) + 9, 3).toInt();
                QVERIFY(!text.contains(QLatin1String("alpha-row")) &&
                        !text.contains(QLatin1String("gamma-row")));
            }
        }
        QCOMPARE(lastBetaRow, 60);
        QVERIFY(pages.first().indexOf(QLatin1String("alpha-row-003")) <
                pages.first().indexOf(QLatin1String("Alpha closing")));
        // Gamma has the last page, so Beta ends on the one before it, and its closing block must
        // stand there.
        QVERIFY(pages[pages.size() - 2].contains(QLatin1String("Beta closing")));

        // No data row reaches into the page foot.
        for (const LaidOutPage& page : laidOut.pages) {
            const PlacedBand* foot = firstBand(page, BandKind::PageFoot);
            QVERIFY(foot != nullptr);
            // The foot is tied to the bottom margin and not to the end of the rows: 210 - 6.35 =
            // 203.65 mm on every page, including the short last pages of a section.
            QCOMPARE(foot->rectMm.bottom(), laidOut.paperMm().height() - 6.35);
            for (const PlacedBand& b : page.bands) {
                if (b.kind == BandKind::DataRow) {
                    // Positions are sums of floating-point millimetres, so a row that exactly
                    // touches the foot needs the 0.01 mm of tolerance.
                    QVERIFY(b.rectMm.bottom() <= foot->rectMm.top() + 0.01);
                }
            }
        }
    }

    void emptySection_data() {
        QTest::addColumn<bool>("printWithoutRows");
        QTest::newRow("left out") << false;
        QTest::newRow("printed without rows") << true;
    }
    void emptySection() {
        REQUIRE_PDFTOTEXT();
        QFETCH(bool, printWithoutRows);
        Report report;
        tableSection(report, QStringLiteral("Before"), namedRows(QStringLiteral("before"), 1));
        // The flag is set on the reference that tableSection returns, before layoutReport reads
        // the report. The source has columns but no rows.
        tableSection(report, QStringLiteral("Empty"), namedRows(QStringLiteral("empty"), 0))
            .printWithoutRows = printWithoutRows;
        tableSection(report, QStringLiteral("After"), namedRows(QStringLiteral("after"), 1));
        const LaidOutReport laidOut = layoutReport(report);
        // Each section starts on a new page, so the empty one either adds a whole page or leaves
        // no trace: three pages or two.
        QCOMPARE(laidOut.pageCount(), printWithoutRows ? 3 : 2);

        const QString text = pdfToText(writePdfIn(m_dir, laidOut, QStringLiteral("empty")));
        for (const char* band : {"Empty title", "Empty heading", "Empty foot", "Empty closing"}) {
            QCOMPARE(text.contains(QLatin1String(band)), printWithoutRows);
        }
        // Page 2 exists in both cases: it is the empty section when that is printed, otherwise the
        // section after it. Leaving a section out must not leave a gap in the numbering.
        QVERIFY(text.contains(QLatin1String("Page 2 of")));
        QCOMPARE(text.contains(QLatin1String("Page 3 of 3")), printWithoutRows);
        QVERIFY(text.indexOf(QLatin1String("Before closing")) < text.indexOf(QLatin1String("After title")));
    }

    void partsFlowAndRepeatTheirHeading_data() {
        QTest::addColumn<int>("secondRows");
        QTest::addColumn<int>("pages");
        // The page offers 210 - 2 * 6.35 = 197.3 mm. Title, column heading and closing take 23 mm
        // per part and a row takes 6.3, so two parts of three rows need 83.8 mm and share one
        // page.
        QTest::newRow("second table fits the page") << 3 << 1;
        // Forty rows alone take 252 mm, so the second part must break; with its heading repeated,
        // the remainder still fits on page 2.
        QTest::newRow("second table runs on") << 40 << 2;
    }
    void partsFlowAndRepeatTheirHeading() {
        QFETCH(int, secondRows);
        QFETCH(int, pages);
        Report report;
        Section& s = report.addSection();
        s.marginsMm = QMarginsF(17, 6.35, 6.35, 6.35);
        for (const auto& [name, count] :
             {std::pair{QStringLiteral("T4"), 3}, std::pair{QStringLiteral("T5"), secondRows}}) {
            Part& p = s.addPart(namedRows(name, count), name);
            // Both parts give their elements the same names: "title", "columns" and "end". A
            // lookup by name on the second page therefore shows by its text which part printed
            // there.
            p.title.height(10).add(Element::label({0, 0, -1, 10}, name + QStringLiteral(" title"))
                                       .named(QStringLiteral("title")));
            p.heading.height(8).add(Element::label({0, 0, -1, 8}, name + QStringLiteral(" columns"))
                                        .named(QStringLiteral("columns")));
            p.row.height(6.3).add(Element::fieldText({0, 0, 100, 6.3}, QStringLiteral("NAME")).framed());
            p.closing.height(5).add(
                Element::label({0, 0, -1, 5}, name + QStringLiteral(" end")).named(QStringLiteral("end")));
        }
        const LaidOutReport laidOut = layoutReport(report);
        QCOMPARE(laidOut.pageCount(), pages);
        QStringList firstPage = laidOut.pages.front().plainText().split(QLatin1Char('\n'));
        // The list holds one entry per printed text, in page order, so comparing indexes checks
        // that the second part starts below the end of the first and on the same page.
        QVERIFY(firstPage.indexOf(QStringLiteral("T4 end")) < firstPage.indexOf(QStringLiteral("T5 title")));
        QVERIFY(firstPage.contains(QStringLiteral("T5 columns")));
        if (pages == 2) {
            const LaidOutPage& next = laidOut.pages.back();
            // Where a part runs on, its column heading is printed again as the first band of the
            // page, its title is not, and the closing block follows only after the last row.
            QCOMPARE(next.findText(QStringLiteral("columns"))->text(), QStringLiteral("T5 columns"));
            QCOMPARE(next.findText(QStringLiteral("title")), nullptr);
            QCOMPARE(next.findText(QStringLiteral("end"))->text(), QStringLiteral("T5 end"));
            QCOMPARE(next.bands.front().kind, BandKind::PartHeading);
        }
    }

    void titleAndHeadingKeepWithFirstRow() {
        Report report;
        Section& s = report.addSection();
        Part& a = s.addPart(namedRows(QStringLiteral("a"), 1));
        a.row.height(180);  // leaves about 17 mm
        Part& b = s.addPart(namedRows(QStringLiteral("b"), 1));
        // The title's 8 mm would fit into the 17 mm left, but title and first row together need 8
        // + 12 = 20 mm. Both must move to page 2, as a title alone at the foot of a page would be
        // cut off from its table.
        b.title.height(8).add(Element::label({0, 0, -1, 8}, QStringLiteral("B title")));
        b.row.height(12).add(Element::fieldText({0, 0, 50, 12}, QStringLiteral("NAME")));
        const LaidOutReport laidOut = layoutReport(report);
        QCOMPARE(laidOut.pageCount(), 2);
        QCOMPARE(laidOut.pages[1].plainText(), QStringLiteral("B title\nb-row-001"));
    }

    void bandWithoutHeightReachesItsLowestElement() {
        Report report;
        Section& s = report.addSection();
        // Neither the band nor the label has a height here: the label takes its height from its
        // two lines of text, and the band then reaches down to the label's bottom. The rule at 1
        // mm lies higher and must not decide the height.
        s.title.add(Element::label({0, 3, 50, 0}, QStringLiteral("one\ntwo")).named(QStringLiteral("auto")));
        s.title.add(Element::hline(0, 1, 50));
        const LaidOutReport laidOut = layoutReport(report);
        const PlacedBand* title = firstBand(laidOut.pages.front(), BandKind::SectionTitle);
        const PageText* text = laidOut.pages.front().findText(QStringLiteral("auto"));
        QVERIFY(title && text);
        QCOMPARE(text->shownLines, 2);
        QCOMPARE(title->rectMm.height(), text->clipMm.bottom() - title->rectMm.top());
        // Ten points are about 3.53 mm, so two lines can't be less than about 7 mm high.
        QVERIFY(text->clipMm.height() > 2 * 3.5);  // two lines of 10 points, padded
    }

    void growingRowTallerThanFixedAndFixedCutsText() {
        REQUIRE_PDFTOTEXT();
        const QString longName = QStringLiteral(
            "Первое второе третье четвертое пятое шестое седьмое восьмое девятое десятое одиннадцатое "
            "двенадцатое");
        // One source with a single long row feeds both sections, and both name cells are 40 mm
        // wide. The text therefore wraps the same way in both, and only the handling of the row
        // height differs.
        auto rows = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("STR_TXT")},
                                                      QList<QVariantList>{{longName}});
        Report report;
        Section& grow = report.addSection(QStringLiteral("grow"));
        Part& g = grow.addPart(rows);
        g.row.growing(9);
        g.row.add(Element::fieldText({0, 0, 40, 9}, QStringLiteral("STR_TXT"))
                      .framed()
                      .stretched()
                      .named(QStringLiteral("cell")));
        g.row.add(Element::label({40, 0, 20, 9}, QStringLiteral("201")).framed().stretched().center());
        Section& fixedRow = report.addSection(QStringLiteral("fixed"));
        Part& f = fixedRow.addPart(rows);
        f.row.height(10.6);
        // The cell may show two lines and its row keeps 10.6 mm however long the text is.
        f.row.add(Element::fieldText({0, 0, 40, 10.6}, QStringLiteral("STR_TXT"))
                      .framed()
                      .maxLines(2)
                      .named(QStringLiteral("cell")));
        const LaidOutReport laidOut = layoutReport(report);
        // A new section starts a new page, so the growing row is on page index 0 and the fixed row
        // on index 1.
        QCOMPARE(laidOut.pageCount(), 2);

        const PlacedBand* grown = firstBand(laidOut.pages[0], BandKind::DataRow);
        const PlacedBand* fixedBand = firstBand(laidOut.pages[1], BandKind::DataRow);
        QVERIFY(grown && fixedBand);
        QCOMPARE(fixedBand->rectMm.height(), 10.6);
        QVERIFY(grown->rectMm.height() > fixedBand->rectMm.height());
        const PageText* whole = laidOut.pages[0].findText(QStringLiteral("cell"));
        const PageText* cut = laidOut.pages[1].findText(QStringLiteral("cell"));
        QVERIFY(whole->lineCount > 2);
        QCOMPARE(whole->shownLines, whole->lineCount);
        // lineCount tells how many lines the whole text wraps into, shownLines how many of them
        // are printed. Cutting the text lowers only the second, so a caller can detect the cut by
        // comparing them.
        QCOMPARE(cut->lineCount, whole->lineCount);
        QCOMPARE(cut->shownLines, 2);
        // The stretched neighbour is framed down to the grown row's bottom.
        const double bottom = grown->rectMm.bottom();
        // The check on dy() leaves out the upright sides of the frames, which can end at the same
        // height. What remains is one bottom edge per cell, so two cells give 2. A cell framed
        // only to its own 9 mm would be missing here.
        const auto reaches = std::count_if(
            laidOut.pages[0].lines.begin(), laidOut.pages[0].lines.end(),
            [&](const PageLine& l) { return qAbs(l.lineMm.y1() - bottom) < 1e-6 && l.lineMm.dy() == 0; });
        QCOMPARE(reaches, 2);

        const QStringList pages = pdfPages(writePdfIn(m_dir, laidOut, QStringLiteral("rows")));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("двенадцатое")));
        QVERIFY(pages[1].contains(QStringLiteral("Первое")));
        // Lines beyond the limit must stay out of the PDF's text as well, not merely out of sight.
        QVERIFY(!pages[1].contains(QStringLiteral("двенадцатое")));
        saveReviewImage(renderPage(laidOut, 0, 150), QStringLiteral("engine-growing-row"));
    }

    void subscriptIsSmallerAndLower() {
        REQUIRE_PDFTOTEXT();
        Report report;
        Section& s = report.addSection();
        s.title.height(10).add(
            Element::markup({0, 0, -1, 10}, QStringLiteral("ДИОКСИД УГЛЕРОДА (СО<sub>2</sub>)"))
                .size(12)
                .center()
                .named(QStringLiteral("co2")));
        const LaidOutReport laidOut = layoutReport(report);
        const PageText* t = laidOut.pages.front().findText(QStringLiteral("co2"));
        QVERIFY(t != nullptr);
        // The markup splits the text at the change of font: the part up to "СО", then "2", then
        // the closing bracket. The tests below use the first two.
        QCOMPARE(t->fragments.size(), size_t(3));
        const TextFragment& base = t->fragments[0];
        const TextFragment& sub = t->fragments[1];
        QCOMPARE(sub.text, QStringLiteral("2"));
        QVERIFY(sub.font.pointSize < base.font.pointSize);
        // y grows down the page, so a lower baseline has the larger value.
        QVERIFY(sub.baselineMm.y() > base.baselineMm.y());
        QCOMPARE(t->text(), QStringLiteral("ДИОКСИД УГЛЕРОДА (СО2)"));

        const QString text = pdfToText(writePdfIn(m_dir, laidOut, QStringLiteral("subscript")));
        // The lowered digit must not be torn from its line when the PDF is read: a search for the
        // formula has to find it in one piece.
        QVERIFY2(text.contains(QStringLiteral("(СО2)")), qPrintable(text));
    }

    void wrapsAtWordBoundaries_data() {
        QTest::addColumn<int>("align");
        QTest::newRow("left") << int(HAlign::Left);
        QTest::newRow("centre") << int(HAlign::Center);
        QTest::newRow("right") << int(HAlign::Right);
        QTest::newRow("justify") << int(HAlign::Justify);
    }
    void wrapsAtWordBoundaries() {
        QFETCH(int, align);
        const QStringList words = QStringLiteral(
                                      "юридические лица кроме субъектов малого предпринимательства их "
                                      "обособленные подразделения имеющие отдельный баланс")
                                      .split(QLatin1Char(' '));
        TextLayouter layouter;
        TextStyle style;
        // The alignment travels through the data table as an int and is turned back into the enum
        // here and in the switch below.
        style.align = static_cast<HAlign>(align);
        const double width = 45;
        // A height of 0 sets no limit, so every line has to be shown.
        const TextBlock block = layouter.layout(plainText(words.join(QLatin1Char(' '))), style, width, 0);
        // With at least three lines there is one that is neither first nor last, which gives the
        // justified case a plain middle line to check.
        QVERIFY(block.lineCount >= 3);
        QCOMPARE(block.shownLines, block.lineCount);
        QCOMPARE(block.naturalHeightMm, block.lineCount * block.lineHeightMm);

        // Regroup fragments into lines: every line holds whole words, in order.
        QStringList lines;
        std::vector<std::pair<double, double>> extents;  // left, right of each line
        // This value lies outside the block, so the first fragment opens the first line.
        double lastBaseline = -1;
        for (const TextFragment& f : block.fragments) {
            // Fragments of one line are expected to carry exactly the same baseline, which is why
            // the doubles are compared without tolerance. This works for plain text only; a
            // subscript would look like a new line.
            if (f.baselineMm.y() != lastBaseline) {
                lines << QString();
                extents.emplace_back(f.baselineMm.x(), 0);
                lastBaseline = f.baselineMm.y();
            } else {
                // A line may come in several fragments, for instance when justified text is spread
                // out word by word. They are joined with a space; any doubled spaces are removed
                // before the comparison below.
                lines.last() += QLatin1Char(' ');
            }
            lines.last() += f.text.trimmed();
            // Each further fragment overwrites the right edge, so the last one in the line decides
            // it.
            extents.back().second = f.baselineMm.x() + f.widthMm;
        }
        QCOMPARE(int(lines.size()), block.lineCount);
        QCOMPARE(lines.join(QLatin1Char(' ')).simplified(), words.join(QLatin1Char(' ')));
        for (int i = 0; i < lines.size(); ++i) {
            const auto [left, right] = extents[size_t(i)];
            QVERIFY(right <= width + 0.01);
            const bool lastLine = i == lines.size() - 1;
            switch (static_cast<HAlign>(align)) {
                case HAlign::Left:
                    QCOMPARE(left, 0.0);
                    break;
                case HAlign::Center:
                    // Centred means that the gap on the left equals the gap on the right, whatever
                    // the line's length.
                    QVERIFY(qAbs(left - (width - right)) < 0.01);
                    break;
                case HAlign::Right:
                    QVERIFY(qAbs(right - width) < 0.01);
                    break;
                case HAlign::Justify:
                    QCOMPARE(left, 0.0);
                    // Both sides are truth values: a line must fill the width if it isn't the
                    // last, and the last must fall short of it. Stretching a short last line would
                    // therefore fail too.
                    QCOMPARE(qAbs(right - width) < 0.01, !lastLine);
                    break;
            }
        }
    }

    void keepsIndentAndSplitsOverlongWords() {
        TextLayouter layouter;
        TextStyle style;
        const TextBlock indented = layouter.layout(plainText(QStringLiteral("      * note")), style, 100, 0);
        QCOMPARE(indented.fragments.size(), size_t(1));
        // Leading spaces serve as an indent and have to survive layout, unlike spaces at a line
        // break.
        QCOMPARE(indented.fragments[0].text, QStringLiteral("      * note"));

        const TextBlock split =
            layouter.layout(plainText(QStringLiteral("Оченьдлинноесловобезпробелов")), style, 12, 0);
        QVERIFY(split.lineCount > 1);
        QString joined;
        for (const TextFragment& f : split.fragments) {
            // The word has no space to break at and is wider than 12 mm, so it is split between
            // letters. Each piece must fit the width, and the pieces joined must give the word
            // back with no hyphen or letter added.
            QVERIFY(f.widthMm <= 12.01);
            joined += f.text;
        }
        QCOMPARE(joined, QStringLiteral("Оченьдлинноесловобезпробелов"));
    }

    void numbersKeepToOneLine_data() {
        QTest::addColumn<QString>("number");  // groups separated by no-break spaces
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("shrunk");
        const QString nbsp(QChar(0x00A0));
        QTest::newRow("fits as it is") << QStringLiteral("12,5") << 16.0 << true << false;
        QTest::newRow("18-mm column")
            << QStringList{"1", "235", "844,859"}.join(nbsp) << 16.0 << true << true;
        // The minus sign belongs to the first group, so it must never be parted from its digits.
        QTest::newRow("negative") << QStringList{"-12", "345,678"}.join(nbsp) << 11.0 << true << true;
        // Even at the smallest size this number is wider than 12 mm. It then breaks between digit
        // groups and stays small.
        QTest::newRow("too wide even when small")
            << QStringList{"123", "456", "789", "012", "345,678"}.join(nbsp) << 12.0 << false << true;
    }
    void numbersKeepToOneLine() {
        QFETCH(QString, number);
        QFETCH(double, widthMm);
        QFETCH(bool, oneLine);
        QFETCH(bool, shrunk);
        TextLayouter layouter;
        TextStyle style;
        style.align = HAlign::Right;
        // The number setting decides what happens when shrinking is not enough: a number stays at
        // a reduced size and breaks between groups, while ordinary text, as fieldShrinksThenGrows
        // expects, returns to its full size and wraps.
        style.number = true;
        style.minPointSize = kMinNumberPoints;
        style.fitLines = 1;
        const TextBlock block = layouter.layout(plainText(number), style, widthMm, 0);
        QCOMPARE(block.lineCount == 1, oneLine);
        QCOMPARE(block.pointSize < style.pointSize, shrunk);
        QVERIFY(block.pointSize >= kMinNumberPoints);
        // Lines hold whole digit groups, in order.
        const QStringList groups = number.split(QChar(0x00A0));
        QStringList printed;
        for (const TextFragment& f : block.fragments) {
            // Being right-aligned, a number too wide for its column would stick out on the left,
            // so both edges are checked.
            QVERIFY(f.baselineMm.x() >= -0.01 && f.baselineMm.x() + f.widthMm <= widthMm + 0.01);
            // A fragment may hold one group or several. Splitting each one and comparing the whole
            // list shows that no group was cut in two, dropped or moved; empty parts left by a
            // no-break space at a line's end are ignored.
            printed << f.text.split(QChar(0x00A0), Qt::SkipEmptyParts);
        }
        QCOMPARE(printed, groups);
    }

    void fieldShrinksThenGrows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("fits") << QStringLiteral("Директор") << 1 << false;
        // A little too long for 50 mm at 10 points, the text fits one line at some size down to 8,
        // so it shrinks and doesn't wrap.
        QTest::newRow("a little too long")
            << QStringLiteral("Заместитель генерального директора") << 1 << true;
        // No size from 10 down to 8 brings this onto one line. Shrinking would gain nothing, so
        // the text goes back to 10 points and takes three lines.
        QTest::newRow("far too long")
            << QStringLiteral("Заместитель генерального директора по капитальному строительству и ремонту")
            << 3 << false;
    }
    void fieldShrinksThenGrows() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, shrunk);
        TextLayouter layouter;
        TextStyle style;
        style.minPointSize = 8;
        style.fitLines = 1;
        const double width = 50;
        const TextBlock block = layouter.layout(plainText(text), style, width, 0);
        QCOMPARE(block.lineCount, lines);
        QCOMPARE(block.shownLines, lines);
        QCOMPARE(block.pointSize < 10, shrunk);
        // Wrapping has to happen between words only; a split inside a word would set this flag.
        QVERIFY(!block.splitWords);
        QString joined;
        for (const TextFragment& f : block.fragments) {
            joined += f.text + QLatin1Char(' ');
        }
        QCOMPARE(joined.simplified(), text);
    }

    // A row taller than a page starts on a page of its own and runs on over
    // the next ones, its frame closed at each page's foot and opened again
    // under the repeated heading.
    void rowTallerThanAPageRunsOn() {
        REQUIRE_PDFTOTEXT();
        QStringList words;
        // Each word carries its number, so a lost or misplaced piece of the row can be named
        // exactly in a failure message.
        for (int i = 1; i <= 700; ++i) {
            words << QStringLiteral("w%1").arg(i);
        }
        auto rows =
            std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("NAME"), QStringLiteral("VALUE")},
                                              QList<QVariantList>{{QStringLiteral("first"), 1},
                                                                  {words.join(QLatin1Char(' ')), 2},
                                                                  {QStringLiteral("last"), 3}});
        Report report;
        Section& s = report.addSection();
        s.pageFoot.height(6).add(Element::label({0, 0, -1, 6}, QStringLiteral("foot {page}")));
        Part& p = s.addPart(rows);
        // Heading and row are both 140 mm wide: 140 in one cell, 60 + 80 in two. The frame check
        // below counts on that width.
        p.heading.height(8).add(Element::label({0, 0, 140, 8}, QStringLiteral("columns")).framed());
        p.continuation.height(6).add(Element::label({0, 0, -1, 6}, QStringLiteral("continued {page}")));
        p.row.growing(7);
        p.row.add(Element::fieldText({0, 0, 60, 7}, QStringLiteral("NAME")).framed().stretched());
        p.row.add(Element::fieldText({60, 0, 80, 7}, QStringLiteral("VALUE")).framed().stretched().right());
        const LaidOutReport laidOut = layoutReport(report);
        QVERIFY(laidOut.pageCount() >= 3);

        const QStringList pages = pdfPages(writePdfIn(m_dir, laidOut, QStringLiteral("tallrow")));
        QCOMPARE(pages.size(), laidOut.pageCount());
        QString all;
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].contains(QStringLiteral("foot %1").arg(i + 1)));
            QVERIFY(pages[i].contains(QStringLiteral("columns")));
            // The first page holds the start of the part; every later page has rows that run on,
            // so the continuation band prints there with that page's own number.
            QCOMPARE(pages[i].contains(QStringLiteral("continued %1").arg(i + 1)), i > 0);
            all += pages[i];
        }
        const QStringList printed = all.simplified().split(QLatin1Char(' '));
        qsizetype at = 0;
        for (const QString& w : words) {
            // The search goes forward from the last match, so the words must come in order, while
            // feet and headings in between are passed over. List entries are compared whole, so
            // "w1" doesn't match "w10". A missing word gives -1.
            at = printed.indexOf(w, at);
            QVERIFY2(at >= 0, qPrintable(w));
        }
        // The space after "w1" keeps the search from stopping at "w10" or "w100".
        QVERIFY(all.indexOf(QStringLiteral("first")) < all.indexOf(QStringLiteral("w1 ")));
        QVERIFY(all.indexOf(QStringLiteral("w700")) < all.indexOf(QStringLiteral("last")));
        // The value stands at the top of the row, beside its first line.
        QVERIFY(pages[1].contains(QStringLiteral("w1 ")) && pages[1].contains(QStringLiteral("2")));

        for (const LaidOutPage& page : laidOut.pages) {
            const PlacedBand* foot = firstBand(page, BandKind::PageFoot);
            for (const PlacedBand& b : page.bands) {
                // Rows count from 0, so row 1 is the one with the 700 words. It has one band on
                // each page it covers.
                if (b.kind != BandKind::DataRow || b.row != 1) {
                    continue;
                }
                QVERIFY(b.rectMm.bottom() <= foot->rectMm.top() + 0.01);
                for (double y : {b.rectMm.top(), b.rectMm.bottom()}) {
                    // An edge may be drawn as several lines, one per cell. Their lengths are added
                    // up and must reach 60 + 80 = 140 mm at both the top and the bottom of each
                    // piece; an edge left open at a page break gives less.
                    double covered = 0;
                    for (const PageLine& l : page.lines) {
                        if (l.lineMm.dy() == 0 && qAbs(l.lineMm.y1() - y) < 0.01 &&
                            l.lineMm.x1() >= b.rectMm.left() - 0.01) {
                            covered += qAbs(l.lineMm.dx());
                        }
                    }
                    QVERIFY2(covered >= 140 - 0.01,
                             qPrintable(QStringLiteral("page %1, y %2").arg(page.number).arg(y)));
                }
            }
        }
    }

    // The section's continuation heading prints on its later pages; a part's
    // continuation band only where its rows run on.
    void continuationPagesSayWhatTheyContinue() {
        Report report;
        Section& s = report.addSection();
        s.title.height(10).add(Element::label({0, 0, -1, 10}, QStringLiteral("title")));
        s.continuationHeading.height(6).add(Element::label({0, 0, -1, 6}, QStringLiteral("page {page}")));
        for (const auto& [name, count] :
             {std::pair{QStringLiteral("A"), 40}, std::pair{QStringLiteral("B"), 1}}) {
            Part& p = s.addPart(namedRows(name, count), name);
            // The band is 170 mm high although its label takes only 8. On page 1 the two titles
            // use 180 of about 197 mm and leave room for two rows of A, so A must run on. B's
            // title is then too tall to follow A's last rows and opens a page of its own.
            p.title.height(170).add(Element::label({0, 0, -1, 8}, name + QStringLiteral(" title")));
            p.continuation.height(6).add(Element::label({0, 0, -1, 6}, name + QStringLiteral(" continued")));
            p.row.height(7).add(Element::fieldText({0, 0, 50, 7}, QStringLiteral("NAME")));
        }
        const LaidOutReport laidOut = layoutReport(report);
        QVERIFY(laidOut.pageCount() >= 3);
        for (const LaidOutPage& page : laidOut.pages) {
            // Splitting into entries makes contains() compare whole texts: the section's "title"
            // is then not mistaken for "A title".
            const QStringList texts = page.plainText().split(QLatin1Char('\n'));
            const bool first = page.number == 1;
            QCOMPARE(texts.contains(QStringLiteral("title")), first);
            QCOMPARE(texts.contains(QStringLiteral("page %1").arg(page.number)), !first);
            const bool aRows = page.plainText().contains(QStringLiteral("A-row"));
            // A's continuation band belongs to pages where its rows run on. B's page is a later
            // page of the section too, yet must not carry it.
            QCOMPARE(texts.contains(QStringLiteral("A continued")), aRows && !first);
            QVERIFY(!texts.contains(QStringLiteral("B continued")));  // B starts its page with its title
        }
        QVERIFY(laidOut.pages.back().plainText().contains(QStringLiteral("B title")));
    }

    void sectionTakesTheFirstAlternativeThatFitsOnePage_data() {
        QTest::addColumn<QList<double>>("rowHeights");  // the section, then its alternatives
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("printedHeight");
        // Thirty rows of 5 mm take 150 of the 197.3 mm available. The section fits as defined, so
        // the smaller alternative must be ignored.
        QTest::newRow("fits as it is") << QList<double>{5, 4} << 1 << 5.0;
        // The heights come to 270, 210 and 150 mm. The first alternative is still too tall, so the
        // second one is printed.
        QTest::newRow("second fits") << QList<double>{9, 7, 5} << 1 << 5.0;
        // Neither 360 nor 300 mm fits one page. The last alternative is then used and runs on: 19
        // rows of 10 mm on the first page, 11 on the second.
        QTest::newRow("none fits") << QList<double>{12, 10} << 2 << 10.0;
    }
    void sectionTakesTheFirstAlternativeThatFitsOnePage() {
        QFETCH(QList<double>, rowHeights);
        QFETCH(int, pages);
        QFETCH(double, printedHeight);
        auto rows = namedRows(QStringLiteral("r"), 30);
        // The section and its alternatives share one row source and differ only in row height, so
        // the height of the first printed row reveals which definition was chosen.
        auto define = [&](Section& s, double h) {
            Part& p = s.addPart(rows);
            p.row.height(h).add(Element::fieldText({0, 0, 50, h}, QStringLiteral("NAME")));
        };
        Report report;
        Section& s = report.addSection();
        define(s, rowHeights.first());
        for (double h : rowHeights.mid(1)) {
            s.alternatives.emplace_back();
            define(s.alternatives.back(), h);
        }
        // A section after it shows that trying out alternatives leaves nothing behind: it must get
        // exactly one page, directly after those of the chosen definition.
        report.addSection().title.height(10).add(Element::label({0, 0, -1, 10}, QStringLiteral("next")));
        const LaidOutReport laidOut = layoutReport(report);
        QCOMPARE(laidOut.pageCount(), pages + 1);
        QCOMPARE(firstBand(laidOut.pages.front(), BandKind::DataRow)->rectMm.height(), printedHeight);
        QCOMPARE(laidOut.pages.back().plainText(), QStringLiteral("next"));
    }

    void verticalAlignmentInsideCell_data() {
        QTest::addColumn<int>("valign");
        QTest::addColumn<double>("expectedTop");  // share of the free height above the text
        QTest::newRow("top") << int(VAlign::Top) << 0.0;
        QTest::newRow("centre") << int(VAlign::Center) << 0.5;
        QTest::newRow("bottom") << int(VAlign::Bottom) << 1.0;
    }
    void verticalAlignmentInsideCell() {
        QFETCH(int, valign);
        QFETCH(double, expectedTop);
        TextLayouter layouter;
        TextStyle style;
        style.valign = static_cast<VAlign>(valign);
        // The reference has no height to align in, so its baseline is that of text placed at the
        // very top.
        const TextBlock top = layouter.layout(plainText(QStringLiteral("x")), TextStyle{}, 50, 0);
        const TextBlock block = layouter.layout(plainText(QStringLiteral("x")), style, 50, 20);
        // The text moves down by a share of the height it leaves free. With a line of 4 mm, for
        // example, 16 mm are free, so centring moves it by 8 mm and bottom alignment by 16.
        const double free = 20 - block.lineHeightMm;
        QVERIFY(qAbs(block.fragments[0].baselineMm.y() - top.fragments[0].baselineMm.y() -
                     expectedTop * free) < 1e-6);
    }

    void fieldsFormattersAndComputedTexts() {
        auto respondent = std::make_shared<MemoryRowSource>(
            QStringList{QStringLiteral("MAJOR_FIO")}, QList<QVariantList>{{QStringLiteral("И. И. Иванов")}});
        auto rows = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("col1")},
                                                      QList<QVariantList>{{1234.5}, {QVariant()}, {0.0}});
        Report report;
        // A fixed print time makes the date in the computed text predictable.
        report.printedAt = QDateTime(QDate(2022, 3, 5), QTime(10, 30));
        Section& s = report.addSection();
        Part& p = s.addPart(rows);
        p.row.height(6)
            .add(Element::fieldText({0, 0, 30, 6}, QStringLiteral("COL1"),
                                    [](const QVariant& v) {
                                        // The formatter gets the null value itself and decides how
                                        // it prints. Zero is not null, so the third row gives
                                        // "<0>" and only the second gives a dash.
                                        return v.isNull() ? QStringLiteral("-")
                                                          : QStringLiteral("<%1>").arg(v.toDouble());
                                    }))
            .named(QStringLiteral("value"));
        p.closing.height(6)
            .add(Element::fieldText({0, 0, 60, 6}, QStringLiteral("major_fio")).from(respondent))
            .named(QStringLiteral("fio"));
        p.closing
            .add(Element::computed({60, 0, 60, 6},
                                   [](const PrintContext& c) {
                                       return QStringLiteral("row %1 of %2, %3")
                                           .arg(c.row())
                                           .arg(c.pageCount())
                                           .arg(c.printedAt().toString(QStringLiteral("dd.MM.yyyy")));
                                   }))
            .named(QStringLiteral("computed"));
        const LaidOutReport laidOut = layoutReport(report);
        QCOMPARE(laidOut.pages.front().plainText(),
                 QStringLiteral("<1234.5>\n-\n<0>\nИ. И. Иванов\nrow 2 of 1, 05.03.2022"));
    }

    void runTimeTextsAreFoundByName() {
        Report report;
        Section& s = report.addSection();
        s.title.height(8).add(
            Element::label({0, 0, 80, 8}, QStringLiteral("за 20___ год")).named(QStringLiteral("ppLabel1")));
        // An unknown name gives nullptr, so a caller that isn't sure of the name has to check
        // before using the result.
        QVERIFY(report.findElement(QStringLiteral("missing")) == nullptr);
        // The text is replaced in the definition, so this has to happen before layoutReport; a
        // report already laid out is a separate object.
        report.findElement(QStringLiteral("ppLabel1"))->setText(QStringLiteral("за 2021 год"));
        QCOMPARE(layoutReport(report).pages.front().plainText(), QStringLiteral("за 2021 год"));
    }

    void pdfEmbedsItsFonts() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()) {
            QSKIP("pdffonts (poppler-utils) is missing");
        }
        Report report;
        report.addSection().title.height(10).add(
            Element::label({0, 0, -1, 10}, QStringLiteral("Шрифт")).bold());
        const QString pdf = writePdfIn(m_dir, layoutReport(report), QStringLiteral("fonts"));
        QProcess pdffonts;
        pdffonts.start(QStringLiteral("pdffonts"), {pdf});
        // This also returns false if the program could not be started; the limit is 30 seconds.
        QVERIFY(pdffonts.waitForFinished(30000));
        const QStringList lines =
            QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 3);  // two heading lines, then one per font
        for (const QString& line : lines.mid(2)) {
            QVERIFY2(line.contains(QLatin1String(" yes ")), qPrintable(line));  // the "emb" column
        }
    }

    void rendersReviewImages() {
        Report report;
        Section& s = tableSection(report, QStringLiteral("Review"), namedRows(QStringLiteral("review"), 5));
        // The second label starts at 10 mm and is 6 mm high, so the title band has to grow from
        // the 10 mm set by tableSection to 16.
        s.title.height(16);
        s.title.add(Element::markup({0, 10, -1, 6}, QStringLiteral("СО<sub>2</sub> subscript")).center())
            .top();
        // A ruled heading: a group heading over two columns, multi-line cells.
        const Columns cols({80, 30, 40, 40});
        Part& p = s.parts.front();
        p.heading.height(22);
        p.heading.add(Element::lines(cols.cell(0, 1, 0, 22),
                                     {QStringLiteral("Наименование"), QStringLiteral("показателя")})
                          .framed()
                          .center());
        p.heading.add(Element::label(cols.cell(1, 1, 0, 22), QStringLiteral("Код строки")).framed().center());
        // The group heading covers columns 2 and 3: 80 mm wide, starting at 80 + 30 = 110 mm, and
        // 8 mm high. The two cells below start at 8 mm and are 14 high, so they end level with the
        // 22 mm cells on their left.
        p.heading.add(Element::label(cols.cell(2, 2, 0, 8), QStringLiteral("Из них уловлено и обезврежено"))
                          .framed()
                          .center());
        p.heading.add(Element::label(cols.cell(2, 1, 8, 14), QStringLiteral("всего")).framed().center());
        p.heading.add(
            Element::label(cols.cell(3, 1, 8, 14), QStringLiteral("из них использовано")).framed().center());
        // tableSection has already given this band a fixed height of 8 mm and a label. Both are
        // cleared first, or the paragraph would be printed over the old text.
        p.closing.height(0);
        p.closing.elements.clear();
        p.closing.growing(5).add(
            Element::label({0, 2, 150, 5},
                           QStringLiteral("        Выровненный по обоим краям абзац, который занимает "
                                          "несколько строк и показывает, как ширина строки "
                                          "распределяется между словами; последняя строка не "
                                          "растягивается."))
                .justify()
                .framed()
                .stretched());
        const LaidOutReport laidOut = layoutReport(report);
        const QImage image = renderPage(laidOut, 0, 100);
        // At 100 dots per inch a sheet of 297 by 210 mm becomes 1169 by 827 pixels.
        QCOMPARE(image.size(), QSize(qRound(297 / 25.4 * 100), qRound(210 / 25.4 * 100)));
        // Something black lies where the table's left rule runs (17 mm).
        bool inked = false;
        // 17 mm come to 66.9 pixels, rounded to 67. The loop goes down this one column of pixels
        // and stops at the first dark one, so the test doesn't depend on how far down the table
        // starts.
        const int x = qRound(17 / 25.4 * 100);
        for (int y = 0; y < image.height() && !inked; ++y) {
            inked = qGray(image.pixel(x, y)) < 128;
        }
        QVERIFY(inked);
        QVERIFY(!saveReviewImage(image, QStringLiteral("engine-table")).isEmpty());
        // This copy goes beside the test program and not into the temporary directory, so it is
        // still there to look at after the run.
        QVERIFY(writePdf(
            laidOut, QCoreApplication::applicationDirPath() + QStringLiteral("/review/engine-table.pdf")));
    }

private:
    // The directory and the PDFs in it are deleted when the test object is destroyed.
    QTemporaryDir m_dir;
};

// The generated main function creates the application object before any test runs; fonts and
// painting need it. The moc file has to be included after the class because the class is declared
// in this source file and not in a header.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"

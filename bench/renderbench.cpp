// The whole printed report laid out and written to a PDF file, for a report
// of about 20 pages (200 Table 3 rows, 100 Table 6 rows) and one of about
// 200 pages (fifteen times the rows), beside the title page alone: the title
// page is the fixed cost, the rest divided by the other pages the cost of
// a page.

#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "benchcases.h"
#include "output/printing.h"
#include "report/reportlayout.h"
#include "ui/reportengine.h"

namespace benchcases {

namespace {

using rpt::MemoryRowSource;

// Values are matched to these names by position, so the order here and the order in which row()
// appends must change together: four leading fields, then nine columns, thirteen in all.
const QStringList kRowFields{QStringLiteral("STR"),  QStringLiteral("STR_B"), QStringLiteral("STR_TXT"),
                             QStringLiteral("INDX"), QStringLiteral("COL1"),  QStringLiteral("COL2"),
                             QStringLiteral("COL3"), QStringLiteral("COL4"),  QStringLiteral("COL5"),
                             QStringLiteral("COL6"), QStringLiteral("COL7"),  QStringLiteral("COL8"),
                             QStringLiteral("COL9")};

// Builds one record in the order of kRowFields. Column c holds value times c, so a value of
// 1234.5678 gives COL1 1234.5678 and COL2 2469.1356, and the columns of a row differ from each
// other.
QVariantList row(const QVariant& code, const QVariant& codeB, const QString& caption, int index,
                 double value) {
    QVariantList r{code, codeB, caption, index};
    for (int c = 1; c <= 9; ++c) {
        r << QVariant(value * c);
    }
    return r;
}

// Codes run on from firstCode while captions and INDX count from 1: rows(9, 101, ...) gives codes
// 101 to 109, captioned 1 to 9. Without a unit, STR_B is a null QVariant.
std::shared_ptr<MemoryRowSource> rows(int count, int firstCode, const QString& caption,
                                      bool withUnit = false) {
    auto s = std::make_shared<MemoryRowSource>(kRowFields, QList<QVariantList>{});
    for (int i = 0; i < count; ++i) {
        s->addRow(row(firstCode + i, withUnit ? QVariant(QStringLiteral("т")) : QVariant(),
                      caption + QStringLiteral(" ") + QString::number(i + 1), i + 1, 1234.5678 + i));
    }
    return s;
}

// Only tables[2] and tables[5] grow with scale; at 15 they hold 3000 and 1500 rows. The other
// tables and the single respondent row stay the same size, so the two reports differ in those row
// counts alone.
Report1Sources sources(int scale) {
    Report1Sources s;
    s.respondent = std::make_shared<MemoryRowSource>(
        QStringList{QStringLiteral("ORG_NAME"), QStringLiteral("SUB_ORG_NAME"), QStringLiteral("EMAIL"),
                    QStringLiteral("ORG_OKPO"), QStringLiteral("ORG_UNP"), QStringLiteral("MAJOR"),
                    QStringLiteral("MAJOR_FIO")},
        QList<QVariantList>{{QStringLiteral("Открытое акционерное общество «Завод»"),
                             QStringLiteral("Цех № 2"), QStringLiteral("info@example.by"),
                             QStringLiteral("123456789012"), QStringLiteral("123456789"),
                             QStringLiteral("Директор"), QStringLiteral("И.И. Иванов")}});
    s.tables[0] = rows(9, 101, QStringLiteral("Загрязняющее вещество"));
    s.tables[1] = rows(5, 126, QStringLiteral("Справочный показатель"));
    s.tables[2] = rows(200 * scale, 1000, QStringLiteral("Вещество по справочнику"));
    s.tables[3] = rows(2, 401, QStringLiteral("Источники"));
    s.tables[4] = rows(9, 501, QStringLiteral("Топливо"), true);
    s.tables[5] = rows(100 * scale, 1000000, QStringLiteral("Отходы производства"), true);
    s.tables[6] = rows(8, 702, QStringLiteral("Группа мероприятий"));
    return s;
}

struct RenderSession {
    RenderSession()
        : whole(makeReport1(sources(1))), large(makeReport1(sources(15))), title(makeReport1(sources(1))) {
        if (!dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        const RunTimeTexts texts{QStringLiteral("за 2025 год"),
                                 QStringLiteral("220000, г. Минск, ул. Лесная, 1"),
                                 QStringLiteral("г. Минск"), QStringLiteral("Петрова А.А., 8017 0000000"),
                                 QStringLiteral("31 марта 2026 г.")};
        setRunTimeTexts(whole, texts);
        setRunTimeTexts(large, texts);
        setRunTimeTexts(title, texts);
        // The title page report is built from the same sources as the whole one and then cut to
        // its first section, which keeps the two comparable.
        title.sections.resize(1);
    }
    QTemporaryDir dir;
    rpt::Report whole;
    rpt::Report large;
    rpt::Report title;
};

// Built on first use and kept until the process ends, when the temporary folder goes with it. If
// the constructor throws, the next call tries again.
RenderSession& session() {
    static RenderSession s;
    return s;
}

// Times layout and PDF writing together; the report itself is built before the loop. Each
// iteration writes to the same path. A failed write ends the run before the page counter is set.
void render(benchmark::State& state, const rpt::Report& report) {
    const QString file = session().dir.filePath(QStringLiteral("bench.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const rpt::LaidOutReport laid = rpt::layoutReport(report);
        pages = laid.pageCount();
        if (!rpt::writePdf(laid, file)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
    }
    state.counters["pages"] = pages;
}

}  // namespace

void renderWholeReport(benchmark::State& state, bool large) {
    render(state, large ? session().large : session().whole);
}

void renderTitlePage(benchmark::State& state) {
    render(state, session().title);
}

// Takes 0 for the title page, 1 for the whole report and any other number for the large one. It
// lays the report out afresh, so it also works when the render benchmarks were filtered out.
int renderedPages(int report) {
    const RenderSession& s = session();
    return rpt::layoutReport(report == 0 ? s.title : report == 1 ? s.whole : s.large).pageCount();
}

}  // namespace benchcases

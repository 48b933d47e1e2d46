// A finished cell edit of Table 1 as the grid makes it: the typed text
// posted through the grid's model, then the queued edit-done notice, on
// which the page derives graph 6 of the row and re-reads and stores the two
// totals of row 101 and colours the header, and the repaint of the grid on
// the shown window.
//
// The window works on the benchmark database itself (a link to it in a
// temporary folder), on a report the view benchmarks do not read: the last
// respondent's of 2025. The edited cell gets its value back after each run;
// the totals of that report stay as the page computed them.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "app/tfmain.h"
#include "benchcases.h"
#include "benchdb.h"
#include "benchwindow.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"
#include "tables/table1page.h"
#include "ui/reportgrid.h"

namespace benchcases {

namespace {

const QString kYear = QStringLiteral("2025");
// The first data row of the grid, graph 1.
constexpr int kRow = 0;
constexpr int kColumn = 2;

class EditSession {
public:
    explicit EditSession(int respondents) : m_ident(benchdb::ident(respondents - 1)) {
        const QString db = benchdb::prepare(respondents);
        if (!m_dir.isValid() || !QFile::link(db, m_dir.filePath(QStringLiteral("tavrel.accdb")))) {
            throw std::runtime_error("cannot link the benchmark database");
        }
        m_window = std::make_unique<benchwindow::Window>(m_dir.path());
        m_window->show();
        m_window->openReport(m_ident, kYear);
        ReportGrid& grid = *m_window->main().table1().Tbl1Grid;
        m_cell = grid.gridModel().index(kRow, kColumn);
        m_original = m_cell.data(Qt::EditRole).toString();
        QObject::connect(&grid, &ReportGrid::editCellDone, &grid, [this] { ++m_done; });
        // One edit to see that the whole path runs: the stored total of
        // graph 1 is the sum of the rows afterwards.
        if (!edit(QStringLiteral("1")) || std::abs(storedTotal() - rowSum()) > 1e-3 || !edit(m_original)) {
            throw std::runtime_error("the Table 1 edit did not run through");
        }
    }

    // Types the text into the cell, lets the queued notice run and waits for
    // the grid's repaint; false when the edit was refused (a message box) or
    // did not finish.
    bool edit(const QString& text) {
        const int before = m_done;
        const int shown = benchwindow::messages().count();
        ReportGrid& grid = *m_window->main().table1().Tbl1Grid;
        benchwindow::PaintWatch painted(grid.viewport());
        if (!grid.gridModel().setData(m_cell, text, Qt::EditRole)) {
            return false;
        }
        for (int i = 0; i < 100 && m_done == before; ++i) {
            QCoreApplication::processEvents();
        }
        return m_done != before && painted.wait() && benchwindow::messages().count() == shown;
    }
    const QString& original() const { return m_original; }

private:
    double storedTotal() {
        return m_window->dm()
            .sharedQuery
            .scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id AND "
                                   "TBL=1 AND STR=101"),
                    {{":y", kYear.toInt()}, {":id", m_ident}})
            .toDouble();
    }
    double rowSum() {
        return m_window->dm()
            .sharedQuery
            .scalar(QStringLiteral("SELECT sum(COL1) FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id "
                                   "AND TBL=1 AND STR<>101"),
                    {{":y", kYear.toInt()}, {":id", m_ident}})
            .toDouble();
    }

    QString m_ident;
    QTemporaryDir m_dir;
    std::unique_ptr<benchwindow::Window> m_window;
    QPersistentModelIndex m_cell;
    QString m_original;
    int m_done = 0;
};

std::map<int, std::unique_ptr<EditSession>>& sessions() {
    static std::map<int, std::unique_ptr<EditSession>> s;
    return s;
}

EditSession& session(int respondents) {
    auto& s = sessions()[respondents];
    if (!s) {
        s = std::make_unique<EditSession>(respondents);
    }
    return *s;
}

}  // namespace

void editTable1Cell(benchmark::State& state, int respondents) {
    EditSession& s = session(respondents);
    // Two values in turn, so that every edit changes the cell.
    const QString values[2] = {QStringLiteral("1"), QStringLiteral("2")};
    int n = 0;
    for (auto _ : state) {
        if (!s.edit(values[n++ % 2])) {
            state.SkipWithError("the Table 1 edit was refused");
            break;
        }
    }
    s.edit(s.original());
    benchwindow::messages().clear();
}

void releaseEditWindows() {
    sessions().clear();
}

}  // namespace benchcases

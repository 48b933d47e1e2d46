// Cells that cannot be typed into look like it and are passed over by the
// keyboard; Enter moves on down the column as in a spreadsheet.

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include "app/tfmain.h"
#include "gridinput.h"
#include "localemain.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/table1page.h"
#include "tables/table2page.h"
#include "tables/table4page.h"
#include "ui/reportgrid.h"

using tablepages::stored;

namespace {

// Any page number other than 1 and 2 falls through to the Table 4 grid, so a case for another page
// needs its own branch here first.
ReportGrid& gridOf(MainFixture& f, int page) {
    if (page == 1) {
        return *f.main().table1().Tbl1Grid;
    }
    if (page == 2) {
        return *f.main().table2().Tbl2Grid;
    }
    return *f.main().table4().Tbl4Grid;
}

// Gives the current cell in the form the data rows use: x is the grid row counted from 1, y is the
// model column counted from 0. With no current cell the index is (-1, -1) and the result (0, -1),
// which matches no expected cell.
QPoint current(const ReportGrid& grid) {
    return {grid.currentIndex().row() + 1, grid.currentIndex().column()};
}

}  // namespace

// Each data row builds its own MainFixture, so no page, selection or open editor carries over from
// one case to the next.
class TestGridKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readOnlyCellsShaded_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("readOnly");
        // Caption and code take columns 0 and 1, so graph n sits in column n + 1: graph 6 is
        // column 7.
        QTest::newRow("table 1 graph 6") << 1 << 1 << 7 << true;
        QTest::newRow("table 1 graph 5") << 1 << 1 << 6 << false;
        QTest::newRow("table 2 total row") << 2 << 1 << 2 << true;
        QTest::newRow("table 2 row 126") << 2 << 2 << 2 << false;
        QTest::newRow("table 4 row 402 graph 1") << 4 << 2 << 2 << false;
        QTest::newRow("table 4 row 402 graph 2") << 4 << 2 << 3 << true;
        QTest::newRow("table 4 row 402 graph 3") << 4 << 2 << 4 << true;
        QTest::newRow("table 4 row 401 graph 2") << 4 << 1 << 3 << false;
    }
    // The shade, the double click and the typing must all agree with the readOnly flag of the data
    // row.
    void readOnlyCellsShaded() {
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, readOnly);
        MainFixture f;
        if (page == 1) {
            // The report opens on the Table 1 page.
            f.openReport();
            QVERIFY(tablepages::showWindow(f));
        } else {
            tablepages::openPage(f, page);
        }
        ReportGrid& grid = gridOf(f, page);
        // Shaded whichever row is current.
        gridinput::selectCell(grid, row == 1 ? 2 : 1, 2);
        // The model counts rows from 0, the data from 1; the column needs no shift.
        const QModelIndex cell = grid.gridModel().index(row - 1, column);
        const QVariant shade = cell.data(Qt::BackgroundRole);
        // A cell that can be typed into must return no background at all, not merely a different
        // colour.
        QCOMPARE(shade.isValid(), readOnly);
        if (readOnly) {
            QCOMPARE(shade.value<QColor>(), QApplication::palette().color(QPalette::Button));
        }
        // A click may select the cell's row, but no editor opens.
        gridinput::clickCell(grid, row, column);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        QCOMPARE(gridinput::openEditor(grid) != nullptr, !readOnly);
        // Escape drops the editor the double click opened, so that the typing below starts from a
        // closed cell.
        if (auto* editor = gridinput::openEditor(grid)) {
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        QCOMPARE(gridinput::typeIntoCell(grid, row, column, QStringLiteral("1")), !readOnly);
    }

    void keyboardSkipsReadOnlyCells_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QPoint>("from");  // grid row, column
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to");
        // The only row above 126 is the read-only total row, so Up finds nowhere to go.
        QTest::newRow("2: up from row 126 stays") << 2 << QPoint(2, 2) << int(Qt::Key_Up) << QPoint(2, 2);
        QTest::newRow("2: up from row 127") << 2 << QPoint(3, 2) << int(Qt::Key_Up) << QPoint(2, 2);
        QTest::newRow("4: right from 402 graph 1 stays")
            << 4 << QPoint(2, 2) << int(Qt::Key_Right) << QPoint(2, 2);
        // The cell below, 402 graph 2, is read-only; Down must not slide sideways to graph 1
        // instead.
        QTest::newRow("4: down from 401 graph 2 stays")
            << 4 << QPoint(1, 3) << int(Qt::Key_Down) << QPoint(1, 3);
        // Tab wraps to the next row and passes over its caption and code, landing on column 2.
        QTest::newRow("4: tab from 401 graph 3") << 4 << QPoint(1, 4) << int(Qt::Key_Tab) << QPoint(2, 2);
        QTest::newRow("4: backtab from 402 graph 1")
            << 4 << QPoint(2, 2) << int(Qt::Key_Backtab) << QPoint(1, 4);
        QTest::newRow("4: up from 402 graph 1") << 4 << QPoint(2, 2) << int(Qt::Key_Up) << QPoint(1, 2);
    }
    void keyboardSkipsReadOnlyCells() {
        QFETCH(int, page);
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(QPoint, to);
        MainFixture f;
        tablepages::openPage(f, page);
        ReportGrid& grid = gridOf(f, page);
        grid.setFocus();
        gridinput::selectCell(grid, from.x(), from.y());
        // Checking the start first ties a wrong end cell to the key and not to the selection.
        QCOMPARE(current(grid), from);
        // Qt reports Shift+Tab as Key_Backtab with Shift still held, so the modifier is sent too.
        QTest::keyClick(&grid, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(current(grid), to);
    }

    void enterMovesDown_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("table 2: 126 to 127") << 2 << QPoint(2, 2) << QPoint(3, 2);
        QTest::newRow("table 2: last row stays") << 2 << QPoint(5, 2) << QPoint(5, 2);
        QTest::newRow("table 4: 401 graph 1 to 402") << 4 << QPoint(1, 2) << QPoint(2, 2);
        QTest::newRow("table 4: 401 graph 2, 402 passed over") << 4 << QPoint(1, 3) << QPoint(1, 3);
    }
    void enterMovesDown() {
        QFETCH(int, page);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        MainFixture f;
        tablepages::openPage(f, page);
        ReportGrid& grid = gridOf(f, page);
        grid.setFocus();
        QVERIFY(gridinput::typeIntoCell(grid, from.x(), from.y(), QStringLiteral("3")));
        // No further key is sent, so the typing itself has to end the edit; the wait lets the
        // event loop remove the editor.
        QTRY_VERIFY(gridinput::openEditor(grid) == nullptr);
        QCOMPARE(current(grid), to);
        // The typed value is stored, on the row it was typed into.
        const int code = page == 2 ? 124 + from.x() : 400 + from.x();
        // Grid row 2 of Table 2 is code 126 and row 1 of Table 4 is code 401; column 2 is stored
        // in COL1.
        const QString field = QStringLiteral("COL%1").arg(from.y() - 1);
        QCOMPARE(stored(f, page, code, field).toDouble(), 3.0);
        // Enter on a cell without an open editor moves on as well.
        gridinput::selectCell(grid, from.x(), from.y());
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(current(grid), to);
        QVERIFY(gridinput::openEditor(grid) == nullptr);
    }

    // A word is refused as a value: one message appears, and the current cell stays on row 126
    // where an accepted entry would have moved to 127.
    void refusedEditStaysInCell() {
        MainFixture f;
        tablepages::openPage(f, 2);
        ReportGrid& grid = *f.main().table2().Tbl2Grid;
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, QStringLiteral("два")));
        // Waiting for the message first makes sure the refusal has happened before the cell is
        // compared.
        QTRY_COMPARE(f.messages().count(), 1);
        QCOMPARE(current(grid), QPoint(2, 2));
    }
};

TAVREL_TEST_MAIN_BOTH_LOCALES(TestGridKeys)
#include "tst_gridkeys.moc"

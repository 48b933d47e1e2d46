/*
 * Drives the Table 2 page through its grid and clear button, then checks the database and the
 * shown cells against each other. A typed value is stored under its code and a total is worked out
 * from the rows, so most tests type, wait for the total with QTRY_COMPARE and only then read cells
 * or clear the table. Code 128 is stored but stays out of the sum. Numbers with a fraction go
 * through localNumber, so the expected text is not tied to one decimal mark.
 */
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "localemain.h"
#include "mainfixture.h"
#include "realbox.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/fixedtableframe.h"
#include "tables/table2page.h"
#include "ui/columnheading.h"
#include "ui/reportgrid.h"

using gridinput::localNumber;
using tablepages::stored;

namespace {

// Grid rows of the template: 1 total row, then codes 126, 127, 128, 129.
int gridRowOf(int code) {
    // Grid rows count from 1 and the total takes the first, so 126 gives 2 and 129 gives 5. Codes
    // outside 126 to 129 have no row in this template.
    return code - 124;
}

}  // namespace

// A test that needs a page builds its own MainFixture and opens page 2 afresh, so values typed in
// one test do not reach the next.
class TestTable2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The total is the sum of 126, 127 and 129, kept to four decimals, and is NULL rather than 0
    // when nothing remains. An empty string means that the cell is not typed into at all.
    void totalRows_data() {
        QTest::addColumn<QStringList>("values");  // for codes 126, 127, 128, 129
        QTest::addColumn<QVariant>("total");
        // A value in 128 alone leaves nothing to sum, so the expected total is an invalid
        // QVariant, which stands for NULL.
        QTest::newRow("only row 128") << QStringList{"", "", "7", ""} << QVariant();
        // The sum is exactly 0 here, and a zero total is stored as NULL and shown as a blank cell.
        QTest::newRow("1.5 and -1.5 cancel") << QStringList{"1.5", "-1.5", "", ""} << QVariant();
        // 0.1234 + 0.00004 = 0.12344, and four decimals of that are 0.1234.
        QTest::newRow("fifth decimal dropped")
            << QStringList{"0.1234", "", "", "0.00004"} << QVariant(0.1234);
        // 1 + 2 + 3.25 = 6.25; with the 100 of code 128 it would be 106.25.
        QTest::newRow("128 left out") << QStringList{"1", "2", "100", "3.25"} << QVariant(6.25);
    }
    // Types the values one cell at a time and then checks the total in the database and in the
    // grid. The extra codeless row starts at 55, so it can match the expected total only if the
    // recalculation wrote to it.
    void totalRows() {
        QFETCH(QStringList, values);
        QFETCH(QVariant, total);
        MainFixture f;
        tablepages::openPage(f, 2);
        Table2Page& page = f.main().table2();
        // A second row without a code receives the same sum.
        tablepages::insertRow(f, 2021, tablepages::defaultIdent(), 2, QVariant(), 55);
        // The view has to be reloaded to show the inserted row: 5 template rows and 1 more make 6.
        tablepages::reload(f, 2);
        QCOMPARE(page.Tbl2Grid->model()->rowCount(), 6);

        // The list index is the offset from code 126, so the order of the strings in the data rows
        // matters.
        for (int i = 0; i < values.size(); ++i) {
            const int code = 126 + i;
            if (!values.at(i).isEmpty()) {
                QVERIFY(
                    gridinput::typeIntoCell(*page.Tbl2Grid, gridRowOf(code), 2, localNumber(values.at(i))));
            }
        }
        // Waits until both codeless rows, the template's and the inserted one, hold the total. A
        // count of 1 would mean that one of them was left behind.
        QTRY_COMPARE(tablepages::codelessCount(f, 2, total), 2);
        // A NULL total must show as empty text, not as 0.
        QCOMPARE(tablepages::cellText(*page.Tbl2Grid, 1, 2),
                 total.isNull() ? QString() : localNumber(QString::number(total.toDouble())));
        // Code 128 is left out of the sum but its own value must still be saved, so the column is
        // NULL exactly when nothing was typed.
        QCOMPARE(stored(f, 2, 128, QStringLiteral("COL1")).isNull(), values.at(2).isEmpty());
    }

    // Typing into the total row must fail both while it is empty and after it holds a sum. The
    // refused 5 and 9 must not reach the total, which later moves from 5 to 6 through the rows
    // that can be edited.
    void totalRowsCannotBeTyped() {
        MainFixture f;
        tablepages::openPage(f, 2);
        ReportGrid& grid = *f.main().table2().Tbl2Grid;
        QVERIFY(!gridinput::typeIntoCell(grid, 1, 2, QStringLiteral("5")));
        // The refusal concerns editing only; the total row can still become the current one.
        QCOMPARE(grid.currentGridRow(), 1);
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, QStringLiteral("5")));
        QTRY_COMPARE(tablepages::codelessCount(f, 2, 5.0), 1);
        QVERIFY(!gridinput::typeIntoCell(grid, 1, 2, QStringLiteral("9")));
        QCOMPARE(tablepages::codelessCount(f, 2, 5.0), 1);
        // Row 5 is code 129, so the total becomes 5 + 1 = 6.
        QVERIFY(gridinput::typeIntoCell(grid, 5, 2, QStringLiteral("1")));
        QTRY_COMPARE(tablepages::codelessCount(f, 2, 6.0), 1);
    }

    // Text that is no number can be typed into the cell but is refused when it is committed: one
    // error message appears, and the stored value, the cell and the total keep 2.5.
    void refusedInputKeepsTotal() {
        MainFixture f;
        tablepages::openPage(f, 2);
        ReportGrid& grid = *f.main().table2().Tbl2Grid;
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, localNumber(QStringLiteral("2.5"))));
        QTRY_COMPARE(tablepages::codelessCount(f, 2, 2.5), 1);
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, QStringLiteral("два")));
        QTRY_COMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(stored(f, 2, 126, QStringLiteral("COL1")).toDouble(), 2.5);
        QCOMPARE(tablepages::cellText(grid, 2, 2), localNumber(QStringLiteral("2.5")));
        QCOMPARE(tablepages::codelessCount(f, 2, 2.5), 1);
    }

    // Both answers run through the same test, which returns early for No.
    void clearing_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    // Clearing blanks the values but keeps the five rows, and it fits the row and header heights
    // again. Answering No must leave values and heights alone.
    void clearing() {
        QFETCH(bool, yes);
        MainFixture f;
        tablepages::openPage(f, 2);
        Table2Page& page = f.main().table2();
        ReportGrid& grid = *page.Tbl2Grid;
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, QStringLiteral("4")));
        QVERIFY(gridinput::typeIntoCell(grid, 4, 2, QStringLiteral("8")));
        // Row 4 is code 128, so its 8 is not counted and the total is 4, not 12.
        QTRY_COMPARE(tablepages::codelessCount(f, 2, 4.0), 1);
        const int fitted = grid.rowHeight(2);
        const int header = grid.horizontalHeader()->height();
        // The forced height must differ from the fitted one, or the later height checks could not
        // tell whether the rows were fitted again.
        QVERIFY(fitted != 60);
        grid.setRowHeight(2, 60);
        grid.horizontalHeader()->setFixedHeight(40);
        f.messages().clear();
        // The answer is set before the click, because the question is asked and answered while the
        // click is being handled.
        yes ? f.messages().answerYes() : f.messages().answerNo();
        QTest::mouseClick(page.btClearTbl2, Qt::LeftButton);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Удаление данных"));
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Очистить содержимое Таблицы 2?\r\nОтчет: ОАО Тест, 2021 год."));
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        QCOMPARE(f.messages().last().icon, MsgIcon::Question);
        // Counts the filled rows of Table 2 whatever their code, the total included: after No
        // these are 126, 128 and the total, which makes 3.
        const int filled =
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=2 AND COL1 IS NOT NULL"))
                .toInt();
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=2")).toInt(), 5);
        if (!yes) {
            QCOMPARE(filled, 3);
            QCOMPARE(tablepages::cellText(grid, 2, 2), QStringLiteral("4"));
            QCOMPARE(grid.rowHeight(2), 60);
            return;
        }
        QCOMPARE(filled, 0);
        QCOMPARE(grid.model()->rowCount(), 5);
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(tablepages::cellText(grid, r, 2), QString());
        }
        // The codes must survive: row 3 still shows 127 after its value is gone.
        QCOMPARE(tablepages::cellText(grid, 3, 1), QStringLiteral("127"));
        // Rows, the header row included, fitted to their texts again.
        QCOMPARE(grid.rowHeight(2), fitted);
        QCOMPARE(grid.horizontalHeader()->height(), header);
        // The total row must still refuse typing after the clear.
        QVERIFY(!gridinput::typeIntoCell(grid, 1, 2, QStringLiteral("1")));
    }

    // The real question box: Enter (as Escape) answers No, and the table
    // keeps its values.
    void enterAtTheClearQuestionKeepsTheTable_data() { addNoKeys(); }
    // Uses the real dialog instead of the recorded answers of the fixture, with one key per data
    // row.
    void enterAtTheClearQuestionKeepsTheTable() {
        QFETCH(int, key);
        MainFixture f;
        tablepages::openPage(f, 2);
        Table2Page& page = f.main().table2();
        QVERIFY(gridinput::typeIntoCell(*page.Tbl2Grid, 2, 2, QStringLiteral("4")));
        QTRY_COMPARE(tablepages::codelessCount(f, 2, 4.0), 1);
        {
            // The box helper must exist before the click, since the dialog opens and closes inside
            // it; the text is read while the helper is still alive.
            RealBox box(key);
            QTest::mouseClick(page.btClearTbl2, Qt::LeftButton);
            QVERIFY2(box.text.startsWith(QStringLiteral("Очистить содержимое Таблицы 2?")),
                     qPrintable(box.text));
        }
        QCOMPARE(stored(f, 2, 126, QStringLiteral("COL1")).toDouble(), 4.0);
        QCOMPARE(tablepages::cellText(*page.Tbl2Grid, 2, 2), QStringLiteral("4"));
    }

    // Neither the total nor the clear may touch rows of another year, respondent or table. The
    // loop adds three such rows for a missing code and three for 126, all holding 1000, so six
    // must still hold it after each step.
    void otherContextsAndTablesUntouched() {
        MainFixture f;
        tablepages::openPage(f, 2);
        const QString other = QStringLiteral("9999999999990001");
        for (const QVariant& code : {QVariant(), QVariant(126)}) {
            tablepages::insertRow(f, 2022, tablepages::defaultIdent(), 2, code, 1000);
            tablepages::insertRow(f, 2021, other, 2, code, 1000);
            // Table 7 rows carry no code; Table 3 rows may carry 126.
            tablepages::insertRow(f, 2021, tablepages::defaultIdent(), code.isNull() ? 7 : 3, code, 1000);
        }
        ReportGrid& grid = *f.main().table2().Tbl2Grid;
        QVERIFY(gridinput::typeIntoCell(grid, 3, 2, QStringLiteral("2")));
        QTRY_COMPARE(tablepages::codelessCount(f, 2, 2.0), 1);
        QCOMPARE(tablepages::foreignRowsHolding(f, 2, 1000), 6);
        f.messages().answerYes();
        f.main().table2().btClearTbl2->click();
        // After the clear the total row of this report is NULL again, while the 1000s around it
        // stay.
        QCOMPARE(tablepages::codelessCount(f, 2, QVariant()), 1);
        QCOMPARE(tablepages::foreignRowsHolding(f, 2, 1000), 6);
    }

    // Pins the fixed texts, widths and alignment of the page. The columns are the row name, the
    // code and the value, and the first two are fixed.
    void pageFrameAndGrid() {
        MainFixture f;
        tablepages::openPage(f, 2);
        Table2Page& page = f.main().table2();
        ReportGrid& g = *page.Tbl2Grid;
        QCOMPARE(page.frame().titles().at(0)->text(), QStringLiteral("Справочная информация"));
        QCOMPARE(page.frame().caption()->text(),
                 QStringLiteral("Таблица 2\nтонн, с тремя знаками после запятой"));
        QCOMPARE(page.btClearTbl2->focusPolicy(), Qt::NoFocus);
        QCOMPARE(g.gridModel().headerText(0), QStringLiteral("А"));
        QCOMPARE(g.gridModel().headerText(1), QStringLiteral("Б"));
        QCOMPARE(g.gridModel().headerText(2), QStringLiteral("1"));
        QCOMPARE(g.columnWidth(0), 670);
        QCOMPARE(g.columnWidth(1), 48);
        QCOMPARE(g.columnWidth(2), 125);
        QVERIFY(g.gridModel().columns().at(0).fixed);
        QVERIFY(g.gridModel().columns().at(1).fixed);
        QVERIFY(!g.gridModel().columns().at(2).fixed);
        QCOMPARE(g.gridModel().columns().at(2).alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // A maximum of 0 means that there is nothing to scroll: the grid is large enough for its
        // rows and columns.
        QCOMPARE(g.verticalScrollBar()->maximum(), 0);
        QCOMPARE(g.horizontalScrollBar()->maximum(), 0);
        ColumnHeading& h = *page.frame().heading();
        QCOMPARE(h.boxCount(), 3);
        QCOMPARE(h.levelCount(), 1);
        // The box over the values must start at column 2, the same index that the tests type into.
        QCOMPARE(h.box(h.findBox(QStringLiteral("Всего"))).firstColumn, 2);
    }
};

TAVREL_TEST_MAIN_BOTH_LOCALES(TestTable2)
#include "tst_table2.moc"

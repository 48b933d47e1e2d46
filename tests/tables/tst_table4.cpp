/*
 * Runs Table 4 of the main window through a QtTest class, covering cell editing, the whole-number
 * check, the clear button and the page layout. Tests put values in either by typing into the grid
 * or by writing them through tablepages, then compare the database, the grid text and the result
 * of table4IsWhole. Each test builds its own MainFixture and opens page 4 before anything else, so
 * no test relies on data left by another.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "localemain.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/fixedtableframe.h"
#include "tables/table4page.h"
#include "ui/columnheading.h"
#include "ui/reportgrid.h"

using gridinput::localNumber;
using tablepages::stored;

namespace {

// Writes the value straight to storage for both rows and all three columns, including COL2 and
// COL3 of row 402, which row402Guard shows cannot be typed. Callers reload the page afterwards,
// before they use it.
void fillAll(MainFixture& f, double value) {
    for (int code : {401, 402}) {
        for (const char* col : {"COL1", "COL2", "COL3"}) {
            tablepages::store(f, 4, code, QString::fromLatin1(col), value);
        }
    }
}

}  // namespace

class TestTable4 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Grid rows 1 and 2 hold codes 401 and 402, and grid columns 2 to 4 map to COL1 to COL3. So
    // typing at (2, 3) aims at COL2 of row 402 and must be refused, while (1, 3) reaches COL2 of
    // row 401.
    void row402Guard() {
        MainFixture f;
        tablepages::openPage(f, 4);
        ReportGrid& grid = *f.main().table4().Tbl4Grid;
        // Row 402 (grid row 2): graph 1 only.
        QVERIFY(!gridinput::typeIntoCell(grid, 2, 3, QStringLiteral("1")));
        QVERIFY(!gridinput::typeIntoCell(grid, 2, 4, QStringLiteral("1")));
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, QStringLiteral("7")));
        // QTRY_COMPARE keeps processing events until the value matches or time runs out, so the
        // write need not be finished when typeIntoCell returns.
        QTRY_COMPARE(stored(f, 4, 402, QStringLiteral("COL1")).toDouble(), 7.0);
        // Row 401 again: every graph.
        QVERIFY(gridinput::typeIntoCell(grid, 1, 3, QStringLiteral("5")));
        QTRY_COMPARE(stored(f, 4, 401, QStringLiteral("COL2")).toDouble(), 5.0);
        QVERIFY(gridinput::typeIntoCell(grid, 1, 4, QStringLiteral("3")));
        QTRY_COMPARE(stored(f, 4, 401, QStringLiteral("COL3")).toDouble(), 3.0);
        QVERIFY(stored(f, 4, 402, QStringLiteral("COL2")).isNull());
        // Finishing an edit recalculates nothing.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=4 AND (COL4 IS NOT NULL OR "
                                    "COL5 IS NOT NULL OR COL9 IS NOT NULL)"))
                .toInt(),
            0);
    }

    void wholeNumberCheck_data() {
        QTest::addColumn<double>("everywhere");
        // An invalid QVariant means nothing is typed and the uniform fill is checked alone.
        QTest::addColumn<QVariant>("one");  // typed into graph 3 of row 401
        QTest::addColumn<bool>("whole");
        QTest::newRow("3") << 3.0 << QVariant() << true;
        QTest::newRow("0") << 0.0 << QVariant() << true;
        QTest::newRow("12") << 12.0 << QVariant() << true;
        QTest::newRow("one 2.5") << 3.0 << QVariant(QStringLiteral("2.5")) << false;
        QTest::newRow("one -2.5") << 3.0 << QVariant(QStringLiteral("-2.5")) << false;
        QTest::newRow("one -3") << 3.0 << QVariant(QStringLiteral("-3")) << true;
        // These last two rows bracket the tolerance: 0.00001 away from a whole number still
        // passes, 0.0001 away does not.
        QTest::newRow("one 7.00001") << 12.0 << QVariant(QStringLiteral("7.00001")) << true;
        QTest::newRow("one 0.9999") << 0.0 << QVariant(QStringLiteral("0.9999")) << false;
    }
    void wholeNumberCheck() {
        QFETCH(double, everywhere);
        QFETCH(QVariant, one);
        QFETCH(bool, whole);
        MainFixture f;
        tablepages::openPage(f, 4);
        fillAll(f, everywhere);
        tablepages::reload(f, 4);
        if (one.isValid()) {
            QVERIFY(gridinput::typeIntoCell(*f.main().table4().Tbl4Grid, 1, 4, localNumber(one.toString())));
            QTRY_COMPARE(stored(f, 4, 401, QStringLiteral("COL3")).toDouble(), one.toString().toDouble());
        }
        // The page and the main window both offer this check and must agree.
        QCOMPARE(f.main().table4().table4IsWhole(), whole);
        QCOMPARE(f.main().table4IsWhole(), whole);
    }

    // 2.5 and -2.5 add up to 0, so a check on the column total would pass. Each value has to be
    // tested by itself.
    void fractionsDoNotCancel() {
        MainFixture f;
        tablepages::openPage(f, 4);
        tablepages::store(f, 4, 401, QStringLiteral("COL1"), 2.5);
        tablepages::store(f, 4, 402, QStringLiteral("COL1"), -2.5);
        QVERIFY(!f.main().table4IsWhole());
    }

    // Covers a page with no values at all, then one where a single 4 sits among blanks. NULL must
    // not count as a fraction in either case.
    void emptyCountsAsWhole() {
        MainFixture f;
        tablepages::openPage(f, 4);
        QVERIFY(f.main().table4IsWhole());
        tablepages::store(f, 4, 402, QStringLiteral("COL1"), 4.0);
        QVERIFY(f.main().table4IsWhole());
    }

    void clearing_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void clearing() {
        QFETCH(bool, yes);
        MainFixture f;
        tablepages::openPage(f, 4);
        Table4Page& page = f.main().table4();
        fillAll(f, 1.5);
        tablepages::reload(f, 4);
        QVERIFY(!page.table4IsWhole());
        // Messages are emptied first so that the count of 1 below covers the click alone. The
        // answer is set before the click because the prompt appears while the click is being
        // handled.
        f.messages().clear();
        yes ? f.messages().answerYes() : f.messages().answerNo();
        QTest::mouseClick(page.btClearTbl4, Qt::LeftButton);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Удаление данных"));
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Очистить содержимое Таблицы 4?\r\nОтчет: ОАО Тест, 2021 год."));
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        // Counts rows holding at least one value, not cells, so a full table gives 2 rather than
        // 6.
        const int filled =
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=4 AND (COL1 IS NOT NULL "
                                    "OR COL2 IS NOT NULL OR COL3 IS NOT NULL)"))
                .toInt();
        // Clearing blanks the values but keeps both rows, whatever the answer. The model's count
        // leaves out the heading, though cellText numbers data rows from 1.
        QCOMPARE(page.Tbl4Grid->model()->rowCount(), 2);
        if (!yes) {
            QCOMPARE(filled, 2);
            QCOMPARE(tablepages::cellText(*page.Tbl4Grid, 2, 4), localNumber(QStringLiteral("1.5")));
            QVERIFY(!page.table4IsWhole());
            return;
        }
        QCOMPARE(filled, 0);
        for (int r = 1; r <= 2; ++r) {
            for (int c = 2; c <= 4; ++c) {
                QCOMPARE(tablepages::cellText(*page.Tbl4Grid, r, c), QString());
            }
        }
        QCOMPARE(tablepages::cellText(*page.Tbl4Grid, 2, 1), QStringLiteral("402"));
        QVERIFY(page.table4IsWhole());
    }

    // Each inserted row differs from the open report in just one respect: year, ident or table
    // number. The fraction 2.5 serves twice: it would fail the whole-number check if a foreign row
    // were read, and it marks the rows that must survive clearing, hence the 3.
    void otherContextsAndTablesUntouched() {
        MainFixture f;
        tablepages::openPage(f, 4);
        const QString other = QStringLiteral("9999999999990001");
        tablepages::insertRow(f, 2022, tablepages::defaultIdent(), 4, 401, 2.5);
        tablepages::insertRow(f, 2021, other, 4, 401, 2.5);
        tablepages::insertRow(f, 2021, tablepages::defaultIdent(), 3, 401, 2.5);
        QVERIFY(f.main().table4IsWhole());
        f.messages().answerYes();
        f.main().table4().btClearTbl4->click();
        QCOMPARE(tablepages::foreignRowsHolding(f, 4, 2.5), 3);
    }

    void pageFrameAndGrid() {
        MainFixture f;
        tablepages::openPage(f, 4);
        Table4Page& page = f.main().table4();
        ReportGrid& g = *page.Tbl4Grid;
        QCOMPARE(page.frame().titles().at(0)->text(),
                 QStringLiteral(
                     "РАЗДЕЛ III. НАЛИЧИЕ СТАЦИОНАРНЫХ ИСТОЧНИКОВ ВЫБРОСОВ И ГАЗООЧИСТНЫХ УСТАНОВОК (НА "
                     "КОНЕЦ ОТЧЕТНОГО ГОДА)"));
        QVERIFY(page.frame().titles().at(0)->font().bold());
        // The alignment also carries vertical flags, so only the horizontal part is compared.
        QCOMPARE(page.frame().titles().at(0)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(page.frame().caption()->text(), QStringLiteral("Таблица 4\nединиц, в целых числах"));
        QCOMPARE(page.btClearTbl4->focusPolicy(), Qt::NoFocus);
        const QStringList headers{"А", "Б", "1", "2", "3"};
        const QList<int> widths{435, 48, 120, 120, 120};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(g.gridModel().headerText(c), headers.at(c));
            QCOMPARE(g.columnWidth(c), widths.at(c));
            QCOMPARE(g.gridModel().columns().at(c).alignment, Qt::Alignment(Qt::AlignCenter));
            // Only the first two columns are fixed; the value columns start at index 2.
            QCOMPARE(g.gridModel().columns().at(c).fixed, c < 2);
        }
        // Header row and two rows; no scroll bars needed.
        QCOMPARE(g.verticalScrollBar()->maximum(), 0);
        QCOMPARE(g.horizontalScrollBar()->maximum(), 0);
        // The height is exactly the frame on both sides, a 22-pixel heading and the two data rows,
        // numbered from 0 here, so nothing is left to scroll.
        QCOMPARE(g.height(), 2 * g.frameWidth() + 22 + g.rowHeight(0) + g.rowHeight(1));
        ColumnHeading& h = *page.frame().heading();
        QCOMPARE(h.boxCount(), 5);
        // The box is looked up by its full text, line breaks included, and must start at column
        // index 4, the one headed "3".
        QCOMPARE(
            h.box(h.findBox(QStringLiteral("Из графы 2 –\r\nоснащенных\r\nгазоочистными\r\nустановками")))
                .firstColumn,
            4);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its meta-object code compiled in the same unit.
TAVREL_TEST_MAIN_BOTH_LOCALES(TestTable4)
#include "tst_table4.moc"

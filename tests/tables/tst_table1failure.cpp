// A refused write of a Table 1 total undoes the whole edit: the typed value,
// graph 6 of the row and both totals stay as they were, and the view shows
// what the database holds.

#include <QTest>

#include "app/tfmain.h"
#include "gridinput.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/table1page.h"
#include "ui/reportgrid.h"

class TestTable1Failure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedTotalLeavesNothingHalfWritten() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        f.exec(QStringLiteral(
            "CREATE TRIGGER refuse_totals BEFORE UPDATE OF COL1 ON mainTable "
            "WHEN NEW.TBL = 1 AND NEW.STR = 101 BEGIN SELECT RAISE(ABORT, 'total refused'); END"));
        ReportGrid& grid = *f.main().table1().Tbl1Grid;
        f.messages().clear();
        QVERIFY(gridinput::typeIntoCell(grid, 1, 2, QStringLiteral("7")));
        QTRY_COMPARE(f.messages().count(), 1);
        QVERIFY2(f.messages().last().text.endsWith(QStringLiteral("Сообщение базы данных: total refused")),
                 qPrintable(f.messages().last().text));
        // The typed value, graph 6 of the row (0 since the page entry left
        // the row) and the totals were rolled back together.
        QVERIFY(tablepages::stored(f, 1, 104, QStringLiteral("COL1")).isNull());
        QCOMPARE(tablepages::stored(f, 1, 104, QStringLiteral("COL6")).toDouble(), 0.0);
        QVERIFY(tablepages::stored(f, 1, 101, QStringLiteral("COL1")).isNull());
        QVERIFY(tablepages::stored(f, 1, 101, QStringLiteral("COL6")).isNull());
        // The view stands on the edited row and shows the stored graph 6.
        QCOMPARE(f.dm().Table1.value(QStringLiteral("STR")).toInt(), 104);
        QCOMPARE(f.dm().Table1.value(QStringLiteral("COL6")).toDouble(), 0.0);
        QVERIFY(f.dm().Table1.value(QStringLiteral("COL1")).isNull());
        QCOMPARE(tablepages::cellText(grid, 1, 2), QString());
        QCOMPARE(grid.gridModel().headerText(2).trimmed(), QString());
    }
};

QTEST_MAIN(TestTable1Failure)
#include "tst_table1failure.moc"

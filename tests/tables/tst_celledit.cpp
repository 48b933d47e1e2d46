// A cell edit of a fixed-row table is one action: the typed value, the
// row's derived cell and the table's totals are stored together. When the
// database refuses any of the writes, none of them is stored, no
// transaction stays open and the grid shows what the file holds.

#include <sqlite3.h>

#include <QLineEdit>
#include <QTest>

#include "app/pagecontrol.h"

#include "app/tfmain.h"
#include "gridinput.h"
#include "mainfixture.h"
#include "reportcheck.h"
#include "store/workdatabase.h"
#include "storedfile.h"
#include "tablepages.h"
#include "tables/table1page.h"
#include "tables/table2page.h"
#include "tables/table4page.h"
#include "tables/table5page.h"
#include "ui/reportgrid.h"

using tablepages::defaultIdent;
using tablepages::defaultYear;

namespace {

ReportGrid& gridOf(MainFixture& f, int table) {
    switch (table) {
        case 1:
            return *f.main().table1().Tbl1Grid;
        case 2:
            return *f.main().table2().Tbl2Grid;
        case 4:
            return *f.main().table4().Tbl4Grid;
        default:
            return *f.main().table5().Tbl5Grid;
    }
}

// What the file holds of the table: every value column of every row, in
// display order, as text.
QString tableInFile(const StoredFile& file, int table) {
    return file
        .scalar(
            QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT ifnull(STR,'-') || ':' || "
                           "ifnull(COL1,'') || ',' || ifnull(COL2,'') || ',' || ifnull(COL3,'') || ',' || "
                           "ifnull(COL4,'') || ',' || ifnull(COL5,'') || ',' || ifnull(COL6,'') || ',' || "
                           "ifnull(COL7,'') || ',' || ifnull(COL8,'') || ',' || ifnull(COL9,'') AS r "
                           "FROM mainTable WHERE CURR_YEAR=?1 AND ORG_IDENTIF=?2 AND TBL=?3 ORDER BY INDX)"),
            {defaultYear(), defaultIdent(), table})
        .toString();
}

enum class Leave { PrintTab, CtrlTab, Close };

// Leaves the open editor the way the user does.
void leave(MainFixture& f, ReportGrid& grid, Leave how) {
    QLineEdit* editor = gridinput::openEditor(grid);
    QVERIFY(editor);
    switch (how) {
        case Leave::PrintTab: {
            PageTabBar* bar = f.main().PageControl->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(8).center());
            break;
        }
        case Leave::CtrlTab:
            QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
            break;
        case Leave::Close:
            f.messages().answerNo();
            QVERIFY(!f.main().close());
            break;
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// A value of a row of the view as it stands now (the print page's view
// holds the total rows).
QVariant viewValue(Dataset& view, int code, const QString& field) {
    for (int r = 0; r < view.recordCount(); ++r) {
        if (view.rowValue(r, view.fieldIndex(QStringLiteral("STR"))).toInt() == code) {
            return view.rowValue(r, view.fieldIndex(field));
        }
    }
    return QStringLiteral("no row %1").arg(code);
}

}  // namespace

Q_DECLARE_METATYPE(Leave)

class TestCellEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedWriteLeavesNothingWritten_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("code");         // of the edited row
        QTest::addColumn<QString>("field");    // of the edited cell
        QTest::addColumn<QString>("refused");  // the rows whose update the database refuses
        QTest::newRow("Table 1, total row 101") << 1 << 2 << 2 << 107 << "COL1"
                                                << "NEW.TBL=1 AND NEW.STR=101";
        QTest::newRow("Table 1, graph 6 of the row")
            << 1 << 2 << 4 << 107 << "COL3"
            << "NEW.TBL=1 AND NEW.STR=107 AND NEW.COL6 IS NOT OLD.COL6";
        QTest::newRow("Table 2, total rows") << 2 << 2 << 2 << 126 << "COL1"
                                             << "NEW.TBL=2 AND NEW.STR IS NULL";
        QTest::newRow("Table 5, total row 501") << 5 << 1 << 4 << 502 << "COL2"
                                                << "NEW.TBL=5 AND NEW.STR=501";
        QTest::newRow("Table 5, graph 1 edit") << 5 << 3 << 3 << 504 << "COL1"
                                               << "NEW.TBL=5 AND NEW.STR=501";
        QTest::newRow("Table 4, the value itself") << 4 << 1 << 2 << 401 << "COL1"
                                                   << "NEW.TBL=4";
    }
    void refusedWriteLeavesNothingWritten() {
        QFETCH(int, table);
        QFETCH(int, gridRow);
        QFETCH(int, column);
        QFETCH(int, code);
        QFETCH(QString, field);
        QFETCH(QString, refused);
        MainFixture f;
        if (table == 1) {
            // The save leaves the window on the Table 1 page.
            f.openReport();
            QVERIFY(tablepages::showWindow(f));
        } else {
            tablepages::openPage(f, table);
        }
        const StoredFile file(f.dir().workDb());
        const QString before = tableInFile(file, table);
        f.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON mainTable WHEN %1 "
                              "BEGIN SELECT RAISE(ABORT, 'запись запрещена'); END")
                   .arg(refused));
        ReportGrid& grid = gridOf(f, table);
        f.messages().clear();
        QVERIFY(gridinput::typeIntoCell(grid, gridRow, column, QStringLiteral("7")));
        QTRY_COMPARE(f.messages().count(), 1);
        QVERIFY2(f.messages().last().text.contains(QStringLiteral("запись запрещена")),
                 qPrintable(f.messages().last().text));
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));

        // Nothing of the edit reached the file, and no transaction is left
        // open that could carry it later.
        QCOMPARE(sqlite3_get_autocommit(f.dm().workConnection.handle()), 1);
        QVERIFY(file.value(defaultYear(), defaultIdent(), table, code, field).isNull());
        QCOMPARE(tableInFile(file, table), before);
        // The grid shows the stored value.
        QCOMPARE(tablepages::cellText(grid, gridRow, column), QString());
        // The header row of Tables 1 and 5 shows the stored (empty) totals,
        // not the ones computed before the refusal.
        const QList<int> totals = table == 1   ? QList<int>{column, 7}
                                  : table == 5 ? QList<int>{4}
                                               : QList<int>{};
        for (int c : totals) {
            QCOMPARE(grid.gridModel().headerText(c).trimmed(), QString());
        }

        // Once the database takes the writes again, the same edit stores
        // the value and its totals together.
        f.exec(QStringLiteral("DROP TRIGGER refuse"));
        f.messages().clear();
        QVERIFY(gridinput::typeIntoCell(grid, gridRow, column, QStringLiteral("7")));
        QTRY_COMPARE(file.value(defaultYear(), defaultIdent(), table, code, field).toDouble(), 7.0);
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(reportcheck::totalFaults(file, defaultYear(), defaultIdent()), QStringList());
        QCOMPARE(sqlite3_get_autocommit(f.dm().workConnection.handle()), 1);
    }

    // An edit still open when the user leaves the page or closes the window
    // is finished first, with its recalculation on the edited row; the
    // print page then shows the totals as stored.
    void openEditFinishedBeforeLeaving_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<Leave>("how");
        for (int table : {1, 5}) {
            QTest::addRow("Table %d, print tab", table) << table << Leave::PrintTab;
            QTest::addRow("Table %d, Ctrl+Tab", table) << table << Leave::CtrlTab;
            QTest::addRow("Table %d, closing", table) << table << Leave::Close;
        }
    }
    void openEditFinishedBeforeLeaving() {
        QFETCH(int, table);
        QFETCH(Leave, how);
        MainFixture f;
        f.openReport();
        f.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
        f.main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.main()));
        const StoredFile file(f.dir().workDb());
        auto stored = [&](int code, const char* column) {
            return file.value(defaultYear(), defaultIdent(), table, code, QString::fromLatin1(column));
        };
        // Another row already holds a value with its totals.
        if (table == 1) {
            for (const char* c : {"COL1", "COL6"}) {
                tablepages::store(f, 1, 104, QString::fromLatin1(c), 2.0);
                tablepages::store(f, 1, 101, QString::fromLatin1(c), 2.0);
            }
            tablepages::reload(f, 1);
            QVERIFY(
                gridinput::typeIntoCell(gridOf(f, 1), 2, 2, gridinput::localNumber("10.5"), Qt::Key_unknown));
        } else {
            QVERIFY(f.main().PageControl->userSelect(5));
            tablepages::store(f, 5, 503, QStringLiteral("COL2"), 2.0);
            tablepages::store(f, 5, 501, QStringLiteral("COL2"), 2.0);
            tablepages::reload(f, 5);
            QVERIFY(
                gridinput::typeIntoCell(gridOf(f, 5), 1, 4, gridinput::localNumber("10.5"), Qt::Key_unknown));
        }
        ReportGrid& grid = gridOf(f, table);
        leave(f, grid, how);
        QVERIFY(!gridinput::openEditor(grid));
        QCOMPARE(f.messages().texts(), how == Leave::Close
                                           ? QStringList{QStringLiteral("Завершить работу|Завершить работу с "
                                                                        "приложением?")}
                                           : QStringList());
        QCOMPARE(sqlite3_get_autocommit(f.dm().workConnection.handle()), 1);
        if (table == 1) {
            QCOMPARE(stored(107, "COL1").toDouble(), 10.5);
            QCOMPARE(stored(107, "COL6").toDouble(), 10.5);
            QCOMPARE(stored(101, "COL1").toDouble(), 12.5);
            QCOMPARE(stored(101, "COL6").toDouble(), 12.5);
            QCOMPARE(stored(104, "COL6").toDouble(), 2.0);
            QCOMPARE(
                file.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1 AND COL1 IS NOT NULL"))
                    .toInt(),
                3);
        } else {
            QCOMPARE(stored(502, "COL2").toDouble(), 10.5);
            QCOMPARE(stored(501, "COL2").toDouble(), 12.5);
            QVERIFY(stored(501, "COL1").isNull());
        }
        QCOMPARE(reportcheck::totalFaults(file, defaultYear(), defaultIdent()), QStringList());

        // What the print page's views hold.
        if (how != Leave::PrintTab) {
            QVERIFY(f.main().PageControl->userSelect(8));
        }
        QCOMPARE(f.main().PageControl->activePage(), f.main().printSheet);
        if (table == 1) {
            QCOMPARE(viewValue(f.dm().Table1, 101, QStringLiteral("COL6")).toDouble(), 12.5);
            QCOMPARE(viewValue(f.dm().Table1, 101, QStringLiteral("COL1")).toDouble(), 12.5);
            QCOMPARE(viewValue(f.dm().Table1, 107, QStringLiteral("COL6")).toDouble(), 10.5);
            QVERIFY(f.main().markGraph6Total());
        } else {
            QCOMPARE(viewValue(f.dm().Table5, 501, QStringLiteral("COL2")).toDouble(), 12.5);
        }
        QCOMPARE(f.messages().count(), how == Leave::Close ? 1 : 0);
    }

    // A text that is no number, left in an open editor: the page change
    // shows why it is refused and stays on the page; nothing is stored.
    void refusedOpenEditKeepsThePage() {
        MainFixture f;
        f.openReport();
        f.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
        ReportGrid& grid = gridOf(f, 1);
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, QStringLiteral("12x"), Qt::Key_unknown));
        f.messages().clear();
        QVERIFY(!f.main().PageControl->userSelect(8));
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.main().PageControl->activePage(), f.main().table1Sheet);
        QVERIFY(!gridinput::openEditor(grid));
        const StoredFile file(f.dir().workDb());
        QVERIFY(file.value(defaultYear(), defaultIdent(), 1, 107, QStringLiteral("COL1")).isNull());
        QCOMPARE(sqlite3_get_autocommit(f.dm().workConnection.handle()), 1);
        // The next try goes through.
        QVERIFY(f.main().PageControl->userSelect(8));
        QCOMPARE(f.messages().count(), 1);
    }

    // The same text left by a click on another row: refused, nothing
    // stored, and the grid goes on working on the row clicked.
    void refusedEditEndedByAClickOnAnotherRow() {
        MainFixture f;
        f.openReport();
        f.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
        ReportGrid& grid = gridOf(f, 1);
        QVERIFY(gridinput::typeIntoCell(grid, 2, 2, QStringLiteral("12x"), Qt::Key_unknown));
        f.messages().clear();
        gridinput::clickCell(grid, 4, 3);
        QTRY_COMPARE(f.messages().count(), 1);
        const StoredFile file(f.dir().workDb());
        QVERIFY(file.value(defaultYear(), defaultIdent(), 1, 107, QStringLiteral("COL1")).isNull());
        QVERIFY(gridinput::typeIntoCell(grid, 4, 3, gridinput::localNumber("4.5")));
        QTRY_COMPARE(file.value(defaultYear(), defaultIdent(), 1, 113, QStringLiteral("COL2")).toDouble(),
                     4.5);
        QCOMPARE(file.value(defaultYear(), defaultIdent(), 1, 101, QStringLiteral("COL2")).toDouble(), 4.5);
        QCOMPARE(f.messages().count(), 1);
    }
};

QTEST_MAIN(TestCellEdit)
#include "tst_celledit.moc"

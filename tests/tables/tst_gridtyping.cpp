// Typing into the report grids as a user does: the keys go to whatever
// widget has the focus, one at a time, the way the window system delivers
// them; what is stored is read from the file through a connection of its
// own. Every value lands in the cell the user typed it into.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "localemain.h"
#include "mainfixture.h"
#include "peerdb.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"
#include "storedfile.h"
#include "tablepages.h"
#include "tables/table1page.h"
#include "tables/table2page.h"
#include "tables/table3page.h"
#include "tables/table4page.h"
#include "tables/table5page.h"
#include "tables/table6page.h"
#include "tables/table7page.h"
#include "tables/tagbutton.h"
#include "ui/reportgrid.h"
#include "workdir.h"

using tablepages::defaultIdent;
using tablepages::defaultYear;

namespace {

using gridinput::keyToFocus;
using gridinput::typeToFocus;

void click(QTableView& grid, int row, int column) {
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCoreApplication::processEvents();
}

// Lets the queued commits and notices run.
void settle() {
    QTest::qWait(20);
}

// The same, long enough for an editor that a grid would open only after
// the double-click time.
void settleDelayed() {
    QTest::qWait(QApplication::doubleClickInterval() + 100);
}

// Grid rows (0-based) of the template rows.
int table1Row(int code) {
    return (code - 104) / 3;
}
int table2Row(int code) {
    return code - 125;
}

}  // namespace

class TestGridTyping : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainFixture> m_f;
    std::unique_ptr<StoredFile> m_file;

    MainFixture& f() { return *m_f; }
    QVariant stored(int table, int code, int graph) const {
        return m_file->value(defaultYear(), defaultIdent(), table, code, QStringLiteral("COL%1").arg(graph));
    }
    QTableView& grid(int table) {
        TfMain& w = f().main();
        switch (table) {
            case 1:
                return *w.table1().Tbl1Grid;
            case 2:
                return *w.table2().Tbl2Grid;
            case 4:
                return *w.table4().Tbl4Grid;
            default:
                return *w.table5().Tbl5Grid;
        }
    }
    // The report opened, the window shown and active, the page entered.
    void openPage(int table) {
        f().openReport();
        QVERIFY(tablepages::showWindow(f()));
        if (table != 1) {
            QVERIFY(f().main().PageControl->userSelect(table));
        }
        f().main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f().main()));
        grid(table).setFocus();
        m_file = std::make_unique<StoredFile>(f().dir().workDb());
    }
    QString decimal(const QString& pointText) const {
        QString t = pointText;
        return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<MainFixture>(); }
    void cleanup() {
        m_file.reset();
        m_f.reset();
    }

    // A click on the cell that is already current, then typing at once:
    // the keys are the value of that cell, all of them.
    void typingAfterAClickOnTheCurrentCell_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("graph");
        QTest::addColumn<int>("column");
        QTest::newRow("Table 2, last row") << 2 << 129 << 1 << 2;
        QTest::newRow("Table 1, last row, graph 5") << 1 << 125 << 5 << 6;
    }
    void typingAfterAClickOnTheCurrentCell() {
        QFETCH(int, table);
        QFETCH(int, code);
        QFETCH(int, graph);
        QFETCH(int, column);
        openPage(table);
        QTableView& g = grid(table);
        const int row = table == 1 ? table1Row(code) : table2Row(code);
        click(g, row, column);
        typeToFocus(decimal(QStringLiteral("0.25")));
        keyToFocus(Qt::Key_Return);
        settleDelayed();
        QCOMPARE(stored(table, code, graph).toDouble(), 0.25);
        click(g, row, column);
        QTest::qWait(QApplication::doubleClickInterval() / 2);
        typeToFocus(decimal(QStringLiteral("0.75")));
        keyToFocus(Qt::Key_Return);
        settleDelayed();
        QCOMPARE(stored(table, code, graph).toDouble(), 0.75);
        // Nothing landed in the rows above.
        const int above = table == 1 ? code - 3 : code - 1;
        QVERIFY2(stored(table, above, graph).isNull(), qPrintable(stored(table, above, graph).toString()));
        QCOMPARE(f().messages().count(), 0);
    }

    // The cell and its editor show the number as it was typed.
    void cellsShowWhatWasTyped_data() {
        QTest::addColumn<QString>("typed");
        for (const char* v : {"8.627", "0.088", "0.07", "85.6", "12.345"}) {
            QTest::newRow(v) << QString::fromLatin1(v);
        }
    }
    void cellsShowWhatWasTyped() {
        QFETCH(QString, typed);
        openPage(1);
        QTableView& g = grid(1);
        click(g, 0, 2);
        typeToFocus(decimal(typed));
        keyToFocus(Qt::Key_Return);
        settle();
        QCOMPARE(g.model()->index(0, 2).data().toString(), decimal(typed));
        QCOMPARE(g.model()->index(0, 7).data().toString(), decimal(typed));
        click(g, 0, 2);
        keyToFocus(Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), decimal(typed));
        keyToFocus(Qt::Key_Escape);
    }

    // After a finished edit the grid keeps its cell and the focus: the next
    // value goes into the next row, F2 opens an editor, Ctrl+PgDn changes
    // the page.
    void keyboardEntryGoesOnAfterEnter() {
        openPage(2);
        QTableView& g = grid(2);
        click(g, table2Row(126), 2);
        typeToFocus(QStringLiteral("5"));
        keyToFocus(Qt::Key_Return);
        settle();
        QCOMPARE(QApplication::focusWidget(), &g);
        typeToFocus(QStringLiteral("6"));
        keyToFocus(Qt::Key_Return);
        settle();
        QCOMPARE(stored(2, 126, 1).toDouble(), 5.0);
        QCOMPARE(stored(2, 127, 1).toDouble(), 6.0);
        QCOMPARE(g.currentIndex().row(), table2Row(128));
        keyToFocus(Qt::Key_F2);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        keyToFocus(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), &g);
        keyToFocus(Qt::Key_PageDown, QString(), Qt::ControlModifier);
        QCOMPARE(f().main().PageControl->activePage(), f().main().table3Sheet);
    }

    // Tab at the last cell leaves the grid; it never wraps to the first
    // cell with its text selected, where the next key would overwrite it.
    void tabAtTheLastCellLeavesTheGrid_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("from the cell") << false;
        QTest::newRow("from its editor") << true;
    }
    void tabAtTheLastCellLeavesTheGrid() {
        QFETCH(bool, editing);
        openPage(1);
        QTableView& g = grid(1);
        click(g, 0, 2);
        typeToFocus(QStringLiteral("4"));
        keyToFocus(Qt::Key_Return);
        settle();
        click(g, table1Row(125), 10);
        if (editing) {
            typeToFocus(QStringLiteral("3"));
        }
        keyToFocus(Qt::Key_Tab);
        settle();
        QVERIFY(g.currentIndex() != g.model()->index(0, 2) || QApplication::focusWidget() != &g);
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()) ||
                !g.isAncestorOf(QApplication::focusWidget()));
        if (QApplication::focusWidget()) {
            typeToFocus(QStringLiteral("9"));
        }
        settle();
        QCOMPARE(stored(1, 104, 1).toDouble(), 4.0);
        QCOMPARE(stored(1, 125, 9).toDouble(), editing ? 3.0 : 0.0);
    }

    // Delete and Backspace empty the selected cells that are typed into,
    // with their totals, in one transaction.
    void deleteClearsTheSelection_data() {
        QTest::addColumn<int>("keyCode");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void deleteClearsTheSelection() {
        QFETCH(int, keyCode);
        openPage(1);
        QTableView& g = grid(1);
        for (int row : {0, 1}) {
            for (int column : {2, 3}) {
                click(g, row, column);
                typeToFocus(QStringLiteral("2"));
                keyToFocus(Qt::Key_Return);
                settle();
            }
        }
        QCOMPARE(stored(1, 101, 1).toDouble(), 4.0);
        click(g, 0, 2);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          g.visualRect(g.model()->index(1, 3)).center());
        keyToFocus(Qt::Key(keyCode));
        settle();
        for (int code : {104, 107}) {
            QVERIFY(stored(1, code, 1).isNull());
            QVERIFY(stored(1, code, 2).isNull());
            QCOMPARE(stored(1, code, 6).toDouble(), 0.0);
        }
        QCOMPARE(stored(1, 101, 1).toDouble(), 0.0);
        QCOMPARE(stored(1, 101, 2).toDouble(), 0.0);
        QCOMPARE(g.model()->index(0, 2).data().toString(), QString());
        QCOMPARE(f().messages().count(), 0);
    }

    // A click on a row's caption makes graph 1 of the row current, and
    // Delete empties that cell, not the caption.
    void deleteAfterAClickOnTheCaption() {
        openPage(1);
        QTableView& g = grid(1);
        click(g, table1Row(107), 2);
        typeToFocus(QStringLiteral("2"));
        keyToFocus(Qt::Key_Return);
        settle();
        click(g, table1Row(107), 0);
        QCOMPARE(g.currentIndex(), g.model()->index(table1Row(107), 2));
        keyToFocus(Qt::Key_Delete);
        settle();
        QVERIFY2(stored(1, 107, 1).isNull(), qPrintable(stored(1, 107, 1).toString()));
        QCOMPARE(stored(1, 101, 1).toDouble(), 0.0);
        QCOMPARE(f().messages().count(), 0);
    }

    // A column copied from a spreadsheet whose last cells are empty: every
    // line ends with a line break, and the empty ones empty their cells.
    void pasteEmptiesTheCellsOfEmptyLines() {
        openPage(1);
        QTableView& g = grid(1);
        for (int code : {107, 110, 113}) {
            click(g, table1Row(code), 2);
            typeToFocus(QStringLiteral("5"));
            keyToFocus(Qt::Key_Return);
            settle();
        }
        click(g, table1Row(104), 2);
        QApplication::clipboard()->setText(QStringLiteral("1\r\n\r\n\r\n"));
        keyToFocus(Qt::Key_V, QString(), Qt::ControlModifier);
        settle();
        QCOMPARE(f().messages().count(), 0);
        QCOMPARE(stored(1, 104, 1).toDouble(), 1.0);
        QVERIFY(stored(1, 107, 1).isNull());
        QVERIFY(stored(1, 110, 1).isNull());
        QCOMPARE(stored(1, 113, 1).toDouble(), 5.0);
        QCOMPARE(stored(1, 101, 1).toDouble(), 6.0);
    }

    // Paste takes our own printed form and a spreadsheet's block of cells.
    void pasteFromASpreadsheet() {
        openPage(1);
        QTableView& g = grid(1);
        click(g, table1Row(107), 5);
        // Graphs 4 to 7 of two rows; graph 6 is derived and keeps its own.
        QApplication::clipboard()->setText(decimal(QStringLiteral("1 234.5\t0.5\t999\t7\r\n2\t1\t\t3\r\n")));
        keyToFocus(Qt::Key_V, QString(), Qt::ControlModifier);
        settle();
        QCOMPARE(f().messages().count(), 0);
        QCOMPARE(stored(1, 107, 4).toDouble(), 1234.5);
        QCOMPARE(stored(1, 107, 5).toDouble(), 0.5);
        QCOMPARE(stored(1, 107, 6).toDouble(), -1234.5);
        QCOMPARE(stored(1, 107, 7).toDouble(), 7.0);
        QCOMPARE(stored(1, 110, 4).toDouble(), 2.0);
        QCOMPARE(stored(1, 110, 7).toDouble(), 3.0);
        QCOMPARE(stored(1, 101, 4).toDouble(), 1236.5);
        QCOMPARE(stored(1, 101, 6).toDouble(), -1236.5);
        QCOMPARE(stored(1, 101, 7).toDouble(), 10.0);
    }

    // One bad cell refuses the whole paste, with one message naming it.
    void badPasteIsRefusedWhole() {
        openPage(1);
        QTableView& g = grid(1);
        click(g, table1Row(104), 2);
        QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\tабв\n"));
        f().messages().clear();
        keyToFocus(Qt::Key_V, QString(), Qt::ControlModifier);
        settle();
        QCOMPARE(f().messages().count(), 1);
        QVERIFY2(f().messages().last().text.contains(QStringLiteral("107")) &&
                     f().messages().last().text.contains(QStringLiteral("графа 2")),
                 qPrintable(f().messages().last().text));
        QCOMPARE(
            m_file->scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1 AND COL1 IS NOT NULL"))
                .toInt(),
            0);
    }

    // Another copy of the program changes a row; this one only moves
    // between cells (nothing is written), and its next edit of the row
    // derives graph 6 and the totals from the row as the file holds it.
    void aSecondCopyNeverWritesFromAStaleRow() {
        openPage(1);
        QTableView& g = grid(1);
        click(g, 0, 2);
        typeToFocus(QStringLiteral("10"));
        keyToFocus(Qt::Key_Tab);
        settle();
        click(g, 0, 4);
        typeToFocus(decimal(QStringLiteral("0.5")));
        keyToFocus(Qt::Key_Return);
        settle();
        QCOMPARE(stored(1, 104, 6).toDouble(), 10.5);
        {
            PeerDb other(f().dir().workDb());
            QCOMPARE(other.exec("UPDATE mainTable SET COL1=77, COL6=77.5 WHERE TBL=1 AND STR IN (101, 104)"),
                     SQLITE_OK);
        }
        for (int i = 0; i < 6; ++i) {
            click(g, i % 3, 2 + i);
        }
        settle();
        QCOMPARE(stored(1, 104, 1).toDouble(), 77.0);
        QCOMPARE(stored(1, 104, 6).toDouble(), 77.5);
        QCOMPARE(stored(1, 101, 6).toDouble(), 77.5);
        click(g, 0, 5);
        typeToFocus(QStringLiteral("1"));
        keyToFocus(Qt::Key_Return);
        settle();
        QCOMPARE(stored(1, 104, 6).toDouble(), 76.5);
        QCOMPARE(stored(1, 101, 6).toDouble(), 76.5);
        QCOMPARE(stored(1, 101, 4).toDouble(), 1.0);
        // The grid shows the row as the file holds it.
        QCOMPARE(g.model()->index(0, 2).data().toString(), QStringLiteral("77"));
        QCOMPARE(f().messages().count(), 0);
    }

    // Every table model keeps the rules of Qt's models while it is read,
    // edited and cleared.
    void modelsPassTheModelTester() {
        openPage(1);
        for (int table : {1, 2, 4, 5}) {
            if (table != 1) {
                QVERIFY(f().main().PageControl->userSelect(table));
            }
            QTableView& g = grid(table);
            QAbstractItemModelTester tester(g.model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            const int column = table == 5 ? 4 : 2;
            const int row = table == 2 ? 1 : 0;
            click(g, row, column);
            typeToFocus(QStringLiteral("3"));
            keyToFocus(Qt::Key_Return);
            settle();
            QCOMPARE(stored(table, table == 2 ? 126 : (table == 1 ? 104 : (table == 4 ? 401 : 502)),
                            table == 5 ? 2 : 1)
                         .toDouble(),
                     3.0);
            QVERIFY(f().main().PageControl->userSelect(8));
            QVERIFY(f().main().PageControl->userSelect(table));
        }
    }

    // The same for the tables whose rows come and go: rows added elsewhere
    // and read on entering the page, a grid edit (Table 7) and the clearing.
    void variableTableModelsPassTheModelTester() {
        openPage(1);
        TfMain& w = f().main();
        for (int table : {3, 6, 7}) {
            QTableView& g = table == 3   ? static_cast<QTableView&>(*w.table3().Tbl3Grid)
                            : table == 6 ? static_cast<QTableView&>(*w.table6().Tbl6Grid)
                                         : static_cast<QTableView&>(*w.table7().Tbl7Grid);
            QAbstractItemModelTester tester(g.model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            if (w.PageControl->activePageIndex() != 2) {
                QVERIFY(w.PageControl->userSelect(2));
            }
            for (int i = 1; i <= 3; ++i) {
                f().exec(QStringLiteral(
                             "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1) "
                             "VALUES (2021, '%1', %2, %3, '70%3', 'Строка %3', %3)")
                             .arg(defaultIdent())
                             .arg(table)
                             .arg(i));
            }
            QVERIFY(w.PageControl->userSelect(table));
            QCOMPARE(g.model()->rowCount(), 3);
            if (table == 7) {
                click(g, 1, 2);
                typeToFocus(QStringLiteral("5"));
                keyToFocus(Qt::Key_Return);
                settle();
                QCOMPARE(
                    m_file->scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE TBL=7 AND STR_B='702'"))
                        .toDouble(),
                    5.0);
            }
            f().messages().answerYes();
            QPushButton* clear = table == 3   ? static_cast<QPushButton*>(w.table3().btClearTbl3)
                                 : table == 6 ? static_cast<QPushButton*>(w.table6().btClearTbl6)
                                              : static_cast<QPushButton*>(w.table7().btClearTbl7);
            clear->click();
            QCOMPARE(g.model()->rowCount(), 0);
        }
    }
};

TAVREL_TEST_MAIN_BOTH_LOCALES(TestGridTyping)
#include "tst_gridtyping.moc"

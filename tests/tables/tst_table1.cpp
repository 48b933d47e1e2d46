/*
 * Drives the page of Table 1 inside the real main window and checks that typed values, row
 * colours, header totals and the database file agree. A test builds a MainFixture, opens a report,
 * shows the window and then works through a Page, which types into cells by row code and graph
 * number. An edit goes from the grid into the file, graph 6 of its row is worked out anew, and the
 * totals land in row 101 and in the grid's header. Since this may finish after the key press,
 * tests wait for the last expected effect before comparing the rest. Further tests cover entering
 * and clearing the page, refused input, the layout and the caption columns that stay in place
 * while the graphs scroll.
 */
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "localemain.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/fixedtableframe.h"
#include "tables/table1page.h"
#include "ui/columnheading.h"
#include "ui/reportgrid.h"

using gridinput::localNumber;
using tablepages::stored;

namespace {

// Rows and the graph 6 header turn green when graph 6 equals the sum of graphs 7, 8 and 9, and red
// when it does not.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Turns a row code into a grid row counted from 1: 104 gives 1, 107 gives 2 and 125 gives 8. Code
// 101 gives 0, which is no row of the grid, because the totals are shown in the header.
int gridRowOf(int code) {
    return (code - 101) / 3;
}

// The header form of a total: a blank, the number, a blank.
QString total(const QString& pointText) {
    return QLatin1Char(' ') + localNumber(pointText) + QLatin1Char(' ');
}

// Short access to the page for one test. It keeps a reference to the fixture and no copies of
// widgets or values, so the fixture must outlive it and each call sees the present state.
class Page {
public:
    explicit Page(MainFixture& f) : m_f(f) {}
    Table1Page& page() const { return m_f.main().table1(); }
    ReportGrid& grid() const { return *page().Tbl1Grid; }
    QString header(int column) const { return grid().gridModel().headerText(column); }
    // Column 7 is graph 6: two columns, caption and code, stand before graph 1, so graph g is in
    // column g + 1.
    QColor headerColor() const { return grid().gridModel().headerColor(7); }
    QColor rowColor(int code) const {
        // The model counts rows from 0 while gridRowOf() counts from 1, hence the subtraction.
        // Code 101 would give row -1 and so no colour.
        return grid().gridModel().index(gridRowOf(code) - 1, 7).data(Qt::ForegroundRole).value<QColor>();
    }
    // Types into graph g (grid column g + 1) of the row with the code.
    bool type(int code, int graph, const QString& pointText) const {
        return gridinput::typeIntoCell(grid(), gridRowOf(code), graph + 1, localNumber(pointText));
    }
    // Reads the file, not the grid. An empty cell comes back as 0.0 here, so tests that must tell
    // empty from zero call stored() and look at isNull().
    double value(int code, int graph) const {
        return stored(m_f, 1, code, QStringLiteral("COL%1").arg(graph)).toDouble();
    }

private:
    MainFixture& m_f;
};

// Where the user sees a cell of the grid, in window coordinates: a view
// over the grid's model that shows the cell, not covered by anything,
// inside the scroll box's visible area. Empty when it is out of sight.
QRect seenCell(QWidget& window, const QScrollArea& box, const ReportGrid& grid, int gridRow, int column) {
    const QRect visible(box.viewport()->mapTo(&window, QPoint(0, 0)), box.viewport()->size());
    const QModelIndex index = grid.model()->index(gridRow - 1, column);
    // The cell need not be shown by the grid itself: any visible table view over the same model
    // counts, such as one that keeps the captions in place while the grid scrolls beneath.
    for (const QTableView* view : window.findChildren<QTableView*>()) {
        if (view->model() != grid.model() || !view->isVisible() || view->isColumnHidden(column)) {
            continue;
        }
        const QRect cell = view->visualRect(index);
        const QRect r(view->viewport()->mapTo(&window, cell.topLeft()), cell.size());
        // Asks the window which widget lies at a point, so a cell hidden behind another widget is
        // rejected even though its own view considers it visible.
        const auto uncovered = [&](QPoint at) { return window.childAt(at) == view->viewport(); };
        // The whole cell must lie inside the visible area. The centre and two opposite corners are
        // probed, the corners two pixels inwards so that the probe does not hit the very edge of
        // the cell.
        if (!cell.isEmpty() && visible.contains(r) && uncovered(r.center()) &&
            uncovered(r.topLeft() + QPoint(2, 2)) && uncovered(r.bottomRight() - QPoint(2, 2))) {
            return r;
        }
    }
    return {};
}

// A sideways turn of the mouse wheel at a point of the window, delivered
// as the window system does: to the widget under the pointer, then on to
// its parents until one takes it.
void turnWheelSideways(QWidget& window, QPoint at, int angle) {
    for (QWidget* under = window.childAt(at); under; under = under->parentWidget()) {
        // The event is built anew for each widget because the local position differs from parent
        // to parent. The angle goes into the horizontal part; the vertical part stays 0.
        QWheelEvent wheel(under->mapFrom(&window, at), window.mapToGlobal(at), QPoint(), QPoint(angle, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
        // Stops at the first widget that accepts the turn, and at the window itself at the latest,
        // so the turn never goes beyond the window under test.
        if (wheel.isAccepted() || under == &window) {
            return;
        }
    }
}

}  // namespace

class TestTable1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both rows share the same graph 6, typed in the test as 10.5, 2 and 1.25 in graphs 1, 3 and
    // 4: 10.5 + 2 - 1.25 = 11.25. The parts in graphs 7 to 9 add up to 11.25 in the first row and
    // to 11 in the second.
    void graph6AndRowColour_data() {
        QTest::addColumn<QString>("g7");
        QTest::addColumn<QString>("g8");
        QTest::addColumn<QString>("g9");
        QTest::addColumn<bool>("consistent");
        QTest::newRow("5 + 5 + 1.25 = 11.25") << "5"
                                              << "5"
                                              << "1.25" << true;
        QTest::newRow("5 + 5 + 1 differs") << "5"
                                           << "5"
                                           << "1" << false;
    }
    void graph6AndRowColour() {
        QFETCH(QString, g7);
        QFETCH(QString, g8);
        QFETCH(QString, g9);
        QFETCH(bool, consistent);
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);

        QVERIFY(p.type(107, 1, "10.5"));
        QVERIFY(p.type(107, 3, "2"));
        QVERIFY(p.type(107, 4, "1.25"));
        // Graph 6 is never typed. It follows from the three edits above, so the test waits for it
        // to reach the file before it looks at the cell and the header.
        QTRY_COMPARE(p.value(107, 6), 11.25);
        QCOMPARE(tablepages::cellText(p.grid(), 2, 7), localNumber("11.25"));
        QCOMPARE(p.header(7), total("11.25"));

        QVERIFY(p.type(107, 7, g7));
        QVERIFY(p.type(107, 8, g8));
        QVERIFY(p.type(107, 9, g9));
        // Graph 9 is typed last, so once its total is in the header the colours can be compared as
        // well.
        QTRY_COMPARE(p.header(10), total(g9));
        const QColor expected = consistent ? kGreen : kRed;
        QCOMPARE(p.rowColor(107), expected);
        QCOMPARE(p.headerColor(), expected);
        // True in both data rows: the result says that the total of graph 6 is not zero, not that
        // it matches its parts.
        QVERIFY(p.page().markGraph6Total());

        // The totals in the header and in row 101.
        QCOMPARE(p.header(2), total("10.5"));
        QCOMPARE(p.header(4), total("2"));
        QCOMPARE(p.header(5), total("1.25"));
        QCOMPARE(p.header(8), total(g7));
        QCOMPARE(p.value(101, 1), 10.5);
        QCOMPARE(p.value(101, 3), 2.0);
        QCOMPARE(p.value(101, 4), 1.25);
        QCOMPARE(p.value(101, 6), 11.25);
        QCOMPARE(p.value(101, 9), g9.toDouble());
        // The other rows are untouched and consistent (0 = 0).
        QCOMPARE(p.rowColor(104), kGreen);
        QCOMPARE(p.value(104, 6), 0.0);
    }

    void editEndedByMovingToAnotherRow() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        // Qt::Key_unknown stands in the place of the closing key and leaves the editor open, as
        // the next line confirms. The click on another row then has to commit the value.
        QVERIFY(gridinput::typeIntoCell(p.grid(), 1, 2, localNumber("10.5"), Qt::Key_unknown));
        QVERIFY(gridinput::openEditor(p.grid()));
        gridinput::clickCell(p.grid(), 3, 3);
        QTRY_COMPARE(p.header(2), total("10.5"));
        QCOMPARE(p.grid().currentGridRow(), 3);
        QCOMPARE(p.value(104, 1), 10.5);
        // With graphs 3 and 4 empty, graph 6 equals graph 1. Graphs 7 to 9 are empty too, so 10.5
        // stands against 0 and both the row and the header are red.
        QCOMPARE(p.value(104, 6), 10.5);
        QCOMPARE(p.value(101, 1), 10.5);
        QCOMPARE(p.value(101, 6), 10.5);
        QCOMPARE(p.header(7), total("10.5"));
        QCOMPARE(p.rowColor(104), kRed);
        QCOMPARE(p.headerColor(), kRed);
    }

    void fifthDecimalDoesNotCount() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        QVERIFY(p.type(104, 1, "1"));
        // To four decimals 1.00001 is 1.0000, the same as graph 6, so the row stays green although
        // the stored numbers differ.
        QVERIFY(p.type(104, 7, "1.00001"));
        QTRY_COMPARE(p.header(8), total("1"));
        QCOMPARE(p.rowColor(104), kGreen);
        QCOMPARE(p.headerColor(), kGreen);
        QCOMPARE(p.value(104, 7), 1.00001);  // stored as typed
        QCOMPARE(p.value(101, 7), 1.0);      // the total is read to four decimals
    }

    void editRewritesOnlyItsGraphAndGraph6() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        // Neither 77 nor 5 is a sum of the rows below, which hold nothing. A total that was
        // recalculated gives itself away by losing its planted value.
        tablepages::store(f, 1, 101, QStringLiteral("COL3"), 77.0);
        tablepages::store(f, 1, 101, QStringLiteral("COL6"), 5.0);
        // The values went into the file behind the grid's back. Leaving the page and entering it
        // again makes the header read them.
        QVERIFY(f.main().PageControl->userSelect(2));
        QVERIFY(f.main().PageControl->userSelect(1));
        Page p(f);
        QCOMPARE(p.header(4), QStringLiteral(" 77 "));
        QCOMPARE(p.header(7), QStringLiteral(" 5 "));
        // A total that is empty in the file is shown on entry as the two blanks around no number,
        // not as 0.
        QCOMPARE(p.header(3), QStringLiteral("  "));

        // Graph 2 takes no part in graph 6. The edit still makes the total of graph 6 anew, so the
        // planted 5 becomes 0, while the planted 77 of graph 3 must stay.
        QVERIFY(p.type(110, 2, "4"));
        QTRY_COMPARE(p.header(3), QStringLiteral(" 4 "));
        QCOMPARE(p.value(101, 2), 4.0);
        QCOMPARE(p.header(7), QStringLiteral(" 0 "));
        QCOMPARE(p.value(101, 6), 0.0);
        QCOMPARE(p.header(4), QStringLiteral(" 77 "));
        QCOMPARE(p.value(101, 3), 77.0);
        // Graph 1 was empty and was not edited, so its total must still be empty and not a zero
        // written along with the others.
        QVERIFY(stored(f, 1, 101, QStringLiteral("COL1")).isNull());
    }

    void emptySumIsWrittenAsZero() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        QVERIFY(stored(f, 1, 101, QStringLiteral("COL1")).isNull());
        // Entering nothing into an empty cell still counts as an edit of graph 1, and the sum over
        // its empty cells is written as 0.
        QVERIFY(p.type(104, 1, ""));
        QTRY_COMPARE(p.header(2), QStringLiteral(" 0 "));
        const QVariant t = stored(f, 1, 101, QStringLiteral("COL1"));
        QVERIFY(!t.isNull());
        QCOMPARE(t.toDouble(), 0.0);
        // A zero total gives false here, yet the header is green, since 0 agrees with the empty
        // parts.
        QVERIFY(!p.page().markGraph6Total());
        QCOMPARE(p.headerColor(), kGreen);
    }

    void saveStoresGraph6ZeroAndMovingWritesNothing() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        // The save has computed graph 6 of every row.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1 AND STR<>101 AND COL6 = 0"))
                .toInt(),
            8);
        // Emptying one graph 6 serves as a marker: if selecting or leaving the row wrote it again,
        // a 0 would appear where the file now holds nothing.
        tablepages::store(f, 1, 107, QStringLiteral("COL6"), QVariant());
        // The change was made in the file alone, so the grid must read it before the moves can be
        // judged.
        tablepages::reload(f, 1);
        Page p(f);
        gridinput::selectCell(p.grid(), 2, 2);
        QVERIFY(stored(f, 1, 107, QStringLiteral("COL6")).isNull());
        // Moving on from a row writes nothing of it.
        gridinput::clickCell(p.grid(), 3, 2);
        gridinput::clickCell(p.grid(), 1, 5);
        QVERIFY(stored(f, 1, 107, QStringLiteral("COL6")).isNull());
    }

    void headerResult_data() {
        QTest::addColumn<QString>("g1");
        QTest::addColumn<QString>("g7");
        QTest::addColumn<bool>("green");
        QTest::addColumn<bool>("result");
        // The two expected columns are independent. The colour compares graph 6 with its parts (5
        // against 1 is red), while the result asks whether graph 6 is other than zero (5 is, so
        // true).
        QTest::newRow("differs, not zero") << "5"
                                           << "1" << false << true;
        QTest::newRow("equal, not zero") << "1.5"
                                         << "1.5" << true << true;
        // The opposite mix: graph 6 is 0 and its parts make 2, so the header is red, and the
        // result is false because of the zero.
        QTest::newRow("graph 6 zero, parts not") << ""
                                                 << "2" << false << false;
        QTest::newRow("all zero") << ""
                                  << "" << true << false;
    }
    void headerResult() {
        QFETCH(QString, g1);
        QFETCH(QString, g7);
        QFETCH(bool, green);
        QFETCH(bool, result);
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        QVERIFY(p.type(113, 1, g1));
        QVERIFY(p.type(113, 7, g7));
        // Graph 7 is typed last, so its total is the one to wait for. An empty text gives a total
        // of 0, never an empty one.
        QTRY_COMPARE(p.header(8), total(g7.isEmpty() ? QStringLiteral("0") : g7));
        QCOMPARE(p.headerColor(), green ? kGreen : kRed);
        QCOMPARE(p.page().markGraph6Total(), result);
        // The main window must report the same result as the page.
        QCOMPARE(f.main().markGraph6Total(), result);
    }

    void pageShowAndEntry() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        // These totals go straight into row 101 without matching rows, so what the header shows
        // after entry can come from the stored row alone and not from a fresh sum.
        tablepages::store(f, 1, 101, QStringLiteral("COL1"), 1.5);
        tablepages::store(f, 1, 101, QStringLiteral("COL9"), 123456.789012);
        tablepages::store(f, 1, 101, QStringLiteral("COL4"), -0.25);
        Page p(f);
        // The page is scrolled away first, so that finding it at 0 later shows that entry has
        // moved it back.
        p.page().scrollArea->horizontalScrollBar()->setValue(400);
        QVERIFY(f.main().PageControl->userSelect(8));  // print page: row 101 in the view
        QCOMPARE(f.dm().Table1.recordCount(), 9);
        QVERIFY(f.main().PageControl->userSelect(1));

        // The grid shows the eight pollutant rows, the first one current.
        QCOMPARE(p.grid().model()->rowCount(), 8);
        QCOMPARE(p.grid().currentGridRow(), 1);
        QCOMPARE(p.page().scrollArea->horizontalScrollBar()->value(), 0);
        QCOMPARE(p.header(2), total("1.5"));
        QCOMPARE(p.header(3), QStringLiteral("  "));
        QCOMPARE(p.header(5), total("-0.25"));
        // All six decimals appear: a total that is merely shown is not cut to the four decimals
        // used for summing.
        QCOMPARE(p.header(10), total("123456.789012"));
        // Graph 6 of row 101 is empty while graph 9 is not: red, and false.
        QCOMPARE(p.headerColor(), kRed);
        QVERIFY(!p.page().markGraph6Total());
    }

    // Entering the page colours the rows from what the file holds and
    // writes nothing, wherever the user comes from.
    void pageEntryColoursRows_data() {
        QTest::addColumn<int>("via");
        QTest::newRow("from Table 2") << 2;
        QTest::newRow("from the print page") << 8;
    }
    void pageEntryColoursRows() {
        QFETCH(int, via);
        // Sets which outcome is expected: false means that entry reads and does not calculate.
        // Graph 6 then keeps its saved 0, so row 107 is red (0 against 3) and row 110 is green (0
        // against 0), although its graph 1 holds 3.
        const bool recalculated = false;
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        tablepages::store(f, 1, 107, QStringLiteral("COL1"), 3.0);
        tablepages::store(f, 1, 107, QStringLiteral("COL7"), 3.0);
        tablepages::store(f, 1, 110, QStringLiteral("COL1"), 3.0);
        // Row 110 is the mirror image of row 107: had entry recalculated graph 6, it would be 3
        // against 0 and the colours of the two rows would be exchanged.
        tablepages::store(f, 1, 110, QStringLiteral("COL7"), 0.0);
        QVERIFY(f.main().PageControl->userSelect(via));
        QVERIFY(f.main().PageControl->userSelect(1));
        QCOMPARE(p.value(107, 6), recalculated ? 3.0 : 0.0);
        QCOMPARE(p.value(110, 6), recalculated ? 3.0 : 0.0);
        QCOMPARE(p.rowColor(107), recalculated ? kGreen : kRed);
        QCOMPARE(p.rowColor(110), recalculated ? kRed : kGreen);
        // Row 125 was not touched and serves as the control: its 0 equals its empty parts.
        QCOMPARE(p.rowColor(125), kGreen);
    }

    // Covers text with no number in it, a number with one separator too many, and a number
    // followed by a letter, which must not be accepted as 12.
    void refusedInput_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("two separators") << localNumber(QStringLiteral("1.2.3"));
        QTest::newRow("number and letter") << QStringLiteral("12x");
    }
    void refusedInput() {
        QFETCH(QString, typed);
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        // A good value goes in first, so that the refusal has something to preserve in the cell,
        // in graph 6 and in the total.
        QVERIFY(p.type(104, 1, "4"));
        QTRY_COMPARE(p.header(2), QStringLiteral(" 4 "));
        QCOMPARE(f.messages().count(), 0);

        QVERIFY(gridinput::typeIntoCell(p.grid(), 1, 2, typed));
        QTRY_COMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QVERIFY2(f.messages().last().text.contains(QStringLiteral("не является правильным числом")),
                 qPrintable(f.messages().last().text));
        // Events still waiting are given time to run before the test makes sure that no editor has
        // been opened again.
        QTest::qWait(20);
        QVERIFY(!gridinput::openEditor(p.grid()));
        QCOMPARE(p.value(104, 1), 4.0);
        QCOMPARE(tablepages::cellText(p.grid(), 1, 2), QStringLiteral("4"));
        // The dataset must be back in Browse; an edit left pending could be written by a later
        // step.
        QCOMPARE(f.dm().Table1.state(), DatasetState::Browse);
        QCOMPARE(p.header(2), QStringLiteral(" 4 "));
        QCOMPARE(p.value(101, 1), 4.0);
        QCOMPARE(p.value(104, 6), 4.0);
        // The grid goes on working.
        QVERIFY(p.type(104, 1, "6"));
        QTRY_COMPARE(p.header(2), QStringLiteral(" 6 "));
    }

    // The other decimal mark is a decimal mark too: "1.5" under Russian
    // settings is one and a half, shown with the comma.
    void foreignSeparatorIsTaken() {
        // Finds out which mark the current locale uses, so that the test can type the other one: a
        // point where the comma is usual, a comma elsewhere.
        const bool comma = QLocale().decimalPoint() == QStringLiteral(",");
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        QVERIFY(
            gridinput::typeIntoCell(p.grid(), 1, 2, comma ? QStringLiteral("1.5") : QStringLiteral("1,5")));
        QTRY_COMPARE(p.header(2), total("1.5"));
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(p.value(104, 1), 1.5);
        QCOMPARE(p.value(104, 6), 1.5);
        QCOMPARE(p.value(101, 6), 1.5);
        QCOMPARE(tablepages::cellText(p.grid(), 1, 2), localNumber("1.5"));
    }

    // Values stored beyond the range of the four-decimal sums (from an old
    // file) make the total refuse with a message; it never wraps to a
    // large negative number.
    void totalBeyondTheFixedPointIsRefused() {
        MainFixture f;
        f.openReport();
        // Counted in ten-thousandths, one value of 9.0e14 is 9e18, which a signed 64-bit integer
        // still holds (up to about 9.22e18). Two of them make 1.8e19, which it does not. The
        // values are planted by SQL before the window is shown.
        f.exec(QStringLiteral("UPDATE mainTable SET COL1 = 9.0e14 WHERE TBL = 1 AND STR IN (107, 110)"));
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        // The edit itself is harmless and in another row; it is there to start the summing of
        // graph 1, which meets the two large values.
        QVERIFY(p.type(104, 1, "1"));
        QTRY_COMPARE(f.messages().count(), 1);
        QVERIFY2(f.messages().last().text.contains(QStringLiteral("слишком велики")),
                 qPrintable(f.messages().last().text));
        // Asks just for the absence of a negative number, in the file and in the header. An empty
        // total passes too, since value() reads it as 0.
        QVERIFY(p.value(101, 1) >= 0);
        QVERIFY(!p.header(2).contains(QLatin1Char('-')));
    }

    void derivedAndFixedCellsCannotBeTyped() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        // Column 7 is graph 6, which is worked out from other graphs, so the helper must report
        // that it could not type there.
        QVERIFY(!gridinput::typeIntoCell(p.grid(), 1, 7, QStringLiteral("9")));
        QVERIFY(!(p.grid().gridModel().flags(p.grid().gridModel().index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!(p.grid().gridModel().flags(p.grid().gridModel().index(0, 1)) & Qt::ItemIsEditable));
        // The fixed caption and code columns take no focus.
        gridinput::selectCell(p.grid(), 3, 0);
        // Selecting the caption lands on the same row's first graph, column 2, so the keyboard
        // always has a cell that can be typed into.
        QCOMPARE(p.grid().currentIndex().column(), 2);
        QCOMPARE(p.grid().currentGridRow(), 3);
    }

    void clearing_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps everything") << false;
        QTest::newRow("Yes empties the table") << true;
    }
    void clearing() {
        QFETCH(bool, yes);
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        // 10.5 in graph 1 against 5 in graph 7 makes the row red, so both the numbers and the
        // colour have something to lose when the table is cleared.
        QVERIFY(p.type(104, 1, "10.5"));
        QVERIFY(p.type(104, 7, "5"));
        QTRY_COMPARE(p.header(8), QStringLiteral(" 5 "));
        QCOMPARE(p.rowColor(104), kRed);
        // Old messages are dropped so that the count of 1 belongs to the question, and the answer
        // is set before the click because the question is asked while the click is being handled.
        f.messages().clear();
        if (yes) {
            f.messages().answerYes();
        } else {
            f.messages().answerNo();
        }
        QTest::mouseClick(p.page().btClearTbl1, Qt::LeftButton);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Удаление данных"));
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Очистить содержимое Таблицы 1?\r\nОтчет: ОАО Тест, 2021 год."));
        // No is the default, so pressing Enter without reading does not empty the table.
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        QCOMPARE(f.messages().last().icon, MsgIcon::Question);
        QCOMPARE(f.messages().last().buttons, MsgButtons::YesNo);

        // Counts rows with a value in graphs 1, 6 or 7, the total row 101 included, so after Yes
        // it must fall to 0 there as well.
        const int filled =
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1 AND (COL1 IS NOT NULL "
                                    "OR COL7 IS NOT NULL OR COL6 IS NOT NULL)"))
                .toInt();
        // Clearing takes the values and leaves the rows: the eight pollutant rows and row 101 keep
        // their captions whatever the answer.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1 AND STR_TXT<>'' AND STR>0"))
                .toInt(),
            9);
        if (!yes) {
            QVERIFY(filled > 0);
            QCOMPARE(p.value(104, 1), 10.5);
            QCOMPARE(p.header(2), total("10.5"));
            QCOMPARE(p.header(8), QStringLiteral(" 5 "));
            QVERIFY(p.page().markGraph6Total());
            return;
        }
        QCOMPARE(filled, 0);
        for (int c = 2; c <= 10; ++c) {
            // Directly after clearing, the header of a graph is a single blank. The two blanks
            // around an empty number appear when the page is entered again.
            QCOMPARE(p.header(c), QStringLiteral(" "));
        }
        // The loop above starts at column 2 because the caption and code of row 101 stay in the
        // header.
        QCOMPARE(p.header(0), QStringLiteral("Всего (сумма строк 104, 107, 110, 113, 116, 119, 122, 125)"));
        QCOMPARE(p.header(1), QStringLiteral("101"));
        QCOMPARE(tablepages::cellText(p.grid(), 1, 2), QString());
        QCOMPARE(p.grid().model()->rowCount(), 8);
        // The colours follow the values shown: an emptied row is consistent.
        QCOMPARE(p.rowColor(104), kGreen);
        QVERIFY(!p.page().markGraph6Total());
    }

    void otherContextsAndTablesUntouched() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        const QString other = QStringLiteral("9999999999990001");
        // For two codes, one row is added in another year, one for another organisation and one in
        // table 3. That makes the six rows holding 1000 which the later counts expect to find
        // unchanged.
        for (int code : {101, 104}) {
            tablepages::insertRow(f, 2022, tablepages::defaultIdent(), 1, code, 1000);
            tablepages::insertRow(f, 2021, other, 1, code, 1000);
            tablepages::insertRow(f, 2021, tablepages::defaultIdent(), 3, code, 1000);
        }
        Page p(f);
        QVERIFY(p.type(104, 1, "2"));
        QVERIFY(p.type(107, 7, "3"));
        QTRY_COMPARE(p.header(8), QStringLiteral(" 3 "));
        // The foreign 1000s must not enter the sums: the total of graph 1 is the typed 2 alone,
        // and that of graph 7 the typed 3.
        QCOMPARE(p.value(101, 1), 2.0);
        QCOMPARE(p.value(101, 6), 2.0);
        QCOMPARE(p.value(101, 7), 3.0);
        QCOMPARE(p.headerColor(), kRed);
        QCOMPARE(tablepages::foreignRowsHolding(f, 1, 1000), 6);

        f.messages().answerYes();
        p.page().btClearTbl1->click();
        // Counted a second time after clearing, since the deletion has to keep to its own year,
        // organisation and table just as the sums do.
        QCOMPARE(tablepages::foreignRowsHolding(f, 1, 1000), 6);
        QVERIFY(!p.page().markGraph6Total());
        QVERIFY(f.main().PageControl->userSelect(2));
        QVERIFY(f.main().PageControl->userSelect(1));
        // Entering again reads the emptied row 101 from the file, which gives two blanks.
        QCOMPARE(p.header(2), QStringLiteral("  "));
    }

    void pageFrameAndGrid() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        ReportGrid& g = p.grid();
        QCOMPARE(g.objectName(), QStringLiteral("Tbl1Grid"));
        QScrollArea* box = f.main().table1Sheet->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
        QCOMPARE(box, p.page().scrollArea);
        QVERIFY(box->isAncestorOf(&g));
        QVERIFY(box->isAncestorOf(p.page().frame().heading()));
        QCOMPARE(p.page().btClearTbl1->text(), QStringLiteral("Очистить"));
        // Without a focus policy the button does not take the keyboard focus from the grid when it
        // is clicked.
        QCOMPARE(p.page().btClearTbl1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(p.page().frame().titles().at(0)->text(),
                 QStringLiteral("Раздел I.  ВЫБРОСЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ, ИХ ОЧИСТКА И "
                                "ИСПОЛЬЗОВАНИЕ"));
        QVERIFY(p.page().frame().titles().at(0)->font().bold());
        QCOMPARE(p.page().frame().caption()->text(),
                 QStringLiteral("Таблица 1\nтонн, с тремя знаками после запятой"));

        QCOMPARE(g.horizontalHeader()->height(), 22);
        QCOMPARE(g.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(g.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Both ranges are 0 because the grid is laid out at its full size. Scrolling belongs to
        // the scroll area around it, which moves the heading and the grid together.
        QCOMPARE(g.horizontalScrollBar()->maximum(), 0);
        QCOMPARE(g.verticalScrollBar()->maximum(), 0);
        const QVector<GridColumn>& cols = g.gridModel().columns();
        QCOMPARE(cols.size(), 11);
        QCOMPARE(g.columnWidth(0), 372);
        QCOMPARE(g.columnWidth(1), 48);
        for (int c = 2; c <= 10; ++c) {
            QCOMPARE(g.columnWidth(c), 83);
            QCOMPARE(cols.at(c).field, QStringLiteral("COL%1").arg(c - 1));
            // Graph 6 differs from its neighbours in being calculated: it is fixed, read-only and
            // centred, while the graphs that can be typed into are aligned to the right.
            const bool graph6 = c == 7;
            QCOMPARE(cols.at(c).fixed, graph6);
            QCOMPARE(cols.at(c).readOnly, graph6);
            QCOMPARE(cols.at(c).alignment & Qt::AlignHorizontal_Mask,
                     graph6 ? Qt::AlignHCenter : Qt::AlignRight);
            QCOMPARE(cols.at(c).headerAlignment & Qt::AlignHorizontal_Mask,
                     graph6 ? Qt::AlignHCenter : Qt::AlignRight);
        }
        QVERIFY(cols.at(0).fixed && cols.at(0).readOnly);
        QVERIFY(cols.at(1).fixed && cols.at(1).readOnly);
        QCOMPARE(cols.at(1).alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(g.gridModel().headerData(7, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!g.gridModel().headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

        ColumnHeading& h = *p.page().frame().heading();
        // The box is looked up by its exact text, line break included. Its columns are grid
        // columns, so 2 to 3 are graphs 1 and 2, and 8 to 10 further down are graphs 7 to 9.
        const int group = h.findBox(QStringLiteral("Выброшено загрязняющих \r\nвеществ без очистки"));
        QVERIFY(group >= 0);
        QCOMPARE(h.box(group).firstColumn, 2);
        QCOMPARE(h.box(group).lastColumn, 3);
        const int inAll = h.findBox(QStringLiteral("В том числе"));
        QCOMPARE(h.box(inAll).firstColumn, 8);
        QCOMPARE(h.box(inAll).lastColumn, 10);
        QCOMPARE(h.levelCount(), 3);
        QStringList labels;
        for (int i = 0; i < h.boxCount(); ++i) {
            // Levels count from 0, so boxes that start at level 2 form the lowest of the three.
            // They must give one label for each of the eleven grid columns, in order.
            if (h.box(i).firstLevel == 2) {
                labels << h.box(i).text;
            }
        }
        QCOMPARE(labels, QStringList({"А", "Б", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    }

    // A window narrower than the table scrolls its graphs sideways; the
    // caption and code columns stay at the left with their heading boxes
    // and the header row, showing what they show unscrolled, and a click
    // on a caption there goes to that row as in the grid.
    void frozenCaptionAndCode_data() {
        // The columns take 372 + 48 + 9 * 83 = 1167 pixels. The three narrower windows therefore
        // have to scroll, and the one of 1600 shows everything at once.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1024×768") << QSize(1024, 768) << true;
        QTest::newRow("maximised at 1024×768") << QSize(1024, 706) << true;
        QTest::newRow("smallest window") << QSize(904, 540) << true;
        QTest::newRow("wide window") << QSize(1600, 900) << false;
    }
    void frozenCaptionAndCode() {
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
        MainFixture f;
        f.openReport();
        QWidget& w = f.main();
        w.resize(window);
        QVERIFY(tablepages::showWindow(f));
        Page p(f);
        ReportGrid& g = p.grid();
        const QScrollArea& box = *p.page().scrollArea;
        const ColumnHeading& h = *p.page().frame().heading();
        QCOMPARE(g.currentGridRow(), 1);
        QCOMPARE(box.horizontalScrollBar()->value(), 0);
        // The caption and code columns from the top of the heading to the
        // bottom of the grid, as far as the scroll box shows them.
        const int left = g.mapTo(&w, QPoint(0, 0)).x();
        // The right edge is where column 2 begins, so the strip holds the caption and code columns
        // and nothing of the graphs.
        const int right = g.viewport()->mapTo(&w, QPoint(g.columnViewportPosition(2), 0)).x();
        const int top = h.mapTo(&w, QPoint(0, 0)).y();
        const QRect visible(box.viewport()->mapTo(&w, QPoint(0, 0)), box.viewport()->size());
        // The strip is cut to the visible area, because anything beyond it would compare parts of
        // the window that do not belong to the table.
        const QRect frozen =
            QRect(left, top, right - left, g.mapTo(&w, QPoint(0, g.height())).y() - top) & visible;
        // Taken while nothing is scrolled, this picture is the standard for the later grabs; the
        // current cell is outside the strip in both states.
        const QImage unscrolled = w.grab(frozen).toImage();

        // End goes to graph 9 of the row.
        gridinput::selectCell(g, 1, 2);
        QTest::keyClick(&g, Qt::Key_End);
        QCOMPARE(g.currentIndex().column(), 10);
        // The comparison works both ways: a narrow window must have scrolled, and the wide one
        // must have stayed at 0.
        QCOMPARE(box.horizontalScrollBar()->value() > 0, scrolls);
        // All three cells are looked for after scrolling and must stand side by side without
        // overlap: caption, code, then graph 9.
        const QRect caption = seenCell(w, box, g, 1, 0);
        const QRect code = seenCell(w, box, g, 1, 1);
        const QRect graph9 = seenCell(w, box, g, 1, 10);
        QVERIFY(!caption.isEmpty());
        QVERIFY(!code.isEmpty());
        QVERIFY(!graph9.isEmpty());
        QVERIFY(caption.right() < code.left());
        QVERIFY(code.right() < graph9.left());
        QCOMPARE(w.grab(frozen).toImage(), unscrolled);
        // The wheel turned over the captions scrolls the graphs back, not
        // the captions.
        const int scrolled = box.horizontalScrollBar()->value();
        // One notch of 120 to the left is aimed at the caption, not at the graphs, and must still
        // reach the scroll area.
        turnWheelSideways(w, caption.center(), 120);
        QCOMPARE(box.horizontalScrollBar()->value() < scrolled, scrolls);
        QCOMPARE(w.grab(frozen).toImage(), unscrolled);
        if (!scrolls) {
            // Nothing is laid over the grid: each cell is the grid's own.
            for (int c = 0; c < g.model()->columnCount(); ++c) {
                const QRect cell = g.visualRect(g.model()->index(0, c));
                QCOMPARE(w.childAt(g.viewport()->mapTo(&w, cell.center())), g.viewport());
            }
        }

        // With graph 9 being typed into, a click on the caption of row 4:
        // the typed value is stored and the row's graph 1 is current, in
        // sight, and takes the keys.
        QVERIFY(gridinput::typeIntoCell(g, 1, 10, QStringLiteral("5"), Qt::Key_unknown));
        const QRect row4 = seenCell(w, box, g, 4, 0);
        QVERIFY(!row4.isEmpty());
        // The widget under the point is looked up rather than assumed, as it differs between a
        // scrolled and an unscrolled window.
        QWidget* clicked = w.childAt(row4.center());
        QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, clicked->mapFrom(&w, row4.center()));
        QTRY_COMPARE(p.value(104, 9), 5.0);
        QCOMPARE(g.currentGridRow(), 4);
        QCOMPARE(g.currentIndex().column(), 2);
        QVERIFY(!seenCell(w, box, g, 4, 2).isEmpty());
        QVERIFY(!seenCell(w, box, g, 4, 0).isEmpty());
        QCOMPARE(w.focusWidget(), &g);
        // A digit sent to the grid opens an editor that starts with it, which proves that the
        // focus is on the new cell. Grid row 4 is code 113, so the 7 must arrive in its graph 1.
        QTest::keyClick(&g, '7');
        QLineEdit* editor = gridinput::openEditor(g);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(p.value(113, 1), 7.0);
    }

    void scrollHome() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        QScrollArea* box = f.main().table1().scrollArea;
        // The default window has to be narrower than the table; with nothing to scroll, the checks
        // for 0 below would prove nothing.
        QVERIFY(box->horizontalScrollBar()->maximum() > 0);
        box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
        f.main().table1().scrollHome();
        QCOMPARE(box->horizontalScrollBar()->value(), 0);
        QCOMPARE(box->verticalScrollBar()->value(), 0);
    }
};

// Numbers are typed and expected through localNumber(), and the test of the foreign separator
// picks its mark from the locale, so the same tests hold with a decimal point and with a comma.
TAVREL_TEST_MAIN_BOTH_LOCALES(TestTable1)
#include "tst_table1.moc"

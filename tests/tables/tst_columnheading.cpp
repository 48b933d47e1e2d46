/*
 * Checks that a ColumnHeading keeps its boxes on the column lines of the grid below it and that
 * its texts fit their boxes. The expected positions come from the grid's own geometry, carried
 * over through global coordinates, so the heading's arithmetic is never used to confirm itself.
 * Two helpers hold these checks; the tests bring a real page, or a bare table view for scrolling,
 * into some state and then apply them or compare single positions. The window is shown before
 * positions are compared, because layouts settle the sizes only then.
 */
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "tablepages.h"
#include "tables/fixedtableframe.h"
#include "tables/table1page.h"
#include "tables/table5page.h"
#include "ui/columnheading.h"
#include "ui/reportgrid.h"

namespace {

// Where a grid column starts, in the heading's coordinates, worked out
// from the grid alone.
int gridColumnX(const QTableView& grid, const ColumnHeading& heading, int column) {
    // The viewport position already includes the scroll offset. The way through global coordinates
    // is needed because the viewport and the heading are separate widgets, neither the parent of
    // the other.
    const QPoint p = grid.viewport()->mapToGlobal(QPoint(grid.columnViewportPosition(column), 0));
    return heading.mapFromGlobal(p).x();
}

// columnRight is the first pixel after the column: one that starts at 100 and is 83 wide must give
// 183. A failed QCOMPARE returns from this helper only, and the calling test runs on although it
// is already marked as failed.
void verifyLinedUp(const QTableView& grid, const ColumnHeading& h) {
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        QCOMPARE(h.columnLeft(c), gridColumnX(grid, h, c));
        QCOMPARE(h.columnRight(c), gridColumnX(grid, h, c) + grid.columnWidth(c));
    }
    for (int i = 0; i < h.boxCount(); ++i) {
        const ColumnHeading::Box& b = h.box(i);
        // Both edges are shifted one pixel left, so the width stays the sum of the columns. Two
        // columns of 83 from x 100 give left 99 and left + width 265, which is 166 wide.
        const QRect r = h.boxRect(i);
        // The frame lines lie on the grid's lines before and after the span.
        QCOMPARE(r.left(), gridColumnX(grid, h, b.firstColumn) - 1);
        QCOMPARE(r.left() + r.width(),
                 gridColumnX(grid, h, b.lastColumn) + grid.columnWidth(b.lastColumn) - 1);
    }
}

void verifyTextsHaveRoom(const ColumnHeading& h) {
    for (int i = 0; i < h.boxCount(); ++i) {
        // Wrapped at the box's width, the text fits inside the frame.
        const QString text = ColumnHeading::lines(h.box(i).text);
        const QRect room = h.textRect(i);
        // The height of 100000 is in effect unlimited, so only the width makes the text wrap and
        // the result tells how tall it really becomes.
        const QRect need =
            QFontMetrics(h.boxFont(i))
                .boundingRect(QRect(0, 0, room.width(), 100000), Qt::AlignCenter | Qt::TextWordWrap, text);
        QVERIFY2(need.width() <= room.width() + 1 && need.height() <= room.height() + 1,
                 qPrintable(QStringLiteral("%1: need %2x%3, room %4x%5")
                                .arg(text)
                                .arg(need.width())
                                .arg(need.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
}

}  // namespace

class TestColumnHeading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linedUpWithTheGrid() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        ReportGrid& grid = *f.main().table1().Tbl1Grid;
        ColumnHeading& h = *f.main().table1().frame().heading();
        QCOMPARE(h.width(), grid.width());
        // Directly above the grid.
        QCOMPARE(h.mapTo(&f.main(), QPoint(0, h.height())).y(), grid.mapTo(&f.main(), QPoint(0, 0)).y());
        verifyLinedUp(grid, h);
        const int group = h.findBox(QStringLiteral("Из них уловлено и обезврежено"));
        // The group covers two columns of 83 pixels, and the one-pixel shift of its frame cancels
        // out in the width.
        QCOMPARE(h.boxRect(group).width(), 2 * 83);
    }

    void followsColumnWidths() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        ReportGrid& grid = *f.main().table1().Tbl1Grid;
        ColumnHeading& h = *f.main().table1().frame().heading();
        // Column 4 starts where column 3 ends, so widening column 3 from 83 to 120 must move it by
        // 37.
        const int before = h.columnLeft(4);
        const int group = h.findBox(QStringLiteral("Выброшено загрязняющих \r\nвеществ без очистки"));
        grid.setColumnWidth(3, 120);
        QTRY_COMPARE(h.columnLeft(4), before + 37);
        verifyLinedUp(grid, h);
        // The box covers column 3 and one neighbour that keeps its 83 pixels.
        QCOMPARE(h.boxRect(group).width(), 83 + 120);
        // The grid grows with its columns and the heading with it.
        QCOMPARE(h.width(), grid.width());
        // A maximum of 0 means that the widened columns still fit and there is nothing to scroll.
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
    }

    void followsHorizontalScroll() {
        // A narrow table view that scrolls its columns; the boxes go along.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setSpacing(0);
        QStandardItemModel model(3, 6);
        auto* view = new QTableView(&window);
        view->setModel(&model);
        view->verticalHeader()->hide();
        for (int c = 0; c < 6; ++c) {
            view->setColumnWidth(c, 90);
        }
        auto* h = new ColumnHeading(*view, &window);
        h->addBox(0, 1, 0, 0, QStringLiteral("группа"));
        h->addLabelRow(1, {"А", "Б", "1", "2", "3", "4"});
        layout->addWidget(h);
        layout->addWidget(view);
        // Six columns of 90 need 540 pixels, so a width of 250 forces the scroll bar that the test
        // depends on.
        view->setFixedWidth(250);
        h->setFixedWidth(250);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
        const int before = h->columnLeft(4);
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        // Read straight after setValue with no wait, so the heading has to be right as soon as the
        // scroll bar has moved.
        QVERIFY(h->columnLeft(4) < before);
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(h->columnLeft(c), gridColumnX(*view, *h, c));
        }
        QCOMPARE(h->boxRect(0).left(), gridColumnX(*view, *h, 0) - 1);
        view->horizontalScrollBar()->setValue(0);
        QCOMPARE(h->columnLeft(4), before);
        // Widths followed as well.
        view->setColumnWidth(0, 40);
        // The box was added over columns 0 and 1, so narrowing the first leaves 40 + 90 = 130.
        QCOMPARE(h->boxRect(0).width(), 40 + 90);
        QCOMPARE(h->columnLeft(2), gridColumnX(*view, *h, 2));
    }

    void everyTextHasRoom() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        for (QWidget* sheet :
             {f.main().table1Sheet, f.main().table2Sheet, f.main().table4Sheet, f.main().table5Sheet}) {
            const auto headings = sheet->findChildren<ColumnHeading*>();
            QCOMPARE(headings.size(), 1);
            verifyTextsHaveRoom(*headings.first());
        }
    }

    // The pages of Tables 3, 6 and 7 use the same heading over their grids.
    void variableRowPages_data() {
        QTest::addColumn<int>("table");
        QTest::newRow("Table 3") << 3;
        QTest::newRow("Table 6") << 6;
        QTest::newRow("Table 7") << 7;
    }

    void variableRowPages() {
        QFETCH(int, table);
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        QVERIFY(f.main().PageControl->userSelect(table));
        QWidget* sheet = f.main().PageControl->page(table);
        const auto headings = sheet->findChildren<ColumnHeading*>();
        const auto grids = sheet->findChildren<ReportGrid*>();
        // The sizes are compared before first() is used, which must not be called on an empty
        // list. One heading and one grid also prove that the two belong together.
        QCOMPARE(headings.size(), 1);
        QCOMPARE(grids.size(), 1);
        const ColumnHeading& h = *headings.first();
        verifyLinedUp(*grids.first(), h);
        verifyTextsHaveRoom(h);
    }

    void table5Heading() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        QVERIFY(f.main().PageControl->userSelect(5));
        ReportGrid& grid = *f.main().table5().Tbl5Grid;
        ColumnHeading& h = *f.main().table5().frame().heading();
        verifyLinedUp(grid, h);
        QCOMPARE(h.width(), grid.width());
    }
};

QTEST_MAIN(TestColumnHeading)
#include "tst_columnheading.moc"

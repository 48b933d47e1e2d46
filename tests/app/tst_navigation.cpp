// Page navigation: the page lock against tab clicks and keys, the page
// entering steps of the print, Table 1 and Table 5 pages, the year pick,
// and the closing question.

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QTest>

#include "app/application.h"
#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "respondent/respondentpage.h"
#include "store/workdatabase.h"
#include "tables/table1page.h"
#include "tables/table4page.h"
#include "tables/table5page.h"
#include "ui/reportgrid.h"

namespace {

// The tests compare the whole text, so a change of wording in the program has to be made here too.
const QString kLocked =
    QStringLiteral("Для продолжения работы необходимо заполнить/проверить и сохранить Основные сведения!");

// A failed check in this helper leaves only the helper: the test is marked as failed, but its next
// lines still run, without the click having been made.
void clickTab(TfMain& w, int index) {
    PageTabBar* bar = w.PageControl->tabBar();
    const QRect r = bar->tabRect(index);
    QVERIFY2(r.left() >= 0 && r.right() < bar->width(), "tab not fully visible");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The codes come in the order of the records, so comparing the list checks the order of the rows
// and not just which ones are there.
QList<int> codes(Dataset& d) {
    QList<int> out;
    for (int r = 0; r < d.recordCount(); ++r) {
        out << d.rowValue(r, d.fieldIndex(QStringLiteral("STR"))).toInt();
    }
    return out;
}

// The row codes a report grid shows.
QList<int> codes(const ReportGrid& grid) {
    QList<int> out;
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        // Column 1 of the grid's model holds the row code. A cell without a number would come out
        // as 0 and spoil the comparison instead of being passed over.
        out << grid.model()->index(r, 1).data().toInt();
    }
    return out;
}

// A started, shown and active main window.
struct Shown : MainFixture {
    // The window has to be active as well as visible: Qt gives keyboard focus only inside the
    // active window, and several tests rely on QApplication::focusWidget().
    Shown() {
        main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
    }
};

}  // namespace

class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The font is set before any test builds a window, so the tab widths measured below are those
    // of the program's own font.
    void initTestCase() { applyFont(); }

    // The controls' font is the first of Tahoma, Liberation Sans and DejaVu
    // Sans that the machine has, 11 px.
    void controlsUseTheFirstInstalledFamily() {
        const QStringList installed = QFontDatabase::families();
        QString expected;
        // The order of the names is the order of preference: with only the last two installed,
        // Liberation Sans is expected.
        for (const char* name : {"Tahoma", "Liberation Sans", "DejaVu Sans"}) {
            if (installed.contains(QLatin1String(name), Qt::CaseInsensitive)) {
                expected = QLatin1String(name);
                break;
            }
        }
        if (expected.isEmpty()) {
            QSKIP("none of the three families is installed here");
        }
        QLabel label(QStringLiteral("Основные сведения"));
        // QFontInfo tells which font the system really matched, while QFont would only repeat the
        // family and size that were asked for.
        const QFontInfo used(label.font());
        QCOMPARE(used.family(), expected);
        QCOMPARE(used.pixelSize(), 11);
    }

    void allNineTabsShowAtTheDesignSize() {
        Shown f;
        TfMain& w = f.main();
        PageTabBar* bar = w.PageControl->tabBar();
        QCOMPARE(bar->count(), 9);
        const QStringList captions{"Основные сведения", "Таблица 1", "Таблица 2",
                                   "Таблица 3",         "Таблица 4", "Таблица 5",
                                   "Таблица 6",         "Таблица 7", "Печать и выгрузка"};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(bar->tabText(i), captions.at(i));
            // Each tab's mark in its page's colour, at both sizes kept.
            const QColor colour = i == 0   ? QColor(40, 90, 160)
                                  : i == 8 ? QColor(150, 80, 30)
                                           : QColor(30, 120, 90);
            for (int side : {16, 32}) {
                // The scale follows the side: 16 / 16 gives 1 and 32 / 16 gives 2, so the larger
                // picture is taken as for a screen of double density.
                const QImage mark = bar->tabIcon(i).pixmap(QSize(side, side), qreal(side / 16)).toImage();
                QCOMPARE(mark.size(), QSize(side, side));
                // The sampled point keeps its relative place at both sizes, (2, 8) of 16 and (4,
                // 16) of 32, so one expected colour serves for both.
                QCOMPARE(mark.pixelColor(side / 8, side / 2), colour);
            }
            const QRect r = bar->tabRect(i);
            // QRect::right() is the last column inside the tab, hence the strict comparison with
            // the width of the bar.
            QVERIFY2(r.left() >= 0 && r.right() < bar->width(),
                     qPrintable(QStringLiteral("tab %1 at %2..%3 of %4")
                                    .arg(i)
                                    .arg(r.left())
                                    .arg(r.right())
                                    .arg(bar->width())));
            QCOMPARE(r.height(), 24);
            // The style places the text beside the icon with room for all of it.
            QStyleOptionTab opt;
            // The option repeats what the bar holds for this tab, icon included, because the room
            // left for the text depends on the space the icon takes.
            opt.initFrom(bar);
            opt.rect = r;
            opt.text = bar->tabText(i);
            opt.icon = bar->tabIcon(i);
            opt.iconSize = bar->iconSize();
            opt.shape = bar->shape();
            const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
            QVERIFY2(text.width() >= bar->fontMetrics().horizontalAdvance(opt.text),
                     qPrintable(QStringLiteral("tab %1: %2 pixels for the text").arg(i).arg(text.width())));
        }
    }

    void tabClickRefusedBeforeTheSave_data() {
        QTest::addColumn<int>("tab");
        // Tab 0 is left out: it is the page already open, so a click on it asks for no change.
        for (int i = 1; i <= 8; ++i) {
            QTest::addRow("tab %d", i) << i;
        }
    }
    void tabClickRefusedBeforeTheSave() {
        QFETCH(int, tab);
        Shown f;
        TfMain& w = f.main();
        clickTab(w, tab);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QCOMPARE(f.messages().last().text, kLocked);
        QCOMPARE(w.PageControl->activePage(), w.respondentSheet);
        // The bar has to agree with the page after a refusal; a bar left on the clicked tab would
        // show a heading that does not belong to the page below it.
        QCOMPARE(w.PageControl->tabBar()->currentIndex(), 0);
        QVERIFY(w.respondentSheet->isVisible());
        // Table 1 is still closed, so the refused click has opened no data for the pages behind
        // the lock.
        QVERIFY(!w.database.Table1.active());
    }

    void keysRefusedBeforeTheSave() {
        Shown f;
        TfMain& w = f.main();
        PageTabBar* bar = w.PageControl->tabBar();
        bar->setFocus();
        // Each key press is one attempt and brings one message: two from the bar itself, then two
        // more from an edit box on the page, where the Ctrl keys change pages as well. Ctrl+PageUp
        // counts although the first page is open.
        QTest::keyClick(bar, Qt::Key_Right);
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.messages().last().text, kLocked);
        w.respondent().edORG_NAME->setFocus();
        QTest::keyClick(w.respondent().edORG_NAME, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(w.respondent().edORG_NAME, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(f.messages().count(), 4);
        QCOMPARE(f.messages().last().text, kLocked);
        QCOMPARE(w.PageControl->activePage(), w.respondentSheet);
        QCOMPARE(bar->currentIndex(), 0);
    }

    void everyPageOpensAfterTheSave() {
        Shown f;
        TfMain& w = f.main();
        f.openReport();
        QCOMPARE(w.PageControl->activePage(), w.table1Sheet);
        // Opening the report has already led to Table 1, so page 1 comes last: each click then
        // makes a real change, and the walk ends where the key checks below need to start.
        for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 1}) {
            clickTab(w, i);
            QCOMPARE(w.PageControl->activePageIndex(), i);
            QCOMPARE(w.PageControl->tabBar()->currentIndex(), i);
            QVERIFY(w.PageControl->page(i)->isVisible());
        }
        QCOMPARE(f.messages().count(), 0);
        // Keys go through the same check and pass it too.
        w.PageControl->tabBar()->setFocus();
        // From page 1 the Right key leads to 2, Ctrl+Tab to 3 and Home back to 0. The bar gets the
        // focus first, as its own keys reach it only then.
        QTest::keyClick(w.PageControl->tabBar(), Qt::Key_Right);
        QCOMPARE(w.PageControl->activePage(), w.table2Sheet);
        QTest::keyClick(w.PageControl->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.PageControl->activePage(), w.table3Sheet);
        QTest::keyClick(w.PageControl->tabBar(), Qt::Key_Home);
        QCOMPARE(w.PageControl->activePage(), w.respondentSheet);
        QCOMPARE(f.messages().count(), 0);
        // Locked again: the same page change is refused.
        w.setPageLock(0);
        clickTab(w, 4);
        QCOMPARE(w.PageControl->activePage(), w.respondentSheet);
        QCOMPARE(f.messages().count(), 1);
    }

    // Each page, when shown, gets the same area of the window, and the
    // window keeps its design size whichever page the user opens.
    void everyPageFitsTheWindowAtItsDesignSize() {
        Shown f;
        TfMain& w = f.main();
        f.openReport();
        const QSize window = w.size();
        QCOMPARE(window, QSize(904, 540));
        clickTab(w, 0);
        // Layout changes may still wait in the event queue after a page change; the sizes are read
        // only after they have been handled.
        QCoreApplication::processEvents();
        // The first page's area is the measure for the others, so no page size is written into the
        // test.
        const QSize area = w.PageControl->page(0)->size();
        for (int i = 1; i < w.PageControl->pageCount(); ++i) {
            clickTab(w, i);
            QCoreApplication::processEvents();
            QCOMPARE(w.PageControl->activePageIndex(), i);
            QCOMPARE(w.size(), window);
            QCOMPARE(w.PageControl->page(i)->size(), area);
        }
        QCOMPARE(f.messages().count(), 0);
    }

    void titleBlockTabOrder() {
        Shown f;
        RespondentPage& r = f.main().respondent();
        // Down the form as it reads, the address group in its place; the
        // boxes that are not enabled yet are passed over.
        const QList<QWidget*> form{r.OrgCombo,
                                   r.cbYear,
                                   r.clearYearButton,
                                   r.edORG_NAME,
                                   r.edSUB_ORG_NAME,
                                   r.regionCombo,
                                   r.districtCombo,
                                   r.settlementCombo,
                                   r.postalCodeEdit,
                                   r.streetAddressEdit,
                                   r.emailEdit,
                                   r.territoryRegionCombo,
                                   r.territoryDistrictCombo,
                                   r.edOKPO,
                                   r.edUNP,
                                   r.saveAndContinueButton};
        QList<QWidget*> road;
        // Tab passes over disabled widgets, so the expected road is reduced to the boxes enabled
        // now and the test need not know which these are.
        for (QWidget* w : form) {
            if (w->isEnabled()) {
                road << w;
            }
        }
        // The road is computed, so a form with nearly everything disabled would pass with a short
        // one; ten boxes are the least that makes the walk worth checking.
        QVERIFY(road.size() >= 10);
        road.first()->setFocus();
        // Focus may arrive only after some events have been handled, so the check waits for it;
        // the keys below go to whatever widget holds the focus.
        QTRY_COMPARE(QApplication::focusWidget(), road.first());
        QList<QWidget*> walked{QApplication::focusWidget()};
        for (int i = 1; i < road.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        QCOMPARE(walked, road);
        // The walk down ended on the last box, so the way back starts one before it: with 12 boxes
        // the first Backtab must reach index 10.
        for (int i = road.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), road.at(i));
        }
    }

    void ctrlPageDownFinishesTheOpenEditAndChangesThePage() {
        Shown f;
        TfMain& w = f.main();
        f.openReport();
        clickTab(w, 4);  // Table 4
        QCOMPARE(w.PageControl->activePage(), w.table4Sheet);
        ReportGrid& grid = *w.table4().Tbl4Grid;
        grid.setFocus();
        // Model row 0, column 2 is COL1 of row 401, the cell that the query below reads back.
        grid.setCurrentIndex(grid.gridModel().index(0, 2));
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editor = QApplication::focusWidget();
        // F2 must have opened an editor and given it the focus; otherwise the keys below would go
        // to the grid itself and the test would prove nothing about an open edit.
        QVERIFY(editor && editor != &grid);
        // Selecting the old content first makes the typed 8 replace it instead of being added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("8"));
        QTest::keyClick(editor, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w.PageControl->activePageIndex(), 5);
        QCOMPARE(w.PageControl->tabBar()->currentIndex(), 5);
        // The value is read from the database and not from the grid: leaving the page must have
        // finished the edit and stored it, though no Enter was pressed.
        QCOMPARE(f.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE TBL=4 AND STR=401 AND "
                                         "CURR_YEAR=2021"))
                     .toDouble(),
                 8.0);
        // The editor belonged to the page just left, so the key goes to whatever has the focus
        // now.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w.PageControl->activePageIndex(), 4);
        QCOMPARE(f.messages().count(), 0);
    }

    void printPageTakesInTheTotalRows() {
        Shown f;
        TfMain& w = f.main();
        WorkDatabase& dm = f.dm();
        f.openReport();
        // On the table pages the grids leave out the total rows 101 and 501; the print page needs
        // them, so entering it has to widen the same datasets.
        QVERIFY(!codes(*w.table1().Tbl1Grid).contains(101));
        QVERIFY(!codes(*w.table5().Tbl5Grid).contains(501));

        clickTab(w, 8);
        QCOMPARE(w.PageControl->activePage(), w.printSheet);
        // Codes run from 101 in steps of three, nine rows with the total; the grid of Table 1
        // shows the eight from 104 on.
        QCOMPARE(codes(dm.Table1), (QList<int>{101, 104, 107, 110, 113, 116, 119, 122, 125}));
        QCOMPARE(codes(dm.Table5), (QList<int>{501, 502, 503, 504, 505, 506, 507, 508, 509}));
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(dm.reportView(t).active());
        }
        QCOMPARE(dm.Table2.recordCount(), 5);
        QCOMPARE(dm.Table4.recordCount(), 2);

        clickTab(w, 1);
        // Going back must narrow the dataset again, and the current row must be the first data
        // row, which the grid counts as 1.
        QCOMPARE(codes(*w.table1().Tbl1Grid), (QList<int>{104, 107, 110, 113, 116, 119, 122, 125}));
        QCOMPARE(w.table1().Tbl1Grid->currentGridRow(), 1);

        // Table 5 is entered straight from the print page, so its own entering step, not that of
        // Table 1, has to take the total row out.
        clickTab(w, 8);
        clickTab(w, 5);
        QCOMPARE(codes(*w.table5().Tbl5Grid), (QList<int>{502, 503, 504, 505, 506, 507, 508, 509}));
        QCOMPARE(f.messages().count(), 0);
    }

    void printPageReadsTheRowsAsTheyStand() {
        Shown f;
        f.openReport();
        // The change goes to the database behind the open dataset, which still shows the old empty
        // value on the next line. Only reading the rows again on entering the print page can bring
        // in the 7.
        f.exec(QStringLiteral("UPDATE mainTable SET COL1=7 WHERE TBL=4 AND STR=401"));
        QVERIFY(f.dm().Table4.value(QStringLiteral("COL1")).isNull());
        clickTab(f.main(), 8);
        // A dataset gives values of its current record, so the record of row 401 has to be found
        // before COL1 is read.
        QVERIFY(f.dm().Table4.locate(QStringLiteral("STR"), 401));
        QCOMPARE(f.dm().Table4.value(QStringLiteral("COL1")).toDouble(), 7.0);
    }

    void databaseErrorOnEnteringAPageIsShownAndTheProgramRunsOn() {
        Shown f;
        TfMain& w = f.main();
        f.openReport();
        // With the table renamed, the next query on it fails, which gives a real database error in
        // the middle of entering a page.
        f.exec(QStringLiteral("ALTER TABLE mainTable RENAME TO mainTableAway"));
        clickTab(w, 8);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Ошибка при работе с базой данных, действие не выполнено.\r\n"
                                "Сообщение базы данных: no such table: mainTable"));
        // The error does not undo the page change: the print page stays open, and the user can go
        // on from there.
        QCOMPARE(w.PageControl->activePage(), w.printSheet);
        f.exec(QStringLiteral("ALTER TABLE mainTableAway RENAME TO mainTable"));
        clickTab(w, 1);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(w.PageControl->activePage(), w.table1Sheet);
        // Once the table is back, entering Table 1 reads its rows as usual: eight, the total row
        // left out, and no further message.
        QCOMPARE(f.dm().Table1.recordCount(), 8);
    }

    void anotherYearPickedAfterTheSaveChangesNothing() {
        Shown f;
        TfMain& w = f.main();
        f.openReport(QStringLiteral("1234567890120001"), QStringLiteral("2021"));
        clickTab(w, 0);
        QComboBox* year = w.respondent().cbYear;
        year->setFocus();
        // End in a closed combo box picks the last year as a user would, so the page's own
        // handlers run, unlike with an index set from code.
        QTest::keyClick(year, Qt::Key_End);
        QCOMPARE(year->currentText(), QStringLiteral("2030"));
        clickTab(w, 1);
        // The report stays on the year it was opened with: the box now shows 2030, but both the
        // context and the records of Table 1 keep 2021.
        QCOMPARE(w.context.year, QStringLiteral("2021"));
        QCOMPARE(f.dm().Table1.value(QStringLiteral("CURR_YEAR")).toInt(), 2021);
        QCOMPARE(f.dm().Table1.recordCount(), 8);
    }

    void pickingAYearEnablesTheClearButton() {
        Shown f;
        RespondentPage& r = f.main().respondent();
        QVERIFY(r.clearYearButton->isEnabled());  // as designed
        // The handler is called directly while no year is selected, which must disable the button
        // that starts out enabled.
        f.main().cbYearChange();
        QVERIFY(!r.clearYearButton->isEnabled());  // nothing selected
        r.cbYear->setCurrentIndex(2);              // from code: no handler
        QVERIFY(!r.clearYearButton->isEnabled());
        // The selection is cleared so that the Down key lands on the first item, 2020; from index
        // 2 it would go on to the fourth.
        r.cbYear->setCurrentIndex(-1);
        r.cbYear->setFocus();
        QTest::keyClick(r.cbYear, Qt::Key_Down);  // the user picks "2020"
        QCOMPARE(r.cbYear->currentText(), QStringLiteral("2020"));
        QVERIFY(r.clearYearButton->isEnabled());
        // Eleven items with 2020 first and 2030 last: one for each year of the range, both ends
        // included.
        QCOMPARE(r.cbYear->count(), 11);
        QCOMPARE(r.cbYear->itemText(10), QStringLiteral("2030"));
    }

    void closingQuestionNoKeepsEverything() {
        Shown f;
        TfMain& w = f.main();
        RespondentPage& r = w.respondent();
        r.edORG_NAME->setText(QStringLiteral("ОАО \"Завод\""));
        r.edOKPO->setText(QStringLiteral("123456"));
        r.cbYear->setCurrentIndex(3);
        // The answer is scripted beforehand because the question is asked inside close(), which
        // returns only after it has been answered.
        f.messages().answerNo();
        // close() returns false when the window refuses the close event; the checks below make
        // sure that the unsaved entries, the page and the picked year have survived the refusal.
        QVERIFY(!w.close());
        QCOMPARE(f.messages().count(), 1);
        const MessageRequest& q = f.messages().last();
        QCOMPARE(q.caption, QStringLiteral("Завершить работу"));
        QCOMPARE(q.text, QStringLiteral("Завершить работу с приложением?"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QVERIFY(w.isVisible());
        QCOMPARE(w.PageControl->activePage(), w.respondentSheet);
        QCOMPARE(r.edORG_NAME->text(), QStringLiteral("ОАО \"Завод\""));
        QCOMPARE(r.edOKPO->text(), QStringLiteral("123456"));
        QCOMPARE(r.cbYear->currentIndex(), 3);

        // The same window is closed a second time, so the earlier No must not have stopped the
        // question from being asked again: the count rises to 2.
        f.messages().answerYes();
        QVERIFY(w.close());
        QCOMPARE(f.messages().count(), 2);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"

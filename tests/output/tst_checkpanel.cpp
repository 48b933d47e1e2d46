// "Проверить отчет" in the running window: F9 and the print page's button
// show the list, Enter on an entry leads to its page and cell, the list
// follows a fix, and without an open report F9 is refused with a message.

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/pagecontrol.h"
#include "app/reportcheckcontrol.h"
#include "app/tfmain.h"
#include "cleanreport.h"
#include "gridinput.h"
#include "mainfixture.h"
#include "output/checkpanel.h"
#include "output/printpage.h"
#include "tables/table1page.h"
#include "tables/table4page.h"
#include "ui/reportgrid.h"

namespace {

// Reads top-level items only, in display order. The headings with counts are top-level items too,
// so they come back in the same flat list as the entries.
QStringList shownLines(const ReportCheckPanel& panel) {
    QStringList out;
    for (int i = 0; i < panel.list()->topLevelItemCount(); ++i) {
        out << panel.list()->topLevelItem(i)->text(0);
    }
    return out;
}

// Gives the first top-level item whose text starts with the prefix, or nullptr. Tests rely on the
// null both to find an entry and to prove that it is gone.
QTreeWidgetItem* itemStarting(const ReportCheckPanel& panel, const QString& start) {
    for (int i = 0; i < panel.list()->topLevelItemCount(); ++i) {
        if (panel.list()->topLevelItem(i)->text(0).startsWith(start)) {
            return panel.list()->topLevelItem(i);
        }
    }
    return nullptr;
}

// A window over the clean report of 2021, with the year before it, spoilt
// by the statements, shown and active.
void openClean(MainFixture& f, const QString& spoil = QString()) {
    // Both years go into the file before the report is opened. As mainTable then holds two years,
    // the spoiling statements for it name CURR_YEAR=2021.
    cleanreport::write(f.dir().workDb(), 2020);
    cleanreport::write(f.dir().workDb(), 2021);
    if (!spoil.isEmpty()) {
        cleanreport::exec(f.dir().workDb(), spoil, 2021);
    }
    f.openReport(cleanreport::kIdent, QStringLiteral("2021"));
    f.main().show();
    // QVERIFY returns without a value, so this helper must stay void. A failure marks the test as
    // failed but leaves only this function.
    QVERIFY(QTest::qWaitForWindowActive(&f.main()));
}

}  // namespace

// Drives the check list through real keys and clicks on the shown window. Each test builds its own
// MainFixture, so no report or panel state passes from one to the next.
class TestCheckPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected texts contain "2.5"; the C locale fixes the decimal point whatever the
    // machine's settings are.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void f9WithoutReportIsRefused() {
        MainFixture f;
        f.main().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.main()));
        QTest::keyClick(&f.main(), Qt::Key_F9);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QVERIFY(
            f.messages().last().text.startsWith(QStringLiteral("Проверить отчет можно после сохранения")));
        QVERIFY(!f.main().reportCheck().panel().isVisible());
    }

    void buttonShowsEntriesErrorsFirst() {
        MainFixture f;
        // The statement causing the warning comes first, yet the error must be listed first. The
        // counts of 1 also show that the clean report adds no entries of its own.
        openClean(f,
                  "UPDATE orgTable SET FIO=''; UPDATE mainTable SET COL2=2.5 WHERE TBL=4 AND STR=401 AND "
                  "CURR_YEAR=2021");
        QTest::mouseClick(f.main().print().btCheckReport, Qt::LeftButton);
        ReportCheckPanel& panel = f.main().reportCheck().panel();
        QVERIFY(panel.isVisible());
        // The list must not block the main window, since the user corrects cells while it stays
        // open.
        QVERIFY(!panel.isModal());
        QCOMPARE(
            shownLines(panel),
            (QStringList{"Ошибки (1)",
                         "Таблица 4, строка 401, графа 2: 2.5 — не целое число. Таблица 4 должна содержать "
                         "только целые числа!",
                         "Предупреждения (1)",
                         "Печать и выгрузка: не указаны фамилия, имя и отчество контактного лица."}));
        QCOMPARE(f.messages().count(), 0);
    }

    void enterGoesToTheCellAndAFixRefreshesTheList() {
        MainFixture f;
        openClean(f, "UPDATE mainTable SET COL2=2.5 WHERE TBL=4 AND STR=401 AND CURR_YEAR=2021");
        QTest::keyClick(&f.main(), Qt::Key_F9);
        ReportCheckPanel& panel = f.main().reportCheck().panel();
        QVERIFY(panel.isVisible());
        QTreeWidgetItem* entry = itemStarting(panel, "Таблица 4, строка 401, графа 2");
        QVERIFY(entry);
        panel.list()->setCurrentItem(entry);
        QTest::keyClick(panel.list(), Qt::Key_Return);
        QCOMPARE(f.main().PageControl->activePage(), f.main().table4Sheet);
        ReportGrid& grid = *f.main().table4().Tbl4Grid;
        // The model counts rows from 0, while typeIntoCell below counts from 1: its row 1 is this
        // same row 401.
        QCOMPARE(grid.currentIndex().row(), 0);  // row 401
        QCOMPARE(grid.gridModel().columns().at(grid.currentIndex().column()).field, QStringLiteral("COL2"));

        // The user types a whole number into that cell: the list follows.
        QVERIFY(QTest::qWaitForWindowActive(&f.main()));
        QVERIFY(gridinput::typeIntoCell(grid, 1, grid.currentIndex().column(), "2"));
        // The lookup is repeated until the entry is gone or the time runs out, so the refresh need
        // not happen within the keystroke.
        QTRY_VERIFY(!itemStarting(panel, "Таблица 4"));
        QCOMPARE(panel.summary()->text(), QStringLiteral("Ошибок и предупреждений не найдено."));
    }

    void doubleClickOnATable1Row() {
        MainFixture f;
        // COL9 is changed, but the entry looked for names graph 6: the cell reported is not the
        // cell changed.
        openClean(f, "UPDATE mainTable SET COL9=1 WHERE TBL=1 AND STR IN (101, 104) AND CURR_YEAR=2021");
        QTest::keyClick(&f.main(), Qt::Key_F9);
        ReportCheckPanel& panel = f.main().reportCheck().panel();
        QTreeWidgetItem* entry = itemStarting(panel, "Таблица 1, строка 104, графа 6");
        QVERIFY2(entry, qPrintable(shownLines(panel).join('\n')));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        f.main().PageControl->userSelect(2);  // the user is elsewhere
        const QRect r = panel.list()->visualItemRect(entry);
        // A Qt item view accepts a double click only on the item last pressed, so a single click
        // goes first. Both go to the viewport, whose coordinates visualItemRect uses.
        QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(panel.list()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(f.main().PageControl->activePage(), f.main().table1Sheet);
        ReportGrid& grid = *f.main().table1().Tbl1Grid;
        QCOMPARE(grid.currentIndex().row(), 0);  // row 104
        QCOMPARE(grid.gridModel().columns().at(grid.currentIndex().column()).field, QStringLiteral("COL6"));
    }
};

QTEST_MAIN(TestCheckPanel)
#include "tst_checkpanel.moc"

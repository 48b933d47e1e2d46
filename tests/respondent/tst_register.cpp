// The respondent selector: listing the register, loading a respondent into
// the title block and the print page on every close of the list.

#include <QDate>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>

#include "output/printpage.h"
#include "titleblockdriver.h"
#include "ui/dateedit.h"

namespace {

// The text is compared exactly, including the three blanks in front.
const QString kNewItem = QStringLiteral("   - Создать новое юрлицо/подразделение -");

// Writes a row straight into orgTable, past the title block and its checks. The selector does not
// show it until relist() has run. A null QVariant and an empty string are different values for the
// subdivision, and the tests use both. Columns not named here are left out of the insert, so such
// a row has no address or OKPO.
void addRow(MainFixture& f, const QString& ident, const QString& name, const QVariant& sub, int year = 2021) {
    f.dm().sharedQuery.exec(
        QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, SUB_ORG_NAME, CURR_YEAR) "
                       "VALUES (:id, :n, :s, :y)"),
        {{":id", ident}, {":n", name}, {":s", sub}, {":y", year}});
}

// Lists the register again, as start-up does.
void relist(MainFixture& f) {
    f.main().PageControl->setActivePage(f.main().respondentSheet);
    // Clearing the filter lets FillOrgCombo see the whole table and not just the rows that an
    // earlier step had narrowed it to.
    f.dm().orgTable.setFilter({});
    f.main().respondent().FillOrgCombo();
    // Sets the selector on the new item in code. The list is not opened or closed by this, so
    // tests that need a respondent loaded go through choose() afterwards.
    f.main().respondent().OrgCombo->setCurrentIndex(0);
}

// A saved subdivision with every field of the title block set through the
// page: address region 0, district 1, settlement 2, territory district 3.
void saveFullRespondent(TitleBlockDriver& d, const QString& year = QStringLiteral("2021")) {
    // The OKPO has its full 12 characters, so the save asks no question. Its ninth digit is 1, the
    // digit of the region at position 0, and it ends in 001, which suits a subdivision.
    d.fillNew(QStringLiteral("ОАО Полный"), QStringLiteral("190000001"), QStringLiteral("123456781001"), 0, 1,
              2, year, QStringLiteral("Цех №2"));
    d.type(d.r.postalCodeEdit, QStringLiteral("224000"));
    d.type(d.r.streetAddressEdit, QStringLiteral("ул. Ленина, 1"));
    d.type(d.r.emailEdit, QStringLiteral("info@example.by"));
    // Comes after fillNew, whose arguments set the address and not this position. The four
    // positions 0, 1, 2 and 3 all differ, so a mix-up of two lists shows when they are loaded
    // again.
    d.choose(d.r.territoryDistrictCombo, 3);
    d.save();
}

}  // namespace

// Follows the path from the selector to the page. FillOrgCombo lists the register and keeps
// identSlots in step with it, a close of the list emits closeUp, and the load then fills the title
// block and the print page and sets context.ident. The selector's index and the loaded respondent
// can therefore differ, and several tests here depend on that difference.
class TestRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyRegisterListsOnlyTheNewItem() {
        MainFixture f;
        TitleBlockDriver d(f);
        QCOMPARE(d.r.OrgCombo->count(), 1);
        QCOMPARE(d.r.OrgCombo->itemText(0), kNewItem);
        QCOMPARE(d.r.OrgCombo->currentIndex(), 0);
        // Ready for a new respondent at start; choosing the item again
        // still empties the block.
        QVERIFY(d.r.saveAndContinueButton->isEnabled());
        // Leaves a draft in the block, so the empty name below proves that closing the list on the
        // same item ran the reset although the index did not change.
        d.type(d.r.edORG_NAME, QStringLiteral("черновик"));
        QVERIFY(d.choose(d.r.OrgCombo, 0));
        QVERIFY(d.r.saveAndContinueButton->isEnabled());
        QCOMPARE(d.r.edORG_NAME->text(), QString());
        QCOMPARE(d.r.savedYearsLabel->text(), QString());
    }

    // A disabled "Сохранить и продолжить" says what enables it; enabled, it
    // says what it does.
    void disabledSaveSaysWhatEnablesIt() {
        MainFixture f;
        TitleBlockDriver d(f);
        QPushButton* save = d.r.saveAndContinueButton;
        const QString doesTip = QStringLiteral("Сохранить данные и перейти к заполнению таблиц отчета");
        QCOMPARE(save->toolTip(), doesTip);
        // No item stands for "nothing chosen", so the index is set in code and the handler called
        // directly in place of a real close of the list.
        d.r.OrgCombo->setCurrentIndex(-1);
        d.r.OrgComboCloseUp();
        QVERIFY(!save->isEnabled());
        // The disabled button keeps its usual description in front and adds a part that names the
        // "Респондент:" box, where the user has to act.
        QVERIFY2(save->toolTip().startsWith(doesTip) &&
                     save->toolTip().contains(QStringLiteral("\"Респондент:\"")),
                 qPrintable(save->toolTip()));
        QVERIFY(d.choose(d.r.OrgCombo, 0));
        QVERIFY(save->isEnabled());
        QCOMPARE(save->toolTip(), doesTip);
    }

    void listsNamesAndSubdivisions() {
        MainFixture f;
        TitleBlockDriver d(f);
        // An empty string here and a null two rows below: both mean a legal entity, and neither
        // may leave a dangling " - " after the name.
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QStringLiteral(""));
        addRow(f, QStringLiteral("2222222220000002"), QStringLiteral("ОАО Бета"),
               QStringLiteral("Филиал №1"));
        addRow(f, QStringLiteral("1111111110000003"), QStringLiteral("ОАО Альфа"), QVariant());
        relist(f);
        QCOMPARE(d.r.OrgCombo->count(), 4);
        QCOMPARE(d.r.OrgCombo->itemText(1), QStringLiteral("ОАО Альфа"));
        QCOMPARE(d.r.OrgCombo->itemText(2), QStringLiteral("ОАО Бета - Филиал №1"));
        QCOMPARE(d.r.OrgCombo->itemText(3), QStringLiteral("ОАО Альфа"));
        // identSlots has one entry for each item of the selector at the same index, with an empty
        // one for the new item at 0. A change to the order or number of items has to be made in
        // both, or a choice loads another respondent.
        QCOMPARE(f.main().identSlots,
                 (QStringList{QString(), QStringLiteral("1111111110000001"),
                              QStringLiteral("2222222220000002"), QStringLiteral("1111111110000003")}));
        // The two of the same name are told apart by their position.
        QVERIFY(d.choose(d.r.OrgCombo, 3));
        // Items 1 and 3 read the same, so a lookup by text would find 0001. Getting 0003 shows
        // that the index decides.
        QCOMPARE(f.main().context.ident, QStringLiteral("1111111110000003"));
    }

    void registerIsNotLimitedToFifty() {
        MainFixture f;
        TitleBlockDriver d(f);
        for (int i = 1; i <= 60; ++i) {
            // The number is padded with zeros to the 16 characters of a key: 60 becomes
            // "0000000000000060".
            addRow(f, QStringLiteral("%1").arg(i, 16, 10, QLatin1Char('0')),
                   QStringLiteral("Респондент %1").arg(i), QVariant());
        }
        relist(f);
        // 60 respondents and the item for a new one.
        QCOMPARE(d.r.OrgCombo->count(), 61);
        QCOMPARE(f.main().identSlots.size(), 61);
        // The last item is chosen as well as counted, so that a limit in the load would show and
        // not just one in the list.
        QVERIFY(d.choose(d.r.OrgCombo, 60));
        QCOMPARE(d.r.edORG_NAME->text(), QStringLiteral("Респондент 60"));
        QCOMPARE(f.main().context.ident, QStringLiteral("%1").arg(60, 16, 10, QLatin1Char('0')));
    }

    void loadsEveryFieldAsSaved() {
        MainFixture f;
        TitleBlockDriver d(f);
        // Saves under 2022 and not the default 2021, so the year found later must come from the
        // row.
        saveFullRespondent(d, QStringLiteral("2022"));
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 1);
        const QString ident = f.main().context.ident;
        // The captions are kept as chosen, to be compared after the load along with the positions.
        // A position alone would still match if a list had been filled with the items of another
        // region.
        const QStringList l = {d.r.regionCombo->currentText(), d.r.districtCombo->currentText(),
                               d.r.settlementCombo->currentText(), d.r.territoryRegionCombo->currentText(),
                               d.r.territoryDistrictCombo->currentText()};
        // These columns belong to the print page, which saveFullRespondent does not fill in, so
        // they are written directly. The date is stored as text with a time part.
        f.exec(QStringLiteral(
            "UPDATE orgTable SET REPORT_DATE='2023-01-20T00:00:00', MAJOR='Генеральный директор', "
            "MAJOR_FIO='Иванов И.И.', FIO='Петров П.П.', EMAIL_PHONE='8 017 000-00-00'"));

        d.toTitlePage();
        // Emptying the block first is essential: the fields still hold what was typed, and without
        // this step a load that did nothing would pass.
        QVERIFY(d.choose(d.r.OrgCombo, 0));
        QCOMPARE(d.r.edSUB_ORG_NAME->text(), QString());
        // For a new respondent the year is left unselected, so 2022 below cannot be a leftover.
        QCOMPARE(d.r.cbYear->currentIndex(), -1);
        QVERIFY(d.choose(d.r.OrgCombo, 1));

        QCOMPARE(d.r.cbYear->currentText(), QStringLiteral("2022"));
        QCOMPARE(d.r.edORG_NAME->text(), QStringLiteral("ОАО Полный"));
        QCOMPARE(d.r.edSUB_ORG_NAME->text(), QStringLiteral("Цех №2"));
        QCOMPARE(d.r.postalCodeEdit->text(), QStringLiteral("224000"));
        QCOMPARE(d.r.streetAddressEdit->text(), QStringLiteral("ул. Ленина, 1"));
        QCOMPARE(d.r.emailEdit->text(), QStringLiteral("info@example.by"));
        QCOMPARE(d.r.edOKPO->text(), QStringLiteral("123456781001"));
        QCOMPARE(d.r.edUNP->text(), QStringLiteral("190000001"));
        QCOMPARE(d.r.lbOKPOlen->text(), QStringLiteral("12"));
        QCOMPARE(d.r.lbUNPlen->text(), QStringLiteral("9"));
        QCOMPARE(d.r.regionCombo->currentIndex(), 0);
        QCOMPARE(d.r.districtCombo->currentIndex(), 1);
        QCOMPARE(d.r.settlementCombo->currentIndex(), 2);
        QCOMPARE(d.r.territoryDistrictCombo->currentIndex(), 3);
        QCOMPARE((QStringList{d.r.regionCombo->currentText(), d.r.districtCombo->currentText(),
                              d.r.settlementCombo->currentText(), d.r.territoryRegionCombo->currentText(),
                              d.r.territoryDistrictCombo->currentText()}),
                 l);
        // Region position 0 carries digit 1. The load has to update the digit too, since the OKPO
        // check compares the ninth character with it.
        QCOMPARE(d.r.regionDigit(), 1);
        PrintPage& p = f.main().print();
        QCOMPARE(p.deReportDate->date(), QDate(2023, 1, 20));
        QCOMPARE(p.signatoryPositionCombo->currentText(), QStringLiteral("Генеральный директор"));
        QCOMPARE(p.signatoryNameEdit->text(), QStringLiteral("Иванов И.И."));
        QCOMPARE(p.contactPersonEdit->text(), QStringLiteral("Петров П.П."));
        QCOMPARE(p.contactDetailsEdit->text(), QStringLiteral("8 017 000-00-00"));
        QCOMPARE(f.main().context.ident, ident);
        QVERIFY(d.r.saveAndContinueButton->isEnabled());
        // Loading a respondent does not open the tables by itself. The lock stays at 0 until a
        // save, though a report for this respondent is already stored.
        QCOMPARE(f.main().pageLock(), 0);
        QCOMPARE(d.r.savedYearsLabel->text(), QStringLiteral("Сохраненные данные: 2022"));
    }

    void reportDate_data() {
        // The stored column is a QVariant so that a row can hold null, which is shown as today. An
        // invalid QDate as the expected value means that the box is empty.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("null: today") << QVariant() << QDate::currentDate();
        QTest::newRow("date") << QVariant(QStringLiteral("2022-03-05T00:00:00")) << QDate(2022, 3, 5);
        QTest::newRow("date with time")
            << QVariant(QStringLiteral("2021-12-31T15:45:10")) << QDate(2021, 12, 31);
        // 30 December 1899 is day zero of the serial date format. It is treated as "no date" and
        // not shown as a day in 1899.
        QTest::newRow("zero date: empty") << QVariant(QStringLiteral("1899-12-30T00:00:00")) << QDate();
    }
    void reportDate() {
        QFETCH(QVariant, stored);
        QFETCH(QDate, shown);
        MainFixture f;
        TitleBlockDriver d(f);
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QVariant());
        // The update has no condition, which is enough because the table holds one row.
        f.dm().sharedQuery.exec(QStringLiteral("UPDATE orgTable SET REPORT_DATE=:d"), {{":d", stored}});
        relist(f);
        // A date that no row expects. If the load skipped the box for null or the zero date, this
        // one would remain and the comparison would fail.
        f.main().print().deReportDate->setDate(QDate(2000, 1, 1));
        QVERIFY(d.choose(d.r.OrgCombo, 1));
        QCOMPARE(f.main().print().deReportDate->date(), shown);
        // The empty state is asked for separately, so the box must show its empty mask exactly
        // when there is no valid date.
        QCOMPARE(f.main().print().deReportDate->isEmptyMask(), !shown.isValid());
    }

    void closingTheListUnchangedReloadsAndLocks() {
        MainFixture f;
        TitleBlockDriver d(f);
        saveFullRespondent(d);
        // The save has opened the tables. This is the state that the close of the list further
        // down has to take back.
        QCOMPARE(f.main().pageLock(), 1);
        d.toTitlePage();
        // An edit that is not saved, to tell a reload from a list that closed without effect.
        d.retype(d.r.edORG_NAME, QStringLiteral("не сохранено"));
        // Closes the list without choosing. The same item counts as a fresh choice: the stored
        // name returns, the draft is lost and the lock falls to 0.
        d.openAndClose(d.r.OrgCombo);
        QCOMPARE(d.r.OrgCombo->currentIndex(), 1);
        QCOMPARE(d.r.edORG_NAME->text(), QStringLiteral("ОАО Полный"));
        QCOMPARE(f.main().pageLock(), 0);
        QVERIFY(d.r.saveAndContinueButton->isEnabled());
        f.messages().clear();
        // The lock at 0 is checked by its effect too: going to a table page is refused, with one
        // message. Messages are cleared just before, so older ones do not count.
        QVERIFY(!f.main().PageControl->userSelect(1));
        QCOMPARE(f.messages().count(), 1);
    }

    // Branches of one long name differ only at the end: the open list shows
    // every item in full, so that the user can tell them apart.
    void openListShowsLongItemsInFull() {
        MainFixture f;
        TitleBlockDriver d(f);
        const QString name = QStringLiteral("ОАО «Витебский комбинат строительных материалов и конструкций»");
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QVariant());
        addRow(f, QStringLiteral("2222222220000002"), name, QStringLiteral("Филиал № 1 «Оршанский завод»"));
        addRow(f, QStringLiteral("2222222220000003"), name, QStringLiteral("Филиал № 2 «Полоцкий завод»"));
        relist(f);
        d.r.OrgCombo->showPopup();
        TitleBlockDriver::settle();
        QAbstractItemView* view = d.r.OrgCombo->view();
        QVERIFY(view->isVisible());
        const QFontMetrics fm(view->font());
        // The room that an item view leaves beside the text, on both sides: the focus margin of
        // the style plus one pixel, twice. With a margin of 2 that makes 6 pixels, and a cell must
        // be wider than its text by that much.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int row = 0; row < d.r.OrgCombo->count(); ++row) {
            const QString text = d.r.OrgCombo->itemText(row);
            // The cell is measured in the open list, after settle() has let the layout finish.
            // Measured in a closed list, the width would say nothing about what the user sees.
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            QVERIFY2(fm.horizontalAdvance(text) <= cell.width() - margins, qPrintable(text));
        }
        // Widened, the list stays on the screen.
        QWidget* list = view->window();
        // view->window() is the popup itself, a top-level window, so its geometry is in screen
        // coordinates and can be compared with the free area of the screen.
        QVERIFY(list->screen()->availableGeometry().contains(list->geometry()));
        d.r.OrgCombo->hidePopup();
        TitleBlockDriver::settle();
    }

    // One close-up per close of the list, however it closes; none for a
    // keyboard change while the list is closed.
    void closeUpOncePerClose() {
        MainFixture f;
        TitleBlockDriver d(f);
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QVariant());
        addRow(f, QStringLiteral("2222222220000002"), QStringLiteral("ОАО Бета"), QVariant());
        relist(f);
        // The spy is created after relist(), so the counts below start from zero and grow by one
        // for each close.
        QSignalSpy spy(d.r.OrgCombo, &CloseUpComboBox::closeUp);
        QVERIFY(d.choose(d.r.OrgCombo, 2));
        QCOMPARE(spy.count(), 1);
        d.openAndClose(d.r.OrgCombo);
        QCOMPARE(spy.count(), 2);
        d.r.OrgCombo->showPopup();
        // Hides the popup window without calling hidePopup(). A signal tied to hidePopup() alone
        // would be missed here.
        d.r.OrgCombo->view()->window()->hide();  // closed by the system
        TitleBlockDriver::settle();
        QCOMPARE(spy.count(), 3);
        // The list is already gone, so this call must not report a second close. Otherwise the
        // respondent would be loaded twice and edits made in between would be lost.
        d.r.OrgCombo->hidePopup();  // already closed
        TitleBlockDriver::settle();
        QCOMPARE(spy.count(), 3);
        d.r.OrgCombo->setFocus();
        // The selector is on item 2 with its list closed, so the key moves it to 1. The index
        // changes without a close-up.
        QTest::keyClick(d.r.OrgCombo, Qt::Key_Up);
        TitleBlockDriver::settle();
        QCOMPARE(d.r.OrgCombo->currentIndex(), 1);
        QCOMPARE(spy.count(), 3);
    }

    // Typing into the selector narrows its list to the items whose name or
    // OKPO holds the typed text; Down and Enter choose in the narrowed list,
    // and the chosen respondent is loaded as from the whole one. Escape
    // clears the search (the list stays open), a second Escape closes the
    // list on the item of before.
    void typingNarrowsTheList_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        // "shown" lists the rows left in the open list, and "chosen" is the index in the whole
        // list. For "бета" the match is row 0 of the narrowed list but item 2 of the selector.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("downs");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("chosen");
        const QString alfa = QStringLiteral("ОАО Альфа");
        const QString beta = QStringLiteral("ОАО Бета - Филиал №1");
        const QStringList whole{kNewItem, alfa, beta, alfa};
        QTest::newRow("part of a name, letter case aside")
            << "бета" << 0 << QStringList{beta} << true << 0 << false << 2;
        QTest::newRow("part of an OKPO") << "22222" << 0 << QStringList{beta} << true << 0 << false << 2;
        // Both legal entities share the digits. The first match is current after typing, so one
        // Down reaches the second, which is item 3 of the whole list.
        QTest::newRow("two matches, the second chosen")
            << "111111111" << 0 << QStringList{alfa, alfa} << true << 1 << false << 3;
        QTest::newRow("a typo taken back")
            << "альфаю" << 1 << QStringList{alfa, alfa} << true << 0 << false << 1;
        // No item holds "альфаю", so the list stays at the matches of "альфа" and searchFound()
        // turns false. Enter still takes the first of them.
        QTest::newRow("a typo shown as not found")
            << "альфаю" << 0 << QStringList{alfa, alfa} << false << 0 << false << 1;
        // Not even the first letter occurs in an item, so there was no earlier match to keep and
        // the whole list stays.
        QTest::newRow("nothing found, given up") << "гамма" << 0 << whole << false << 0 << true << 0;
        QTest::newRow("a search given up") << "бета" << 0 << QStringList{beta} << true << 0 << true << 0;
    }
    void typingNarrowsTheList() {
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(QStringList, shown);
        QFETCH(bool, found);
        QFETCH(int, downs);
        QFETCH(bool, escape);
        QFETCH(int, chosen);
        MainFixture f;
        TitleBlockDriver d(f);
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QVariant());
        addRow(f, QStringLiteral("2222222220000002"), QStringLiteral("ОАО Бета"),
               QStringLiteral("Филиал №1"));
        addRow(f, QStringLiteral("1111111110000003"), QStringLiteral("ОАО Альфа"), QVariant());
        relist(f);
        CloseUpComboBox* combo = d.r.OrgCombo;
        QSignalSpy closeUps(combo, &CloseUpComboBox::closeUp);
        combo->setFocus();
        // The first letter opens the list; the others go to the open list.
        QTest::sendKeyEvent(QTest::Click, combo, Qt::Key_unknown, typed.left(1), Qt::NoModifier);
        // A check before the loop: the remaining characters are sent to the list's view, which
        // receives them as the user's typing just while it is open.
        QVERIFY(combo->popupOpen());
        QAbstractItemView* list = combo->view();
        for (QChar c : typed.mid(1)) {
            // The letter travels as the text of the event. Key_unknown is used because the
            // Cyrillic letters are tested as text and not by a key code.
            QTest::sendKeyEvent(QTest::Click, list, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        for (int i = 0; i < backspaces; ++i) {
            QTest::keyClick(list, Qt::Key_Backspace);
        }
        QVERIFY(combo->popupOpen());
        QCOMPARE(combo->searchText(), typed.chopped(backspaces));
        QCOMPARE(combo->searchFound(), found);
        QStringList texts;
        // Reads the rows from the view's model and not from the combo, since this is what the user
        // sees while the list is narrowed.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            texts << list->model()->index(row, 0).data().toString();
        }
        QCOMPARE(texts, shown);
        // Typing and narrowing must not load anything. The close-up comes with the close of the
        // list alone.
        QCOMPARE(closeUps.count(), 0);
        if (escape) {
            QTest::keyClick(list, Qt::Key_Escape);
            QVERIFY(combo->popupOpen());
            QCOMPARE(combo->searchText(), QString());
            // The first Escape brings back all four items, the new one included, and leaves the
            // list open. The second one closes it.
            QCOMPARE(list->model()->rowCount(), 4);
            QTest::keyClick(list, Qt::Key_Escape);
        } else {
            for (int i = 0; i < downs; ++i) {
                QTest::keyClick(list, Qt::Key_Down);
            }
            QTest::keyClick(list, Qt::Key_Return);
        }
        TitleBlockDriver::settle();
        QVERIFY(!combo->popupOpen());
        // One close-up for Enter and for the second Escape alike, so giving up a search also
        // reloads the item that was selected before.
        QCOMPARE(closeUps.count(), 1);
        // The narrowing ends with the list: all items are back, and the index again fits
        // identSlots.
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->currentIndex(), chosen);
        // For item 0 both sides are empty. That holds here because no respondent was loaded
        // earlier in this test; choosing the new item does not itself empty context.ident.
        QCOMPARE(f.main().context.ident, f.main().identSlots.value(chosen));
        // The name box gets the bare name, without the " - Филиал №1" that the selector adds for
        // item 2.
        const QString name = chosen == 0   ? QString()
                             : chosen == 2 ? QStringLiteral("ОАО Бета")
                                           : QStringLiteral("ОАО Альфа");
        QCOMPARE(d.r.edORG_NAME->text(), name);
    }

    void keyboardChangeWhileClosedRunsNothing() {
        MainFixture f;
        TitleBlockDriver d(f);
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QVariant());
        addRow(f, QStringLiteral("2222222220000002"), QStringLiteral("ОАО Бета"), QVariant());
        relist(f);
        // A respondent is loaded first, so there is a block that the key press could wrongly
        // replace.
        QVERIFY(d.choose(d.r.OrgCombo, 1));
        QCOMPARE(d.r.edORG_NAME->text(), QStringLiteral("ОАО Альфа"));
        d.r.OrgCombo->setFocus();
        QTest::keyClick(d.r.OrgCombo, Qt::Key_Down);
        TitleBlockDriver::settle();
        QCOMPARE(d.r.OrgCombo->currentIndex(), 2);
        QCOMPARE(d.r.edORG_NAME->text(), QStringLiteral("ОАО Альфа"));
        // The selector now shows the second respondent while the block and context.ident still
        // belong to the first. Code that writes must not take the index as proof of whose data is
        // on the page.
        QCOMPARE(f.main().context.ident, QStringLiteral("1111111110000001"));
    }

    // Saving after such a change would write the block shown (a new
    // respondent typed after the first item) into the other respondent's
    // row: it is refused and nothing is written.
    void saveAfterKeyboardChangeIsRefused() {
        MainFixture f;
        TitleBlockDriver d(f);
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QVariant());
        relist(f);
        // The block is filled as for a new respondent while the selector is on item 0. The OKPO
        // has 12 characters, so no question about a completion can be mistaken for the refusal.
        d.fillNew(QStringLiteral("ОАО Новое"), QStringLiteral("123456789"), QStringLiteral("123456780000"));
        d.r.OrgCombo->setFocus();
        QTest::keyClick(d.r.OrgCombo, Qt::Key_Down);
        TitleBlockDriver::settle();
        QCOMPARE(d.r.OrgCombo->currentIndex(), 1);
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        // The stored name is checked as well as the number of rows: an overwritten row would leave
        // the count at 1 and go unnoticed.
        QCOMPARE(f.scalar(QStringLiteral("SELECT ORG_NAME FROM orgTable")).toString(),
                 QStringLiteral("ОАО Альфа"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM orgTable")).toInt(), 1);
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), 0);
        // The refusal also leaves the tables closed, so no report can be filled in under the wrong
        // respondent.
        QCOMPARE(f.main().pageLock(), 0);
    }

    void savedYearsInAscendingOrder() {
        MainFixture f;
        TitleBlockDriver d(f);
        // The years are stored in falling order on purpose, so that the order of insertion gives
        // "2021, 2020" and fails. The 2023 of the other respondent must not show up in the label.
        f.openReport(QStringLiteral("1234567890120001"), QStringLiteral("2021"));
        f.openReport(QStringLiteral("1234567890120001"), QStringLiteral("2020"));
        f.openReport(QStringLiteral("5555555550000002"), QStringLiteral("2023"));
        relist(f);
        QVERIFY(d.choose(d.r.OrgCombo, 1));
        QCOMPARE(d.r.savedYearsLabel->text(), QStringLiteral("Сохраненные данные: 2020, 2021"));
        QVERIFY(d.choose(d.r.OrgCombo, 0));
        // The new item has no saved years, so the label must be emptied and not keep those of the
        // previous choice.
        QCOMPARE(d.r.savedYearsLabel->text(), QString());
    }

    void yearComesFromTheRespondentsRow() {
        MainFixture f;
        TitleBlockDriver d(f);
        // The two rows differ in CURR_YEAR and no report is saved, so the year can come from
        // nowhere but the row. Loading both in turn shows that the second load replaces the year
        // of the first.
        addRow(f, QStringLiteral("1111111110000001"), QStringLiteral("ОАО Альфа"), QVariant(), 2020);
        addRow(f, QStringLiteral("2222222220000002"), QStringLiteral("ОАО Бета"), QVariant(), 2022);
        relist(f);
        QVERIFY(d.choose(d.r.OrgCombo, 1));
        QCOMPARE(d.r.cbYear->currentText(), QStringLiteral("2020"));
        QVERIFY(d.choose(d.r.OrgCombo, 2));
        QCOMPARE(d.r.cbYear->currentText(), QStringLiteral("2022"));
    }

    void newItemAfterARespondentKeepsItsDistrictLists() {
        MainFixture f;
        TitleBlockDriver d(f);
        saveFullRespondent(d);
        const QString ident = f.main().context.ident;
        d.toTitlePage();
        QVERIFY(d.choose(d.r.OrgCombo, 1));
        // Counted while the respondent is loaded, to be compared after the reset.
        const int districts = d.r.districtCombo->count();
        const int settlements = d.r.settlementCombo->count();
        QVERIFY(d.choose(d.r.OrgCombo, 0));
        QCOMPARE(d.r.regionCombo->currentIndex(), -1);
        QCOMPARE(d.r.territoryRegionCombo->currentIndex(), -1);
        // The reset takes away the selection of the regions but does not empty the lists that
        // depend on them. Clearing them as well would change what this test fixes.
        QCOMPARE(d.r.districtCombo->count(), districts);
        QCOMPARE(d.r.settlementCombo->count(), settlements);
        QCOMPARE(d.r.edOKPO->text(), QString());
        QCOMPARE(d.r.edUNP->text(), QString());
        QCOMPARE(d.r.lbOKPOlen->text(), QStringLiteral("0"));
        QCOMPARE(d.r.lbUNPlen->text(), QStringLiteral("0"));
        // Choosing the new item leaves context.ident on the respondent loaded before, so a filled
        // ident does not mean that this respondent is the one selected.
        QCOMPARE(f.main().context.ident, ident);
    }

    void vanishedCaptionsLoadUnselectedAndTheSaveRefuses() {
        MainFixture f;
        TitleBlockDriver d(f);
        saveFullRespondent(d);
        // Puts a district caption into the row that the classifier does not have. The address is
        // stored as text, so the load has to look the caption up and can fail to find it.
        f.exec(QStringLiteral("UPDATE orgTable SET L2_TXT='Исчезнувший район'"));
        d.toTitlePage();
        QVERIFY(d.choose(d.r.OrgCombo, 1));
        // The region is still found, so the load goes as far as the captions allow. The district
        // stays unselected, and the settlements, which depend on it, are empty and disabled.
        QCOMPARE(d.r.regionCombo->currentIndex(), 0);
        QCOMPARE(d.r.districtCombo->currentIndex(), -1);
        QCOMPARE(d.r.settlementCombo->count(), 0);
        QVERIFY(!d.r.settlementCombo->isEnabled());
        f.messages().clear();
        // An address with a gap stops the save with a message. The unknown caption stays in the
        // row and is not replaced by an empty one.
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().text, QStringLiteral("Почтовый адрес не полный!"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT L2_TXT FROM orgTable")).toString(),
                 QStringLiteral("Исчезнувший район"));
        // Choosing again lets the save through.
        QVERIFY(d.choose(d.r.districtCombo, 1));
        // The order matters: the settlement list is filled by the choice of a district, so the
        // district has to be chosen before it.
        QVERIFY(d.choose(d.r.settlementCombo, 2));
        QVERIFY(d.choose(d.r.territoryDistrictCombo, 3));
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 0);
        // The lock at 1 shows that the save went all the way through, and the next check that the
        // unknown caption was replaced by the one now chosen.
        QCOMPARE(f.main().pageLock(), 1);
        QCOMPARE(f.scalar(QStringLiteral("SELECT L2_TXT FROM orgTable")).toString(),
                 d.r.districtCombo->currentText());
    }
};

QTEST_MAIN(TestRegister)
#include "tst_register.moc"

/*
 * Drives the table 7 page through the whole main window and checks both what the widgets show and
 * what SQL reads back from mainTable. Every test body builds its own MainFixture and opens the
 * report, and nearly all then enter the sheet before touching the page. Picking a group puts the
 * row editor in add mode (button tag 0) or save mode (tag 1), and the rest of a test follows from
 * that state. The helpers fill the editor, click its button and read the stored row as one string,
 * so a check covers the four values together.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tables/table7page.h"
#include "tables/tagbutton.h"
#include "tables/varpage.h"
#include "ui/columnheading.h"
#include "ui/dbedit.h"
#include "vartables.h"

namespace {

// One entry for the row editor, held as the text to be typed, so that a test can give forms such
// as "2,5" or ".5" and check the number stored for them.
struct Row7 {
    QString code, money;
    // One below the number stored: index 0 is stored as 1.0 and index 2 as 3.0.
    int mark;  // item index, -1 none
    // An empty string leaves the box empty, which is stored as NULL.
    QString planned, actual;
};

// Puts an entry into the editor without pressing the button. The group comes first because closing
// its list loads or empties the other boxes and would overwrite anything entered earlier.
void fill(Table7Page& p, const Row7& r) {
    vt::pickKey(p.measureGroupCombo, r.code);
    for (auto [box, text] : {std::pair{p.moneyEdit, r.money}, std::pair{p.plannedReductionEdit, r.planned},
                             std::pair{p.actualReductionEdit, r.actual}}) {
        // Picking a group that has a row loads its values, so the box is emptied before the new
        // text is typed.
        box->clear();
        vt::type(box, text);
    }
    // Set even when it is -1, which removes an assessment loaded by the pick.
    p.assessmentCombo->setCurrentIndex(r.mark);
}

// Fills the editor and clicks its button. A group that already has a row would be saved over, not
// added.
void add(Table7Page& p, const Row7& r) {
    fill(p, r);
    // A failed QVERIFY returns from this helper only. The calling test is marked as failed but
    // runs on, so later failures in it may just follow from this one.
    QVERIFY(p.AddSaveTbl7Line->isEnabled());
    p.AddSaveTbl7Line->click();
}

// Reads one stored row as text, for example "300.0|1.0|2.5|NULL". quote() turns NULL into the word
// NULL; without it a single empty column would make the whole concatenation NULL. No matching row
// gives an empty string, which the tests use to show that a row is absent. The year and respondent
// are those of the report the tests open.
QString row(MainFixture& f, const QString& code) {
    return f
        .scalar(QStringLiteral(
                    "SELECT quote(COL1) || '|' || quote(COL2) || '|' || quote(COL3) || '|' || quote(COL4) "
                    "FROM mainTable WHERE TBL=7 AND CURR_YEAR=2021 AND ORG_IDENTIF='1234567890120001' AND "
                    "STR_B='%1'")
                    .arg(code))
        .toString();
}

// Lists the codes in the order the view delivers them, so a comparison checks the sorting as well
// as the content.
QStringList viewCodes(const GridRows& t7) {
    QStringList out;
    for (int r = 0; r < t7.recordCount(); ++r) {
        out << t7.rowValue(r, QStringLiteral("STR_B")).toString();
    }
    return out;
}

// The main window active again after a drop-down list has closed, so that
// keys reach its focus and its shortcuts.
bool activate(MainFixture& f) {
    // Lets the pending close of the list take effect before the window asks to be active.
    QApplication::processEvents();
    f.main().activateWindow();
    // Being active is not enough: a popup still open would take the keys. Both waits give up after
    // their timeout and return false, so callers wrap this in QVERIFY.
    return QTest::qWaitForWindowActive(&f.main()) && QTest::qWaitFor([] {
               return QApplication::activeWindow() != nullptr && QApplication::activePopupWidget() == nullptr;
           });
}

}  // namespace

// The private slots are the tests. Qt Test runs a slot ending in _data first and then its namesake
// once per row, with init and cleanup around each run. The class is declared in a .cpp file, so
// its moc output has to be included at the end.
class TestTable7 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the decimal point as the mark, so that typed and shown numbers do not depend on the
    // machine's settings. Tests that need a comma put a second scope on top.
    void init() { m_locale = std::make_unique<vt::LocaleScope>(vt::pointLocale()); }
    // A scope made inside a test is a local and is already gone here, so the scopes end in the
    // reverse order of their making.
    void cleanup() { m_locale.reset(); }

    // Checks the page before anything is chosen, then the shape of the grid's model.
    void startsInAddModeWithTheNotes() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        QCOMPARE(p.AddSaveTbl7Line->text(), QStringLiteral("Добавить"));
        QVERIFY(!p.AddSaveTbl7Line->isEnabled());
        QCOMPARE(p.assessmentCombo->currentIndex(), -1);
        QCOMPARE(p.assessmentCombo->count(), 3);
        QVERIFY(!p.assessmentCombo->isEditable());
        QVERIFY(p.listedLabel->isHidden());
        QVERIFY(p.footnoteLabel->isVisible());
        QVERIFY(p.measureGroupCodeEdit->text().isEmpty());
        // The delete button carries the number of its table as its tag.
        QCOMPARE(p.deleteRowButton->tag(), 7);
        // Value columns editable in place, name and code not.
        const QAbstractItemModel* m = p.Tbl7Grid->model();
        QCOMPARE(m->columnCount(), 6);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("701"));
        // The flags are asked for model row 0, so the grid needs a row first.
        add(p, {QStringLiteral("702"), QStringLiteral("10"), 0, QString(), QString()});
        for (int c = 0; c < 6; ++c) {
            // The & yields a QFlags value, while QCOMPARE needs both sides of one type, hence the
            // bool. Columns 0 and 1 are name and code, and 2 to 5 the values.
            QCOMPARE(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), c >= 2);
        }
    }

    // The button needs both money and an assessment. Each is tried without the other, first for a
    // group without a row and then for a stored row that lacks COL2.
    void emptyAssessmentLeavesTheButtonDisabled() {
        MainFixture f;
        f.openReport();
        // Written by SQL because the editor does not let a row without an assessment through.
        f.exec(
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, COL1) VALUES "
                           "(2021, '1234567890120001', 7, '703', 'x', 500)"));
        // The insert went past the view, which has to read again before the page can find group
        // 703.
        vt::rows(f, 7).refresh();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        vt::pickKey(p.measureGroupCombo, QStringLiteral("702"));  // no row
        QCOMPARE(p.AddSaveTbl7Line->tag(), 0);
        QVERIFY(!p.AddSaveTbl7Line->isEnabled());
        vt::type(p.moneyEdit, QStringLiteral("100"));
        QVERIFY(!p.AddSaveTbl7Line->isEnabled());
        p.assessmentCombo->setCurrentIndex(1);
        QVERIFY(p.AddSaveTbl7Line->isEnabled());
        // The assessment is still chosen here, so the empty money box alone disables the button.
        p.moneyEdit->clear();
        QVERIFY(!p.AddSaveTbl7Line->isEnabled());

        // A row without a stored assessment: its money shows, no assessment, disabled.
        vt::pickKey(p.measureGroupCombo, QStringLiteral("703"));
        QCOMPARE(p.AddSaveTbl7Line->text(), QStringLiteral("Сохранить"));
        QCOMPARE(p.moneyEdit->text(), QStringLiteral("500"));
        QCOMPARE(p.assessmentCombo->currentIndex(), -1);
        QVERIFY(!p.AddSaveTbl7Line->isEnabled());
        QVERIFY(p.listedLabel->isVisible());
    }

    void rowEditorTabOrder() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        // Tab passes over disabled widgets. A complete stored row keeps the save button enabled,
        // so that it has its place in the order.
        add(p, {QStringLiteral("706"), QStringLiteral("300"), 0, QString(), QString()});
        // QApplication::focusWidget() is null while no window of the program is active.
        QVERIFY(activate(f));
        // Grid (Tab leaves it: arrows move in it), then the boxes left to
        // right under their columns, then the buttons; the clear button and
        // the code shown are passed over; then on to the page tabs.
        const QList<QWidget*> road{p.Tbl7Grid,        p.measureGroupCombo,    p.moneyEdit,
                                   p.assessmentCombo, p.plannedReductionEdit, p.actualReductionEdit,
                                   p.AddSaveTbl7Line, p.deleteRowButton,      f.main().PageControl->tabBar()};
        road.first()->setFocus();
        // The focus may arrive a little after setFocus(), so this retries for a while instead of
        // comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), road.first());
        for (int i = 1; i < road.size(); ++i) {
            // The key goes to whichever widget has the focus now, so a wrong step shows at its own
            // index in the list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), road.at(i));
        }
    }

    // Takes one row through its life by keyboard: added, saved with new money, deleted. The last
    // part shows that the shortcuts belong to the visible page.
    void rowEditorKeys() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        // QIcon has no comparison, so the icons are compared as rendered 16-pixel images.
        QCOMPARE(p.AddSaveTbl7Line->icon().pixmap(16).toImage(), varpage::addIcon().pixmap(16).toImage());
        QVERIFY(p.AddSaveTbl7Line->toolTip().contains(QStringLiteral("Ctrl+Enter")));
        QVERIFY(p.deleteRowButton->toolTip().contains(QStringLiteral("Ctrl+Delete")));
        // Ctrl+Enter adds the row.
        fill(p, {QStringLiteral("706"), QStringLiteral("300"), 0, QString(), QString()});
        QVERIFY(activate(f));
        QVERIFY(p.AddSaveTbl7Line->isEnabled());
        p.moneyEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), p.moneyEdit);
        QTest::keyClick(p.moneyEdit, Qt::Key_Return, Qt::ControlModifier);
        // The assessment was index 0 and is stored as 1.0; the two empty reduction boxes are
        // stored as NULL.
        QCOMPARE(row(f, QStringLiteral("706")), QStringLiteral("300.0|1.0|NULL|NULL"));
        // Save mode: the save icon; Ctrl+S saves.
        QCOMPARE(p.AddSaveTbl7Line->text(), QStringLiteral("Сохранить"));
        QCOMPARE(p.AddSaveTbl7Line->icon().pixmap(16).toImage(), varpage::saveIcon().pixmap(16).toImage());
        // If both icons rendered alike, the two icon checks above would prove nothing.
        QVERIFY(p.AddSaveTbl7Line->icon().pixmap(16).toImage() != varpage::addIcon().pixmap(16).toImage());
        QVERIFY(p.AddSaveTbl7Line->toolTip().contains(QStringLiteral("Ctrl+S")));
        p.moneyEdit->setText(QStringLiteral("400"));
        QTest::keyClick(p.moneyEdit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(row(f, QStringLiteral("706")), QStringLiteral("400.0|1.0|NULL|NULL"));
        // Ctrl+Delete in the grid deletes the row after the question.
        p.Tbl7Grid->setFocus();
        // The answer is set beforehand because the question comes up and is answered inside the
        // key click below.
        f.messages().answerYes();
        QTest::keyClick(p.Tbl7Grid, Qt::Key_Delete, Qt::ControlModifier);
        // The question itself counts as a message.
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(row(f, QStringLiteral("706")), QString());
        // The keys of a page that is not shown do nothing.
        vt::enterPage(f, f.main().table6Sheet);
        // Completes the editor of the hidden page, so that an empty box cannot be the reason why
        // no row is added.
        fill(p, {QStringLiteral("706"), QStringLiteral("300"), 0, QString(), QString()});
        // With table 6 shown there may be no focus widget; the key then goes to the main window,
        // where a shortcut could still catch it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f.main(), Qt::Key_Return,
                        Qt::ControlModifier);
        QCOMPARE(row(f, QStringLiteral("706")), QString());
    }

    // Enter in a value box, or on the closed assessment list, does what a
    // click on the add/save button does, and nothing while it is disabled.
    void enterInAValueBoxAddsOrSaves_data() {
        // A position in the list of widgets built by the test, so the two must keep the same
        // order.
        QTest::addColumn<int>("box");  // money, assessment, planned, actual
        QTest::addColumn<bool>("keypad");
        QTest::newRow("money, Enter") << 0 << false;
        QTest::newRow("money, keypad Enter") << 0 << true;
        QTest::newRow("assessment, Enter") << 1 << false;
        QTest::newRow("planned, Enter") << 2 << false;
        QTest::newRow("actual, keypad Enter") << 3 << true;
    }
    // Presses Enter four times in the same widget: to add, to save, with a bad number, and with
    // the button disabled. The last two must leave the stored text as the second press made it.
    void enterInAValueBoxAddsOrSaves() {
        QFETCH(int, box);
        QFETCH(bool, keypad);
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        QWidget* target =
            QList<QWidget*>{p.moneyEdit, p.assessmentCombo, p.plannedReductionEdit, p.actualReductionEdit}.at(
                box);
        // Joins all rows of the table for this respondent and year, so an extra row added by
        // mistake would show too. COL3 and COL4 may be NULL and need ifnull, since || with NULL
        // gives NULL and group_concat leaves such a row out.
        const QString sql = QStringLiteral(
            "SELECT group_concat(STR_B || '|' || COL1 || '|' || COL2 || '|' || ifnull(COL3, 'NULL') || '|' "
            "|| ifnull(COL4, 'NULL'), ';') FROM mainTable WHERE TBL=7 AND CURR_YEAR=2021 AND "
            "ORG_IDENTIF=?1");
        const QVariant ident = QStringLiteral("1234567890120001");

        fill(p, {QStringLiteral("706"), QStringLiteral("300"), 1, QStringLiteral("1.5"), QString()});
        vt::pressEnter(target, keypad);
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("706|300.0|2.0|1.5|NULL"));
        QCOMPARE(p.AddSaveTbl7Line->text(), QStringLiteral("Сохранить"));
        QVERIFY(p.listedLabel->isVisible());
        // The new row is also the current one of the view, so the next press saves it rather than
        // adding another.
        QCOMPARE(vt::rows(f, 7).value(QStringLiteral("STR_B")).toString(), QStringLiteral("706"));

        // Changes one value, removes one and supplies one that was NULL, so the save has to write
        // all three cases.
        p.moneyEdit->setText(QStringLiteral("400"));
        p.plannedReductionEdit->clear();
        p.actualReductionEdit->setText(QStringLiteral("0.25"));
        vt::pressEnter(target, keypad);
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("706|400.0|2.0|NULL|0.25"));
        QCOMPARE(f.messages().count(), 0);

        // A reduction that is no number: the click's error, nothing written.
        p.plannedReductionEdit->setText(QStringLiteral("1,2.5"));
        vt::pressEnter(target, keypad);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("706|400.0|2.0|NULL|0.25"));

        // A group without a row and no assessment: the button is disabled.
        fill(p, {QStringLiteral("702"), QStringLiteral("50"), -1, QString(), QString()});
        QVERIFY(!p.AddSaveTbl7Line->isEnabled());
        vt::pressEnter(target, keypad);
        // Still the one message from the bad number: Enter on a disabled button is silent.
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("706|400.0|2.0|NULL|0.25"));
    }

    // Typing in the group list finds a group by the start of its code as
    // well as of its name; the group found is chosen as one picked by name.
    void typingFindsByGroupCodeOrName_data() {
        // What is typed, whether the list is open while typing, and the code that must end up
        // chosen.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("code");
        QTest::newRow("code on the closed box") << "705" << false << "705";
        QTest::newRow("code in the open list") << "708" << true << "708";
        QTest::newRow("code that has a row") << "704" << true << "704";
        QTest::newRow("name on the closed box") << QStringLiteral("Проч") << false << "709";
        QTest::newRow("name in the open list") << QStringLiteral("ликв") << true << "704";
    }
    // Group 704 gets a row beforehand, so the rows cover both outcomes of a find: 704 leads to
    // save mode with its money loaded, the others to add mode with an empty box.
    void typingFindsByGroupCodeOrName() {
        QFETCH(QString, typed);
        QFETCH(bool, open);
        QFETCH(QString, code);
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("704"), QStringLiteral("1200"), 2, QString(), QString()});
        // Starts from a group that no data row looks for, so the typing has to change the choice.
        vt::pickKey(p.measureGroupCombo, QStringLiteral("702"));
        vt::typeInList(p.measureGroupCombo, typed, open);
        QCOMPARE(p.measureGroupCombo->keyValue().toString(), code);
        QCOMPARE(p.measureGroupCodeEdit->text(), code);
        const bool listed = code == QStringLiteral("704");
        QCOMPARE(p.AddSaveTbl7Line->text(),
                 listed ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"));
        QCOMPARE(p.listedLabel->isVisible(), listed);
        QCOMPARE(p.moneyEdit->text(), listed ? QStringLiteral("1200") : QString());

        // Completes the entry in both modes. For 704 this replaces 1200, for the others it makes a
        // new row, and either way COL1 ends as 10.0.
        p.moneyEdit->setText(QStringLiteral("10"));
        p.assessmentCombo->setCurrentIndex(0);
        p.AddSaveTbl7Line->click();
        QCOMPARE(f.messages().count(), 0);
        // The second part is SQLite's result of a comparison, 1 when the name stored with the row
        // equals the group's name in addTable. It shows that a group found by typing brings its
        // own name along.
        QCOMPARE(
            vt::inFile(f,
                       QStringLiteral("SELECT m.COL1 || '|' || (m.STR_TXT = a.NAME_S) FROM mainTable m JOIN "
                                      "addTable a ON a.ADDN = 2 AND a.CODE_S = m.STR_B WHERE m.TBL=7 AND "
                                      "m.CURR_YEAR=2021 AND m.ORG_IDENTIF=?1 AND m.STR_B=?2"),
                       {QStringLiteral("1234567890120001"), code})
                .toString(),
            QStringLiteral("10.0|1"));
        QCOMPARE(p.AddSaveTbl7Line->text(), QStringLiteral("Сохранить"));
    }

    // Moves from a stored group to one without a row and back, checking that the boxes follow the
    // choice and keep nothing from the group before.
    void closeUpFillsOrEmptiesTheBoxes() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("704"), QStringLiteral("1200"), 2, QStringLiteral("1.5"),
                QStringLiteral("0.25")});
        vt::pickKey(p.measureGroupCombo, QStringLiteral("705"));
        for (QLineEdit* e : {p.moneyEdit, p.plannedReductionEdit, p.actualReductionEdit}) {
            QVERIFY(e->text().isEmpty());
        }
        QCOMPARE(p.assessmentCombo->currentIndex(), -1);
        QVERIFY(p.listedLabel->isHidden());
        QCOMPARE(p.measureGroupCodeEdit->text(), QStringLiteral("705"));
        // Closing again on the same group without a row keeps add mode and empty boxes.
        vt::pickKey(p.measureGroupCombo, QStringLiteral("705"));
        // Here the list closes with the choice unchanged, which must not turn add mode into save
        // mode.
        vt::openAndClose(p.measureGroupCombo);
        QCOMPARE(p.AddSaveTbl7Line->tag(), 0);
        QVERIFY(p.moneyEdit->text().isEmpty());

        vt::pickKey(p.measureGroupCombo, QStringLiteral("704"));
        QCOMPARE(p.AddSaveTbl7Line->tag(), 1);
        QCOMPARE(p.moneyEdit->text(), QStringLiteral("1200"));
        // Index 2 was entered; the items read one higher than their index.
        QCOMPARE(p.assessmentCombo->currentText(), QStringLiteral("3"));
        QCOMPARE(p.plannedReductionEdit->text(), QStringLiteral("1.5"));
        QCOMPARE(p.actualReductionEdit->text(), QStringLiteral("0.25"));
        QVERIFY(p.AddSaveTbl7Line->isEnabled());
        QVERIFY(p.listedLabel->isVisible());
        // The grid counts its rows from 1, while the model counts from 0.
        QCOMPARE(p.Tbl7Grid->currentGridRow(), 1);
    }

    void addStoresTheRowAndSwitchesToSave() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        // Both decimal marks are accepted under the point locale: "2,5" is stored as 2.5 and, in
        // the next row, ".5" as 0.5.
        add(p, {QStringLiteral("706"), QStringLiteral("300"), 0, QStringLiteral("2,5"), QString()});
        add(p, {QStringLiteral("702"), QStringLiteral("50"), 1, QString(), QStringLiteral(".5")});
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(row(f, QStringLiteral("706")), QStringLiteral("300.0|1.0|2.5|NULL"));
        QCOMPARE(row(f, QStringLiteral("702")), QStringLiteral("50.0|2.0|NULL|0.5"));
        // The name of the group is stored with the row, not just its code.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT STR_TXT FROM mainTable WHERE TBL=7 AND STR_B='702'")).toString(),
            QStringLiteral("Строительство новых газоочистных установок"));
        QCOMPARE(p.AddSaveTbl7Line->text(), QStringLiteral("Сохранить"));
        QCOMPARE(p.AddSaveTbl7Line->tag(), 1);
        QVERIFY(p.listedLabel->isVisible());
        QCOMPARE(vt::rows(f, 7).value(QStringLiteral("STR_B")).toString(), QStringLiteral("702"));
        // Group 702 was added second but sorts before 706, so the current row is the first in the
        // grid.
        QCOMPARE(p.Tbl7Grid->currentGridRow(), 1);
        QCOMPARE(p.moneyEdit->text(), QStringLiteral("50"));
    }

    void saveReplacesTheFourValues() {
        MainFixture f;
        f.openReport();
        // The same group in another year and for another respondent. A save whose condition was
        // too wide would change these rows.
        f.exec(QStringLiteral(
            "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, COL1, COL3) VALUES "
            "(2022, '1234567890120001', 7, '707', 1, 1), (2021, '9999999999990001', 7, '707', 1, 1)"));
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("707"), QStringLiteral("10"), 0, QStringLiteral("3"), QStringLiteral("4")});
        // Picks the stored group again, so the button saves what follows.
        vt::pickKey(p.measureGroupCombo, QStringLiteral("707"));
        p.moneyEdit->setText(QStringLiteral("20"));
        p.assessmentCombo->setCurrentIndex(2);
        p.plannedReductionEdit->clear();
        p.actualReductionEdit->setText(QStringLiteral("4,5"));
        p.AddSaveTbl7Line->click();
        QCOMPARE(row(f, QStringLiteral("707")), QStringLiteral("20.0|3.0|NULL|4.5"));
        // Both foreign rows must still hold their 1 and 1. The saved row has 20 and NULL there and
        // does not count.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE STR_B='707' AND COL1=1 AND COL3=1"))
                .toInt(),
            2);
        // The save changed the row in place and added no second one.
        QCOMPARE(vt::rows(f, 7).recordCount(), 1);
    }

    // Text order gives 709, 710, 72, because "1" sorts before "2" in the second place. As numbers,
    // 72 would come first.
    void viewIsOrderedByCodeAsText() {
        MainFixture f;
        f.exec(
            QStringLiteral("INSERT INTO addTable (ADDN, CODE_S, NAME_S) VALUES (2, '72', 'Группа 72'), "
                           "(2, '710', 'Группа 710')"));
        // The table of groups is already open and is reopened to take in the two inserted groups
        // before the report uses them.
        f.dm().add2Table.close();
        f.dm().add2Table.open();
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("72"), QStringLiteral("1"), 0, QString(), QString()});
        add(p, {QStringLiteral("710"), QStringLiteral("2"), 0, QString(), QString()});
        add(p, {QStringLiteral("709"), QStringLiteral("3"), 0, QString(), QString()});
        QCOMPARE(viewCodes(vt::rows(f, 7)),
                 (QStringList{QStringLiteral("709"), QStringLiteral("710"), QStringLiteral("72")}));
        QCOMPARE(p.Tbl7Grid->model()->index(2, 0).data().toString(), QStringLiteral("Группа 72"));
    }

    void wholeNumberCheck_data() {
        // The money values of the rows to insert, parted by a comma and a space; an empty string
        // stands for no rows.
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("whole");
        QTest::newRow("no rows") << "" << true;
        QTest::newRow("whole numbers") << "100, 2500, 0" << true;
        QTest::newRow("empty money") << "NULL, 7" << true;
        QTest::newRow("one half") << "100.5, 3" << false;
        // This row and the next fix the tolerance: a remainder of 0.00004 still counts as whole,
        // one of 0.0001 does not.
        QTest::newRow("below the fourth decimal") << "100.00004" << true;
        QTest::newRow("at the fourth decimal") << "100.0001" << false;
    }
    void wholeNumberCheck() {
        QFETCH(QString, values);
        QFETCH(bool, whole);
        MainFixture f;
        f.openReport();
        // Fractions in other years, respondents and tables do not count.
        f.exec(QStringLiteral(
            "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, COL1) VALUES "
            "(2022, '1234567890120001', 7, '702', 0.5), (2021, '9999999999990001', 7, '702', 0.5), "
            "(2021, '1234567890120001', 6, '702', 0.5)"));
        int n = 0;
        // Skipping empty parts matters for the row without values, which would otherwise insert
        // one broken value.
        for (const QString& v : values.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            // The value goes into the statement without quotes, so the word NULL becomes a real
            // NULL. The codes count up from 702 to keep the rows apart: "100, 2500, 0" fills 702,
            // 703 and 704.
            f.exec(QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, COL1) VALUES "
                                  "(2021, '1234567890120001', 7, '%1', %2)")
                       .arg(702 + n++)
                       .arg(v));
        }
        QCOMPARE(f.main().table7MoneyIsWhole(), whole);
    }

    void fractionTypedIntoTheGridFailsTheCheck_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("point") << vt::pointLocale();
        QTest::newRow("comma") << vt::commaLocale();
    }
    // The money box of the editor takes digits only, but a cell of the grid accepts a fraction.
    // This shows that such a fraction reaches the database and the check sees it there.
    void fractionTypedIntoTheGridFailsTheCheck() {
        QFETCH(QLocale, locale);
        // Made before the fixture, so the window is built and also destroyed under this locale.
        const vt::LocaleScope scope(locale);
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("702"), QStringLiteral("100"), 0, QString(), QString()});
        QVERIFY(f.main().table7MoneyIsWhole());
        // Grid row 1 is the first record and column 2 the money. The text is "100.5" or "100,5",
        // depending on the locale.
        vt::editCell(p.Tbl7Grid, 1, 2, QLocale().toString(100.5));
        QCOMPARE(f.messages().count(), 0);
        // The stored value is a number, so SQL shows a point under either locale.
        QCOMPARE(row(f, QStringLiteral("702")), QStringLiteral("100.5|1.0|NULL|NULL"));
        QVERIFY(!f.main().table7MoneyIsWhole());
    }

    void gridEditThatDoesNotFitIsRefused_data() {
        // Model column, counted from 0 with name and code first, so the values are 2 to 5.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("money") << 2 << "сто";
        QTest::newRow("assessment") << 3 << "2x";
        QTest::newRow("planned") << 4 << "1..5";
        QTest::newRow("actual") << 5 << "a";
    }
    // A refused edit must leave both the stored row and the text of the cell as they were, so both
    // are noted before typing.
    void gridEditThatDoesNotFitIsRefused() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("702"), QStringLiteral("100"), 1, QStringLiteral("3"), QStringLiteral("4")});
        const QString before = row(f, QStringLiteral("702"));
        const QString shown = p.Tbl7Grid->model()->index(0, column).data().toString();
        vt::editCell(p.Tbl7Grid, 1, column, typed);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        // The message names the column by its printed number, one less than the model's: column 2
        // is "Графа 1", column 5 is "Графа 4".
        QVERIFY2(f.messages().last().text.startsWith(QStringLiteral("Графа %1: ").arg(column - 1)),
                 qPrintable(f.messages().last().text));
        QCOMPARE(row(f, QStringLiteral("702")), before);
        QCOMPARE(p.Tbl7Grid->model()->index(0, column).data().toString(), shown);
    }

    void badEditorInputIsRefused_data() {
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("actual");
        QTest::newRow("planned two separators") << "1"
                                                << "1,,2"
                                                << "";
        QTest::newRow("actual letters") << "1"
                                        << ""
                                        << "мало";
        QTest::newRow("money pasted letters") << "1x"
                                              << ""
                                              << "";
        // A comma is refused in the money box, though the reduction boxes take one as the decimal
        // mark.
        QTest::newRow("money with a comma") << "1,5"
                                            << ""
                                            << "";
    }
    // One bad box is enough to stop the whole entry. The text stays in the boxes and the button
    // stays in add mode, so the user can correct it and try again.
    void badEditorInputIsRefused() {
        QFETCH(QString, money);
        QFETCH(QString, planned);
        QFETCH(QString, actual);
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        vt::pickKey(p.measureGroupCombo, QStringLiteral("702"));
        // setText is used instead of typing because the boxes drop unfit keys, and this test needs
        // the bad text to reach the button.
        p.moneyEdit->setText(money);
        p.plannedReductionEdit->setText(planned);
        p.actualReductionEdit->setText(actual);
        p.assessmentCombo->setCurrentIndex(0);
        p.AddSaveTbl7Line->click();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        // Counts the rows of table 7 for any year and respondent, so a row stored under a wrong
        // key would be found too.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=7")).toInt(), 0);
        QCOMPARE(p.AddSaveTbl7Line->tag(), 0);
        QCOMPARE(p.moneyEdit->text(), money);
        QCOMPARE(p.plannedReductionEdit->text(), planned);
    }

    // The reduction boxes take numbers only, with either decimal mark shown
    // as the locale's; a refused key is shown.
    void reductionBoxesTakeNumbersOnly_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("point") << vt::pointLocale();
        QTest::newRow("comma") << vt::commaLocale();
    }
    void reductionBoxesTakeNumbersOnly() {
        QFETCH(QLocale, locale);
        // Has to come before the mark is read and the window is built, as both depend on the
        // default locale.
        const vt::LocaleScope scope(locale);
        const QString mark = QLocale().decimalPoint();
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        vt::pickKey(p.measureGroupCombo, QStringLiteral("702"));
        vt::type(p.moneyEdit, QStringLiteral("100"));
        p.assessmentCombo->setCurrentIndex(0);
        // Typed with a point under both locales. With the comma locale the box shows "0,5", and
        // the x is dropped.
        vt::type(p.plannedReductionEdit, QStringLiteral("0.5x"));
        QCOMPARE(p.plannedReductionEdit->text(), "0" + mark + "5");
        // The hint is not a member of the page and is looked up by its object name among the
        // children of the box's parent.
        auto* hint =
            p.plannedReductionEdit->parentWidget()->findChild<QLabel*>(QStringLiteral("Edit9Refused"));
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        // Planned reduction is model column 4 and carries the printed number 3.
        QVERIFY2(hint->text().startsWith(QStringLiteral("Графа 3: ")), qPrintable(hint->text()));
        vt::type(p.actualReductionEdit, QStringLiteral("1,25"));
        QCOMPARE(p.actualReductionEdit->text(), "1" + mark + "25");
        p.AddSaveTbl7Line->click();
        QCOMPARE(f.messages().count(), 0);
        // The boxes showed the mark of the locale, yet the stored numbers are the same for both.
        QCOMPARE(row(f, QStringLiteral("702")), QStringLiteral("100.0|1.0|0.5|1.25"));
    }

    // Comma, point, letter and space are each dropped while the digits around them stay, so the
    // eight keys leave "1234".
    void moneyBoxTakesDigitsOnly() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::type(p.moneyEdit, QStringLiteral("1,2.3a 4"));
        QCOMPARE(p.moneyEdit->text(), QStringLiteral("1234"));
    }

    // The editor has to follow the grid's current row however it changes: by click, by wheel or
    // because the row was deleted.
    void clickWheelAndDeleteKeepTheEditorOnTheCurrentRow() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("702"), QStringLiteral("1"), 0, QString(), QString()});
        add(p, {QStringLiteral("703"), QStringLiteral("2"), 1, QString(), QString()});
        add(p, {QStringLiteral("704"), QStringLiteral("3"), 2, QString(), QString()});
        vt::clickRow(p.Tbl7Grid, 1);
        QCOMPARE(p.measureGroupCodeEdit->text(), QStringLiteral("702"));
        QCOMPARE(p.moneyEdit->text(), QStringLiteral("1"));
        // Moves one row on, from 702 to 703.
        vt::wheel(p.Tbl7Grid, true);
        QCOMPARE(p.measureGroupCombo->keyValue().toString(), QStringLiteral("703"));
        QCOMPARE(p.assessmentCombo->currentText(), QStringLiteral("2"));

        f.messages().answerYes();
        p.deleteRowButton->click();
        QCOMPARE(viewCodes(vt::rows(f, 7)), (QStringList{QStringLiteral("702"), QStringLiteral("704")}));
        // With the middle row gone, the next one, 704, becomes current and is loaded ready for
        // saving.
        QCOMPARE(p.measureGroupCombo->keyValue().toString(), QStringLiteral("704"));
        QCOMPARE(p.moneyEdit->text(), QStringLiteral("3"));
        QCOMPARE(p.AddSaveTbl7Line->tag(), 1);

        // Entering the page loads the current row and selects the first grid row.
        vt::enterPage(f, f.main().table6Sheet);
        vt::enterPage(f, f.main().table7Sheet);
        QCOMPARE(p.Tbl7Grid->currentGridRow(), 1);
    }

    void clearLeavesTheEditorBlank() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        add(p, {QStringLiteral("702"), QStringLiteral("1"), 0, QStringLiteral("1"), QString()});
        // Clearing asks first, so the answer must be waiting before the click.
        f.messages().answerYes();
        p.btClearTbl7->click();
        QCOMPARE(vt::rows(f, 7).recordCount(), 0);
        QCOMPARE(p.measureGroupCombo->currentIndex(), -1);
        QVERIFY(p.measureGroupCodeEdit->text().isEmpty());
        QVERIFY(p.moneyEdit->text().isEmpty());
        QVERIFY(p.plannedReductionEdit->text().isEmpty());
        QCOMPARE(p.assessmentCombo->currentIndex(), -1);
        // The tag stays 1 here, whereas picking a group without a row sets it to 0. The mode alone
        // therefore does not tell that a row is loaded.
        QCOMPARE(p.AddSaveTbl7Line->tag(), 1);
        QVERIFY(!p.AddSaveTbl7Line->isEnabled());
    }

    // Checks the heading's geometry: the two reduction columns share a box above them, and the
    // numbered cells line up with the grid columns.
    void headingSplitsTheReductionGroup() {
        MainFixture f;
        f.openReport();
        Table7Page& p = f.main().table7();
        vt::enterPage(f, f.main().table7Sheet);
        ColumnHeading* h = p.Tbl7Heading;
        // Boxes are found by their full text, line breaks included, so a changed caption has to be
        // changed here too.
        const QRect group = h->boxRect(h->findBox(
            QStringLiteral("Сокращение выбросов загрязняющих веществ после проведения мероприятий, тонн**")));
        const QRect planned = h->boxRect(h->findBox(QStringLiteral("планируемое")));
        const QRect actual = h->boxRect(h->findBox(QStringLiteral("фактически")));
        QCOMPARE(group.left(), planned.left());
        QCOMPARE(group.right(), actual.right());
        // QRect::bottom() is the last row of pixels inside the box, so a box that touches it from
        // below starts at bottom() + 1.
        QCOMPARE(planned.top(), group.bottom() + 1);
        const QRect money =
            h->boxRect(h->findBox(QStringLiteral("Израсходовано\nсредств на\nвыполнение\n"
                                                 "мероприятий,\nрублей*")));
        // The money box has no parts and reaches down as far as the lower boxes of the group.
        QCOMPARE(money.bottom(), planned.bottom());
        // In the order of the grid columns, since the index also serves as the column number
        // below.
        const QStringList marks{QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"),
                                QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        for (int c = 0; c < marks.size(); ++c) {
            const QRect r = h->spanRect(h->findBox(marks.at(c)));
            // Heading and grid viewport have different origins, so both left edges are converted
            // to the sheet's coordinates before they are compared.
            QCOMPARE(h->mapTo(&p.sheet(), r.topLeft()).x(),
                     p.Tbl7Grid->viewport()
                         ->mapTo(&p.sheet(), QPoint(p.Tbl7Grid->columnViewportPosition(c), 0))
                         .x());
            QCOMPARE(r.width(), p.Tbl7Grid->columnWidth(c));
        }
    }

private:
    // Held by pointer so that cleanup can end the scope after each run, while the test object
    // itself lives on for all of them.
    std::unique_ptr<vt::LocaleScope> m_locale;
};

// Supplies main() with the QApplication that must exist before the first widget is made.
QTEST_MAIN(TestTable7)
#include "tst_table7.moc"

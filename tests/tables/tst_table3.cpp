/*
 * Exercises the Table 3 page, where rows are not typed into the grid but go through an editor made
 * of a substance list, an amount box and one button that either adds or saves. Choosing a
 * substance looks for its row: if there is one the editor loads it and the button saves, otherwise
 * the amount is blanked and the button adds. The tests act on these controls and then compare the
 * editor, the grid and the stored rows. Tests of the delete and clear buttons also cover Tables 6
 * and 7, which share the database table with this one.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "realbox.h"
#include "store/workdatabase.h"
#include "tables/table3page.h"
#include "tables/table6page.h"
#include "tables/table7page.h"
#include "tables/tagbutton.h"
#include "ui/columnheading.h"
#include "ui/dbedit.h"
#include "vartables.h"

namespace {

// The respondent of the opened report, bound as a query parameter in the later tests. The stored()
// helper spells the same number out inside its SQL, so the two must be changed together.
const QString kIdent = QStringLiteral("1234567890120001");

// Adds a Table 3 row through the row editor.
void addRow(Table3Page& p, int code, const QString& typed) {
    // The substance comes first, because choosing one reloads or blanks the amount box and would
    // wipe an amount typed before it. If the code already has a row, the same click saves over
    // that row instead of adding one.
    vt::pickKey(p.substanceCombo, code);
    p.amountEdit->clear();
    vt::type(p.amountEdit, typed);
    p.AddSaveTbl3Line->click();
}

// Reads the amount of one code in the report of 2021. The result is null both when the row is
// missing and when its amount is NULL, so a test that must tell these apart has to count rows as
// well.
QVariant stored(MainFixture& f, int code) {
    return f.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE TBL=3 AND CURR_YEAR=2021 AND STR=%1 AND "
                                   "ORG_IDENTIF='1234567890120001'")
                        .arg(code));
}

}  // namespace

// Test functions share nothing but the locale scope; those that need a page build their own
// fixture and start with an empty Table 3.
class TestTable3 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so amounts can be written
    // with a point by default. Tests about the comma put their own scope on top.
    void init() { m_locale = std::make_unique<vt::LocaleScope>(vt::pointLocale()); }
    // Ends the scope right after the test, so the locale does not carry over to the next one.
    void cleanup() { m_locale.reset(); }

    // With no rows the page must open with nothing chosen, an empty code and the button in add
    // mode but disabled.
    void startsEmptyInAddMode() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        QCOMPARE(p.substanceCombo->currentIndex(), -1);
        QVERIFY(p.substanceCodeEdit->text().isEmpty());
        QCOMPARE(p.AddSaveTbl3Line->text(), QStringLiteral("Добавить"));
        // The tag holds the button's mode: 0 adds a row, 1 saves the current one. The caption
        // changes along with it.
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
        QVERIFY(!p.AddSaveTbl3Line->isEnabled());
        QVERIFY(p.listedLabel->isHidden());
        // The delete and clear buttons carry the number of their table, here 3.
        QCOMPARE(p.deleteRowButton->tag(), 3);
        QCOMPARE(p.btClearTbl3->tag(), 3);
        QCOMPARE(p.btClearTbl3->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.messages().count(), 0);
    }

    // The grid only selects rows, and the editor follows the selection. Three rows are needed so
    // that a wheel step from the second row has somewhere to go in both directions.
    void gridIsReadOnlyRowWiseWithOneRowPerWheelStep() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("1"));
        addRow(p, 10, QStringLiteral("2"));
        addRow(p, 101, QStringLiteral("3"));
        ReportGrid* g = p.Tbl3Grid;
        for (int c = 0; c < 3; ++c) {
            // Model rows count from 0 and grid rows from 1, so this is the first data row, in all
            // three columns.
            QVERIFY(!(g->model()->flags(g->model()->index(0, c)) & Qt::ItemIsEditable));
        }
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Загрязняющие вещества:"));
        QCOMPARE(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("201"));

        vt::clickRow(g, 1);
        QCOMPARE(p.substanceCodeEdit->text(), QStringLiteral("8"));
        // One step moves from row 1 to row 2, whatever number of lines the system scrolls per
        // step, and the code and amount of substance 10 appear in the editor.
        vt::wheel(g, true);
        QCOMPARE(g->currentGridRow(), 2);
        QCOMPARE(p.substanceCodeEdit->text(), QStringLiteral("10"));
        QCOMPARE(p.amountEdit->text(), QStringLiteral("2"));
        // Down to row 3 and back up to row 2: the amount must be 2 again, not the 3 of the row in
        // between.
        vt::wheel(g, true);
        vt::wheel(g, false);
        QCOMPARE(g->currentGridRow(), 2);
        QCOMPARE(p.amountEdit->text(), QStringLiteral("2"));
    }

    // The heading is a separate widget above the grid, so nothing but matching geometry keeps its
    // boxes over the columns. Both positions are mapped to the sheet, since each widget measures
    // from its own corner.
    void headingBoxesStandOverTheGridColumns() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        const QStringList marks{QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1")};
        for (int c = 0; c < 3; ++c) {
            const int box = p.Tbl3Heading->findBox(marks.at(c));
            QVERIFY(box >= 0);
            const QRect r = p.Tbl3Heading->spanRect(box);
            const int headingX = p.Tbl3Heading->mapTo(&p.sheet(), r.topLeft()).x();
            // The column position is relative to the viewport, not to the grid with its frame, so
            // the mapping must start from the viewport.
            const int gridX = p.Tbl3Grid->viewport()
                                  ->mapTo(&p.sheet(), QPoint(p.Tbl3Grid->columnViewportPosition(c), 0))
                                  .x();
            QCOMPARE(headingX, gridX);
            QCOMPARE(r.width(), p.Tbl3Grid->columnWidth(c));
        }
        QVERIFY(p.Tbl3Heading->findBox(QStringLiteral("Всего выброшено\nзагрязняющих веществ")) >= 0);
    }

    // Rows stand in the order of the substance dictionary, not in the order of entry: 101 is added
    // first and 8 second, yet 8 comes out on top.
    void addPutsRowAtItsDictionaryPlace() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        // Taken before any row exists and still expected to count 2 later, so it has to follow the
        // rows as they change.
        GridRows t3 = vt::rows(f, 3);
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 101, QStringLiteral("3"));
        addRow(p, 8, QStringLiteral("1.5"));
        QCOMPARE(t3.recordCount(), 2);
        QCOMPARE(t3.rowValue(0, QStringLiteral("STR")).toInt(), 8);
        QCOMPARE(t3.rowValue(1, QStringLiteral("STR")).toInt(), 101);
        // The row just added must be the current one even though it was not placed last, and the
        // editor must then be in save mode on it.
        QCOMPARE(t3.value(QStringLiteral("STR")).toInt(), 8);
        QCOMPARE(p.Tbl3Grid->currentGridRow(), 1);
        QCOMPARE(p.AddSaveTbl3Line->text(), QStringLiteral("Сохранить"));
        QCOMPARE(p.AddSaveTbl3Line->tag(), 1);
        QVERIFY(p.listedLabel->isVisible());
        QCOMPARE(p.amountEdit->text(), QStringLiteral("1.5"));
        QCOMPARE(stored(f, 8).toDouble(), 1.5);
        // The name and INDX are filled in by the add, not typed. quote() turns NULL into the text
        // NULL; without it one NULL operand would make the whole joined string NULL.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT STR_TXT || '|' || INDX || '|' || quote(STR_B) || '|' || "
                                    "quote(COL2) FROM mainTable WHERE TBL=3 AND STR=101"))
                .toString(),
            QStringLiteral("Алюминий оксид (диАлюминий триоксид) (в пересчете на алюминий)|3|NULL|NULL"));
    }

    // Closing the list decides the mode by looking for a row of the chosen code, whatever the mode
    // was before. Code 8 leads to its row, and 110 leads to a blank add mode.
    void closeUpSetsTheModeFromTheTable() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("4"));
        addRow(p, 10, QStringLiteral("5"));

        // Substance 10 was added last and is current, so this choice must also move the grid to
        // row 1.
        vt::pickKey(p.substanceCombo, 8);  // has a row
        QCOMPARE(p.AddSaveTbl3Line->text(), QStringLiteral("Сохранить"));
        QCOMPARE(p.amountEdit->text(), QStringLiteral("4"));
        QVERIFY(p.listedLabel->isVisible());
        QVERIFY(p.AddSaveTbl3Line->isEnabled());
        QCOMPARE(p.Tbl3Grid->currentGridRow(), 1);
        QCOMPARE(p.substanceCodeEdit->text(), QStringLiteral("8"));

        vt::pickKey(p.substanceCombo, 110);  // has none
        QCOMPARE(p.AddSaveTbl3Line->text(), QStringLiteral("Добавить"));
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
        QVERIFY(p.amountEdit->text().isEmpty());
        // There is no amount yet, so the button stays disabled although a substance is chosen.
        QVERIFY(!p.AddSaveTbl3Line->isEnabled());
        QVERIFY(p.listedLabel->isHidden());
        QCOMPARE(p.substanceCodeEdit->text(), QStringLiteral("110"));

        // The same choice again, and a close without a choice: still add mode.
        vt::type(p.amountEdit, QStringLiteral("9"));
        // Choosing the same substance again drops the unsaved 9; a repeated choice is handled like
        // a new one.
        vt::pickKey(p.substanceCombo, 110);
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
        QVERIFY(p.amountEdit->text().isEmpty());
        vt::openAndClose(p.substanceCombo);
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
        QVERIFY(p.amountEdit->text().isEmpty());
        QCOMPARE(f.messages().count(), 0);
    }

    // The amount box must not keep the value of the substance shown before. The choice goes from 8
    // to 101 and back, and the amount must go 11, 22, 11 along with it.
    void choosingXAfterBShowsXsAmount() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("11"));    // X
        addRow(p, 101, QStringLiteral("22"));  // B
        vt::clickRow(p.Tbl3Grid, 1);
        QCOMPARE(p.amountEdit->text(), QStringLiteral("11"));
        vt::pickKey(p.substanceCombo, 101);
        QCOMPARE(p.amountEdit->text(), QStringLiteral("22"));
        vt::pickKey(p.substanceCombo, 8);
        QCOMPARE(p.amountEdit->text(), QStringLiteral("11"));
        QCOMPARE(p.substanceCodeEdit->text(), QStringLiteral("8"));
        QCOMPARE(p.Tbl3Grid->currentGridRow(), 1);
    }

    // The mode must also be set when the substance changes by keyboard with the list closed;
    // otherwise the button would still add a row for a substance that already has one.
    void choosingWithoutTheDropDownRunsTheCloseUp() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 10, QStringLiteral("7"));
        vt::pickKey(p.substanceCombo, 8);
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
        // Down arrow on the closed list moves to the next substance, 10, which has a row.
        QTest::keyClick(p.substanceCombo, Qt::Key_Down);
        // Lets work queued by the key press finish before the editor is read.
        QApplication::processEvents();
        QCOMPARE(p.substanceCombo->keyValue().toInt(), 10);
        QCOMPARE(p.AddSaveTbl3Line->tag(), 1);
        QCOMPARE(p.amountEdit->text(), QStringLiteral("7"));
    }

    // The keys column is what is pressed, typed is what the box holds after filtering, value is
    // what is stored and shown is the text after the row is loaded again.
    void numberEntryFollowsTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma 1,5") << vt::commaLocale() << "1,5"
                                   << "1,5" << 1.5 << "1,5";
        QTest::newRow("point 1.5") << vt::pointLocale() << "1.5"
                                   << "1.5" << 1.5 << "1.5";
        QTest::newRow("comma locale takes a point") << vt::commaLocale() << "12.5"
                                                    << "12,5" << 12.5 << "12,5";
        QTest::newRow("point locale takes a comma") << vt::pointLocale() << "12,5"
                                                    << "12.5" << 12.5 << "12.5";
        // The letters, the space and the minus are dropped, and the two digits left over form 12.
        QTest::newRow("letters and spaces") << vt::pointLocale() << "1a 2б-"
                                            << "12" << 12.0 << "12";
        QTest::newRow("all decimals kept") << vt::commaLocale() << "0,123456"
                                           << "0,123456" << 0.123456 << "0,123456";
        // A trailing separator is accepted while typing and saved as 5; it is gone once the number
        // is loaded back. A leading one gains its zero in the same way, .5 becoming 0.5.
        QTest::newRow("separator last") << vt::commaLocale() << "5,"
                                        << "5," << 5.0 << "5";
        QTest::newRow("separator first") << vt::pointLocale() << ".5"
                                         << ".5" << 0.5 << "0.5";
    }
    // Follows one number through the key filter, the save and the reload, in the locale of the
    // data row.
    void numberEntryFollowsTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // Declared before the fixture so that the page is built, used and destroyed under this
        // locale. It ends with the function, before cleanup() drops the default scope.
        const vt::LocaleScope scope(locale);
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        vt::pickKey(p.substanceCombo, 118);
        vt::type(p.amountEdit, keys);
        QCOMPARE(p.amountEdit->text(), typed);
        p.AddSaveTbl3Line->click();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(stored(f, 118).toDouble(), value);
        // The box is emptied first, so the text checked below must come from the stored row and
        // not from what was typed.
        p.amountEdit->clear();
        vt::clickRow(p.Tbl3Grid, 1);
        QCOMPARE(p.amountEdit->text(), shown);
    }

    // A refused key is not dropped without a sign: the box tells what it takes.
    void refusedKeyIsShown() {
        // The default scope of init() uses the point, so the comma is set here on purpose.
        const vt::LocaleScope scope(vt::commaLocale());
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        vt::type(p.amountEdit, QStringLiteral("7"));
        // The label may not exist before the first refusal, which is why a missing one is accepted
        // here and why it is looked up again after the bad key.
        auto* hint = p.amountEdit->parentWidget()->findChild<QLabel*>(QStringLiteral("Edit1Refused"));
        QVERIFY(!hint || hint->isHidden());
        vt::type(p.amountEdit, QStringLiteral("x"));
        QCOMPARE(p.amountEdit->text(), QStringLiteral("7"));
        hint = p.amountEdit->parentWidget()->findChild<QLabel*>(QStringLiteral("Edit1Refused"));
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(),
                 QStringLiteral("Графа 1: вводятся только цифры и запятая или точка перед дробной частью."));
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        // A refused key is reported beside the box and must not open a message.
        QCOMPARE(f.messages().count(), 0);
        vt::type(p.amountEdit, QStringLiteral("5"));
        QCOMPARE(p.amountEdit->text(), QStringLiteral("75"));
        // The next accepted key takes the hint away, while the text goes on from 7 to 75.
        QVERIFY(hint->isHidden());
    }

    // A pasted number shows the locale's decimal mark too; the rest of a
    // pasted text is left for the check at saving.
    void pastedMarkIsShownAsTheLocales_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma locale") << vt::commaLocale() << "3.25"
                                      << "3,25";
        QTest::newRow("point locale") << vt::pointLocale() << "3,25"
                                      << "3.25";
        QTest::newRow("not a number stays") << vt::commaLocale() << "1.2x"
                                            << "1,2x";
    }
    // A paste does not pass through the key filter, so its decimal mark is changed separately. In
    // the last data row 1.2x becomes 1,2x: the mark is adapted but the x stays.
    void pastedMarkIsShownAsTheLocales() {
        QFETCH(QLocale, locale);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        const vt::LocaleScope scope(locale);
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        vt::type(p.amountEdit, QStringLiteral("7"));
        // With the 7 selected the paste replaces it; without this the new text would be added
        // after the 7.
        p.amountEdit->selectAll();
        QApplication::clipboard()->setText(pasted);
        p.amountEdit->paste();
        QCOMPARE(p.amountEdit->text(), shown);
        // Rewriting the text must not throw the cursor back: it stands after the last character,
        // as after an ordinary paste.
        QCOMPARE(p.amountEdit->cursorPosition(), int(shown.size()));
    }

    // The filter must let editing keys through: 123 becomes 12 by Backspace, and a 9 typed after
    // Home makes 912.
    void backspaceAndNavigationStillWork() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        vt::type(p.amountEdit, QStringLiteral("123"));
        QTest::keyClick(p.amountEdit, Qt::Key_Backspace);
        QTest::keyClick(p.amountEdit, Qt::Key_Home);
        vt::type(p.amountEdit, QStringLiteral("9"));
        QCOMPARE(p.amountEdit->text(), QStringLiteral("912"));
    }

    // These texts cannot become a stored amount: they have no digits, two marks, letters, a minus
    // sign or too large a value. The number 1000000000000 shows that a well-formed text can still
    // be refused for its size.
    void badValueIsRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("lone separator") << ",";
        QTest::newRow("two separators") << "1,2.5";
        QTest::newRow("letters") << "12abc";
        QTest::newRow("minus") << "-5";
        QTest::newRow("beyond the range") << "1000000000000";
    }
    // The check runs at saving and before any write, so the table keeps its single row and the
    // editor stays in add mode with the text left for correction.
    void badValueIsRefusedBeforeAnythingIsWritten() {
        QFETCH(QString, pasted);
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("1"));
        vt::pickKey(p.substanceCombo, 10);
        p.amountEdit->setText(pasted);  // pasting passes the key filter
        p.AddSaveTbl3Line->click();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        // The message must quote the refused text as it was entered and start with the column it
        // belongs to.
        QVERIFY(f.messages().last().text.contains(pasted));
        QVERIFY2(f.messages().last().text.startsWith(QStringLiteral("Графа 1: ")),
                 qPrintable(f.messages().last().text));
        // The one row is substance 8 from the setup; a second would mean that substance 10 was
        // added in spite of the error.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=3")).toInt(), 1);
        QCOMPARE(p.amountEdit->text(), pasted);
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
    }

    // A save must be limited by year, respondent, table and code together. Each of the three
    // inserted rows differs from the edited one in exactly one of the first three.
    void saveChangesOnlyItsOwnRow() {
        MainFixture f;
        f.openReport();
        // Same code in another table, another year and another respondent.
        f.exec(
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, COL1) VALUES "
                           "(2021, '1234567890120001', 6, 8, 1), (2022, '1234567890120001', 3, 8, 1), "
                           "(2021, '9999999999990001', 3, 8, 1)"));
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("1"));
        addRow(p, 10, QStringLiteral("2"));
        // Goes back to 8 although 10 was added last, so the save must act on the chosen row and
        // not on the latest one.
        vt::pickKey(p.substanceCombo, 8);
        p.amountEdit->setText(QStringLiteral("42.25"));
        p.AddSaveTbl3Line->click();
        QCOMPARE(stored(f, 8).toDouble(), 42.25);
        QCOMPARE(stored(f, 10).toDouble(), 2.0);
        // Four rows with code 8 held 1 before the save. Only the edited one may change to 42.25,
        // so 3 remain; a condition left out of the update would lower the count.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE STR=8 AND COL1=1")).toInt(),
                 3);
        QCOMPARE(p.amountEdit->text(), QStringLiteral("42.25"));
        QCOMPARE(p.AddSaveTbl3Line->tag(), 1);
        // The saved row stays current, so another edit goes on with the same substance.
        QCOMPARE(vt::rows(f, 3).value(QStringLiteral("STR")).toInt(), 8);
    }

    // Entering the page loads the current row into the editor, but with an empty table there is
    // none and the editor stays blank in add mode.
    void pageEntryLoadsTheCurrentRowOnlyWhenThereIsOne() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        QVERIFY(p.amountEdit->text().isEmpty());
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
        addRow(p, 8, QStringLiteral("6"));
        // Emptied by hand, so the 6 found after coming back must have been loaded by the page
        // entry.
        p.amountEdit->clear();
        vt::enterPage(f, f.main().table2Sheet);
        vt::enterPage(f, f.main().table3Sheet);
        QCOMPARE(p.amountEdit->text(), QStringLiteral("6"));
        QCOMPARE(p.substanceCombo->keyValue().toInt(), 8);
        QCOMPARE(p.Tbl3Grid->currentGridRow(), 1);
    }

    // Walks through the whole life of the button: refuse, delete the first of two rows, delete the
    // last one, then press it with nothing left. The row in Table 6 with the same code 8 must
    // outlive this.
    void deleteAsksAndTheEditorFollows() {
        MainFixture f;
        f.openReport();
        f.exec(
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, COL1) VALUES "
                           "(2021, '1234567890120001', 6, 8, 1)"));
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("1"));
        addRow(p, 10, QStringLiteral("2"));
        // Substance 10 is current after being added, so row 1 is clicked to aim the deletion at 8.
        vt::clickRow(p.Tbl3Grid, 1);

        // The answer has to be prepared before the click, since the question is asked while the
        // click runs.
        f.messages().answerNo();
        p.deleteRowButton->click();
        QCOMPARE(f.messages().last().caption, QStringLiteral("Удаление показателя"));
        // The row is named by its code and name, and the report by its
        // respondent and year.
        const QString name =
            f.scalar(QStringLiteral("SELECT STR_TXT FROM mainTable WHERE TBL=3 AND STR=8")).toString();
        QCOMPARE(f.messages().last().text,
                 QStringLiteral(
                     "Удалить выбранную строку?\r\nТаблица 3, строка 8 «%1».\r\nОтчет: ОАО Тест, 2021 год.")
                     .arg(name));
        // No is the default answer, so a careless Enter does not delete the row.
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        QCOMPARE(f.messages().last().icon, MsgIcon::Question);
        QCOMPARE(vt::rows(f, 3).recordCount(), 2);

        f.messages().answerYes();
        p.deleteRowButton->click();
        QCOMPARE(vt::rows(f, 3).recordCount(), 1);
        QVERIFY(stored(f, 8).isNull());
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=6 AND STR=8")).toInt(), 1);
        // The editor shows the row that is now current.
        QCOMPARE(p.substanceCombo->keyValue().toInt(), 10);
        // Deleting 8 makes 10 current, and the editor must show its amount in save mode rather
        // than keep the values of the deleted row.
        QCOMPARE(p.amountEdit->text(), QStringLiteral("2"));
        QCOMPARE(p.AddSaveTbl3Line->tag(), 1);

        f.messages().answerYes();
        p.deleteRowButton->click();
        QCOMPARE(vt::rows(f, 3).recordCount(), 0);
        // With the last row gone there is nothing to load, so the substance, code and amount are
        // blanked and the button is disabled.
        QCOMPARE(p.substanceCombo->currentIndex(), -1);
        QVERIFY(p.amountEdit->text().isEmpty());
        QVERIFY(p.substanceCodeEdit->text().isEmpty());
        QVERIFY(!p.AddSaveTbl3Line->isEnabled());

        f.messages().clear();
        p.deleteRowButton->click();
        // On an empty table the button shows one error and asks nothing, so the count is 1.
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QCOMPARE(f.messages().last().text, QStringLiteral("Отсутствуют данные для удаления."));
    }

    // The real box of the delete question: its caption has room in the
    // title bar beside the frame's buttons, and Escape, as Enter, keeps the
    // row.
    void theRealDeleteQuestion_data() { addNoKeys(); }
    // Opens the real dialog and answers it with a key from the data row; the row must still be
    // there afterwards.
    void theRealDeleteQuestion() {
        QFETCH(int, key);
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("1"));
        vt::clickRow(p.Tbl3Grid, 0);
        {
            // Created before the click because the dialog runs inside it. The helper records the
            // sizes, which are checked after the dialog has closed.
            RealBox box(key);
            p.deleteRowButton->click();
            QVERIFY(box.shown);
            // The 200 pixels over the caption's width are left for the frame's buttons: a caption
            // of 150 needs a box of at least 350.
            QVERIFY2(box.width >= box.captionWidth + 200,
                     qPrintable(QStringLiteral("box %1, caption %2").arg(box.width).arg(box.captionWidth)));
        }
        QCOMPARE(vt::rows(f, 3).recordCount(), 1);
    }

    // However short the question, the box leaves its caption room.
    void aShortQuestionKeepsItsCaption() {
        // Calls the question directly with a text shorter than its caption, where a box sized by
        // its text alone would be too narrow. Escape must come back as false, the answer No.
        RealBox box(Qt::Key_Escape);
        QVERIFY(!Messages::askDefaultNo(QStringLiteral("Удаление показателя"), QStringLiteral("Удалить?")));
        QVERIFY(box.shown);
        QVERIFY2(box.width >= box.captionWidth + 200,
                 qPrintable(QStringLiteral("box %1, caption %2").arg(box.width).arg(box.captionWidth)));
    }

    // One data row for each pressed button and answer; for Table 6 just the Yes case is run.
    void clearAsksForThePressedButtonsTable_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("yes");
        QTest::newRow("3 yes") << 3 << true;
        QTest::newRow("3 no") << 3 << false;
        QTest::newRow("6 yes") << 6 << true;
        QTest::newRow("7 yes") << 7 << true;
        QTest::newRow("7 no") << 7 << false;
    }
    // Three clear buttons work on the same database table, so each must name its own table in the
    // question and empty that one alone, in the open report alone.
    void clearAsksForThePressedButtonsTable() {
        QFETCH(int, table);
        QFETCH(bool, yes);
        MainFixture f;
        f.openReport();
        // Rows of the three tables in the context, and of other years and respondents.
        f.exec(QStringLiteral(
            "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, COL1, COL2) VALUES "
            "(2021, '1234567890120001', 3, 8, NULL, 1, NULL), "
            "(2021, '1234567890120001', 6, 1234, '1', 1, NULL), "
            "(2021, '1234567890120001', 7, NULL, '702', 1, 1), "
            "(2022, '1234567890120001', 3, 8, NULL, 1, NULL), "
            "(2022, '1234567890120001', 6, 1234, '1', 1, NULL), "
            "(2022, '1234567890120001', 7, NULL, '702', 1, 1), "
            "(2021, '9999999999990001', 3, 8, NULL, 1, NULL), "
            "(2021, '9999999999990001', 6, 1234, '1', 1, NULL), "
            "(2021, '9999999999990001', 7, NULL, '702', 1, 1)"));
        // The rows were inserted by direct SQL, past the views, so these are refreshed before the
        // page is entered.
        for (int t : {3, 6, 7}) {
            f.dm().reportView(t).refresh();
        }
        TfMain& w = f.main();
        QWidget* sheet = table == 3 ? w.table3Sheet : table == 6 ? w.table6Sheet : w.table7Sheet;
        TagButton* button = table == 3   ? w.table3().btClearTbl3
                            : table == 6 ? w.table6().btClearTbl6
                                         : w.table7().btClearTbl7;
        vt::enterPage(f, sheet);
        // Counted after the page entry, so the difference measured later comes from the clear
        // alone. The total covers rows of all tables, years and respondents.
        const int before = f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt();
        f.messages().clear();
        f.messages().answer(yes ? MsgResult::Yes : MsgResult::No);
        button->click();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Удаление данных"));
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Очистить содержимое Таблицы %1?\r\nОтчет: ОАО Тест, 2021 год.").arg(table));
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        QCOMPARE(f.messages().last().icon, MsgIcon::Question);
        const int after = f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt();
        // The pressed table has one row in the open report, so Yes lowers the total by exactly 1;
        // a larger drop would mean rows lost elsewhere.
        QCOMPARE(after, yes ? before - 1 : before);
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=2021 AND "
                                         "ORG_IDENTIF='1234567890120001' AND TBL=%1")
                              .arg(table))
                     .toInt(),
                 yes ? 0 : 1);
        QCOMPARE(vt::rows(f, table).recordCount(), yes ? 0 : 1);
        // The views of the two tables not pressed must still show their one row each.
        for (int t : {3, 6, 7}) {
            if (t != table) {
                QCOMPARE(f.dm().reportView(t).recordCount(), 1);
            }
        }
    }

    // Clearing leaves no current row, so the editor is blanked and the code box is no longer tied
    // to a field.
    void clearLeavesTheTable3EditorBlank() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("1"));
        f.messages().answerYes();
        p.btClearTbl3->click();
        QCOMPARE(p.substanceCombo->currentIndex(), -1);
        QVERIFY(p.substanceCodeEdit->text().isEmpty());
        QVERIFY(p.substanceCodeEdit->dataField().isEmpty());
        QVERIFY(p.amountEdit->text().isEmpty());
        // The mode is not reset by the clear: the tag stays at 1 while the disabled button
        // prevents a save. The next choice of a substance sets the mode anew.
        QCOMPARE(p.AddSaveTbl3Line->tag(), 1);
        QVERIFY(!p.AddSaveTbl3Line->isEnabled());
        // Choosing a substance in the empty table gives add mode.
        vt::pickKey(p.substanceCombo, 8);
        QCOMPARE(p.AddSaveTbl3Line->tag(), 0);
        QCOMPARE(p.substanceCodeEdit->text(), QStringLiteral("8"));
    }

    // Enter in the amount box does what a click on the add/save button
    // does, with the same messages, and nothing while the button is disabled.
    void enterInTheAmountBoxAddsOrSaves_data() {
        // Main Enter and keypad Enter are different key codes in Qt, so both are tried.
        QTest::addColumn<bool>("keypad");
        QTest::newRow("Enter") << false;
        QTest::newRow("keypad Enter") << true;
    }
    // Goes through an add, a save, a refused value and the two disabled states with Enter alone,
    // and compares the stored rows after the steps that could write.
    void enterInTheAmountBoxAddsOrSaves() {
        QFETCH(bool, keypad);
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        // Joins all rows of the report into one text, so an unwanted extra row shows up as well.
        // With no rows group_concat gives NULL, which the last check relies on.
        const QString sql = QStringLiteral(
            "SELECT group_concat(STR || '=' || COL1, ';') FROM mainTable WHERE TBL=3 AND CURR_YEAR=2021 AND "
            "ORG_IDENTIF=?1");
        vt::pickKey(p.substanceCombo, 118);
        vt::type(p.amountEdit, QStringLiteral("2.5"));
        vt::pressEnter(p.amountEdit, keypad);
        QCOMPARE(vt::inFile(f, sql, {kIdent}).toString(), QStringLiteral("118=2.5"));
        QCOMPARE(p.AddSaveTbl3Line->text(), QStringLiteral("Сохранить"));
        QVERIFY(p.listedLabel->isVisible());
        QCOMPARE(p.Tbl3Grid->currentGridRow(), 1);

        p.amountEdit->setText(QStringLiteral("3"));
        vt::pressEnter(p.amountEdit, keypad);
        // The amount is stored as a real number, so SQLite writes a whole 3 as 3.0 when joining it
        // to text.
        QCOMPARE(vt::inFile(f, sql, {kIdent}).toString(), QStringLiteral("118=3.0"));
        QCOMPARE(f.messages().count(), 0);

        // A value that is no number: the click's error, nothing written.
        p.amountEdit->setText(QStringLiteral("1,2.5"));
        vt::pressEnter(p.amountEdit, keypad);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QVERIFY(f.messages().last().text.startsWith(QStringLiteral("Графа 1: ")));
        QCOMPARE(vt::inFile(f, sql, {kIdent}).toString(), QStringLiteral("118=3.0"));

        // The button disabled: an empty box, or no substance chosen.
        p.amountEdit->clear();
        // Without an amount the button is disabled, and the Enter that follows must bring neither
        // a message nor a write.
        QVERIFY(!p.AddSaveTbl3Line->isEnabled());
        vt::pressEnter(p.amountEdit, keypad);
        f.messages().answerYes();
        p.btClearTbl3->click();
        // Now there is an amount but the clear has left no substance chosen, so the button must
        // stay disabled.
        vt::type(p.amountEdit, QStringLiteral("4"));
        QVERIFY(!p.AddSaveTbl3Line->isEnabled());
        vt::pressEnter(p.amountEdit, keypad);
        // One message is the number error and the other the clear question. Two in all shows that
        // neither Enter on the disabled button added one.
        QCOMPARE(f.messages().count(), 2);
        QVERIFY(vt::inFile(f, sql, {kIdent}).isNull());
    }

    // Typing in the substance list finds a substance by the start of its
    // code (also written with zeros to four digits) as well as of its name;
    // the substance found is chosen as one picked by name.
    void typingFindsBySubstanceCodeOrName_data() {
        // The open column says whether the list is dropped down while typing; the search has to
        // work both ways.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("code");
        QTest::newRow("four digits on the closed box") << "0101" << false << 101;
        QTest::newRow("code as shown on the closed box") << "1301" << false << 1301;
        QTest::newRow("four digits in the open list") << "0118" << true << 118;
        // Part of a code is enough: 131 leads to 1317.
        QTest::newRow("code start in the open list") << "131" << true << 1317;
        QTest::newRow("small code") << "0010" << true << 10;
        QTest::newRow("code that has a row") << "0008" << false << 8;
        // Names are found by their beginning, also when typed in small letters, as the last data
        // row does.
        QTest::newRow("name on the closed box") << QStringLiteral("Тит") << false << 118;
        QTest::newRow("name in the open list") << QStringLiteral("аммиак") << true << 303;
    }
    // A substance found by typing must behave like one picked from the list: the same code box,
    // the same mode and the same stored name and position.
    void typingFindsBySubstanceCodeOrName() {
        QFETCH(QString, typed);
        QFETCH(bool, open);
        QFETCH(int, code);
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("7"));
        // Starts from a substance that is not among the expected ones, so the typing has to change
        // the choice for the test to pass.
        vt::pickKey(p.substanceCombo, 2978);
        vt::typeInList(p.substanceCombo, typed, open);
        QCOMPARE(p.substanceCombo->keyValue().toInt(), code);
        QCOMPARE(p.substanceCodeEdit->text(), QString::number(code));
        // Only 8 was given a row above, so this is the one case that must load an amount and
        // switch to save mode.
        const bool listed = code == 8;
        QCOMPARE(p.AddSaveTbl3Line->tag(), listed ? 1 : 0);
        QCOMPARE(p.AddSaveTbl3Line->text(),
                 listed ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"));
        QCOMPARE(p.listedLabel->isVisible(), listed);
        QCOMPARE(p.amountEdit->text(), listed ? QStringLiteral("7") : QString());

        // The same click adds a row for the other codes and overwrites the 7 for code 8; either
        // way the stored amount must be 9.5.
        p.amountEdit->setText(QStringLiteral("9.5"));
        p.AddSaveTbl3Line->click();
        QCOMPARE(f.messages().count(), 0);
        // Joins the stored row with its dictionary entry and compares name and INDX there, each
        // equality giving 1. This local name hides the stored() helper for the rest of the
        // function.
        const QString stored = QStringLiteral(
            "SELECT m.COL1 || '|' || (m.STR_TXT = a.NAME_S) || '|' || (m.INDX = a.INDX) FROM mainTable m "
            "JOIN "
            "addTable a ON a.ADDN = 1 AND a.CODE = m.STR WHERE m.TBL=3 AND m.CURR_YEAR=2021 AND "
            "m.ORG_IDENTIF=?1 AND m.STR=?2");
        QCOMPARE(vt::inFile(f, stored, {kIdent, code}).toString(), QStringLiteral("9.5|1|1"));
        QCOMPARE(p.AddSaveTbl3Line->text(), QStringLiteral("Сохранить"));
        QVERIFY(p.listedLabel->isVisible());
    }

    // An amount without a substance must not be written, neither through the button nor through
    // its handler.
    void nothingChosenAddsNothing() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().table3Sheet);
        vt::type(p.amountEdit, QStringLiteral("5"));
        QVERIFY(!p.AddSaveTbl3Line->isEnabled());
        // A click on a disabled button does nothing in Qt, so the handler is called directly to
        // show that it checks the choice itself.
        p.AddSaveTbl3LineClick();
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=3")).toInt(), 0);
    }

private:
    // Held by pointer because the scope must begin in init() and end in cleanup(), not live as
    // long as the test object.
    std::unique_ptr<vt::LocaleScope> m_locale;
};

// The locale is chosen inside the tests, by init() and by local scopes, so the ordinary Qt main is
// used here.
QTEST_MAIN(TestTable3)
#include "tst_table3.moc"

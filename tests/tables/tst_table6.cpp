/*
 * Exercises the Table 6 page, where rows are entered in editor boxes, added with a button, and
 * then edited or deleted in the grid. A test that adds rows opens a report, enters the sheet,
 * passes a Row6 through fill or add, and reads mainTable back to compare it with what was typed.
 * Questions are answered through f.messages(), and the answer has to be set before the action that
 * asks. A row is identified by its code as a number together with its facility as text, which
 * decides whether an add inserts or asks. The point locale is set around each test, and one test
 * lays its own locale over it.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tables/table6page.h"
#include "tables/tagbutton.h"
#include "ui/columnheading.h"
#include "vartables.h"

namespace {

// The values are kept as the text a user would type, so leading zeros, an empty box and either
// decimal separator can be expressed. An empty co2 is expected to be stored as NULL.
struct Row6 {
    QString name, code, facility, tonnes, co2;
};

// The name is set as a whole, which allows line breaks in it. The four line boxes are typed into,
// so their key filters apply; a test that needs text the filters would stop must use setText
// instead.
void fill(Table6Page& p, const Row6& r) {
    p.wasteNameEdit->setPlainText(r.name);
    for (auto [box, text] : {std::pair{p.wasteCodeEdit, r.code}, std::pair{p.facilityNumberEdit, r.facility},
                             std::pair{p.wasteBurntEdit, r.tonnes}, std::pair{p.co2EmittedEdit, r.co2}}) {
        // Boxes keep their text after a refused add, and typing would add to it.
        box->clear();
        vt::type(box, text);
    }
}

// If the add is going to raise a question, its answer must be set before this call. A failed
// QVERIFY returns from this helper only, so the calling test carries on without the click.
void add(Table6Page& p, const Row6& r) {
    fill(p, r);
    QVERIFY(p.AddSaveTbl6Line->isEnabled());
    p.AddSaveTbl6Line->click();
}

// "name|code|facility|tonnes|co2" of the context's Table 6 rows in the view's order.
QStringList rows(MainFixture& f) {
    Query& q = f.dm().sharedQuery;
    // The year and identifier are those of the opened report. Sorting by rowid after STR puts rows
    // with the same code in the order they were inserted, which makes the expected lists
    // predictable.
    q.open(
        QStringLiteral("SELECT STR_TXT, STR, STR_B, COL1, COL2 FROM mainTable WHERE TBL=6 AND CURR_YEAR=2021 "
                       "AND ORG_IDENTIF='1234567890120001' ORDER BY STR, rowid"),
        {});
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        // NULL is written out as a word so that a missing number differs from 0 and from an empty
        // text. Passing the five strings to one arg() call replaces the markers in a single pass,
        // so a percent sign in a name does no harm.
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).isNull() ? QStringLiteral("NULL") : q.value(3).toString(),
                        q.value(4).isNull() ? QStringLiteral("NULL") : q.value(4).toString());
    }
    return out;
}

}  // namespace

class TestTable6 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before each test function and each data row, so expectations such as "1.25"
    // do not depend on the machine's settings.
    void init() { m_locale = std::make_unique<vt::LocaleScope>(vt::pointLocale()); }
    // The scope is destroyed here and not by the next init(), because assigning over a live scope
    // would construct the new one before the old one is destroyed.
    void cleanup() { m_locale.reset(); }

    // After the complete row, each case leaves one box empty. The co2 box is the one that may stay
    // empty with the button enabled.
    void addButtonNeedsNameCodeFacilityAndTonnes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("facility");
        QTest::addColumn<QString>("tonnes");
        QTest::addColumn<QString>("co2");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all") << "Отход"
                             << "1234"
                             << "1"
                             << "5"
                             << "2" << true;
        QTest::newRow("no co2") << "Отход"
                                << "1234"
                                << "1"
                                << "5"
                                << "" << true;
        QTest::newRow("no name") << ""
                                 << "1234"
                                 << "1"
                                 << "5"
                                 << "2" << false;
        QTest::newRow("no code") << "Отход"
                                 << ""
                                 << "1"
                                 << "5"
                                 << "2" << false;
        QTest::newRow("no facility") << "Отход"
                                     << "1234"
                                     << ""
                                     << "5"
                                     << "2" << false;
        QTest::newRow("no tonnes") << "Отход"
                                   << "1234"
                                   << "1"
                                   << ""
                                   << "2" << false;
    }
    void addButtonNeedsNameCodeFacilityAndTonnes() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, facility);
        QFETCH(QString, tonnes);
        QFETCH(QString, co2);
        QFETCH(bool, enabled);
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        // The button has to start disabled, otherwise the cases that expect false would not show
        // that the page reacts to the boxes.
        QVERIFY(!p.AddSaveTbl6Line->isEnabled());
        fill(p, {name, code, facility, tonnes, co2});
        QCOMPARE(p.AddSaveTbl6Line->isEnabled(), enabled);
    }

    void codeAndFacilityBoxesTakeDigitsOnly() {
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        // The letter, comma and point are dropped, leaving 1234567890, and the box stops after
        // seven digits.
        vt::type(p.wasteCodeEdit, QStringLiteral("12a3,4.567890"));
        QCOMPARE(p.wasteCodeEdit->text(), QStringLiteral("1234567"));
        // The facility keeps its leading zeros, as it is a text and not a number.
        vt::type(p.facilityNumberEdit, QStringLiteral("00x12 3"));
        QCOMPARE(p.facilityNumberEdit->text(), QStringLiteral("00123"));
        vt::type(p.wasteBurntEdit, QStringLiteral("1a.5"));
        QCOMPARE(p.wasteBurntEdit->text(), QStringLiteral("1.5"));
        // The number boxes drop letters but accept either separator. The comma typed here appears
        // as a point, the separator of the current locale.
        vt::type(p.co2EmittedEdit, QStringLiteral("x2,5"));
        QCOMPARE(p.co2EmittedEdit->text(), QStringLiteral("2.5"));
    }

    void addStoresTheRowAndEmptiesTheEditor() {
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        // The code 0012 is stored as the number 12, while the facility 007 keeps its zeros. The
        // empty co2 becomes NULL without any message.
        add(p, {QStringLiteral("Отходы бумаги"), QStringLiteral("0012"), QStringLiteral("007"),
                QStringLiteral("1.25"), QString()});
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(rows(f), QStringList{QStringLiteral("Отходы бумаги|12|007|1.25|NULL")});
        for (QLineEdit* e : {p.wasteCodeEdit, p.facilityNumberEdit, p.wasteBurntEdit, p.co2EmittedEdit}) {
            QVERIFY(e->text().isEmpty());
        }
        QVERIFY(p.wasteNameEdit->toPlainText().isEmpty());
        QVERIFY(!p.AddSaveTbl6Line->isEnabled());
        QCOMPARE(p.AddSaveTbl6Line->text(), QStringLiteral("Добавить"));
        // The view must stand on the row just added.
        QCOMPARE(vt::rows(f, 6).value(QStringLiteral("STR")).toInt(), 12);
    }

    // Facilities are compared as text, so 01 and 1 under code 1000 are two different rows and the
    // second add raises no question. Code 2000 is added first to show that the view sorts by code
    // and not by time of entry.
    void twoFacilitiesUnderOneCodeNeedNoQuestion() {
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        add(p, {QStringLiteral("Б"), QStringLiteral("2000"), QStringLiteral("5"), QStringLiteral("1"),
                QString()});
        add(p, {QStringLiteral("А"), QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("2"),
                QString()});
        add(p, {QStringLiteral("А2"), QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("3"),
                QString()});
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(rows(f), (QStringList{QStringLiteral("А|1000|01|2|NULL"), QStringLiteral("А2|1000|1|3|NULL"),
                                       QStringLiteral("Б|2000|5|1|NULL")}));
        // The view stands in code order, the two facilities side by side.
        GridRows t6 = vt::rows(f, 6);
        QCOMPARE(t6.rowValue(0, QStringLiteral("STR")).toInt(), 1000);
        QCOMPARE(t6.rowValue(1, QStringLiteral("STR")).toInt(), 1000);
        QCOMPARE(t6.rowValue(2, QStringLiteral("STR")).toInt(), 2000);
        // The first row of the code is current.
        QCOMPARE(t6.recNo(), 0);
    }

    // On Yes the tonnes and co2 of the existing row are replaced, and an empty co2 overwrites the
    // old 4 with NULL. The name stays «Старое» although «Новое» was typed. The code 001000 finds
    // the row stored as 1000, because codes are compared as numbers.
    void sameCodeAndFacilityAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("co2");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("yes") << true << "1000"
                             << "0.5" << QStringList{QStringLiteral("Старое|1000|01|9|0.5")};
        QTest::newRow("yes, leading zeros in the code")
            << true << "001000"
            << "0.5" << QStringList{QStringLiteral("Старое|1000|01|9|0.5")};
        QTest::newRow("yes, empty co2") << true << "1000"
                                        << "" << QStringList{QStringLiteral("Старое|1000|01|9|NULL")};
        QTest::newRow("no") << false << "1000"
                            << "" << QStringList{QStringLiteral("Старое|1000|01|2|4")};
    }
    void sameCodeAndFacilityAsks() {
        QFETCH(bool, yes);
        QFETCH(QString, code);
        QFETCH(QString, co2);
        QFETCH(QStringList, expected);
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        add(p, {QStringLiteral("Старое"), QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("2"),
                QStringLiteral("4")});
        f.messages().answer(yes ? MsgResult::Yes : MsgResult::No);
        // Name and tonnes differ from the stored row, so the result shows which fields an update
        // takes over: 9 replaces 2, but the new name is dropped.
        const Row6 again{QStringLiteral("Новое"), code, QStringLiteral("01"), QStringLiteral("9"), co2};
        add(p, again);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Изменение данных"));
        QCOMPARE(
            f.messages().last().text,
            QStringLiteral("Отход с таким кодом и номером объекта уже есть в таблице. Изменить имеющиеся "
                           "значения?\r\nТаблица 6, строка 1000, номер объекта 01 «Старое».\r\nОтчет: ОАО "
                           "Тест, 2021 год."));
        // No is the default answer, so closing the question by habit does not overwrite data.
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        QCOMPARE(f.messages().last().icon, MsgIcon::Question);
        QCOMPARE(rows(f), expected);
        // Yes empties the editor as a normal add does. No leaves the typed values, code zeros
        // included, and keeps the button enabled so that the user can correct the entry and try
        // again.
        if (yes) {
            QVERIFY(p.wasteCodeEdit->text().isEmpty());
            QVERIFY(p.wasteNameEdit->toPlainText().isEmpty());
        } else {
            QCOMPARE(p.wasteNameEdit->toPlainText(), again.name);
            QCOMPARE(p.wasteCodeEdit->text(), again.code);
            QCOMPARE(p.facilityNumberEdit->text(), again.facility);
            QCOMPARE(p.wasteBurntEdit->text(), again.tonnes);
            QVERIFY(p.AddSaveTbl6Line->isEnabled());
        }
    }

    // Enter in the tonnes or the carbon dioxide box does what a click on
    // the add button does, question included, and nothing while the button
    // is disabled; Enter in the name box still breaks the line.
    void enterInAValueBoxAdds_data() {
        // The two flags give four cases: either value box, with either the main or the keypad
        // Enter key.
        QTest::addColumn<bool>("co2Box");
        QTest::addColumn<bool>("keypad");
        QTest::newRow("tonnes, Enter") << false << false;
        QTest::newRow("tonnes, keypad Enter") << false << true;
        QTest::newRow("co2, Enter") << true << false;
        QTest::newRow("co2, keypad Enter") << true << true;
    }
    void enterInAValueBoxAdds() {
        QFETCH(bool, co2Box);
        QFETCH(bool, keypad);
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        QLineEdit* box = co2Box ? p.co2EmittedEdit : p.wasteBurntEdit;
        // group_concat joins the rows with a semicolon, so an unwanted second row would show in
        // the text. COL2 goes through ifnull because joining a NULL with || would make the whole
        // row NULL. SQLite writes the real number 2 as 2.0 here, whereas rows() gives 2.
        const QString sql = QStringLiteral(
            "SELECT group_concat(STR_TXT || '|' || STR || '|' || STR_B || '|' || COL1 || '|' || "
            "ifnull(COL2, 'NULL'), ';') FROM mainTable WHERE TBL=6 AND CURR_YEAR=2021 AND ORG_IDENTIF=?1");
        const QVariant ident = QStringLiteral("1234567890120001");

        fill(p, {QStringLiteral("Отход"), QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("2"),
                 QStringLiteral("0.5")});
        vt::pressEnter(box, keypad);
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("Отход|1000|01|2.0|0.5"));
        QVERIFY(p.wasteNameEdit->toPlainText().isEmpty());
        QVERIFY(box->text().isEmpty());
        QVERIFY(!p.AddSaveTbl6Line->isEnabled());
        QCOMPARE(f.messages().count(), 0);

        // The same pair again: the question; No keeps the file and the boxes.
        fill(p, {QStringLiteral("Отход"), QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("3"),
                 QString()});
        // The answer must be in place before Enter is pressed, as the question comes up while the
        // key is handled.
        f.messages().answerNo();
        vt::pressEnter(box, keypad);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Изменение данных"));
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("Отход|1000|01|2.0|0.5"));
        QCOMPARE(p.wasteBurntEdit->text(), QStringLiteral("3"));
        // The boxes still hold the refused entry, so pressing Enter again repeats the same add
        // without refilling them. The message count rises to 2, tonnes change from 2 to 3, and the
        // empty co2 turns 0.5 into NULL.
        f.messages().answerYes();
        vt::pressEnter(box, keypad);
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("Отход|1000|01|3.0|NULL"));

        // Enter in the name box starts a new line of the name.
        fill(p, {QStringLiteral("Второй"), QStringLiteral("2000"), QStringLiteral("1"), QStringLiteral("1"),
                 QString()});
        // setPlainText leaves the cursor at the start, so without this move the line break would
        // come before the name.
        p.wasteNameEdit->moveCursor(QTextCursor::End);
        vt::pressEnter(p.wasteNameEdit, keypad);
        QCOMPARE(p.wasteNameEdit->toPlainText(), QStringLiteral("Второй\n"));
        // The button disabled (no tonnes): nothing happens.
        p.wasteBurntEdit->clear();
        // Typing into co2 shows that a filled co2 box does not make up for missing tonnes.
        vt::type(p.co2EmittedEdit, QStringLiteral("1"));
        QVERIFY(!p.AddSaveTbl6Line->isEnabled());
        vt::pressEnter(box, keypad);
        // Neither the message count nor the stored row may change, and the unfinished entry must
        // stay in the boxes.
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(vt::inFile(f, sql, {ident}).toString(), QStringLiteral("Отход|1000|01|3.0|NULL"));
        QCOMPARE(p.wasteCodeEdit->text(), QStringLiteral("2000"));
    }

    // Line breaks must reach the database as a single line feed, whether they come from the Return
    // key or from pasted text with carriage returns.
    void multiLineNamesKeepOneLineFeed() {
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        // Typed on two lines.
        p.wasteNameEdit->setFocus();
        vt::type(p.wasteNameEdit, QStringLiteral("Первая строка"));
        QTest::keyClick(p.wasteNameEdit, Qt::Key_Return);
        vt::type(p.wasteNameEdit, QStringLiteral("вторая"));
        // The typed name is read into the Row6 before fill() sets it again, so it survives while
        // the other four boxes are filled.
        fill(p, {p.wasteNameEdit->toPlainText(), QStringLiteral("1"), QStringLiteral("1"),
                 QStringLiteral("1"), QString()});
        p.AddSaveTbl6Line->click();
        // Pasted with carriage returns.
        add(p, {QStringLiteral("Один\r\nдва\r\nтри"), QStringLiteral("2"), QStringLiteral("1"),
                QStringLiteral("1"), QString()});
        QCOMPARE(f.scalar(QStringLiteral("SELECT STR_TXT FROM mainTable WHERE TBL=6 AND STR=1")).toString(),
                 QStringLiteral("Первая строка\nвторая"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT STR_TXT FROM mainTable WHERE TBL=6 AND STR=2")).toString(),
                 QStringLiteral("Один\nдва\nтри"));
        // Searches the names of the whole table for character 13, the carriage return, and not
        // just the two rows added here.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE instr(STR_TXT, char(13)) > 0"))
                     .toInt(),
                 0);
        // Shown on two and three lines in taller rows.
        const int h1 = p.Tbl6Grid->rowHeight(0);
        // Rows are sorted by code, so row 0 has the name of two lines and row 1 the name of three.
        const int h2 = p.Tbl6Grid->rowHeight(1);
        // Two lines must be taller than 22 and three lines taller than two. Both heights are
        // printed if the check fails.
        QVERIFY2(h1 > 22 && h2 > h1, qPrintable(QStringLiteral("%1 %2").arg(h1).arg(h2)));
    }

    // Each case has one bad field and three acceptable ones, so the refusal can be traced to that
    // field. The facility of 256 digits is one character over the limit of 255.
    void badInputIsRefusedAndTheBoxesKeepTheirText_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("facility");
        QTest::addColumn<QString>("tonnes");
        QTest::addColumn<QString>("co2");
        QTest::newRow("tonnes two separators") << "1"
                                               << "1"
                                               << "1..5"
                                               << "";
        QTest::newRow("co2 letters") << "1"
                                     << "1"
                                     << "1"
                                     << "abc";
        QTest::newRow("code pasted letters") << "12x"
                                             << "1"
                                             << "1"
                                             << "";
        QTest::newRow("facility too long") << "1" << QString(256, QLatin1Char('7')) << "1"
                                           << "";
    }
    void badInputIsRefusedAndTheBoxesKeepTheirText() {
        QFETCH(QString, code);
        QFETCH(QString, facility);
        QFETCH(QString, tonnes);
        QFETCH(QString, co2);
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        // Pasted text passes the key filters.
        p.wasteNameEdit->setPlainText(QStringLiteral("Отход"));
        // setText puts the text in without key events, so the bad values stay in the boxes and
        // have to be caught when the button is clicked.
        p.wasteCodeEdit->setText(code);
        p.facilityNumberEdit->setText(facility);
        p.wasteBurntEdit->setText(tonnes);
        p.co2EmittedEdit->setText(co2);
        p.AddSaveTbl6Line->click();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        // A refused add must not leave a partly filled row behind, and the comparisons below check
        // that the user does not have to type the entry again.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=6")).toInt(), 0);
        QCOMPARE(p.wasteCodeEdit->text(), code);
        QCOMPARE(p.facilityNumberEdit->text(), facility);
        QCOMPARE(p.wasteBurntEdit->text(), tonnes);
        QCOMPARE(p.co2EmittedEdit->text(), co2);
    }

    // Both separators must be understood under both locales: 12.5 typed under the comma locale
    // means the same as 12,5 under the point locale.
    void numberEntryUnderBothLocales_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << vt::commaLocale() << "2,75" << 2.75;
        QTest::newRow("point") << vt::pointLocale() << "2.75" << 2.75;
        QTest::newRow("comma locale, point typed") << vt::commaLocale() << "12.5" << 12.5;
        QTest::newRow("point locale, comma typed") << vt::pointLocale() << "12,5" << 12.5;
    }
    void numberEntryUnderBothLocales() {
        QFETCH(QLocale, locale);
        QFETCH(QString, keys);
        QFETCH(double, value);
        // Lies over the scope set by init(). It is declared before the fixture so that the form is
        // created, used and destroyed under this locale.
        const vt::LocaleScope scope(locale);
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        // The same keys go into both number boxes, so one row checks COL1 and COL2.
        add(p, {QStringLiteral("О"), QStringLiteral("5"), QStringLiteral("1"), keys, keys});
        QCOMPARE(f.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE TBL=6")).toDouble(), value);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COL2 FROM mainTable WHERE TBL=6")).toDouble(), value);
    }

    void everyGridCellIsEditableInPlace_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << 0 << "Другое"
                              << "STR_TXT"
                              << "Другое";
        // The bell, the escape character and U+009B are control characters. They are dropped from
        // the name, and the remaining letters are stored without a message.
        QTest::newRow("name without control characters")
            << 0 << "Дру\aгое\x1b" + QString(QChar(0x9B)) << "STR_TXT"
            << "Другое";
        QTest::newRow("code") << 1 << "777"
                              << "STR"
                              << "777";
        QTest::newRow("facility") << 2 << "0042"
                                  << "STR_B"
                                  << "0042";
        QTest::newRow("tonnes") << 3 << "8.5"
                                << "COL1"
                                << "8.5";
        // quote() returns the word NULL for a missing value, which tells it apart from an empty
        // text; a plain toString() would give an empty string for both.
        QTest::newRow("co2 emptied") << 4 << ""
                                     << "quote(COL2)"
                                     << "NULL";
    }
    void everyGridCellIsEditableInPlace() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        add(p, {QStringLiteral("Отход"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3")});
        // The grid counts its header as row 0, so 1 is the first data row, which the model
        // addresses as row 0.
        vt::editCell(p.Tbl6Grid, 1, column, typed);
        QCOMPARE(f.messages().count(), 0);
        // The query has no condition on the code, because one of the cases changes the code
        // itself. It relies on the table holding a single row.
        QCOMPARE(f.scalar(QStringLiteral("SELECT %1 FROM mainTable WHERE TBL=6").arg(sql)).toString(),
                 expected);
    }

    // Delete in the grid empties the cell the user stands on, never the
    // texts and codes of the whole (selected) row.
    void deleteInTheGridEmptiesOneCell() {
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        add(p, {QStringLiteral("Отход"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3")});
        // Column 3 holds the tonnes. After the key press COL1 alone is NULL, while name, code,
        // facility and co2 stay.
        vt::clickRow(p.Tbl6Grid, 1, 3);
        QTest::keyClick(p.Tbl6Grid, Qt::Key_Delete);
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(rows(f), QStringList{QStringLiteral("Отход|100|1|NULL|3")});
        QCOMPARE(p.Tbl6Grid->model()->index(0, 3).data().toString(), QString());
    }

    // The third column is a fragment that the error message must contain, so the user can tell
    // which field was refused. For the number columns it also quotes the rejected text.
    void gridEditThatDoesNotFitIsRefused_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("letters in the code") << 1 << "12ab"
                                             << "\"STR\"";
        QTest::newRow("letters in tonnes") << 3 << "x5"
                                           << "Графа 1: \"x5\"";
        // A number followed by a unit is refused as a whole and not cut down to 5.
        QTest::newRow("letters in co2") << 4 << "5 т"
                                        << "Графа 2: \"5 т\"";
        QTest::newRow("facility over 255") << 2 << QString(256, QLatin1Char('1')) << "\"STR_B\"";
        // One character over the limit of 1000.
        QTest::newRow("name longer than the print holds")
            << 0 << QString(1001, QChar(0x0449)) << "Графа А: текст длиннее 1000 знаков";
    }
    void gridEditThatDoesNotFitIsRefused() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        add(p, {QStringLiteral("Отход"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3")});
        // Keeps the stored rows and the displayed cell, because a refused edit has to leave both
        // unchanged: the database must not take the value, and the grid must not go on showing it.
        const QStringList before = rows(f);
        const QString shown = p.Tbl6Grid->model()->index(0, column).data().toString();
        vt::editCell(p.Tbl6Grid, 1, column, typed);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QVERIFY2(f.messages().last().text.contains(error), qPrintable(f.messages().last().text));
        QCOMPARE(rows(f), before);
        QCOMPARE(p.Tbl6Grid->model()->index(0, column).data().toString(), shown);
    }

    // The views are closed and opened again around the print page: the
    // multi-line rows are fitted again, not left at one line.
    void rowHeightsSurviveThePrintPage() {
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        add(p, {QStringLiteral("А\nБ\nВ"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("2"),
                QString()});
        const int fitted = p.Tbl6Grid->rowHeight(0);
        // Makes sure that the height is that of several lines. Otherwise the comparisons below
        // would also pass for rows that had been left at one line the whole time.
        QVERIFY(fitted > 22);
        vt::enterPage(f, f.main().printSheet);
        vt::enterPage(f, f.main().table6Sheet);
        QCOMPARE(p.Tbl6Grid->rowHeight(0), fitted);
        // The second round passes through Table 1, so the return to this page does not come
        // straight from the print page.
        vt::enterPage(f, f.main().printSheet);
        vt::enterPage(f, f.main().table1Sheet);
        vt::enterPage(f, f.main().table6Sheet);
        QCOMPARE(p.Tbl6Grid->rowHeight(0), fitted);
    }

    void deleteTakesTheCurrentRowOfTable6Only() {
        MainFixture f;
        f.openReport();
        // This Table 3 row has the same year, organisation and code 100 as a row added below. It
        // must outlive the deletions, which shows that they are limited to Table 6.
        f.exec(
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, COL1) VALUES "
                           "(2021, '1234567890120001', 3, 100, 1)"));
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        // Both buttons carry the table number in their tag.
        QCOMPARE(p.deleteRowButton->tag(), 6);
        QCOMPARE(p.btClearTbl6->tag(), 6);
        add(p, {QStringLiteral("А\nБ"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("2"),
                QString()});
        add(p, {QStringLiteral("В"), QStringLiteral("200"), QStringLiteral("1"), QStringLiteral("2"),
                QString()});
        add(p, {QStringLiteral("Г\nД"), QStringLiteral("300"), QStringLiteral("1"), QStringLiteral("2"),
                QString()});
        // Grid row 2 is the second data row, code 200. Taking the middle one shows that the
        // current row is deleted and not the first or the last.
        vt::clickRow(p.Tbl6Grid, 2);
        f.messages().answerYes();
        p.deleteRowButton->click();
        // The question names the code, facility and name of the row, so the user can see what is
        // about to be removed.
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Удалить выбранную строку?\r\nТаблица 6, строка 200, номер объекта 1 "
                                "«В».\r\nОтчет: ОАО Тест, 2021 год."));
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        QCOMPARE(rows(f),
                 (QStringList{QStringLiteral("А\nБ|100|1|2|NULL"), QStringLiteral("Г\nД|300|1|2|NULL")}));
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=3")).toInt(), 1);
        // The multi-line rows keep their height.
        QVERIFY(p.Tbl6Grid->rowHeight(0) > 22);
        // The row of code 300 has moved up from model row 2 to row 1, where a row of one line
        // stood before, so its height must have moved with it.
        QVERIFY(p.Tbl6Grid->rowHeight(1) > 22);
        // Two more confirmed deletions empty the table. The answer is set again before each click.
        f.messages().answerYes();
        p.deleteRowButton->click();
        f.messages().answerYes();
        p.deleteRowButton->click();
        // The messages are dropped so that the count below covers the last click alone. With no
        // row left, the button reports that there is nothing to delete and asks no question.
        f.messages().clear();
        p.deleteRowButton->click();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().text, QStringLiteral("Отсутствуют данные для удаления."));
    }

    // Checks that the heading, a widget separate from the grid, lines up with the grid's columns.
    void headingShowsTheColumnTitles() {
        MainFixture f;
        f.openReport();
        Table6Page& p = f.main().table6();
        vt::enterPage(f, f.main().table6Sheet);
        const QStringList marks{QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"),
                                QStringLiteral("1"), QStringLiteral("2")};
        for (int c = 0; c < marks.size(); ++c) {
            // The left edge of the box and that of the column are both converted to coordinates of
            // the sheet, since positions within two different widgets cannot be compared directly.
            const QRect r = p.Tbl6Heading->spanRect(p.Tbl6Heading->findBox(marks.at(c)));
            QCOMPARE(p.Tbl6Heading->mapTo(&p.sheet(), r.topLeft()).x(),
                     p.Tbl6Grid->viewport()
                         ->mapTo(&p.sheet(), QPoint(p.Tbl6Grid->columnViewportPosition(c), 0))
                         .x());
        }
        // A result of 0 or more is an index and means that the box was found.
        QVERIFY(p.Tbl6Heading->findBox(QStringLiteral("Сожжено отходов, тонн")) >= 0);
        QCOMPARE(p.Tbl6Grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("601"));
    }

private:
    // Held by pointer so that the scope can be created and destroyed around each test instead of
    // lasting as long as the test object.
    std::unique_ptr<vt::LocaleScope> m_locale;
};

QTEST_MAIN(TestTable6)
#include "tst_table6.moc"

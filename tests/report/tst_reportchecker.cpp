// "Проверить отчет" on stored reports: a clean report gives no entry, and
// each spoiled value gives its entry in the form's words, with its severity
// and the place to go to.

#include <QLocale>
#include <QTest>

#include "cleanreport.h"
#include "report/reportchecker.h"
#include "store/connection.h"
#include "store/workdatabase.h"
#include "workdir.h"

using cleanreport::kIdent;

// Lets CheckSeverity travel through QVariant as a typed test-data column, for addColumn and QFETCH
// below. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(CheckSeverity)

namespace {

// Keeps the order of the entries. The tests join the result with newlines and use it as the
// failure message, so a failing row shows every entry the check really gave.
QStringList lines(const QList<CheckEntry>& entries) {
    QStringList out;
    for (const CheckEntry& e : entries) {
        out << e.text;
    }
    return out;
}

// Returns the first entry whose text begins with the given words, or null. The pointer goes into
// the caller's list, so it holds only while that list is alive and unchanged. Matching by prefix
// lets a data row leave out the tail of a long message.
const CheckEntry* find(const QList<CheckEntry>& entries, const QString& start) {
    for (const CheckEntry& e : entries) {
        if (e.text.startsWith(start)) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

// Each test builds its own stored report in a WorkDir, spoils it by SQL where needed, opens a
// Connection on the working database and runs reportchecker::check on it. The clean report is the
// base of all the cases: a data row changes as little as it can, so that what the checker says can
// be traced to that change. The _data slots feed the slots of the same name, one run for each row.
class TestReportChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests and sets the default locale for the whole process, so that
    // number formatting which relies on it does not follow the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The ground for the other tests: if the clean report gave an entry of its own, the rows that
    // expect none would fail and a stray error would upset the severity comparison. The year 2020
    // is asked for as well, to show that a report counts as present only for the year it was
    // written for.
    void cleanReportHasNoEntry() {
        WorkDir dir;
        cleanreport::write(dir.workDb(), 2021);
        Connection c;
        c.setConnectionString(WorkDatabase::workingConnectionString());
        c.open();
        QVERIFY(reportchecker::respondentExists(c, kIdent));
        QVERIFY(reportchecker::reportExists(c, 2021, kIdent));
        QVERIFY(!reportchecker::reportExists(c, 2020, kIdent));
        const QList<CheckEntry> entries = reportchecker::check(c, 2021, kIdent);
        QVERIFY2(entries.isEmpty(), qPrintable(lines(entries).join('\n')));
    }

    // The columns must be filled in the order they are declared, and with matching types. A row
    // with an empty line expects no entry at all; its severity, page, field and onRow are then
    // never compared and are mere fillers.
    void eachCheckFires_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("line");  // the start of the expected entry
        QTest::addColumn<CheckSeverity>("severity");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("onRow");  // the place names a grid row
        const auto E = CheckSeverity::Error;
        const auto W = CheckSeverity::Warning;
        // Takes the assignments in %1 and ends in AND, so each use must add a condition picking
        // table and row. The {y} and {id} marks stay in the text for cleanreport::exec. In the
        // rows below, + binds tighter than <<, so the joined statement goes in as one column.
        const QString t1 =
            QStringLiteral("UPDATE mainTable SET %1 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND ");

        QTest::newRow("gate: Table 1 total empty")
            << t1.arg("COL6=NULL") + "TBL=1 AND STR=101"
            << "Таблица 1, строка 101, графа 6: Данные в Таблице 1 не сходятся, либо не заполнены!" << E << 1
            << "COL6" << false;
        // Graphs 7 and 8 make 10 together, so graph 9 at 2 gives 12 against the stored 11.25. Only
        // the total row is changed, and the place then names the field without a grid row.
        QTest::newRow("red total")
            << t1.arg("COL9=2") + "TBL=1 AND STR=101"
            << "Таблица 1, строка 101, графа 6: итог графы 6 (11.25) не равен сумме граф 7, 8 и 9 (12)" << E
            << 1 << "COL6" << false;
        // The same change goes to row 104 and to the total row 101, which keeps the total equal to
        // the sum of its rows. Row 104 then fails by itself: 5 + 5 + 1 = 11, not 11.25.
        QTest::newRow("red row")
            << t1.arg("COL9=1") + "TBL=1 AND STR IN (101, 104)"
            << "Таблица 1, строка 104, графа 6: значение (11.25) не равно сумме граф 7, 8 и 9 (11)" << E << 1
            << "COL6" << true;
        // Graph 6 is compared with graphs 1, 3 and 4 as well as with 7, 8 and 9: 20 + 2 − 1.25 =
        // 20.75, while the stored value is still 11.25.
        QTest::newRow("stale graph 6") << t1.arg("COL1=20") + "TBL=1 AND STR IN (101, 104)"
                                       << "Таблица 1, строка 104, графа 6: значение (11.25) не совпадает с "
                                          "расчетом «графа 1 + графа 3 − графа 4» (20.75)"
                                       << E << 1 << "COL6" << true;
        // Only row 101 gets the 3. Rows 104–125 have nothing in graph 2 and add up to 0, so the
        // fault lies between rows, not inside one.
        QTest::newRow("row 101 not the sum of its rows")
            << t1.arg("COL2=3") + "TBL=1 AND STR=101"
            << "Таблица 1, строка 101, графа 2: итог (3) не равен сумме строк 104–125 (0)" << E << 1 << "COL2"
            << false;
        // Equal for the checks, yet finer than the paper shows.
        QTest::newRow("beyond four decimals is equal")
            << t1.arg("COL9=1.25000001") + "TBL=1 AND STR=104"
            << "Таблица 1, строка 104, графа 9: значение 1.25000001 печатается как «1,25»: печатная форма "
               "показывает не более трех знаков после запятой."
            << W << 1 << "COL9" << true;
        // Only the total row 101 and 501 cases and the form fields leave onRow false; here row 401
        // is a grid row and the place must name it.
        QTest::newRow("gate: Table 4 fraction") << t1.arg("COL2=2.5") + "TBL=4 AND STR=401"
                                                << "Таблица 4, строка 401, графа 2: 2.5 — не целое число. "
                                                   "Таблица 4 должна содержать только целые "
                                                   "числа!"
                                                << E << 4 << "COL2" << true;
        // A negative value must be caught as a fraction too, with its sign kept in the message.
        QTest::newRow("gate: Table 4 negative fraction")
            << t1.arg("COL1=-2.5") + "TBL=4 AND STR=401"
            << "Таблица 4, строка 401, графа 1: -2.5 — не целое" << E << 4 << "COL1" << true;
        QTest::newRow("gate: Table 7 fraction")
            << t1.arg("COL1=100.5") + "TBL=7"
            << "Таблица 7, строка 702, графа 1: 100.5 — не целое число. Графа 1 Таблицы 7 должна содержать "
               "только целые числа!"
            << E << 7 << "COL1" << true;
        QTest::newRow("gate: no report date")
            << "UPDATE orgTable SET REPORT_DATE=NULL"
            << "Печать и выгрузка: Не указана дата составления отчета!" << E << 8 << "deReportDate" << false;
        // A stored date of 30 December 1899 counts as no date, just like NULL in the row above,
        // and gives the same message.
        QTest::newRow("gate: the zero date")
            << "UPDATE orgTable SET REPORT_DATE='1899-12-30T00:00:00'"
            << "Печать и выгрузка: Не указана дата составления отчета!" << E << 8 << "deReportDate" << false;
        // The total row of Table 2 has no code, so it is picked by STR IS NULL. Unlike rows 101
        // and 501 it counts as a grid row, hence onRow is true.
        QTest::newRow("Table 2 total") << t1.arg("COL1=2") + "TBL=2 AND STR IS NULL"
                                       << "Таблица 2, графа 1: итог «Выброшено" << E << 2 << "COL1" << true;
        // The total of Table 2 adds rows 126, 127 and 129 only. A 7 in row 128 must therefore
        // change nothing, and the report stays without entries.
        QTest::newRow("Table 2 row 128 outside the total")
            << t1.arg("COL1=7") + "TBL=2 AND STR=128" << QString() << E << 0 << QString() << false;
        QTest::newRow("Table 5 total")
            << t1.arg("COL2=1") + "TBL=5 AND STR=501"
            << "Таблица 5, строка 501, графа 2: итог (1) не равен сумме строк 502–509 (1.734)" << E << 5
            << "COL2" << false;
        // A name made of spaces counts as empty, so a plain test for an empty string would not be
        // enough.
        QTest::newRow("organisation name blank")
            << "UPDATE orgTable SET ORG_NAME='   '"
            << "Основные сведения: Наименование юридического лица не может быть пустым!" << E << 0
            << "edORG_NAME" << false;
        QTest::newRow("UNP short") << "UPDATE orgTable SET ORG_UNP='12345678'"
                                   << "Основные сведения: УНП должен состоять из 9 цифр!" << E << 0 << "edUNP"
                                   << false;
        QTest::newRow("OKPO empty") << "UPDATE orgTable SET ORG_OKPO=NULL"
                                    << "Основные сведения: не указан код ОКПО." << E << 0 << "edOKPO"
                                    << false;
        // The territory is asked for once a subdivision is named, and an L2T_ID of 0 counts as not
        // chosen. The clean report passes, so the name has to be set here too.
        QTest::newRow("subdivision without territory")
            << "UPDATE orgTable SET SUB_ORG_NAME='Цех 1', L2T_ID=0"
            << "Основные сведения: Не указана территория нахождения структурного подразделения!" << E << 0
            << "cbL2T" << false;
        QTest::newRow("postal address")
            << "UPDATE orgTable SET L2_ID=NULL"
            << "Основные сведения: Почтовый адрес не полный!" << E << 0 << "cbL2" << false;
        QTest::newRow("Table 3 code not in the dictionary")
            << t1.arg("STR=999999") + "TBL=3"
            << "Таблица 3, строка 999999, графа Б: код вещества" << E << 3 << "STR" << true;
        // Waste codes may have up to seven digits, and this one has eight. The entry names the row
        // by its spoiled code, as do the other rows that change a code.
        QTest::newRow("Table 6 code of 8 digits")
            << t1.arg("STR=12345678") + "TBL=6"
            << "Таблица 6, строка 12345678, графа Б: код отхода" << E << 6 << "STR" << true;
        QTest::newRow("Table 6 facility not digits")
            << t1.arg("STR_B='12a'") + "TBL=6"
            << "Таблица 6, строка 1234567, графа В: номер объекта" << E << 6 << "STR_B" << true;
        QTest::newRow("Table 7 code not in the dictionary")
            << t1.arg("STR_B='799'") + "TBL=7"
            << "Таблица 7, строка 799, графа Б: код группы мероприятий" << E << 7 << "STR_B" << true;
        // Values finer than the printed column or its caption.
        QTest::newRow("vanishes from the paper")
            << t1.arg("COL2=0.0003") + "TBL=1 AND STR IN (101, 104)"
            << "Таблица 1, строка 104, графа 2: значение 0.0003 печатается как «0,0»" << W << 1 << "COL2"
            << true;
        // Three places are printed at most, so 0.0007 comes out as 0,001: the warning is about any
        // change of the value on paper, not only about its loss.
        QTest::newRow("rounded up on paper")
            << t1.arg("COL1=0.0007") + "TBL=3"
            << "Таблица 3, строка 8, графа 1: значение 0.0007 печатается как «0,001»" << W << 3 << "COL1"
            << true;
        QTest::newRow("Table 7 graph 4 finer than the paper")
            << t1.arg("COL4=0.4001") + "TBL=7"
            << "Таблица 7, строка 702, графа 4: значение 0.4001 печатается как «0,4»" << W << 7 << "COL4"
            << true;
        // The limit from the other side: 0.125 has exactly three decimals, prints whole and must
        // give no entry.
        QTest::newRow("three decimals print whole")
            << t1.arg("COL1=0.125") + "TBL=3" << QString() << W << 0 << QString() << false;
        // Here the value would still fit the three printed places; the warning comes from the
        // graph's own, stricter demand of one decimal.
        QTest::newRow("Table 5 graph 1 asks for one decimal")
            << t1.arg("COL1=100.25") + "TBL=5 AND STR=502"
            << "Таблица 5, строка 502, графа 1: значение 100.25 содержит больше знаков после запятой, чем "
               "требуется: графа заполняется с одним знаком после запятой."
            << W << 5 << "COL1" << true;
        QTest::newRow("Table 6 graph 1 asks for one decimal")
            << t1.arg("COL1=1.55") + "TBL=6"
            << "Таблица 6, строка 1234567, графа 1: значение 1.55 содержит больше знаков после запятой, чем "
               "требуется: графа заполняется с одним знаком после запятой."
            << W << 6 << "COL1" << true;
        // The allowed number of decimals belongs to the graph, not to the table: graph 2 takes
        // three where graph 1 above takes one. The value 0.2505 has four.
        QTest::newRow("Table 6 graph 2 asks for three decimals")
            << t1.arg("COL2=0.2505") + "TBL=6"
            << "Таблица 6, строка 1234567, графа 2: значение 0.2505 содержит больше знаков после запятой, "
               "чем "
               "требуется: графа заполняется с тремя знаками после запятой."
            << W << 6 << "COL2" << true;
        // Relations the headings state.
        QTest::newRow("Table 2 total emitted differs from Table 1")
            << t1.arg("COL1=12") + "TBL=2 AND (STR=126 OR STR IS NULL)"
            << "Таблица 2, графа 1: «Выброшено загрязняющих веществ – всего (сумма строк 126, 127, 129)» "
               "(12) "
               "не равно итогу графы 6 Таблицы 1 «Выброшено загрязняющих веществ – всего» (11.25)."
            << W << 2 << "COL1" << true;
        // An empty Table 2 counts as 0 and agrees with itself, so no error arises. Only the
        // comparison with the 11.25 of Table 1 speaks up.
        QTest::newRow("Table 2 empty while Table 1 emits")
            << t1.arg("COL1=NULL") + "TBL=2"
            << "Таблица 2, графа 1: «Выброшено загрязняющих веществ – всего (сумма строк 126, 127, 129)» (0) "
               "не равно итогу графы 6 Таблицы 1"
            << W << 2 << "COL1" << true;
        // Graph 2 is a part of graph 1, so 11 out of 10.5 cannot be. Both rows are changed to keep
        // row 101 equal to the sum of the rows under it.
        QTest::newRow("Table 1 graph 2 over graph 1")
            << t1.arg("COL2=11") + "TBL=1 AND STR IN (101, 104)"
            << "Таблица 1, строка 104, графа 2: значение графы 2 (11) больше значения графы 1 (10.5), частью "
               "которой оно является."
            << W << 1 << "COL2" << true;
        // Lowering graph 3 to 1 needs two more changes to keep the row free of errors: 10.5 + 1 −
        // 1.25 = 10.25 for graph 6, and 5 + 5 + 0.25 = 10.25 for graphs 7 to 9. What is left is
        // graph 4 at 1.25 over graph 3 at 1.
        QTest::newRow("Table 1 graph 4 over graph 3")
            << t1.arg("COL3=1, COL6=10.25, COL9=0.25") + "TBL=1 AND STR IN (101, 104)"
            << "Таблица 1, строка 104, графа 4: значение графы 4 (1.25) больше значения графы 3 (1)" << W << 1
            << "COL4" << true;
        QTest::newRow("Table 1 graph 5 over graph 4")
            << t1.arg("COL5=2") + "TBL=1 AND STR IN (101, 104)"
            << "Таблица 1, строка 104, графа 5: значение графы 5 (2) больше значения графы 4 (1.25)" << W << 1
            << "COL5" << true;
        // A part may be as large as its whole: 10.5 of 10.5 and 1.25 of 1.25 give no entry. The
        // comparison must stay strict.
        QTest::newRow("Table 1 part equal to its total")
            << t1.arg("COL2=10.5, COL5=1.25") + "TBL=1 AND STR IN (101, 104)" << QString() << W << 0
            << QString() << false;
        QTest::newRow("Table 4 graph 2 over graph 1")
            << t1.arg("COL2=4") + "TBL=4 AND STR=401"
            << "Таблица 4, строка 401, графа 2: значение графы 2 (4) больше значения графы 1 (3)" << W << 4
            << "COL2" << true;
        QTest::newRow("Table 4 graph 3 over graph 2")
            << t1.arg("COL3=3") + "TBL=4 AND STR=401"
            << "Таблица 4, строка 401, графа 3: значение графы 3 (3) больше значения графы 2 (2)" << W << 4
            << "COL3" << true;
        QTest::newRow("negative in Table 1")
            << t1.arg("COL5=-1") + "TBL=1 AND STR IN (101, 104)"
            << "Таблица 1, строка 104, графа 5: значение -1 меньше нуля." << W << 1 << "COL5" << true;
        QTest::newRow("negative in Table 6")
            << t1.arg("COL1=-1.5") + "TBL=6"
            << "Таблица 6, строка 1234567, графа 1: значение -1.5 меньше нуля." << W << 6 << "COL1" << true;
        QTest::newRow("negative in Table 7")
            << t1.arg("COL3=-0.5") + "TBL=7"
            << "Таблица 7, строка 702, графа 3: значение -0.5 меньше нуля." << W << 7 << "COL3" << true;
        QTest::newRow("contact person empty")
            << "UPDATE orgTable SET FIO=''"
            << "Печать и выгрузка: не указаны фамилия, имя и отчество контактного лица." << W << 8 << "Edit14"
            << false;
    }

    // Writes a clean report, applies one spoiling statement, then looks for the expected entry by
    // its beginning. Further entries are allowed, because one changed value can break several
    // rules at once, but in a row that expects a warning none of them may be an error.
    void eachCheckFires() {
        QFETCH(QString, spoil);
        QFETCH(QString, line);
        QFETCH(CheckSeverity, severity);
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(bool, onRow);
        // Declared before the Connection, so it is destroyed after it. Each data row has its own,
        // which keeps one row's spoiling out of the next.
        WorkDir dir;
        cleanreport::write(dir.workDb(), 2021);
        // Must follow write, which puts in the rows that the statement changes, and must come
        // before check, which has to read the changed values.
        cleanreport::exec(dir.workDb(), spoil, 2021);
        Connection c;
        c.setConnectionString(WorkDatabase::workingConnectionString());
        c.open();
        const QList<CheckEntry> entries = reportchecker::check(c, 2021, kIdent);
        const QString all = lines(entries).join('\n');
        // An empty line asks for a wholly empty result. Leaving here also avoids a search with an
        // empty prefix, which would match any first entry.
        if (line.isEmpty()) {
            QVERIFY2(entries.isEmpty(), qPrintable(all));
            return;
        }
        const CheckEntry* e = find(entries, line);
        // Stops the test when nothing was found, so the pointer can be followed below. The message
        // shows what the checker gave instead.
        QVERIFY2(e, qPrintable(all));
        QCOMPARE(e->severity, severity);
        QCOMPARE(e->place.page, page);
        QCOMPARE(e->place.field, field);
        // Only the sign of rowKey matters here: a negative one means that the place names no grid
        // row.
        QCOMPARE(e->place.rowKey >= 0, onRow);
        // Works both ways: a row expecting an error needs at least one counted, while a row
        // expecting a warning needs a count of zero.
        QCOMPARE(reportchecker::errorCount(entries) > 0, severity == CheckSeverity::Error);
    }

    // Three faults of known severity are stored: the blank name and the 1.5 in Table 4 are errors,
    // the missing contact person a warning. The warning must come last although it lies in the
    // same orgTable row as the first error, and the errors must go from the general data to the
    // tables.
    void errorsComeBeforeWarnings() {
        WorkDir dir;
        cleanreport::write(dir.workDb(), 2021);
        cleanreport::exec(dir.workDb(), "UPDATE orgTable SET FIO='', ORG_NAME=''", 2021);
        cleanreport::exec(dir.workDb(), "UPDATE mainTable SET COL2=1.5 WHERE TBL=4 AND STR=401", 2021);
        Connection c;
        c.setConnectionString(WorkDatabase::workingConnectionString());
        c.open();
        const QList<CheckEntry> entries = reportchecker::check(c, 2021, kIdent);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(reportchecker::errorCount(entries), 2);
        QVERIFY(entries.at(0).text.startsWith("Основные сведения"));
        QVERIFY(entries.at(1).text.startsWith("Таблица 4"));
        QCOMPARE(entries.at(2).severity, CheckSeverity::Warning);
    }

    // The spoiling may touch either year: last year's values to set what is compared against, or
    // this year's to make rows vanish or shrink. Only 2021 is checked afterwards.
    void lastYear_data() {
        QTest::addColumn<bool>("withLastYear");
        QTest::addColumn<QString>("spoil");  // on either year: {y} is 2021
        QTest::addColumn<QString>("line");   // the expected warning; empty for none
        // The year 2020 is written out, since {y} stands for 2021. The spoiled old report no
        // longer adds up, yet its sums must raise no error.
        const QString last = "UPDATE mainTable SET %1 WHERE CURR_YEAR=2020 AND ORG_IDENTIF={id} AND ";

        QTest::newRow("same as last year") << true << QString() << QString();
        // With no report for 2020 there is nothing to compare with, so even an emptied Table 3
        // gives no warning. The same deletion with last year's report present is tested further
        // down.
        QTest::newRow("no report last year")
            << false << "DELETE FROM mainTable WHERE TBL=3 AND CURR_YEAR={y}" << QString();
        // 11.25 against 1 is a factor of 11.25, over the limit of ten.
        QTest::newRow("Table 1 total more than tenfold")
            << true << last.arg("COL6=1") + "TBL=1 AND STR=101"
            << "Таблица 1, строка 101, графа 6: изменилось более чем в 10 раз по сравнению с 2020 годом: "
               "было "
               "1, теперь 11.25.";
        // 11.25 / 1.125 is exactly 10, and that is still allowed: the limit itself gives no
        // warning.
        QTest::newRow("Table 1 total exactly tenfold")
            << true << last.arg("COL6=1.125") + "TBL=1 AND STR=101" << QString();
        QTest::newRow("Table 1 total appeared")
            << true << last.arg("COL7=NULL") + "TBL=1 AND STR=101"
            << "Таблица 1, строка 101, графа 7: в 2020 году не заполнено, теперь 5.";
        QTest::newRow("Table 3 substance vanished")
            << true << "DELETE FROM mainTable WHERE TBL=3 AND CURR_YEAR={y}"
            << "Таблица 3, строка 8, графа 1: «Твердые частицы, фракции размером до 10 микрон» в 2020 году "
               "было 5, теперь строки нет.";
        QTest::newRow("Table 3 substance appeared")
            << true << "DELETE FROM mainTable WHERE TBL=3 AND CURR_YEAR=2020"
            << "Таблица 3, строка 8, графа 1: «Твердые частицы, фракции размером до 10 микрон» в 2020 году "
               "не "
               "заполнено, теперь 5.";
        // The limit works downwards as well: 5 / 0.4 = 12.5, more than tenfold.
        QTest::newRow("Table 3 substance a tenth")
            << true << "UPDATE mainTable SET COL1=0.4 WHERE TBL=3 AND CURR_YEAR={y}"
            << "Таблица 3, строка 8, графа 1: «Твердые частицы, фракции размером до 10 микрон» изменилось "
               "более чем в 10 раз по сравнению с 2020 годом: было 5, теперь 0.4.";
    }

    // Stricter than eachCheckFires: no error may appear, and the expected warning must be the only
    // entry and match to the last character.
    void lastYear() {
        QFETCH(bool, withLastYear);
        QFETCH(QString, spoil);
        QFETCH(QString, line);
        WorkDir dir;
        cleanreport::write(dir.workDb(), 2021);
        // Both years go into the same database before the spoiling, so that a statement aimed at
        // 2020 finds its rows.
        if (withLastYear) {
            cleanreport::write(dir.workDb(), 2020);
        }
        if (!spoil.isEmpty()) {
            cleanreport::exec(dir.workDb(), spoil, 2021);
        }
        Connection c;
        c.setConnectionString(WorkDatabase::workingConnectionString());
        c.open();
        const QList<CheckEntry> entries = reportchecker::check(c, 2021, kIdent);
        const QString all = lines(entries).join('\n');
        QCOMPARE(reportchecker::errorCount(entries), 0);
        if (line.isEmpty()) {
            QVERIFY2(entries.isEmpty(), qPrintable(all));
            return;
        }
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).text, line);
        QCOMPARE(entries.at(0).severity, CheckSeverity::Warning);
    }
};

// Runs the tests with a QCoreApplication, without a display. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestReportChecker)
#include "tst_reportchecker.moc"

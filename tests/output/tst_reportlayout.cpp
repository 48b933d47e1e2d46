// The printed report on the official layout: its PDF read back with
// pdftotext, and the laid-out pages it was painted from.

#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/printpage.h"
#include "pdftext.h"
#include "report/reportlayout.h"
#include "reportfixture.h"
#include "store/workdatabase.h"
#include "ui/reportengine.h"

using namespace reportfixture;

namespace {

// QSKIP ends the function it is expanded in, so the check is a macro and must stand in the test
// function itself; inside a helper it would only end the helper and the test would go on without
// PDF text. The do/while makes it one statement that takes a semicolon.
#define REQUIRE_PDFTOTEXT()                                \
    do {                                                   \
        if (!havePdfToText()) {                            \
            QSKIP("pdftotext (poppler-utils) is missing"); \
        }                                                  \
    } while (false)

// Brings printed text and expected literals to the same form: no-break spaces become ordinary
// blanks, runs of white space shrink to one and the ends are trimmed. A number grouped with
// no-break spaces thus compares equal to "1 234,568" typed with a plain blank.
QString collapsed(QString s) {
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    return s.simplified();
}

// Every text of a laid-out page, its lines joined and blanks collapsed.
QStringList modelTexts(const rpt::LaidOutPage& page) {
    QStringList out;
    for (const rpt::PageText& t : page.texts) {
        out << collapsed(t.text());
    }
    return out;
}

// The lines of a PDF page with blanks collapsed, empty lines dropped.
QStringList pdfLines(const QString& page) {
    // Splitting comes before collapsing, because simplified() would turn the line breaks into
    // blanks as well. The columns that pdftotext kept apart with many blanks end up one blank
    // apart, so a table row reads like "128 0,0".
    QStringList out;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString c = collapsed(line);
        if (!c.isEmpty()) {
            out << c;
        }
    }
    return out;
}

// The first PDF line that holds `needle`, or an empty string.
QString lineWith(const QString& page, const QString& needle) {
    // The first hit wins, so the needle must be specific enough not to occur higher up on the
    // page. With no hit the empty result makes the caller's comparison fail.
    for (const QString& line : pdfLines(page)) {
        if (line.contains(needle)) {
            return line;
        }
    }
    return {};
}

// Fails unless the texts appear in the PDF page in this order.
void verifyInOrder(const QString& page, const QStringList& expected) {
    // The lines are joined with line breaks while an expected text has its own breaks collapsed to
    // blanks, so an expected text can match only within one PDF line. A sentence that wraps on
    // paper has to be passed in as several entries.
    const QString text = pdfLines(page).join(QLatin1Char('\n'));
    qsizetype from = 0;
    for (const QString& e : expected) {
        const qsizetype at = text.indexOf(collapsed(e), from);
        // A failing QVERIFY2 returns from this helper only. The test is marked as failed, but its
        // caller carries on with the next statement.
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" missing or out of order in:\n%2").arg(e, text)));
        // The search goes on behind the match, so a text listed twice must be printed twice, and a
        // text that appears only above the previous one counts as missing.
        from = at + collapsed(e).size();
    }
}

// The same report seen twice: as the model the layout produced and as the text read back from its
// PDF. Both count pages from 0, so pages[i] of one belongs to pages[i] of the other, provided the
// PDF was written.
struct Printed {
    rpt::LaidOutReport report;
    QStringList pages;  // pdftotext -layout, one per page
};

// Sixteen digits. The title page is expected to show the first twelve and the first nine of them
// side by side, as "123456789012 123456789"; the closing 0001 appears in neither.
const QString kIdent = QStringLiteral("1234567890120001");

// Fills the respondent's fields with values that the title page and the signatory block are
// checked for. FIO and EMAIL_PHONE come out on one line joined by a comma, and the ISO REPORT_DATE
// is expected as "5 марта 2022 г.".
void fillRespondent(MainFixture& f) {
    setRespondent(f, {{"ORG_NAME", QStringLiteral("Открытое акционерное общество «Тестовый завод»")},
                      {"SUB_ORG_NAME", QStringLiteral("Цех № 2")},
                      {"L1_TXT", QStringLiteral("Минская область")},
                      {"L2_TXT", QStringLiteral("Минский район")},
                      {"L3_TXT", QStringLiteral("аг. Ждановичи")},
                      {"POST_INDX", QStringLiteral("223028")},
                      {"POST_ADR", QStringLiteral("ул. Полевая, 1")},
                      {"EMAIL", QStringLiteral("info@example.by")},
                      {"L1T_TXT", QStringLiteral("Минская область")},
                      {"L2T_TXT", QStringLiteral("Минский район")},
                      {"MAJOR", QStringLiteral("Директор")},
                      {"MAJOR_FIO", QStringLiteral("И.И. Иванов")},
                      {"FIO", QStringLiteral("Петров Петр Петрович")},
                      {"EMAIL_PHONE", QStringLiteral("+375 17 1234567")},
                      {"REPORT_DATE", QStringLiteral("2022-03-05T00:00:00")}});
}

// Table 3 starts without records of its own, so its rows are added rather than set. The code is
// printed behind the name, and INDX gets the row's running number from the callers.
void addTable3Row(MainFixture& f, int code, const QString& name, int indx, const QVariant& value) {
    addRow(f, 3, {{"STR", code}, {"STR_TXT", name}, {"INDX", indx}, {"COL1", value}});
}

// With str = 1 the printed row ends in "1 РН-1 10,5 0,25": the code, the STR_B text built from it
// and the two fixed amounts. A single such row is enough to bring Table 6, and with it one more
// page, into the report.
void addTable6Row(MainFixture& f, int str, const QString& name) {
    addRow(f, 6,
           {{"STR", str},
            {"STR_B", QStringLiteral("РН-%1").arg(str)},
            {"STR_TXT", name},
            {"COL1", 10.5},
            {"COL2", 0.25}});
}

// Here the row's code goes into STR_B as text, unlike the numeric STR of tables 3 and 6. The four
// values are expected as "3 1 1,5 1,25", which shows whole and fractional amounts in one row.
void addTable7Row(MainFixture& f, const QString& code, const QString& name) {
    addRow(f, 7,
           {{"STR_B", code}, {"STR_TXT", name}, {"COL1", 3}, {"COL2", 1}, {"COL3", 1.5}, {"COL4", 1.25}});
}

}  // namespace

// Most tests follow one path: a fresh MainFixture opens a report, rows are set or added, the print
// page is entered, and the layout is checked directly, through its PDF text or through rendered
// pixels. Only the locale and the temporary directory are shared between tests, so each test must
// put in the data it relies on.
class TestReportLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // the next line replaces that default.
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
        QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase() { QLocale::setDefault(m_saved); }

    // Qt Test pairs a slot ending in _data with the test of the same name and runs the test once
    // for each row the data slot adds. QFETCH looks the values up by column name and type, so a
    // renamed or retyped column must be changed in both.
    void fixedTextsOfEverySection_data();
    void fixedTextsOfEverySection();
    void valuesInBothFormats_data();
    void valuesInBothFormats();
    void table1PrintsZerosAsBlanks();
    void russianConventionsUnderAnyLocale_data();
    void russianConventionsUnderAnyLocale();
    void tablesEndAtTheRightMargin_data();
    void tablesEndAtTheRightMargin();
    void totalRowsPrintAmongTheRows();
    void pagesAndPageNumbers_data();
    void pagesAndPageNumbers();
    void emptyTables3And7KeepTheirFixedRows();
    void longTable3RunsOnWithItsHeadingAndFoot();
    void longNamesGrowOrAreCut_data();
    void longNamesGrowOrAreCut();
    void titlePageIsOnePageWithNothingCut();
    void titleTextsKeepOffTheirFrames_data();
    void titleTextsKeepOffTheirFrames();
    void reviewRenderings();

private:
    // Enters the print page, lays the report out, writes that same layout to a PDF and reads its
    // text back. If no PDF path comes back, pages stays empty while the report is still returned;
    // callers therefore compare the page count first or use value(), which gives an empty string
    // for a page that is not there.
    Printed print(MainFixture& f, const QString& name) {
        enterPrintPage(f);
        Printed p;
        p.report = layout(f);
        const QString pdf = writeReportPdf(p.report, m_dir.path(), name);
        if (!pdf.isEmpty()) {
            p.pages = pdfPages(pdf);
        }
        return p;
    }

    // Holds the default locale from before the test case, so that cleanupTestCase can put it back.
    QLocale m_saved;
    // Receives the PDFs of all tests and is deleted together with the test object. Files that
    // should outlive the run have to go elsewhere.
    QTemporaryDir m_dir;
};

void TestReportLayout::fixedTextsOfEverySection_data() {
    // Counted from 1 like the printed page numbers; the test subtracts 1 before it indexes the
    // pages.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("inOrder");   // lines of the PDF page, top to bottom
    QTest::addColumn<QStringList>("anywhere");  // texts of the laid-out page (all lines of one text)

    // Long sentences are cut in the first list where the paper breaks the line, for instance after
    // "«Белорусский научно-". A change of font or cell width moves these breaks and needs the list
    // adjusted, while the second list, which holds whole texts, stays valid as long as the wording
    // does.
    QTest::newRow("title page")
        << 1
        << QStringList{QStringLiteral("УТВЕРЖДЕНО"),
                       QStringLiteral(
                           "Постановление Национального статистического комитета Республики  Беларусь"),
                       QStringLiteral("10.12.2019 № 122"),
                       QStringLiteral("ГОСУДАРСТВЕННАЯ СТАТИСТИЧЕСКАЯ ОТЧЕТНОСТЬ"),
                       QStringLiteral(
                           "Представление искаженных данных государственной статистической отчетности"),
                       QStringLiteral("ОТЧЕТ"),
                       QStringLiteral(
                           "о выбросах загрязняющих веществ и диоксида углерода в атмосферный воздух от "
                           "стационарных источников выбросов"),
                       QStringLiteral("за 2021 год"),
                       QStringLiteral("Представляют"),
                       QStringLiteral("юридические лица (кроме субъектов малого предпринимательства)"),
                       QStringLiteral("республиканскому научно-исследовательскому унитарному предприятию "
                                      "«Белорусский научно-"),
                       QStringLiteral("исследовательский центр «Экология»;"),
                       QStringLiteral(
                           "республиканское научно-исследовательское унитарное предприятие «Белорусский "
                           "научно-исследовательский"),
                       QStringLiteral("центр «Экология» – агрегированные первичные статистические данные"),
                       QStringLiteral("Министерству природных ресурсов и охраны окружающей среды;"),
                       QStringLiteral(
                           "Министерство природных ресурсов и охраны окружающей среды – официальную "
                           "статистическую информацию"),
                       QStringLiteral("Национальному статистическому комитету"),
                       QStringLiteral("Полное наименование юридического лица Открытое акционерное общество "
                                      "«Тестовый завод»"),
                       QStringLiteral(
                           "Полное наименование обособленного подразделения юридического лица Цех № 2"),
                       QStringLiteral("Почтовый адрес (фактический)"),
                       QStringLiteral("Электронный адрес (www, e-mail) info@example.by"),
                       QStringLiteral("Территория нахождения структурного подразделения"),
                       QStringLiteral("(наименование района, города областного подчинения, г. Минск)"),
                       QStringLiteral("Регистрационный номер респондента"),
                       QStringLiteral("Учетный номер плательщика (УНП)"),
                       QStringLiteral("1 2"),
                       QStringLiteral("123456789012 123456789")}
        << QStringList{
               QStringLiteral(
                   "УТВЕРЖДЕНО Постановление Национального статистического комитета Республики Беларусь "
                   "10.12.2019 № 122"),
               QStringLiteral(
                   "Представление искаженных данных государственной статистической отчетности, "
                   "несвоевременное представление или непредставление такой отчетности влекут применение "
                   "мер административной или уголовной ответственности в порядке, установленном "
                   "законодательством Республики Беларусь"),
               QStringLiteral("Срок представления"),
               QStringLiteral(
                   "юридические лица (кроме субъектов малого предпринимательства), их обособленные "
                   "подразделения, имеющие отдельный баланс, эксплуатирующие объекты воздействия на "
                   "атмосферный воздух, имеющие стационарные источники выбросов, у которых количество "
                   "загрязняющих веществ, разрешенных к выбросу в атмосферный воздух, устанавливаемое "
                   "территориальными органами Министерства природных ресурсов и охраны окружающей среды "
                   "в разрешении на выбросы загрязняющих веществ в атмосферный воздух или комплексном "
                   "природоохранном разрешении в отчетном году (кроме загрязняющих веществ 1 класса "
                   "опасности), составляет 25 тонн и более в год и (или) загрязняющих веществ 1 класса "
                   "опасности составляет 1 кг и более в год:"),
               QStringLiteral("25 января"),
               QStringLiteral("15 апреля"),
               QStringLiteral("30 апреля"),
               QStringLiteral("Форма 1-воздух (Минприроды)"),
               QStringLiteral("Код формы по ОКУД"),
               QStringLiteral("0655504"),
               QStringLiteral("Годовая"),
               QStringLiteral("Регистрационный номер респондента в статистическом регистре (ОКПО)")};

    // The column headings wrap inside narrow cells that stand side by side, so one PDF line mixes
    // pieces of several headings. They are looked up in the laid-out page instead, where a cell's
    // text is one piece; a word broken over two lines shows there as "организо- ванных".
    QTest::newRow("Table 1")
        << 2
        << QStringList{QStringLiteral("2"),
                       QStringLiteral("РАЗДЕЛ I"),
                       QStringLiteral("ВЫБРОСЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ, ИХ ОЧИСТКА И "
                                      "ИСПОЛЬЗОВАНИЕ"),
                       QStringLiteral("Таблица 1"),
                       QStringLiteral("тонн, с тремя знаками после запятой"),
                       QStringLiteral("А Б 1 2 3 4 5 6 7 8 9"),
                       QStringLiteral("Твердые частицы (суммарно) 104"),
                       QStringLiteral("Прочие загрязняющие вещества 125")}
        << QStringList{QStringLiteral("Наименование загрязняющего вещества"),
                       QStringLiteral("Код строки"),
                       QStringLiteral("Выброшено загрязняющих веществ без очистки"),
                       QStringLiteral("всего"),
                       QStringLiteral("из них от организо- ванных стационарных источников выбросов"),
                       QStringLiteral("Поступило загрязняющих веществ на очистные сооружения – всего"),
                       QStringLiteral("Из них уловлено и обезврежено"),
                       QStringLiteral("из них использовано"),
                       QStringLiteral("Выброшено загрязняющих веществ – всего (графа 1+ графа 3 - графа 4)"),
                       QStringLiteral("В том числе"),
                       QStringLiteral("от сжигания топлива"),
                       QStringLiteral("от исполь- зования, обезврежи- вания отходов"),
                       QStringLiteral("от технологи- ческих и других процессов")};

    // The headings of this table fit on one line, so the PDF line covers all three and the second
    // list can stay empty.
    QTest::newRow("Table 2")
        << 3
        << QStringList{QStringLiteral("3"),
                       QStringLiteral("Таблица 2"),
                       QStringLiteral("Справочная информация"),
                       QStringLiteral("тонн, с тремя знаками после запятой"),
                       QStringLiteral("Наименование показателя Код строки Всего"),
                       QStringLiteral("А Б 1"),
                       QStringLiteral("Выброшено загрязняющих веществ – всего (сумма строк "
                                      "126, 127, 129)"),
                       QStringLiteral("из них (из строки 127) – при аварийных ситуациях и "
                                      "инцидентах 128")}
        << QStringList{};

    // The row with code 8 and 0,125 is the one the test adds; the 201 row with its "x" is a fixed
    // one. The footnote is given in two parts because it wraps behind "диоксид),".
    QTest::newRow("Table 3")
        << 4
        << QStringList{QStringLiteral("4"),
                       QStringLiteral("РАЗДЕЛ II"),
                       QStringLiteral("ВЫБРОСЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ ПО ИНГРЕДИЕНТАМ*"),
                       QStringLiteral("Таблица 3"),
                       QStringLiteral("тонн, с тремя знаками после запятой"),
                       QStringLiteral("А Б 1"),
                       QStringLiteral("Загрязняющие вещества: 201 x"),
                       QStringLiteral("Твердые частицы, фракции размером до 10 микрон 8 0,125"),
                       QStringLiteral(
                           "* Кроме серы диоксида (ангидрид сернистый, сера (IV) оксид, сернистый газ), "
                           "углерода оксида (окись углерода, угарный газ), азота (IV) оксида (азота "
                           "диоксид),"),
                       QStringLiteral("азота (II) оксида (азота оксид).")}
        << QStringList{QStringLiteral("Наименование загрязняющего вещества"),
                       QStringLiteral("Код строки, код загрязняющего вещества"),
                       QStringLiteral("Всего выброшено загрязняющих веществ")};

    // Both tables share page 5, so one list runs through them and also proves that section III
    // stands above section IV. Rows 402 and 509 are listed without values, since the test leaves
    // these two tables unfilled.
    QTest::newRow("Tables 4 and 5")
        << 5
        << QStringList{QStringLiteral("5"),
                       QStringLiteral("РАЗДЕЛ III"),
                       QStringLiteral("НАЛИЧИЕ СТАЦИОНАРНЫХ ИСТОЧНИКОВ ВЫБРОСОВ"),
                       QStringLiteral("И ГАЗООЧИСТНЫХ УСТАНОВОК (НА КОНЕЦ ОТЧЕТНОГО ГОДА)"),
                       QStringLiteral("Таблица 4"),
                       QStringLiteral("единиц, в целых числах"),
                       QStringLiteral("А Б 1 2 3"),
                       QStringLiteral("Стационарные источники выбросов 401"),
                       QStringLiteral("Газоочистные установки 402"),
                       QStringLiteral("РАЗДЕЛ IV"),
                       QStringLiteral("ВЫБРОСЫ ДИОКСИДА УГЛЕРОДА (СО2) В АТМОСФЕРНЫЙ ВОЗДУХ ОТ СЖИГАНИЯ "
                                      "КОТЕЛЬНО-ПЕЧНОГО ТОПЛИВА"),
                       QStringLiteral("Таблица 5"),
                       QStringLiteral("тонн, с тремя знаками после запятой"),
                       QStringLiteral("А Б В 1 2"),
                       QStringLiteral("Газ природный 502 тыс. куб. м"),
                       QStringLiteral("Прочие виды топлива 509 т у.т.")}
        << QStringList{
               QStringLiteral("Наименование показателя"),
               QStringLiteral("Код строки"),
               QStringLiteral("Всего"),
               QStringLiteral("Из графы 1 – организованных"),
               QStringLiteral("Из графы 2 – оснащенных газоочистными установками"),
               QStringLiteral("Наименование котельно-печного топлива"),
               QStringLiteral("Код строки"),
               QStringLiteral("Единица измерения"),
               QStringLiteral("Израсходовано котельно- печного топлива"),
               QStringLiteral("Выброшено диоксида углерода в атмосферный воздух от сжигания котельно-печного "
                              "топлива, тысяч тонн")};

    // This page exists only because the test adds a row to Table 6. The fixed row 601 is expected
    // above the added one, with "x" in the three columns behind its code.
    QTest::newRow("Table 6")
        << 6
        << QStringList{QStringLiteral("6"),
                       QStringLiteral("Таблица 6"),
                       QStringLiteral(
                           "Выбросы диоксида углерода (СО2) в атмосферный воздух от сжигания отходов"),
                       QStringLiteral("А Б В 1 2"),
                       QStringLiteral("Сожженные отходы: 601 x x x"),
                       QStringLiteral("Отходы первые 1 РН-1 10,5 0,25")}
        << QStringList{
               QStringLiteral("Наименование отхода"),
               QStringLiteral("Код строки, код отхода по ОКРБ 021-2019"),
               QStringLiteral("Реестровый номер объекта по использованию отходов или учетный номер объекта "
                              "по обезвреживанию отходов"),
               QStringLiteral("Сожжено отходов, тонн"),
               QStringLiteral("Выброшено диоксида углерода (СО2) в атмосферный воздух от сжигания отходов, "
                              "тысяч тонн")};

    // Table 7 is on page 7 because Table 6 is present; without it the same page would be the
    // sixth. The note wraps, so the first list holds only its first line and the second list the
    // full wording.
    QTest::newRow("Table 7, note and signatory block")
        << 7
        << QStringList{QStringLiteral("7"),
                       QStringLiteral("РАЗДЕЛ V"),
                       QStringLiteral("ВЫПОЛНЕНИЕ МЕРОПРИЯТИЙ ПО СОКРАЩЕНИЮ ВЫБРОСОВ"),
                       QStringLiteral("ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ"),
                       QStringLiteral("Таблица 7"),
                       QStringLiteral("А Б 1 2 3 4"),
                       QStringLiteral("Группы мероприятий: 701 x x x x"),
                       QStringLiteral("Строительство новых газоочистных установок 702 3 1 1,5 1,25"),
                       QStringLiteral("Примечание. Данные в графе 1 таблиц 5 и 6 раздела IV"),
                       QStringLiteral("Руководитель респондента или уполномоченный на составление"),
                       QStringLiteral("и представление первичных статистических данных работник респондента"),
                       QStringLiteral("(должность) (подпись) (инициалы, фамилия)"),
                       QStringLiteral("Петров Петр Петрович, +375 17 1234567 5 марта 2022 г."),
                       QStringLiteral("(фамилия, собственное имя, отчество контактного лица,"),
                       QStringLiteral("номер телефона, адрес электронной почты)")}
        << QStringList{
               QStringLiteral("Наименование группы мероприятий"),
               QStringLiteral("Код строки, код группы мероп- риятий"),
               QStringLiteral("Израсходовано средств на выполнение мероприятий, рублей"),
               QStringLiteral("Оценка выполнения мероприятий (1 – полностью выполнено; 2 – частично "
                              "выполнено; 3 – не выполнено)"),
               QStringLiteral("Сокращение выбросов загрязняющих веществ после проведения мероприятий, тонн"),
               QStringLiteral("планируемое"),
               QStringLiteral("фактически"),
               QStringLiteral(
                   "Примечание. Данные в графе 1 таблиц 5 и 6 раздела IV заполняются с одним знаком "
                   "после запятой; в графе 2 таблиц 5 и 6 раздела IV и в графах 3 и 4 раздела V – с "
                   "тремя знаками после запятой; в графе 1 раздела V – в целых числах."),
               QStringLiteral("Директор"),
               QStringLiteral("И.И. Иванов"),
               QStringLiteral("(дата составления государственной статистической отчетности)")};
}

void TestReportLayout::fixedTextsOfEverySection() {
    REQUIRE_PDFTOTEXT();
    QFETCH(int, page);
    QFETCH(QStringList, inOrder);
    QFETCH(QStringList, anywhere);
    MainFixture f;
    f.openReport(kIdent);
    fillRespondent(f);
    // One row each for tables 3, 6 and 7 supplies the data lines named in the expected lists, and
    // the Table 6 row also makes up the seventh page. All data rows of the test use this same
    // report.
    addTable3Row(f, 8, QStringLiteral("Твердые частицы, фракции размером до 10 микрон"), 1, 0.125);
    addTable6Row(f, 1, QStringLiteral("Отходы первые"));
    addTable7Row(f, QStringLiteral("702"), QStringLiteral("Строительство новых газоочистных установок"));
    const Printed p = print(f, QStringLiteral("fixed"));
    // Stops the test before the indexing below, which would run past the end if the PDF had fewer
    // pages or could not be written.
    QCOMPARE(p.pages.size(), 7);
    verifyInOrder(p.pages[page - 1], inOrder);
    const QStringList texts = modelTexts(p.report.pages[size_t(page - 1)]);
    // QStringList::contains compares whole entries, so each expected text must equal the complete
    // text of a cell. A mere beginning, which would do for the PDF lines above, is not found here.
    for (const QString& t : anywhere) {
        QVERIFY2(texts.contains(collapsed(t)),
                 qPrintable(t + QStringLiteral("\nnot among:\n") + texts.join(QLatin1Char('\n'))));
    }
}

void TestReportLayout::valuesInBothFormats_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("str");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("line");  // the row's PDF line, blanks collapsed, from its code on

    // An invalid QVariant, which stands for a field without a value. It must print as nothing,
    // while a stored 0.0 in the same table prints as "0,0".
    const QVariant null;
    // "#,0.0##"
    QTest::newRow("Table 2, grouped and rounded")
        << 2 << 126 << "COL1" << QVariant(1234.5678) << 3 << "126 1 234,568";
    // Three things at once: the thousands are grouped twice, the fourth decimal is rounded away,
    // and .0005 goes up to ,001 rather than vanishing.
    QTest::newRow("Table 2, millions")
        << 2 << 126 << "COL1" << QVariant(1234567.0005) << 3 << "126 1 234 567,001";
    // At least one decimal is printed, so 2.0 gives "2,0", and at most three, so 1234.5678 gives
    // "1 234,568".
    QTest::newRow("Table 2, whole") << 2 << 127 << "COL1" << QVariant(2.0) << 3 << "127 2,0";
    QTest::newRow("Table 2, zero") << 2 << 128 << "COL1" << QVariant(0.0) << 3 << "128 0,0";
    QTest::newRow("Table 2, null") << 2 << 129 << "COL1" << null << 3 << "129";
    QTest::newRow("Table 5, column 2") << 5 << 503 << "COL2" << QVariant(0.1) << 5 << "503 т 0,1";
    // The sign stands directly before the first group, with no blank between: "-1 234,5".
    QTest::newRow("Table 5, column 2 negative")
        << 5 << 503 << "COL2" << QVariant(-1234.5) << 5 << "503 т -1 234,5";
    // plain
    QTest::newRow("Table 4, whole") << 4 << 401 << "COL1" << QVariant(12.0) << 5 << "401 12";
    // In the plain format a whole number has no decimals, so zero prints as "0" and not as "0,0".
    // The two empty columns before it leave no trace once blanks are collapsed.
    QTest::newRow("Table 4, zero") << 4 << 401 << "COL3" << QVariant(0.0) << 5 << "401 0";
    // Cells that take no value print "x", as on the screen.
    QTest::newRow("Table 4, row 402 takes graph 1 only")
        << 4 << 402 << "COL1" << QVariant(7.0) << 5 << "402 7 x x";
    // The stored zero must not show through: graph 3 of row 402 still prints "x". Graph 1 has no
    // value here and leaves no trace, which gives "402 x x".
    QTest::newRow("Table 4, row 402 graph 3 stored") << 4 << 402 << "COL3" << QVariant(0.0) << 5 << "402 x x";
    // Row 501 has "x" for the unit of measure and "x" for graph 1, followed by the value of graph
    // 2.
    QTest::newRow("Table 5, row 501 graph 1") << 5 << 501 << "COL2" << QVariant(1.5) << 5 << "501 x x 1,5";
    // Even a stored 3 in graph 1 is covered by the "x", and since graph 2 is empty the line ends
    // there.
    QTest::newRow("Table 5, row 501 graph 1 stored") << 5 << 501 << "COL1" << QVariant(3.0) << 5 << "501 x x";
    QTest::newRow("Table 5, column 1") << 5 << 502 << "COL1" << QVariant(0.5) << 5 << "502 тыс. куб. м 0,5";
    // The same number that prints as "1 234,568" in Table 2 keeps all its decimals here and gets
    // no blank between the thousands.
    QTest::newRow("Table 5, column 1 unrounded")
        << 5 << 504 << "COL1" << QVariant(1234.5678) << 5 << "504 т 1234,5678";
}

void TestReportLayout::valuesInBothFormats() {
    REQUIRE_PDFTOTEXT();
    QFETCH(int, table);
    QFETCH(int, str);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, page);
    QFETCH(QString, line);
    MainFixture f;
    f.openReport(kIdent);
    // Sets one field of one row and nothing more, so every other mark on the printed line is fixed
    // text, a unit or an "x".
    setRow(f, table, str, {{column, value}});
    const Printed p = print(f, QStringLiteral("values"));
    // The line on which the row's code stands on its own.
    const QRegularExpression code(QStringLiteral("(^|\\s)%1(\\s|$)").arg(str));
    QString found;
    // The name of a row can mention other codes, as in "(сумма строк 126, 127, 129)". Those are
    // followed by a comma or a bracket, not a blank, so the pattern passes over them. If several
    // lines match, the last one is kept.
    for (const QString& l : pdfLines(p.pages.value(page - 1))) {
        if (code.match(l).hasMatch()) {
            // Everything before the code, that is the row's name, is cut off. The match may begin
            // with the blank in front of the code, which trimmed() removes.
            found = l.mid(code.match(l).capturedStart(0)).trimmed();
        }
    }
    // Compares the whole rest of the line, so a value that appears in a column where none is
    // expected fails the test too.
    QCOMPARE(found, line);
}

void TestReportLayout::table1PrintsZerosAsBlanks() {
    REQUIRE_PDFTOTEXT();
    MainFixture f;
    f.openReport(kIdent);
    // COL2 is zero and must leave its cell empty, so the expected line goes from 1 234,568
    // straight to the 2,0 of COL6. The 0.0005 in COL9 is not zero and is rounded up to 0,001.
    setRow(f, 1, 101, {{"COL1", 1234.5678}, {"COL2", 0.0}, {"COL6", 2.0}, {"COL9", 0.0005}});
    // Zeros in COL1 and COL4 stand around the 1.5 in COL3. Only COL3 and COL6 may print, hence
    // "104 1,5 1,5".
    setRow(f, 1, 104, {{"COL1", 0.0}, {"COL3", 1.5}, {"COL4", 0.0}, {"COL6", 1.5}});
    const Printed p = print(f, QStringLiteral("table1"));
    const QString page = p.pages.value(1);
    QCOMPARE(lineWith(page, QStringLiteral("(суммарно)")),
             QStringLiteral("Твердые частицы (суммарно) 104 1,5 1,5"));
    // The needle holds the code and the start of the value so that it finds the line with the
    // figures. Only the end of that line is compared, which leaves the row's name in front of the
    // code open.
    QVERIFY2(lineWith(page, QStringLiteral("101 1 ")).endsWith(QStringLiteral("101 1 234,568 2,0 0,001")),
             qPrintable(page));
    // Columns without values stay empty on every row.
    QCOMPARE(lineWith(page, QStringLiteral("Прочие")), QStringLiteral("Прочие загрязняющие вещества 125"));
}

// The form is Russian: its numbers and dates print with a decimal comma,
// blanks between thousands and dd.mm.yyyy whatever the user's settings.
void TestReportLayout::russianConventionsUnderAnyLocale_data() {
    QTest::addColumn<QString>("locale");
    // Both locales write a decimal point, so a number formatted with the default locale instead of
    // the form's own rules would show up in the comparisons.
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("en_US") << QStringLiteral("en_US");
}

void TestReportLayout::russianConventionsUnderAnyLocale() {
    REQUIRE_PDFTOTEXT();
    QFETCH(QString, locale);
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    // The guard runs on every way out, including the early return of a failed QVERIFY or QCOMPARE.
    // Otherwise the later tests would run under this test's locale.
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    MainFixture f;
    f.openReport(kIdent);
    // The figures agree with the heading of graph 6, graph 1 + graph 3 - graph 4: 114.907 + 1234.5
    // - 0 = 1349.407. They also cover values below and above one thousand in one row.
    setRow(f, 1, 104, {{"COL1", 114.907}, {"COL3", 1234.5}, {"COL6", 1349.407}});
    setRow(f, 2, 126, {{"COL1", 1234567.25}});
    setRow(f, 5, 502, {{"COL1", 0.5}, {"COL2", 1234.5678}});
    // A fixed print time, set before the report is laid out, makes the first line of the title
    // page predictable. With day 4 and month 1 a swapped order would be noticed: 04.01.2027 and
    // not 01.04.2027.
    f.main().print().printedReport.printedAt = QDateTime(QDate(2027, 1, 4), QTime(10, 30));
    const Printed p = print(f, QStringLiteral("locale-") + locale);
    QVERIFY2(pdfLines(p.pages.value(0)).first().startsWith(QStringLiteral("04.01.2027 10:30")),
             qPrintable(p.pages.value(0)));
    QCOMPARE(lineWith(p.pages.value(1), QStringLiteral("(суммарно)")),
             QStringLiteral("Твердые частицы (суммарно) 104 114,907 1 234,5 1 349,407"));
    QVERIFY2(lineWith(p.pages.value(2), QStringLiteral("126 1")).endsWith(QStringLiteral("126 1 234 567,25")),
             qPrintable(p.pages.value(2)));
    // Row 502 shows both number formats on one line: 0,5 in the plain one of graph 1 and 1 234,568
    // in the grouped and rounded one of graph 2.
    QVERIFY2(lineWith(p.pages.value(4), QStringLiteral("502 тыс"))
                 .endsWith(QStringLiteral("502 тыс. куб. м 0,5 1 234,568")),
             qPrintable(p.pages.value(4)));
}

// Every table ends at the right margin, where the table's name and its
// units line end: a value in its last column ends where they end.
void TestReportLayout::tablesEndAtTheRightMargin_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("value");  // the last word of a value in the table's last column
    QTest::newRow("Table 1") << 2 << 1 << "0,999";
    // The table gets 1234.5, printed as "1 234,5". The blank splits it into two words in the PDF,
    // and the right edge belongs to the second, so only "234,5" is looked for.
    QTest::newRow("Table 2") << 3 << 2 << "234,5";
    QTest::newRow("Table 3") << 4 << 3 << "0,125";
    QTest::newRow("Table 4") << 5 << 4 << "37";
    QTest::newRow("Table 5") << 5 << 5 << "0,777";
    QTest::newRow("Table 6") << 6 << 6 << "0,25";
    QTest::newRow("Table 7") << 7 << 7 << "1,25";
}

void TestReportLayout::tablesEndAtTheRightMargin() {
    REQUIRE_PDFTOTEXT();
    QFETCH(int, page);
    QFETCH(int, table);
    QFETCH(QString, value);
    MainFixture f;
    f.openReport(kIdent);
    // Every table gets a value in its last column whichever one the data row asks about, so the
    // page numbers are the same for all rows; the Table 6 row is what puts Table 7 on page 7. The
    // values differ so that those on the shared page 5 cannot be confused.
    setRow(f, 1, 104, {{"COL9", 0.999}});
    setRow(f, 2, 126, {{"COL1", 1234.5}});
    addTable3Row(f, 8, QStringLiteral("Твердые частицы, фракции размером до 10 микрон"), 1, 0.125);
    setRow(f, 4, 401, {{"COL3", 37}});
    setRow(f, 5, 502, {{"COL2", 0.777}});
    addTable6Row(f, 1, QStringLiteral("Отходы первые"));
    addTable7Row(f, QStringLiteral("702"), QStringLiteral("Строительство новых газоочистных установок"));
    enterPrintPage(f);
    // The PDF is written here directly instead of through print(), since the positions of the
    // words are needed and not just the page's text.
    const QString pdf = writeReportPdf(layout(f), m_dir.path(), QStringLiteral("margin"));
    const QList<PdfWord> words = pdfWords(pdf).value(page - 1);
    // Negative means not found; the check after the loop rejects it before the two edges are
    // compared.
    double nameEnd = -1;
    double valueEnd = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Tables 4 and 5 share a page, so the word "Таблица" alone does not tell which table is
        // meant; the word after it must be the number. The bound on i keeps the look-ahead inside
        // the list.
        if (words[i].text == QStringLiteral("Таблица") && i + 1 < words.size() &&
            words[i + 1].text == QString::number(table)) {
            nameEnd = words[i + 1].boxPt.right();
        }
        if (words[i].text == value) {
            valueEnd = words[i].boxPt.right();
        }
    }
    QVERIFY2(nameEnd > 0 && valueEnd > 0, qPrintable(pdfPages(pdf).value(page - 1)));
    // PDF positions are in points of 1/72 inch, so one millimetre is 72 / 25.4, about 2.83 points.
    // The allowed difference of 0.5 mm is thus about 1.4 points.
    const double mm = 72 / 25.4;
    QVERIFY2(std::abs(nameEnd - valueEnd) < 0.5 * mm,
             qPrintable(QStringLiteral("the table name ends at %1 mm, the table at %2 mm")
                            .arg(nameEnd / mm, 0, 'f', 1)
                            .arg(valueEnd / mm, 0, 'f', 1)));
}

void TestReportLayout::totalRowsPrintAmongTheRows() {
    REQUIRE_PDFTOTEXT();
    MainFixture f;
    f.openReport(kIdent);
    const Printed p = print(f, QStringLiteral("totals"));
    // Collects the row codes of a page from top to bottom and keeps those within the given range.
    // No amounts are entered in this test, so no printed value can follow the code and be taken
    // for it.
    auto codesOf = [](const QString& page, int from, int to) {
        QList<int> codes;
        // The row code is the last three-digit number of its line standing on its own.
        static const QRegularExpression code(QStringLiteral("(^|\\s)(\\d{3})(?=\\s|$)"));
        for (const QString& line : pdfLines(page)) {
            // Stays 0 on a line without a three-digit number and so falls outside both ranges used
            // below. The pattern only looks ahead at the blank behind a number, which leaves that
            // blank free to open the next match.
            int last = 0;
            for (auto it = code.globalMatch(line); it.hasNext();) {
                last = it.next().captured(2).toInt();
            }
            if (last >= from && last <= to) {
                codes << last;
            }
        }
        return codes;
    };
    // Comparing whole lists checks three things together: the total rows are there, they stand in
    // ascending order among the others, and no row is printed twice.
    QCOMPARE(codesOf(p.pages.value(1), 101, 125), (QList<int>{101, 104, 107, 110, 113, 116, 119, 122, 125}));
    QCOMPARE(codesOf(p.pages.value(4), 501, 509), (QList<int>{501, 502, 503, 504, 505, 506, 507, 508, 509}));
    // The grids on the table pages still leave the total rows out.
    QVERIFY(f.dm().Table1.locate(QStringLiteral("STR"), 101));
}

void TestReportLayout::pagesAndPageNumbers_data() {
    QTest::addColumn<int>("table6Rows");
    QTest::addColumn<int>("pages");
    // The title page, tables 1, 2 and 3 on a page each, tables 4 and 5 together, and Table 7 make
    // six. Table 6 adds a page only if it has rows.
    QTest::newRow("without Table 6") << 0 << 6;
    QTest::newRow("with Table 6") << 2 << 7;
}

void TestReportLayout::pagesAndPageNumbers() {
    REQUIRE_PDFTOTEXT();
    QFETCH(int, table6Rows);
    QFETCH(int, pages);
    MainFixture f;
    f.openReport(kIdent);
    for (int i = 1; i <= table6Rows; ++i) {
        addTable6Row(f, i, QStringLiteral("Отход %1").arg(i));
    }
    const Printed p = print(f, QStringLiteral("pages"));
    // The layout and the PDF must agree on the count; either could lose or add a page without the
    // other.
    QCOMPARE(p.report.pageCount(), pages);
    QCOMPARE(p.pages.size(), pages);
    // Every page carries its number at the top, the title page too (beside
    // the print date there).
    const QStringList titleTop = pdfLines(p.pages[0]).first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The line is split into words first, so the page number has to stand alone. A search in the
    // whole line would be satisfied by a 1 inside the print date.
    QVERIFY2(titleTop.contains(QStringLiteral("1")), qPrintable(pdfLines(p.pages[0]).first()));
    for (int i = 1; i < pages; ++i) {
        // On these pages the number is the whole first line: index 1 must show "2".
        QCOMPARE(pdfLines(p.pages[i]).first(), QString::number(i + 1));
    }
    bool table6 = false;
    for (const QString& page : p.pages) {
        table6 = table6 || page.contains(QStringLiteral("Таблица 6"));
    }
    // Works in both directions: the table must appear when it has rows and must not appear, not
    // even as an empty heading, when it has none.
    QCOMPARE(table6, table6Rows > 0);
    QVERIFY(p.pages.last().contains(QStringLiteral("Таблица 7")));
}

void TestReportLayout::emptyTables3And7KeepTheirFixedRows() {
    REQUIRE_PDFTOTEXT();
    MainFixture f;
    f.openReport(kIdent);
    // The two counts make sure the test really starts from empty tables; with leftover records the
    // checks below would not prove anything about fixed rows.
    QCOMPARE(f.dm().Table3.recordCount(), 0);
    QCOMPARE(f.dm().Table7.recordCount(), 0);
    const Printed p = print(f, QStringLiteral("empty37"));
    QCOMPARE(p.pages.size(), 6);
    verifyInOrder(
        p.pages[3],
        {QStringLiteral("Таблица 3"), QStringLiteral("А Б 1"), QStringLiteral("Загрязняющие вещества: 201 x"),
         QStringLiteral("* Кроме серы диоксида"), QStringLiteral("азота (II) оксида (азота оксид).")});
    // Table 6 is empty as well, so Table 7 is on the sixth page, index 5. The note and the
    // signatory block must still follow its one fixed row.
    verifyInOrder(p.pages[5],
                  {QStringLiteral("Таблица 7"), QStringLiteral("А Б 1 2 3 4"),
                   QStringLiteral("Группы мероприятий: 701 x x x x"), QStringLiteral("Примечание."),
                   QStringLiteral("(должность) (подпись) (инициалы, фамилия)"),
                   QStringLiteral("(дата составления государственной")});
}

void TestReportLayout::longTable3RunsOnWithItsHeadingAndFoot() {
    REQUIRE_PDFTOTEXT();
    MainFixture f;
    f.openReport(kIdent);
    // Chosen to be more than one page can hold; the check for at least two pages below fails if a
    // layout change ever makes them all fit.
    const int rows = 45;
    for (int i = 1; i <= rows; ++i) {
        // Codes start at 1001 and so differ from the numbers in the names: row 7 prints as
        // "Вещество 7 1007".
        addTable3Row(f, 1000 + i, QStringLiteral("Вещество %1").arg(i), i, i * 0.5);
    }
    const Printed p = print(f, QStringLiteral("table3long"));
    QList<int> table3Pages;
    for (int i = 0; i < p.pages.size(); ++i) {
        if (p.pages[i].contains(QStringLiteral("Таблица 3"))) {
            table3Pages << i;
        }
    }
    QVERIFY2(table3Pages.size() >= 2, qPrintable(QString::number(table3Pages.size())));
    // The number of the first substance not yet seen. It is carried from page to page, so each
    // page must begin exactly where the previous one ended.
    int next = 1;
    for (int i : table3Pages) {
        const QString& page = p.pages[i];
        QCOMPARE(pdfLines(page).first(), QString::number(i + 1));
        verifyInOrder(page, {QStringLiteral("РАЗДЕЛ II"), QStringLiteral("Загрязняющие вещества: 201 x"),
                             QStringLiteral("Вещество %1 %2").arg(next).arg(1000 + next),
                             QStringLiteral("азота (II) оксида (азота оксид).")});
        // The blank behind the number matters: without it "Вещество 4" would also be found in
        // "Вещество 40". The loop stops at the first number that is not on this page.
        while (page.contains(QStringLiteral("Вещество %1 ").arg(next))) {
            ++next;
        }
    }
    // After the last page the counter is one past the last row, 46 for 45 rows. A smaller value
    // means that a row was lost between pages.
    QCOMPARE(next, rows + 1);
    // The five other pages are the title, Table 1, Table 2, the page of tables 4 and 5, and Table
    // 7. Table 6 has no rows and takes none.
    QCOMPARE(p.pages.size(), 5 + table3Pages.size());
}

void TestReportLayout::longNamesGrowOrAreCut_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("rowHeight");  // the row's least or fixed height
    QTest::addColumn<bool>("grows");
    QTest::addColumn<int>("shownLines");  // 0: all of them

    // For tables that cut, the height is exact and the last column gives the lines that stay
    // visible. For those that grow it is the least height, and 0 asks for every line.
    QTest::newRow("Table 1, cut at two lines") << 1 << 2 << 10.6 << false << 2;
    QTest::newRow("Table 2 grows") << 2 << 3 << 9.0 << true << 0;
    QTest::newRow("Table 3, cut at one line") << 3 << 4 << 6.6 << false << 1;
    QTest::newRow("Table 4, cut at one line") << 4 << 5 << 6.3 << false << 1;
    QTest::newRow("Table 5 grows") << 5 << 5 << 6.3 << true << 0;
    QTest::newRow("Table 6 grows") << 6 << 6 << 6.3 << true << 0;
    // Page 6 and not 7, because the data row for Table 7 leaves Table 6 empty.
    QTest::newRow("Table 7 grows") << 7 << 6 << 5.0 << true << 0;
}

void TestReportLayout::longNamesGrowOrAreCut() {
    REQUIRE_PDFTOTEXT();
    QFETCH(int, table);
    QFETCH(int, page);
    QFETCH(double, rowHeight);
    QFETCH(bool, grows);
    QFETCH(int, shownLines);
    // The opening words identify the text in the layout. The made-up last word, "конецстроки",
    // occurs once and shows whether the end of the name was printed.
    const QString longName = QStringLiteral(
        "Начало длинного наименования показателя, которое не помещается в ширину своей графы ни на одной "
        "строке и потому занимает несколько строк текста, пока не дойдет до самого последнего слова, "
        "а перед ним еще раз повторяет, что наименование показателя не помещается в ширину своей графы ни на "
        "одной строке и потому занимает несколько строк текста конецстроки");
    MainFixture f;
    f.openReport(kIdent);
    const Values name{{"STR_TXT", longName}};
    // Tables 1, 2, 4 and 5 have fixed rows, whose name is overwritten; tables 3, 6 and 7 need a
    // row of their own.
    switch (table) {
        case 1:
            setRow(f, 1, 104, name);
            break;
        case 2:
            setRow(f, 2, 128, name);
            break;
        case 3:
            addTable3Row(f, 8, longName, 1, 1.0);
            break;
        case 4:
            setRow(f, 4, 401, name);
            break;
        case 5:
            setRow(f, 5, 502, name);
            break;
        case 6:
            addTable6Row(f, 1, longName);
            break;
        case 7:
            addTable7Row(f, QStringLiteral("702"), longName);
            break;
    }
    const Printed p = print(f, QStringLiteral("long%1").arg(table));
    const rpt::LaidOutPage& laid = p.report.pages[size_t(page - 1)];
    // Saved before the checks, so a failing one does not keep the picture from being made.
    saveReviewImage(rpt::renderPage(p.report, page - 1, 100),
                    QStringLiteral("report-long-name-table-%1").arg(table));
    // This and the band pointer below point into p.report, which has to stay alive and unchanged
    // until the end of the test.
    const rpt::PageText* text = nullptr;
    for (const rpt::PageText& t : laid.texts) {
        if (t.text().startsWith(QStringLiteral("Начало длинного"))) {
            text = &t;
        }
    }
    QVERIFY(text != nullptr);
    // Table 1 shows two lines, the largest limit in the data, so with more than two lines in the
    // text each cutting table really has something to cut.
    QVERIFY(text->lineCount > 2);
    QCOMPARE(text->shownLines, shownLines == 0 ? text->lineCount : shownLines);
    // The row's band.
    const rpt::PlacedBand* band = nullptr;
    // The text does not name its band, so the band is found by position: the data row whose
    // rectangle holds the centre of the text's clip area.
    for (const rpt::PlacedBand& b : laid.bands) {
        if (b.kind == rpt::BandKind::DataRow && b.rectMm.contains(text->clipMm.center())) {
            band = &b;
        }
    }
    QVERIFY(band != nullptr);
    if (grows) {
        // A row that grew must exceed its least height by more than 3 mm, so a rounding difference
        // cannot pass for growth.
        QVERIFY(band->rectMm.height() > rowHeight + 3);
    } else {
        QCOMPARE(band->rectMm.height(), rowHeight);
    }
    // Checks the paper as well as the model: the last word is in the PDF exactly when the row
    // grows, so a line marked as not shown must not be painted either.
    QCOMPARE(p.pages.value(page - 1).contains(QStringLiteral("конецстроки")), grows);
}

// Works on the laid-out model alone, without a PDF, so it also runs where pdftotext is missing.
void TestReportLayout::titlePageIsOnePageWithNothingCut() {
    MainFixture f;
    f.openReport(kIdent);
    fillRespondent(f);
    enterPrintPage(f);
    const rpt::LaidOutReport report = layout(f);
    const rpt::LaidOutPage& title = report.pages.front();
    QCOMPARE(title.sectionIndex, int(report1::TitlePage));
    // With the second page already belonging to Table 1, the title cannot have run over onto
    // another page.
    QCOMPARE(report.pages[1].sectionIndex, int(report1::Table1));
    for (const rpt::PageText& t : title.texts) {
        // Fewer shown lines than lines in all means that a text was cut at its cell.
        QVERIFY2(t.shownLines == t.lineCount, qPrintable(t.text()));
    }
    // Within the page: the title page's bottom margin is 7 mm.
    for (const rpt::PlacedBand& b : title.bands) {
        // The page is 297 by 210 mm, landscape, so bands may reach down to 203 mm. The 0.01
        // absorbs rounding in the sums of heights.
        QVERIFY(b.rectMm.bottom() <= 210 - 7 + 0.01);
        QCOMPARE(b.rectMm.left(), 17.0);
    }
    // The other pages keep 6.35 mm.
    for (size_t i = 1; i < report.pages.size(); ++i) {
        for (const rpt::PlacedBand& b : report.pages[i].bands) {
            // On these pages the limits are 203.65 mm downwards and 290.65 mm to the right.
            QVERIFY(b.rectMm.bottom() <= 210 - 6.35 + 0.01);
            QVERIFY(b.rectMm.right() <= 297 - 6.35 + 0.01);
        }
    }
}

void TestReportLayout::titleTextsKeepOffTheirFrames_data() {
    QTest::addColumn<int>("dpi");
    for (int dpi : {100, 150, 300, 400, 600}) {
        QTest::addRow("%d dpi", dpi) << dpi;
    }
}

// Glyph widths differ a little between resolutions; the printed lines keep
// to the widths they were laid out with, so the long lines of the head stay
// clear of the right side of their cells.
void TestReportLayout::titleTextsKeepOffTheirFrames() {
    QFETCH(int, dpi);
    MainFixture f;
    f.openReport(kIdent);
    fillRespondent(f);
    enterPrintPage(f);
    const rpt::LaidOutReport report = layout(f);
    const QImage image = rpt::renderPage(report, 0, dpi);
    // Pixels per millimetre, about 3.9 at 100 dpi and 23.6 at 600. It turns the layout's
    // millimetres into image coordinates.
    const double px = dpi / 25.4;
    const QStringList starts{QStringLiteral("Представление искаженных"),
                             QStringLiteral("Министерство природных ресурсов и охраны окружающей среды –"),
                             QStringLiteral("УТВЕРЖДЕНО")};
    // Counts the texts really examined. Without the comparison at the end, changed wording would
    // make the loop skip everything and the test pass with nothing checked.
    int checked = 0;
    for (const rpt::PageText& t : report.pages.front().texts) {
        if (t.fragments.empty() || std::none_of(starts.begin(), starts.end(),
                                                [&t](const QString& s) { return t.text().startsWith(s); })) {
            continue;
        }
        // The right end of the longest line of the text: for each fragment, where it starts plus
        // the width it was laid out with.
        double inkEnd = 0;
        for (const rpt::TextFragment& fr : t.fragments) {
            inkEnd = std::max(inkEnd, fr.baselineMm.x() + fr.widthMm);
        }
        // From a little right of the laid-out line to a little short of the
        // cell's edge (where a rule may stand) the paper stays white.
        const int x0 = int(std::ceil((inkEnd + 0.3) * px));
        const int x1 = int(std::floor((t.clipMm.right() - 0.3) * px));
        // The half millimetre at top and bottom keeps horizontal rules of the frame out of the
        // examined strip, just as the 0.3 mm does for the rule on the right. Rounding inwards
        // keeps the strip within these limits.
        const int y0 = int(std::ceil((t.clipMm.top() + 0.5) * px));
        const int y1 = int(std::floor((t.clipMm.bottom() - 0.5) * px));
        // An empty strip would let the loops below pass without looking at a single pixel. It also
        // fails when the laid-out line itself reaches up to the cell's edge.
        QVERIFY2(x1 > x0, qPrintable(t.text()));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Grey runs from 0 for black to 255 for white. The limit of 160 tolerates the pale
                // edge of a smoothed glyph but not a stroke of text.
                QVERIFY2(qGray(image.pixel(x, y)) > 160,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(t.text().left(30)).arg(x).arg(y)));
            }
        }
        ++checked;
    }
    QCOMPARE(checked, starts.size());
}

// Saves a picture of every page, with data in several tables, for someone to look at. The test
// itself only checks that each picture was saved, not what it shows.
void TestReportLayout::reviewRenderings() {
    MainFixture f;
    f.openReport(kIdent);
    fillRespondent(f);
    setRow(f, 1, 101, {{"COL1", 1234.5678}, {"COL6", 2.0}});
    addTable3Row(f, 8, QStringLiteral("Твердые частицы, фракции размером до 10 микрон"), 1, 0.125);
    addTable6Row(f, 1, QStringLiteral("Отходы"));
    addTable7Row(f, QStringLiteral("702"), QStringLiteral("Строительство новых газоочистных установок"));
    enterPrintPage(f);
    const rpt::LaidOutReport report = layout(f);
    for (int i = 0; i < report.pageCount(); ++i) {
        QVERIFY(!saveReviewImage(rpt::renderPage(report, i, 100), QStringLiteral("report-page-%1").arg(i + 1))
                     .isEmpty());
    }
}

// Supplies main(), which creates the application object and runs the test slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"

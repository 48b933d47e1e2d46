// The printed report with contents that strain its layout: wide numbers in
// narrow columns, long signatory, territory and respondent texts, a Table 6
// row taller than a page and tables that run over several pages. Read back
// from the PDF: nothing the user typed may be cut, split or dropped, and
// every page can be placed by its number and heading.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "mainfixture.h"
#include "pdftext.h"
#include "report/reportlayout.h"
#include "reportfixture.h"
#include "ui/reportengine.h"

using namespace reportfixture;

namespace {

// No-break spaces count as plain blanks here, and line breaks collapse too, so a whole page
// becomes one line of words parted by single blanks. That is why the expected strings below can be
// written with ordinary blanks, such as "1 235 844,859".
QString collapsed(QString s) {
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    return s.simplified();
}

// Blank lines are dropped, so the first entry is the first text printed on the page;
// everyPageCarriesItsNumberAndHeading relies on that to find the page number.
QStringList pdfLines(const QString& page) {
    QStringList out;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString c = collapsed(line);
        if (!c.isEmpty()) {
            out << c;
        }
    }
    return out;
}

// Words of a text in order, each a whole word of the printed text (which
// may hold other texts between them: cells beside a wrapped cell).
// Returns the first word not found, or an empty string.
QString missingWord(const QString& printed, const QString& typed) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = collapsed(printed).split(QLatin1Char(' '));
    // The position only moves forward, which is what checks the order: with "a x b" printed, "a b"
    // is found, but for "b a" the result is "a". Taking the earliest match each time leaves the
    // longest rest for the words still to come.
    qsizetype at = 0;
    for (const QString& word : collapsed(typed).split(blanks, Qt::SkipEmptyParts)) {
        while (at < words.size() && words.at(at) != word) {
            ++at;
        }
        if (at == words.size()) {
            return word;
        }
        // A printed word is used up by its match, so a word typed twice must be printed twice:
        // kStreet holds "2," two times and both have to be there.
        ++at;
    }
    return {};
}

// A name that is exactly this long: the words "слово1", "слово2", ...
QString numberedWords(const QString& stem, int count) {
    // The number makes every word different, so a lost, repeated or swapped piece of a long text
    // cannot hide behind an equal word. A count of 0 gives an empty string.
    QStringList words;
    for (int i = 1; i <= count; ++i) {
        words << stem + QString::number(i);
    }
    return words.join(QLatin1Char(' '));
}

// titlePageKeepsToOnePage looks for the first twelve and the first nine digits of this value side
// by side, so a change here needs the same change there.
const QString kIdent = QStringLiteral("1234567890120001");

// Three lines each at the normal size in their fields.
const QString kOrgName = QStringLiteral(
    "Открытое акционерное общество «Минский ордена Трудового Красного Знамени опытно-экспериментальный "
    "завод строительных конструкций, деталей и изделий из сборного железобетона, металлических "
    "конструкций и нестандартного технологического оборудования для предприятий строительной отрасли "
    "и энергетики имени Ивана Петровича Сидоренко»");
const QString kSubOrgName = QStringLiteral(
    "Обособленное структурное подразделение «Ремонтно-механический цех по обслуживанию "
    "котельных, компрессорных и очистных установок промышленной площадки № 2 в "
    "городе Заславле» управления главного механика открытого акционерного общества");
const QString kStreet = QStringLiteral(
    "проспект Независимости, дом 185, корпус 3, строение 2, помещение 14, административно-бытовой "
    "корпус промышленной площадки № 2, вход со стороны улицы Промышленной, второй этаж, кабинет 207, "
    "приемная главного инженера, а также почтовый ящик в проходной у главного входа предприятия");
const QString kPost = QStringLiteral("Заместитель генерального директора по капитальному строительству");
const QString kMajorFio = QStringLiteral("А.В. Константинопольский-Белозерский");
const QString kFio = QStringLiteral("Петрова-Водкина Анастасия Владимировна");
const QString kPhoneMail = QStringLiteral("+375 17 123-45-67, anastasia.petrova-vodkina@zavod-example.by");
const QString kTerritory1 = QStringLiteral("Минская область");
// Printed after kTerritory1 with a comma and a blank between; the expected text joins the two in
// the same way.
const QString kTerritory2 = QStringLiteral(
    "Минский район, Щомыслицкий сельсовет, агрогородок Озерцо, территория индустриального парка "
    "«Великий камень» и прилегающие к нему земли Заславского лесничества");

// Values too wide for an 18-mm column of Table 1 at the normal size.
const double kWide = 1235844.859;
// The sign and the group blank add to the width: this prints as "-12 345,678".
const double kWideNegative = -12345.678;

// What initTestCase builds once and all the tests read. pages[i] is the text read back from the
// PDF for report.pages[i], so a layout property such as the section can select the text to search.
struct Seeded {
    std::unique_ptr<MainFixture> fixture;
    rpt::LaidOutReport report;
    QStringList pages;
    QString all;  // every page
};

}  // namespace

// The report is filled, laid out and written to PDF once in initTestCase; the tests only read the
// result and do not depend on each other. Some compare the text of the PDF, others the geometry of
// the layout in millimetres. A changed value in the seed usually needs its expected string changed
// too.
class TestReportOverflow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs after a skipped or failed initTestCase as well, which is why m_saved is filled there
    // before anything else.
    void cleanupTestCase() { QLocale::setDefault(m_saved); }

    void numbersPrintWholeOnOneLine_data();
    void numbersPrintWholeOnOneLine();
    void typedTextsPrintEveryWord_data();
    void typedTextsPrintEveryWord();
    void titlePageKeepsToOnePage();
    void rowTallerThanAPageRunsOn();
    void everyPageCarriesItsNumberAndHeading();
    void textsKeepOffTheRules();
    void noTextIsCut();

private:
    QLocale m_saved;
    // Holds the PDF while it is read back and is removed together with the test object.
    QTemporaryDir m_dir;
    Seeded m_seeded;
};

void TestReportOverflow::initTestCase() {
    m_saved = QLocale();
    // Set before the fixture is created. The expected strings use the forms of this locale: a
    // decimal comma, blanks between groups of thousands and "марта" as the month.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
    QVERIFY(m_dir.isValid());
    // Skipping inside initTestCase leaves out all the tests, since most of them have no text to
    // look at without this tool.
    if (!havePdfToText()) {
        QSKIP("pdftotext (poppler-utils) is missing");
    }
    // Created here and not with the test object, so that the locale is already in place and a
    // skipped run never builds it.
    m_seeded.fixture = std::make_unique<MainFixture>();
    MainFixture& f = *m_seeded.fixture;
    f.openReport(kIdent);
    // One record feeds two places: the names, addresses and territory are looked for on the title
    // page, while the post, the surnames, the contact and the date are looked for in the section
    // of Table 7.
    setRespondent(f, {{"ORG_NAME", kOrgName},
                      {"SUB_ORG_NAME", kSubOrgName},
                      {"L1_TXT", QStringLiteral("Минская область")},
                      {"L2_TXT", QStringLiteral("Минский район")},
                      {"L3_TXT", QStringLiteral("г. Заславль")},
                      {"POST_INDX", QStringLiteral("223035")},
                      {"POST_ADR", kStreet},
                      {"EMAIL", QStringLiteral("info@zavod-example.by")},
                      {"L1T_TXT", kTerritory1},
                      {"L2T_TXT", kTerritory2},
                      {"MAJOR", kPost},
                      {"MAJOR_FIO", kMajorFio},
                      {"FIO", kFio},
                      {"EMAIL_PHONE", kPhoneMail},
                      {"REPORT_DATE", QStringLiteral("2022-03-05T00:00:00")}});
    // Columns 1 and 2 and columns 7 and 8 are filled in pairs, so two wide numbers stand side by
    // side and neither can borrow room from an empty neighbour.
    setRow(f, 1, 104,
           {{"COL1", kWide},
            {"COL2", kWide},
            {"COL4", kWideNegative},
            {"COL7", kWide},
            {"COL8", kWideNegative}});
    // Expected as "98 765 432,1": the decimals are not padded with zeros to three places.
    setRow(f, 1, 107, {{"COL9", 98765432.1}});
    setRow(f, 2, 126, {{"COL1", 123456789012.345}});
    setRow(f, 4, 401, {{"COL1", 123456789012.0}});
    // Eight names of several lines each. typedTextsPrintEveryWord looks for the end of the last
    // one, number 509, which would be the first to go if the table were cut short.
    for (int str = 502; str <= 509; ++str) {
        setRow(f, 5, str,
               {{"STR_TXT", QStringLiteral("Топливо с длинным наименованием вида, марки и месторождения, "
                                           "которое занимает в графе несколько строк, номер %1")
                                .arg(str)},
                {"COL2", -9876543.21}});
    }
    // Codes run from 1001 to 1045 and all rows carry the same value, so any page of Table 3 can
    // satisfy the number check.
    for (int i = 1; i <= 45; ++i) {
        addRow(f, 3,
               {{"STR", 1000 + i},
                {"STR_TXT", QStringLiteral("Вещество %1").arg(i)},
                {"INDX", i},
                {"COL1", 1234567890.123}});
    }
    // The order of these three rows matters: rowTallerThanAPageRunsOn finds the tall one as row 1,
    // counted from 0, and expects the first and last names before and after it.
    addRow(f, 6,
           {{"STR", 1010101},
            {"STR_B", QStringLiteral("РН-1")},
            {"STR_TXT", QStringLiteral("Отходы первые")},
            {"COL1", 10.5},
            {"COL2", 0.25}});
    // 900 different words make this row taller than a page; its two values are checked as well, so
    // a row that breaks must still print its numbers.
    addRow(f, 6,
           {{"STR", 2020202},
            {"STR_B", QStringLiteral("РН-2")},
            {"STR_TXT", numberedWords(QStringLiteral("слово"), 900)},
            {"COL1", 12345678.25},
            {"COL2", 7654321.5}});
    addRow(f, 6,
           {{"STR", 3030303},
            {"STR_B", QStringLiteral("РН-3")},
            {"STR_TXT", QStringLiteral("Отходы последние")},
            {"COL1", 1.5},
            {"COL2", 0.5}});
    // The codes come out as 711 to 740, because i + 10 keeps the second part at two digits.
    for (int i = 1; i <= 30; ++i) {
        addRow(f, 7,
               {{"STR_B", QStringLiteral("7%1").arg(i + 10)},
                {"STR_TXT", QStringLiteral("Мероприятие номер %1 по сокращению выбросов").arg(i)},
                {"COL1", 123456789},
                {"COL2", 1},
                {"COL3", 1234567.891},
                {"COL4", -1234567.891}});
    }
    // The data must be complete by now: the layout is made once, right after this, and the tests
    // use that copy.
    enterPrintPage(f);
    m_seeded.report = layout(f);
    const QString pdf = writeReportPdf(m_seeded.report, m_dir.path(), QStringLiteral("overflow"));
    QVERIFY(!pdf.isEmpty());
    m_seeded.pages = pdfPages(pdf);
    // The tests pair layout pages and PDF pages by index, so a difference in count would make them
    // look at the wrong text.
    QCOMPARE(m_seeded.pages.size(), m_seeded.report.pageCount());
    m_seeded.all = m_seeded.pages.join(QLatin1Char('\n'));
    const QString review = QCoreApplication::applicationDirPath() + QStringLiteral("/review/overflow.pdf");
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first. The results
    // of both calls are ignored: this copy is for people to look at and does not decide the test.
    QFile::remove(review);
    QFile::copy(pdf, review);
    for (int i = 0; i < m_seeded.report.pageCount(); ++i) {
        saveReviewImage(rpt::renderPage(m_seeded.report, i, 100),
                        QStringLiteral("overflow-page-%1").arg(i + 1));
    }
}

void TestReportOverflow::numbersPrintWholeOnOneLine_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("number");  // as printed, blanks collapsed
    // The row code in front ties the two values to row 104 and shows that all three share one
    // printed line.
    QTest::newRow("Table 1, 18-mm column 1") << int(report1::Table1) << "104 1 235 844,859 1 235 844,859";
    QTest::newRow("Table 1, negative in column 4") << int(report1::Table1) << "-12 345,678";
    QTest::newRow("Table 1, columns 7 and 8") << int(report1::Table1) << "1 235 844,859 -12 345,678";
    QTest::newRow("Table 1, column 9") << int(report1::Table1) << "98 765 432,1";
    QTest::newRow("Table 2") << int(report1::Table2) << "123 456 789 012,345";
    QTest::newRow("Table 3") << int(report1::Table3) << "1 234 567 890,123";
    // Table 4 prints without group blanks, unlike Tables 1 to 3 and 5.
    QTest::newRow("Table 4") << int(report1::Tables4And5) << "123456789012";
    QTest::newRow("Table 5") << int(report1::Tables4And5) << "-9 876 543,21";
    QTest::newRow("Table 6, code") << int(report1::Table6) << "2020202";
    QTest::newRow("Table 6, values") << int(report1::Table6) << "12345678,25 7654321,5";
    // The expected text spans all four columns: column 1 is printed ungrouped, columns 3 and 4
    // grouped.
    QTest::newRow("Table 7") << int(report1::Table7) << "123456789 1 1 234 567,891 -1 234 567,891";
}

void TestReportOverflow::numbersPrintWholeOnOneLine() {
    QFETCH(int, section);
    QFETCH(QString, number);
    bool found = false;
    for (int i = 0; i < m_seeded.report.pageCount() && !found; ++i) {
        // The section matters because a number can occur elsewhere: "123456789012" is expected on
        // the title page too and must not stand in for the value in Table 4.
        if (m_seeded.report.pages[size_t(i)].sectionIndex != section) {
            continue;
        }
        for (const QString& line : pdfLines(m_seeded.pages.value(i))) {
            // The blanks around both strings make the match end at whole words, so "2020202" is
            // not found inside "12020202". Lines are tested one at a time, so a number broken over
            // two lines does not count as found.
            found = found || (QStringLiteral(" %1 ").arg(line).contains(QStringLiteral(" %1 ").arg(number)));
        }
    }
    QVERIFY2(found, qPrintable(number));
}

void TestReportOverflow::typedTextsPrintEveryWord_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("typed");
    QTest::newRow("legal entity, three lines") << int(report1::TitlePage) << kOrgName;
    QTest::newRow("subdivision, three lines") << int(report1::TitlePage) << kSubOrgName;
    QTest::newRow("postal address, three lines") << int(report1::TitlePage) << kStreet;
    // The comma belongs to the word before it: missingWord looks for "область," and not for
    // "область".
    QTest::newRow("territory") << int(report1::TitlePage) << kTerritory1 + QStringLiteral(", ") + kTerritory2;
    QTest::newRow("post") << int(report1::Table7) << kPost;
    QTest::newRow("initials and surname") << int(report1::Table7) << kMajorFio;
    QTest::newRow("contact with phone and e-mail")
        << int(report1::Table7) << kFio + QStringLiteral(", ") + kPhoneMail;
    // Typed as 2022-03-05T00:00:00 and expected in words, without a leading zero on the day.
    QTest::newRow("report date") << int(report1::Table7) << QStringLiteral("5 марта 2022 г.");
    QTest::newRow("Table 5 names") << int(report1::Tables4And5)
                                   << QStringLiteral("которое занимает в графе несколько строк, номер 509");
}

void TestReportOverflow::typedTextsPrintEveryWord() {
    QFETCH(int, section);
    QFETCH(QString, typed);
    // The section's pages are joined before the search, so a text may start on one page and end on
    // the next.
    QStringList pages;
    for (int i = 0; i < m_seeded.report.pageCount(); ++i) {
        if (m_seeded.report.pages[size_t(i)].sectionIndex == section) {
            pages << m_seeded.pages.value(i);
        }
    }
    const QString missing = missingWord(pages.join(QLatin1Char('\n')), typed);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("\"%1\" of \"%2\"").arg(missing, typed)));
}

void TestReportOverflow::titlePageKeepsToOnePage() {
    const rpt::LaidOutReport& r = m_seeded.report;
    // Page 0 being the title page and page 1 already Table 1 means that the long names did not
    // push the title onto a second page.
    QCOMPARE(r.pages[0].sectionIndex, int(report1::TitlePage));
    QCOMPARE(r.pages[1].sectionIndex, int(report1::Table1));
    const QString title = m_seeded.pages.value(0);
    QVERIFY(title.contains(QStringLiteral("(наименование района, города областного подчинения, г. Минск)")));
    QVERIFY(title.contains(QStringLiteral("Учетный номер плательщика (УНП)")));
    // The two codes stand in separate cells with a gap of unknown width between them, so the page
    // is collapsed first. The two captions above are searched in the raw text and must each stand
    // on one line.
    QVERIFY(collapsed(title).contains(QStringLiteral("123456789012 123456789")));
    // The list compares whole lines, so "РАЗДЕЛ II" would not pass for "РАЗДЕЛ I".
    QVERIFY(pdfLines(m_seeded.pages.value(1)).contains(QStringLiteral("РАЗДЕЛ I")));
    for (const rpt::PlacedBand& b : r.pages[0].bands) {
        // No band may end lower than 203 mm; the 0.01 absorbs floating-point rounding.
        QVERIFY(b.rectMm.bottom() <= 210 - 7 + 0.01);
    }
}

void TestReportOverflow::rowTallerThanAPageRunsOn() {
    // Every word of the long name, in order, over more than one page.
    QList<int> pagesOfRow;
    for (int i = 0; i < m_seeded.report.pageCount(); ++i) {
        if (m_seeded.report.pages[size_t(i)].sectionIndex == report1::Table6 &&
            m_seeded.pages.value(i).contains(QStringLiteral("слово"))) {
            pagesOfRow << i;
        }
    }
    // With fewer than two pages the row did not break, and the checks below would prove nothing
    // about one that does.
    QVERIFY2(pagesOfRow.size() >= 2, qPrintable(QString::number(pagesOfRow.size())));
    QString text;
    for (int i : pagesOfRow) {
        text += m_seeded.pages.value(i) + QLatin1Char('\n');
    }
    const QString missing = missingWord(text, numberedWords(QStringLiteral("слово"), 900));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // The rows before and after it keep their places.
    const QString all = collapsed(m_seeded.all);
    // The blank after "слово1" keeps "слово10" or "слово100" from matching.
    QVERIFY(all.indexOf(QStringLiteral("Отходы первые")) < all.indexOf(QStringLiteral("слово1 ")));
    QVERIFY(all.indexOf(QStringLiteral("слово900")) < all.indexOf(QStringLiteral("Отходы последние")));

    // On every page of the row its frame is closed at the bottom and opened
    // at the top: a rule across the whole table at both ends of its band.
    for (int i : pagesOfRow) {
        const rpt::LaidOutPage& page = m_seeded.report.pages[size_t(i)];
        // Points into the page's own list of bands, which stays unchanged while the tests run. It
        // remains null if the page has the words but no band for the row, and the check below then
        // fails.
        const rpt::PlacedBand* band = nullptr;
        for (const rpt::PlacedBand& b : page.bands) {
            if (b.kind == rpt::BandKind::DataRow && b.row == 1) {
                band = &b;
            }
        }
        QVERIFY(band != nullptr);
        QVERIFY(band->rectMm.bottom() <= 210 - 6.35 + 0.01);
        for (double y : {band->rectMm.top(), band->rectMm.bottom()}) {
            // A rule may be drawn in pieces, for instance one for each cell, so the lengths of all
            // horizontal pieces at this height are added up.
            double covered = 0;
            for (const rpt::PageLine& l : page.lines) {
                if (l.lineMm.dy() == 0 && qAbs(l.lineMm.y1() - y) < 0.01) {
                    covered += qAbs(l.lineMm.dx());
                }
            }
            // The five column widths add up to 269 mm, so at least 268.9 mm must be covered; one
            // missing cell border already fails, as the narrowest column is 35 mm.
            QVERIFY2(covered >= 87 + 38 + 51 + 35 + 58 - 0.1,
                     qPrintable(QStringLiteral("page %1 y %2").arg(i + 1).arg(y)));
        }
    }
}

void TestReportOverflow::everyPageCarriesItsNumberAndHeading() {
    const rpt::LaidOutReport& r = m_seeded.report;
    // Table -> its column labels row.
    const QMap<int, QPair<int, QString>> tables{
        {report1::Table1, {1, QStringLiteral("А Б 1 2 3 4 5 6 7 8 9")}},
        {report1::Table3, {3, QStringLiteral("А Б 1")}},
        {report1::Table6, {6, QStringLiteral("А Б В 1 2")}},
        {report1::Table7, {7, QStringLiteral("А Б 1 2 3 4")}}};
    // Counts the pages whose repeated heading was really checked.
    int continuations = 0;
    // The title page is left out; from the second page on, page i must print i + 1.
    for (int i = 1; i < r.pageCount(); ++i) {
        const QStringList lines = pdfLines(m_seeded.pages.value(i));
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QString::number(i + 1));
        const rpt::LaidOutPage& page = r.pages[size_t(i)];
        // The first page of a section is no continuation, so only its number is checked.
        if (page.pageInSection == 1) {
            continue;
        }
        bool rows = false;
        for (const rpt::PlacedBand& b : page.bands) {
            rows = rows || b.kind == rpt::BandKind::DataRow;
        }
        // A later page without data rows has no table to continue and needs no repeated heading.
        if (!rows) {
            continue;
        }
        // This section holds two tables, and only Table 5 is expected to run over, so its heading
        // is fixed here and not taken from the map.
        if (page.sectionIndex == report1::Tables4And5) {
            QVERIFY2(lines.contains(QStringLiteral("Таблица 5 (продолжение)")), qPrintable(lines.join('\n')));
            QVERIFY(lines.contains(QStringLiteral("А Б В 1 2")));
            ++continuations;
            continue;
        }
        // Table 2 is not in the map, so this fails if it ever runs over to a second page. Without
        // the check, value() would quietly give table 0 with empty labels.
        QVERIFY(tables.contains(page.sectionIndex));
        const auto [table, labels] = tables.value(page.sectionIndex);
        QVERIFY2(lines.contains(QStringLiteral("Таблица %1 (продолжение)").arg(table)),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(lines.contains(labels), qPrintable(lines.join(QLatin1Char('\n'))));
        ++continuations;
    }
    // Guards against passing for nothing: if the seeded rows fitted on fewer pages, the heading
    // checks above would hardly run.
    QVERIFY2(continuations >= 4, qPrintable(QString::number(continuations)));
}

// Every printed line keeps about 1 mm from a rule at its side and about
// 0.5 mm from one above or below it.
void TestReportOverflow::textsKeepOffTheRules() {
    // A point is 1/72 inch, about 0.353 mm, so 10-point text has an em of about 3.53 mm.
    constexpr double kPointMm = 25.4 / 72;
    for (const rpt::LaidOutPage& page : m_seeded.report.pages) {
        for (const rpt::PageText& t : page.texts) {
            for (const rpt::TextFragment& f : t.fragments) {
                const double em = f.font.pointSize * kPointMm;
                // The glyphs' extent: cap height above the baseline, descenders below.
                const QRectF ink(f.baselineMm.x(), f.baselineMm.y() - 0.68 * em, f.widthMm, 0.9 * em);
                for (const rpt::PageLine& l : page.lines) {
                    // A line may be drawn in either direction; normalizing turns a negative width
                    // or height into a positive one.
                    const QRectF rule = QRectF(l.lineMm.p1(), l.lineMm.p2()).normalized();
                    // Growing the text box by slightly less than the wanted 1 mm and 0.5 mm leaves
                    // a little room for rounding.
                    const QRectF near = ink.adjusted(-0.9, -0.4, 0.9, 0.4);
                    const bool vertical = l.lineMm.dx() == 0;
                    // QRectF::intersects is false for a rectangle without width or height, so a
                    // bare rule would never be hit. The 0.001 mm on both sides gives it an area.
                    const QRectF ruleBox =
                        vertical ? rule.adjusted(-0.001, 0, 0.001, 0) : rule.adjusted(0, -0.001, 0, 0.001);
                    QVERIFY2(!near.intersects(ruleBox),
                             qPrintable(QStringLiteral("page %1: \"%2\" touches a rule at %3,%4-%5,%6")
                                            .arg(page.number)
                                            .arg(f.text)
                                            .arg(l.lineMm.x1())
                                            .arg(l.lineMm.y1())
                                            .arg(l.lineMm.x2())
                                            .arg(l.lineMm.y2())));
                }
            }
        }
    }
}

// Fixed texts and values alike show all their lines.
void TestReportOverflow::noTextIsCut() {
    // Compares the line counts of the layout itself, so it covers every placed text, including
    // those that no other test looks for in the PDF.
    for (const rpt::LaidOutPage& page : m_seeded.report.pages) {
        for (const rpt::PageText& t : page.texts) {
            QVERIFY2(t.shownLines == t.lineCount,
                     qPrintable(QStringLiteral("page %1: %2 of %3 lines of \"%4\"")
                                    .arg(page.number)
                                    .arg(t.shownLines)
                                    .arg(t.lineCount)
                                    .arg(t.text())));
        }
    }
}

// The application object is created before the test object and outlives it, so the fixture held in
// m_seeded is destroyed while the application still exists.
QTEST_MAIN(TestReportOverflow)
#include "tst_reportoverflow.moc"

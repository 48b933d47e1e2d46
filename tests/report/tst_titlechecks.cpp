// The save's checks of the title block, on the title block as data.

#include <QTest>

#include "report/titlechecks.h"

namespace {

// The refusals are spelled out in full and compared whole, so a change of wording, punctuation or
// line break in the checks fails these tests.
const QString kNotLoaded = QStringLiteral(
    "Выбранный в списке \"Респондент:\" пункт не загружен.\r\n"
    "Откройте список, выберите респондента и повторите сохранение.");
const QString kNoName = QStringLiteral("Наименование юридического лица не может быть пустым!");
const QString kShortUnp = QStringLiteral("УНП должен состоять из 9 цифр!");
const QString kNoTerritory = QStringLiteral("Не указана территория нахождения структурного подразделения!");
const QString kAddress = QStringLiteral("Почтовый адрес не полный!");
const QString kNoYear = QStringLiteral("Укажите отчетный год!");

// A title block every check passes.
TitleBlock complete() {
    TitleBlock b;
    // Equal positions mean that the respondent selected in the list is also the one loaded.
    b.selectedItem = 2;
    b.loadedItem = 2;
    b.orgName = QStringLiteral("ОАО \"Завод\"");
    b.unp = QStringLiteral("100000000");
    // List positions count from 0, so 0 is a real choice and -1 means that nothing is chosen.
    b.region = 0;
    b.district = 3;
    // No settlement is chosen, which passes only because settlementRequired is false on the next
    // line.
    b.settlement = -1;
    b.settlementRequired = false;
    b.year = 1;
    return b;
}

}  // namespace

Q_DECLARE_METATYPE(TitleBlock)

class TestTitleChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRefusal_data() {
        QTest::addColumn<TitleBlock>("block");
        QTest::addColumn<QString>("refusal");  // empty: the save goes on

        // An empty string in the refusal column stands for no refusal, since firstRefusal() turns
        // an absent result into an empty string before comparing.
        QTest::newRow("complete") << complete() << QString();
        // One variable serves all the rows. Streaming it into a row stores a copy, so later
        // changes do not reach rows already added; assigning complete() again undoes the earlier
        // changes.
        TitleBlock b = complete();
        b.selectedItem = 0;
        b.loadedItem = -1;
        QTest::newRow("new respondent never loaded") << b << kNotLoaded;
        b = complete();
        b.selectedItem = 0;
        b.loadedItem = 0;
        QTest::newRow("new respondent loaded") << b << QString();
        b = complete();
        // loadedItem stays 2 from complete(), so the list points at item 3 while the page still
        // holds item 2.
        b.selectedItem = 3;
        QTest::newRow("moved on the closed list") << b << kNotLoaded;
        b = complete();
        // Space, tab, carriage return, line feed and the DEL character all count as blank, so this
        // name is as good as empty.
        b.orgName = QStringLiteral(" \t\r\n\x7f");
        QTest::newRow("name only blanks") << b << kNoName;
        b = complete();
        // Name and UNP are both wrong here; the expected text fixes that the name is checked
        // first.
        b.orgName.clear();
        b.unp.clear();
        QTest::newRow("name before UNP") << b << kNoName;
        b = complete();
        b.unp = QStringLiteral("12345678");
        QTest::newRow("UNP of 8") << b << kShortUnp;
        b = complete();
        // With a subdivision named, the territory becomes compulsory. complete() does not set
        // territoryDistrict, and its default counts as not chosen.
        b.unp = QStringLiteral("123456789");
        b.subOrgName = QStringLiteral("Цех 2");
        QTest::newRow("subdivision without territory") << b << kNoTerritory;
        // Continues from the row above without a reset: the one change, to position 0, lifts the
        // refusal.
        b.territoryDistrict = 0;
        QTest::newRow("subdivision with territory") << b << QString();
        b = complete();
        b.subOrgName = QStringLiteral("  \t");
        QTest::newRow("blank subdivision needs no territory") << b << QString();
        b = complete();
        b.subOrgName = QStringLiteral("Цех 2");
        // Both the territory and the address are incomplete, and the territory must be reported
        // first.
        b.region = -1;
        QTest::newRow("territory before address") << b << kNoTerritory;
        b = complete();
        b.region = -1;
        QTest::newRow("no region") << b << kAddress;
        b = complete();
        b.district = -1;
        QTest::newRow("no district") << b << kAddress;
        b = complete();
        // The settlement is still -1 from complete(); the flag alone turns that into an incomplete
        // address.
        b.settlementRequired = true;
        QTest::newRow("settlement list open, none chosen") << b << kAddress;
        // Keeps settlementRequired set from the row above, so this shows that position 0 satisfies
        // it.
        b.settlement = 0;
        QTest::newRow("settlement chosen") << b << QString();
        b = complete();
        // The missing year passes here because firstTitleRefusal() leaves it to the separate
        // yearRefusal().
        b.year = -1;
        QTest::newRow("no year is checked after the OKPO") << b << QString();
    }
    void firstRefusal() {
        QFETCH(TitleBlock, block);
        QFETCH(QString, refusal);
        QCOMPARE(firstTitleRefusal(block).value_or(QString()), refusal);
    }

    void yearRefusal_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("chosen") << 0 << QString();
        QTest::newRow("none") << -1 << kNoYear;
    }
    void yearRefusal() {
        QFETCH(int, year);
        QFETCH(QString, refusal);
        TitleBlock b;  // the year alone decides
        b.year = year;
        // The leading :: is needed: inside the class the plain name means this slot, which hides
        // the free function under test.
        QCOMPARE(::yearRefusal(b).value_or(QString()), refusal);
    }
};

QTEST_APPLESS_MAIN(TestTitleChecks)
#include "tst_titlechecks.moc"

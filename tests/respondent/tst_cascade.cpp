// The address and territory lists, on a small classifier that shows each
// rule, and the region digits on the shipped one.

#include <QApplication>
#include <QLabel>

#include "titleblockdriver.h"

namespace {

// Regions: two regions and a city (category 2 sorts after the regions).
// Region 1 has two districts and a city (the city sorts after them despite
// its name), region 2 has two districts. District 10 holds two councils
// (vCC, not offered themselves), a town with a place of its own, a place
// without prefix and suffix, a city district with only a suffix and a unit
// without category (not offered); district 11 has nothing under it.
const char* const kClassifier[] = {
    "(1, 0, 1, '1', 'Альфа', NULL, 'область')",
    "(2, 0, 1, '1', 'Бета', NULL, 'область')",
    "(3, 0, 1, '2', 'Гамма', 'г.', NULL)",
    "(10, 1, 2, '1', 'Дальний', NULL, 'район')",
    "(11, 1, 2, '1', 'Пустой', NULL, 'район')",
    "(12, 1, 2, '2', 'Аист', 'г.', NULL)",
    "(20, 2, 2, '1', 'Северный', NULL, 'район')",
    "(21, 2, 2, '1', 'Южный', NULL, 'район')",
    "(100, 10, 3, 'vCC', 'Заречный', NULL, 'сельсовет')",
    "(1001, 100, 4, 'd', 'Березки', 'д.', NULL)",
    "(1002, 100, 4, 'ag', 'Антоново', 'аг.', NULL)",
    "(105, 10, 3, 'vCC', 'Ближний', NULL, 'поссовет')",
    "(1051, 105, 4, 'd', 'Вишневка', 'д.', NULL)",
    "(101, 10, 3, 'g', 'Яблонск', 'г.', NULL)",
    "(1011, 101, 4, 'p', 'Садовый', 'п.', NULL)",
    "(102, 10, 3, 'x', 'Хутор', NULL, NULL)",
    "(103, 10, 3, NULL, 'Безкатегорийный', NULL, NULL)",
    "(104, 10, 3, '3', 'Центральный', NULL, 'район')",
};

// Call it before any address is chosen: it empties the classifier table, inserts the small one and
// then makes the page read it again.
void useSmallClassifier(TitleBlockDriver& d) {
    d.f.exec(QStringLiteral("DELETE FROM admH"));
    // Each entry is a ready list of values in the order Id, pId, hL, eC, name, prefix, suffix,
    // where pId names the unit above and 0 marks a region.
    for (const char* row : kClassifier) {
        d.f.exec(QStringLiteral("INSERT INTO admH (Id, pId, hL, eC, name, prefix, suffix) VALUES ") +
                 QString::fromUtf8(row));
    }
    // Choosing a new respondent fills the region lists again.
    d.choose(d.r.OrgCombo, 0);
}

// Gives the texts as the user sees them and in list order, so one comparison covers content, order
// and length.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) {
        out << c->itemText(i);
    }
    return out;
}

}  // namespace

class TestCascade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regionsOrderedByCategoryThenName() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        // A prefix stands before the name and a suffix after it. The third entry comes last
        // because its category is 2, the others having 1.
        const QStringList regions{QStringLiteral("Альфа область"), QStringLiteral("Бета область"),
                                  QStringLiteral("г. Гамма")};
        QCOMPARE(items(d.r.regionCombo), regions);
        QCOMPARE(items(d.r.territoryRegionCombo), regions);
        // The identifiers run parallel to the list: the entry at position n belongs to the item at
        // position n, and both must be in the same order.
        QCOMPARE(f.main().regionIds, (QVector<std::int32_t>{1, 2, 3}));
        QCOMPARE(f.main().territoryRegionIds, (QVector<std::int32_t>{1, 2, 3}));
        // Filling the list must not select its first item, or the user would seem to have chosen a
        // region.
        QCOMPARE(d.r.regionCombo->currentIndex(), -1);
        QCOMPARE(d.r.territoryRegionCombo->currentIndex(), -1);
    }

    void regionFillsDistrictsAndTerritory() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        // By name alone the third entry would come first; its category 2 puts it after the two
        // districts of category 1.
        const QStringList districts{QStringLiteral("Дальний район"), QStringLiteral("Пустой район"),
                                    QStringLiteral("г. Аист")};
        QCOMPARE(items(d.r.districtCombo), districts);
        QCOMPARE(f.main().districtIds, (QVector<std::int32_t>{10, 11, 12}));
        QVERIFY(d.r.districtCombo->isEnabled());
        QCOMPARE(d.r.districtCombo->currentIndex(), -1);
        // Settlements depend on the district, and none has been chosen yet.
        QVERIFY(!d.r.settlementCombo->isEnabled());
        // The territory follows: same region, its districts, none chosen.
        QCOMPARE(d.r.territoryRegionCombo->currentIndex(), 0);
        // The territory has lists and identifiers of its own, which have to be filled in step with
        // those of the address.
        QCOMPARE(items(d.r.territoryDistrictCombo), districts);
        QCOMPARE(f.main().territoryDistrictIds, (QVector<std::int32_t>{10, 11, 12}));
        QVERIFY(d.r.territoryDistrictCombo->isEnabled());
        QCOMPARE(d.r.territoryDistrictCombo->currentIndex(), -1);
    }

    void settlementsSkipCouncilsAndOrderByLevelThenName() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        QVERIFY(d.choose(d.r.districtCombo, 0));
        // The three units directly under the district come first, then the four places one level
        // down, each followed by the name of its parent. Within a level the bare name decides: if
        // the prefix counted, the town would stand first instead of third.
        const QStringList expected{
            QStringLiteral("Хутор"),
            QStringLiteral("Центральный район"),
            QStringLiteral("г. Яблонск"),
            QStringLiteral("аг. Антоново, Заречный сельсовет"),
            QStringLiteral("д. Березки, Заречный сельсовет"),
            QStringLiteral("д. Вишневка, Ближний поссовет"),
            QStringLiteral("п. Садовый, г. Яблонск"),
        };
        QCOMPARE(items(d.r.settlementCombo), expected);
        // Of the ten units below district 10, the councils 100 and 105 and the unit 103 without a
        // category are missing, which leaves seven. Places under a skipped council are still
        // offered.
        QCOMPARE(f.main().settlementIds, (QVector<std::int32_t>{102, 104, 101, 1002, 1001, 1051, 1011}));
        QVERIFY(d.r.settlementCombo->isEnabled());
        QCOMPARE(d.r.settlementCombo->currentIndex(), -1);
    }

    void districtWithoutSettlementsLeavesListEmptyAndDisabled() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        QVERIFY(d.choose(d.r.districtCombo, 0));
        // The district chosen before has filled the list with seven items, so this shows that they
        // are really removed and were not merely absent from the start.
        QVERIFY(d.choose(d.r.districtCombo, 1));
        QCOMPARE(d.r.settlementCombo->count(), 0);
        QVERIFY(!d.r.settlementCombo->isEnabled());
        QVERIFY(f.main().settlementIds.isEmpty());
    }

    void reChoosingRegionDisablesSettlementsButKeepsThem() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        QVERIFY(d.choose(d.r.districtCombo, 0));
        QVERIFY(d.choose(d.r.regionCombo, 1));
        QVERIFY(!d.r.settlementCombo->isEnabled());
        // The seven items of the former district remain until another district is chosen; being
        // disabled, the list does not offer them for the new region.
        QCOMPARE(d.r.settlementCombo->count(), 7);
        QCOMPARE(items(d.r.districtCombo),
                 (QStringList{QStringLiteral("Северный район"), QStringLiteral("Южный район")}));
    }

    void addressRegionResetsTerritory() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        // The territory can be set on its own, before the address has a region.
        QVERIFY(d.choose(d.r.territoryRegionCombo, 1));
        QVERIFY(d.choose(d.r.territoryDistrictCombo, 1));
        QCOMPARE(d.r.territoryDistrictCombo->currentText(), QStringLiteral("Южный район"));
        // Choosing the address region overrides the territory the user had set, the district
        // included.
        QVERIFY(d.choose(d.r.regionCombo, 0));
        QCOMPARE(d.r.territoryRegionCombo->currentIndex(), 0);
        // The item text shows that the list was filled again for the new region; the index alone
        // could not tell that from a cleared selection.
        QCOMPARE(d.r.territoryDistrictCombo->itemText(0), QStringLiteral("Дальний район"));
        QCOMPARE(d.r.territoryDistrictCombo->currentIndex(), -1);
    }

    void territoryDistrictFollowsOnlyWhileRegionsAreEqual() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        QVERIFY(d.choose(d.r.districtCombo, 2));
        // Both lists hold the districts of the same region, so the address position 2 is taken
        // over as it is.
        QCOMPARE(d.r.territoryDistrictCombo->currentIndex(), 2);
        QCOMPARE(d.r.territoryDistrictCombo->currentText(), QStringLiteral("г. Аист"));
        // Another territory region: its districts, the address district no
        // longer moves it.
        QVERIFY(d.choose(d.r.territoryRegionCombo, 1));
        // The new region has two districts, so the former position 2 would not even exist in its
        // list.
        QCOMPARE(d.r.territoryDistrictCombo->currentIndex(), -1);
        QVERIFY(d.choose(d.r.territoryDistrictCombo, 1));
        // The address now stands at district 0 while the territory stays where the user put it,
        // because the regions differ.
        QVERIFY(d.choose(d.r.districtCombo, 0));
        QCOMPARE(d.r.territoryDistrictCombo->currentText(), QStringLiteral("Южный район"));
        // Back to the address region: the territory district follows again.
        QVERIFY(d.choose(d.r.territoryRegionCombo, 0));
        // Position 0 is the address district that was chosen while the regions differed: on
        // equality the territory takes the current address district without a new choice there.
        QCOMPARE(d.r.territoryDistrictCombo->currentIndex(), 0);
    }

    void typedCharacterKeepsKeyboardSearch() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        QVERIFY(d.choose(d.r.districtCombo, 0));
        d.r.settlementCombo->setFocus();
        // The search runs over the shown text, prefix included, so this letter finds the first
        // item whose prefix starts with it. The key code is unknown because only the text matters.
        QTest::sendKeyEvent(QTest::Click, d.r.settlementCombo, Qt::Key_unknown, QStringLiteral("д"),
                            Qt::NoModifier);
        QCOMPARE(d.r.settlementCombo->currentText(), QStringLiteral("д. Березки, Заречный сельсовет"));
        // Within the input interval Qt joins typed letters into one search text. Waiting past it
        // makes the next letter start a new search instead of extending the old one.
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        QTest::sendKeyEvent(QTest::Click, d.r.settlementCombo, Qt::Key_unknown, QStringLiteral("Ц"),
                            Qt::NoModifier);
        QCOMPARE(d.r.settlementCombo->currentText(), QStringLiteral("Центральный район"));
    }

    void failingQueryLeavesTheList() {
        MainFixture f;
        TitleBlockDriver d(f);
        useSmallClassifier(d);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        f.messages().clear();
        // With the table gone, the next query for districts fails inside the application.
        f.exec(QStringLiteral("ALTER TABLE admH RENAME TO admH_moved"));
        // choose() still succeeds, since picking the item works; it is the filling of the
        // dependent lists that fails.
        QVERIFY(d.choose(d.r.regionCombo, 1));
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        // The three districts of the first region are still there, since the failed query must not
        // leave a half-cleared list behind.
        QCOMPARE(d.r.districtCombo->count(), 3);
        QVERIFY(d.r.districtCombo->isEnabled());
        // The identifiers have to survive along with the items; otherwise a position in the list
        // would lead to the wrong district or to none.
        QCOMPARE(f.main().districtIds, (QVector<std::int32_t>{10, 11, 12}));
    }

    // The shipped classifier: seven regions, Minsk last.
    void regionDigitOfShippedRegions_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("digit");
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("fourth") << 3 << 4;
        // From here on the digit is no longer the position plus one: the fifth region has 6 and
        // the sixth 7, because 5 belongs to the city listed last.
        QTest::newRow("fifth") << 4 << 6;
        QTest::newRow("sixth") << 5 << 7;
        QTest::newRow("seventh") << 6 << 5;
    }
    void regionDigitOfShippedRegions() {
        QFETCH(int, position);
        QFETCH(int, digit);
        MainFixture f;
        TitleBlockDriver d(f);
        // This test keeps the classifier of the fixture and does not call useSmallClassifier(), as
        // the digits depend on the order of the real seven regions.
        QCOMPARE(d.r.regionCombo->count(), 7);
        QCOMPARE(d.r.regionCombo->itemText(6), QStringLiteral("г. Минск"));
        // 0 means that no region is chosen; the digits expected below start at 1.
        QCOMPARE(d.r.regionDigit(), 0);
        QVERIFY(d.choose(d.r.regionCombo, position));
        QCOMPARE(d.r.regionDigit(), digit);
        // Eight digits are four short of the full number, which is what makes the hint appear.
        d.type(d.r.edOKPO, QStringLiteral("12345678"));
        QVERIFY(d.r.lbOKPOadd->isVisible());
        // The hint names the region digit followed by three zeros: for the fifth region the digit
        // is 6 and the code 6000.
        QCOMPARE(d.r.lbOKPOadd->text(), QStringLiteral("Будет дополнен кодом \"") + QString::number(digit) +
                                            QStringLiteral("000\"."));
    }
};

// The tests drive real widgets, so they need the application object that this macro creates.
QTEST_MAIN(TestCascade)
#include "tst_cascade.moc"

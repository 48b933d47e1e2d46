// Live feedback on the OKPO and UNP boxes, digits-only boxes, and the OKPO
// completion with its question at the save.

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include "respondent/labelcolor.h"
#include "titleblockdriver.h"

namespace {

// The two colours of the counters: green at the full length and maroon at the other lengths tested
// here. They repeat the values that tst_okpo.cpp expects from checkOkpo and unpCounter.
const QColor kGreen(0, 128, 0);
const QColor kMaroon(128, 0, 0);

// Shipped classifier: positions of regions with digits 3, 4, 5 (Minsk),
// 6 and 2.
constexpr int kDigit2 = 1;
constexpr int kDigit3 = 2;
constexpr int kDigit4 = 3;
// These are positions in regionCombo, to be passed to choose(), and not digits. Digit 5 stands at
// position 6 and digit 6 at position 4, so a digit cannot be turned into its position by
// subtracting one.
constexpr int kDigit5 = 6;
constexpr int kDigit6 = 4;

// The sentence is spelled out here instead of taken from okpoQuestion, so a changed wording there
// makes the save tests fail.
QString questionFor(const QString& completed) {
    return QStringLiteral("Код ОКПО был автоматически дополнен до ") + completed +
           QStringLiteral(". Продолжить сохранение?");
}

}  // namespace

// Each test starts a fresh MainFixture and works the title block through TitleBlockDriver, then
// reads the labels, the recorded messages and the database. It thus covers the wiring between
// boxes, lists and labels, while tst_okpo.cpp covers the rules themselves.
class TestOkpoChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing is typed or chosen, so the counters must already show their text and colour before
    // any change of a box has run a check.
    void countersStartAtZero() {
        MainFixture f;
        RespondentPage& r = f.main().respondent();
        QCOMPARE(r.lbOKPOlen->text(), QStringLiteral("0"));
        QCOMPARE(r.lbUNPlen->text(), QStringLiteral("0"));
        QCOMPARE(labelColor(r.lbOKPOlen), kMaroon);
        QCOMPARE(labelColor(r.lbUNPlen), kMaroon);
    }

    void eightDigitsThenTwelve() {
        MainFixture f;
        TitleBlockDriver d(f);
        RespondentPage& r = d.r;
        // The region comes first because eight digits without one show no hint, as the next test
        // checks.
        QVERIFY(d.choose(r.regionCombo, kDigit6));
        d.type(r.edOKPO, QStringLiteral("12345678"));
        QCOMPARE(r.lbOKPOlen->text(), QStringLiteral("8"));
        QCOMPARE(labelColor(r.lbOKPOlen), kMaroon);
        QVERIFY(r.lbOKPOlength->isVisible());
        QVERIFY(r.lbOKPOadd->isVisible());
        QCOMPARE(r.lbOKPOadd->text(), QStringLiteral("Будет дополнен кодом \"6000\"."));
        // type() adds to what is in the box, so this makes nine digits, "123456786". The hint now
        // speaks of zeros in front even though the new digit equals the region's.
        d.type(r.edOKPO, QStringLiteral("6"));
        QCOMPARE(r.lbOKPOadd->text(), QStringLiteral("Будет дополнен до \"000123456786\"."));
        QVERIFY(r.lbOKPOlength->isVisible());
        // The number is now "123456786000". Its ninth digit is the 6 of the chosen region, which
        // is why the region warning is expected to stay hidden too.
        d.type(r.edOKPO, QStringLiteral("000"));
        QCOMPARE(r.lbOKPOlen->text(), QStringLiteral("12"));
        QCOMPARE(labelColor(r.lbOKPOlen), kGreen);
        QVERIFY(!r.lbOKPOadd->isVisible());
        QVERIFY(!r.lbOKPOlength->isVisible());
        QVERIFY(!r.lbOKPOreg->isVisible());
        // At most 12 characters.
        d.type(r.edOKPO, QStringLiteral("1"));
        QCOMPARE(r.edOKPO->text(), QStringLiteral("123456786000"));
    }

    void eightDigitsWithoutRegionShowNoHint() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.type(d.r.edOKPO, QStringLiteral("12345678"));
        QVERIFY(d.r.lbOKPOlength->isVisible());
        QVERIFY(!d.r.lbOKPOadd->isVisible());
    }

    void regionWarningFollowsTheAddressRegion() {
        MainFixture f;
        TitleBlockDriver d(f);
        RespondentPage& r = d.r;
        QVERIFY(d.choose(r.regionCombo, kDigit3));
        d.type(r.edOKPO, QStringLiteral("123456783000"));
        QVERIFY(!r.lbOKPOreg->isVisible());
        // The number is not touched: choosing another region alone must run the check again. The
        // ninth digit is 3, so the warning appears for the region with digit 4 and goes once the
        // first region is back.
        QVERIFY(d.choose(r.regionCombo, kDigit4));
        QVERIFY(r.lbOKPOreg->isVisible());
        QCOMPARE(r.lbOKPOreg->text(), QStringLiteral("Код ОКПО не соответствует региону."));
        QVERIFY(d.choose(r.regionCombo, kDigit3));
        QVERIFY(!r.lbOKPOreg->isVisible());
    }

    void subdivisionWarningFollowsTheSubdivisionName() {
        MainFixture f;
        TitleBlockDriver d(f);
        RespondentPage& r = d.r;
        // The number ends in 000, the ending of a legal entity. It draws no warning until a
        // subdivision name is typed.
        d.type(r.edOKPO, QStringLiteral("123456783000"));
        QVERIFY(!r.lbOKPOsub->isVisible());
        d.type(r.edSUB_ORG_NAME, QStringLiteral("Филиал"));
        QVERIFY(r.lbOKPOsub->isVisible());
        QCOMPARE(r.lbOKPOsub->text(), QStringLiteral("Код ОКПО подразделения возможно неверный."));
        // Blanks replace the name. They count as no subdivision, so the warning has to go although
        // the box is not empty.
        d.retype(r.edSUB_ORG_NAME, QStringLiteral("   "));
        QVERIFY(!r.lbOKPOsub->isVisible());
    }

    void deletingEveryCharacterKeepsTheWarnings() {
        MainFixture f;
        TitleBlockDriver d(f);
        RespondentPage& r = d.r;
        // Both warnings are prepared on purpose: ninth digit 3 against a region with digit 4, and
        // the ending 000 with a subdivision name.
        QVERIFY(d.choose(r.regionCombo, kDigit4));
        d.type(r.edSUB_ORG_NAME, QStringLiteral("Филиал"));
        d.type(r.edOKPO, QStringLiteral("123456783000"));
        QVERIFY(r.lbOKPOsub->isVisible());
        QVERIFY(r.lbOKPOreg->isVisible());
        // The characters go one at a time, so the check runs at each length from 11 to 0. At 11
        // the length warning comes on, and the empty box at the end hides nothing but the add
        // hint.
        d.backspaces(r.edOKPO, 12);
        QCOMPARE(r.edOKPO->text(), QString());
        QCOMPARE(r.lbOKPOlen->text(), QStringLiteral("0"));
        QCOMPARE(labelColor(r.lbOKPOlen), kMaroon);
        // lbOKPOlength was shown from the eleventh character down.
        QVERIFY(r.lbOKPOlength->isVisible());
        QVERIFY(r.lbOKPOsub->isVisible());
        QVERIFY(r.lbOKPOreg->isVisible());
        QVERIFY(!r.lbOKPOadd->isVisible());
    }

    void unpCounter() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.type(d.r.edUNP, QStringLiteral("12345678"));
        QCOMPARE(d.r.lbUNPlen->text(), QStringLiteral("8"));
        QCOMPARE(labelColor(d.r.lbUNPlen), kMaroon);
        // Of the two characters the 9 fills the box to nine digits and the 0 is dropped.
        d.type(d.r.edUNP, QStringLiteral("90"));
        QCOMPARE(d.r.edUNP->text(), QStringLiteral("123456789"));
        QCOMPARE(d.r.lbUNPlen->text(), QStringLiteral("9"));
        QCOMPARE(labelColor(d.r.lbUNPlen), kGreen);
    }

    void digitBoxesRefuseOtherCharacters_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("OKPO") << QStringLiteral("edOKPO");
        QTest::newRow("UNP") << QStringLiteral("edUNP");
        QTest::newRow("postal index") << QStringLiteral("Edit5");
    }
    void digitBoxesRefuseOtherCharacters() {
        QFETCH(QString, box);
        MainFixture f;
        TitleBlockDriver d(f);
        auto* edit = f.main().findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // Typed characters are judged one by one, so the digits among them remain: "1a-2 " leaves
        // "12".
        d.type(edit, QStringLiteral("1a-2 "));
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("3x4"));
        // A paste is judged as a whole. With a letter inside nothing is inserted, so the result is
        // "12" and not "1234".
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("١٢"));  // digits, but not 0-9
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("34"));
        // The shortcut takes the path through the keyboard handling, unlike the direct calls of
        // paste() above. A filter on keys must not swallow it.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("1234"));
    }

    // The completion at the save: one question, the completed number in the
    // box and in the register.
    // The hint shown before the save (empty: none) says what the save makes.
    void completionAtSave_data() {
        // The region column holds a position such as kDigit5. Hint and completed number are
        // separate columns because an empty OKPO is completed at the save without a hint
        // beforehand.
        QTest::addColumn<QString>("okpo");
        QTest::addColumn<QString>("subName");
        QTest::addColumn<int>("region");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("completed");
        const QString forSubdivision =
            QStringLiteral("\nДля подразделения введите все 12 цифр: последние три — его номер.");
        QTest::newRow("legal entity, 8 digits, region 5")
            << QStringLiteral("12345678") << QString() << kDigit5
            << QStringLiteral("Будет дополнен кодом \"5000\".") << QStringLiteral("123456785000");
        // The number begins with a zero that must survive in the box and in the register, so it
        // has to be handled as text.
        QTest::newRow("subdivision, 8 digits, region 6")
            << QStringLiteral("05822516") << QStringLiteral("Филиал") << kDigit6
            << QStringLiteral("Будет дополнен кодом \"6000\".") + forSubdivision
            << QStringLiteral("058225166000");
        QTest::newRow("subdivision, 5 digits")
            << QStringLiteral("12345") << QStringLiteral("Филиал") << kDigit2
            << QStringLiteral("Будет дополнен до \"000123452000\".") + forSubdivision
            << QStringLiteral("000123452000");
        QTest::newRow("legal entity, empty, region 2")
            << QString() << QString() << kDigit2 << QString() << QStringLiteral("000000002000");
        QTest::newRow("subdivision, empty") << QString() << QStringLiteral("Филиал") << kDigit2 << QString()
                                            << QStringLiteral("000000002000");
        // From nine digits on only zeros are put in front, so the digit of the region does not
        // appear in the result.
        QTest::newRow("ten digits") << QStringLiteral("1234567890") << QString() << kDigit2
                                    << QStringLiteral("Будет дополнен до \"001234567890\".")
                                    << QStringLiteral("001234567890");
    }
    void completionAtSave() {
        QFETCH(QString, okpo);
        QFETCH(QString, subName);
        QFETCH(int, region);
        QFETCH(QString, hint);
        QFETCH(QString, completed);
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), okpo, region, 0, 0,
                  QStringLiteral("2021"), subName);
        QVERIFY(d.r.territoryDistrictCombo->currentIndex() >= 0);
        QCOMPARE(d.r.lbOKPOadd->isVisible(), !hint.isEmpty());
        if (!hint.isEmpty()) {
            QCOMPARE(d.r.lbOKPOadd->text(), hint);
        }
        // Messages recorded while the block was filled are dropped so that the count below covers
        // the save alone. The answer must be set before save(), as the question comes up during
        // that call.
        f.messages().clear();
        f.messages().answerYes();
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Применить изменения"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Question);
        QCOMPARE(f.messages().last().buttons, MsgButtons::YesNo);
        QCOMPARE(f.messages().last().text, questionFor(completed));
        QCOMPARE(d.r.edOKPO->text(), completed);
        QCOMPARE(f.scalar(QStringLiteral("SELECT ORG_OKPO FROM orgTable")).toString(), completed);
        // The respondent's key is the 12-character OKPO plus a four-digit number, 16 characters in
        // all. It must be built from the completed OKPO and not from the text that was typed.
        QCOMPARE(f.scalar(QStringLiteral("SELECT ORG_IDENTIF FROM orgTable")).toString(),
                 completed + QStringLiteral("0001"));
        // A number completed from eight digits or fewer carries the region
        // of the address.
        if (okpo.size() <= 8) {
            // The save leads away from the title page, and a label on a hidden page reports itself
            // as not visible in any case. Going back first makes the next check mean something.
            d.toTitlePage();
            QVERIFY(!d.r.lbOKPOreg->isVisible());
        }
    }

    // The completion is put into the box whichever answer is given. The answer decides whether
    // anything is written.
    void noAtTheQuestionWritesNothingAndKeepsTheCompletedNumber() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), QStringLiteral("12345678"),
                  kDigit5);
        f.messages().clear();
        f.messages().answerNo();
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(d.r.edOKPO->text(), QStringLiteral("123456785000"));
        QCOMPARE(d.r.lbOKPOlen->text(), QStringLiteral("12"));
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 0);
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable")), 0);
        // A refused save must leave no trace in the state either: no current respondent, and the
        // page lock still at 0.
        QVERIFY(f.main().context.ident.isEmpty());
        QCOMPARE(f.main().pageLock(), 0);
        // Saving again asks nothing.
        f.messages().clear();
        // The box now holds 12 characters, which need no completion, so this save goes through
        // without a question and writes the row.
        d.save();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT ORG_IDENTIF FROM orgTable")).toString(),
                 QStringLiteral("1234567850000001"));
    }
};

QTEST_MAIN(TestOkpoChecks)
#include "tst_okpochecks.moc"

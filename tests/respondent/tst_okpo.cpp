/*
 * Checks the rules for completing and judging OKPO and UNP numbers as plain functions, with no
 * window or database. Data tables feed a text, a region digit and a subdivision flag through the
 * completion, the hint and the live check, and compare the whole result with the expected row. The
 * live check takes the warnings shown before it as input, so its rows test what stays as well as
 * what changes. Two helpers turn a set of warnings into letters and back to keep those rows short.
 */
#include <QTest>

#include "report/okpo.h"

namespace {

// Warnings written as letters: l = length, a = add hint, s = subdivision,
// r = region. "" is all hidden.
OkpoWarnings warnings(const QString& letters) {
    // All four flags are set here, so a row's letters describe the full state: "lr" gives length
    // and region shown, add and subdivision hidden.
    OkpoWarnings w;
    w.length = letters.contains(QLatin1Char('l'));
    w.add = letters.contains(QLatin1Char('a'));
    w.sub = letters.contains(QLatin1Char('s'));
    w.region = letters.contains(QLatin1Char('r'));
    return w;
}

// The reverse of warnings(), in the fixed order l, a, s, r. An expected string in a data row must
// use that order: "lsr" can match, "rsl" cannot, although warnings() accepts both.
QString letters(const OkpoWarnings& w) {
    return QString::fromLatin1("%1%2%3%4")
        .arg(w.length ? "l" : "", w.add ? "a" : "", w.sub ? "s" : "", w.region ? "r" : "");
}

}  // namespace

class TestOkpo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every row of the completion outcome table, plus the worked examples.
    // A subdivision is completed as its legal entity is: with the region
    // code, so that the completed number passes the region check (its
    // subdivision number is then the user's to type).
    void completion_data() {
        // With up to 8 characters the region code is appended and zeros fill the front: "123" in
        // region 5 becomes "1235000", then "000001235000". A text of 4 to 7 characters that
        // already ends in the region's own code gets the zeros alone. From 9 to 11 characters the
        // region plays no part, and 12 are left as they are.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("subdivision");
        QTest::addColumn<int>("regionDigit");
        QTest::addColumn<QString>("after");  // empty: unchanged, no question

        QTest::newRow("0-7, sub: empty") << "" << true << 2 << "000000002000";
        QTest::newRow("0-7, sub: 3 chars") << "123" << true << 5 << "000001235000";
        // The text already ends in "5000", so the code must not be added a second time. Appending
        // it would give "012350005000" instead.
        QTest::newRow("0-7, sub: 7 ending in R") << "1235000" << true << 5 << "000001235000";
        QTest::newRow("0-7, entity: empty, digit 2") << "" << false << 2 << "000000002000";
        QTest::newRow("0-7, entity: 3 chars") << "123" << false << 5 << "000001235000";
        QTest::newRow("0-7, entity: 4 not R") << "1234" << false << 5 << "000012345000";
        QTest::newRow("0-7, entity: 7 not R") << "1234567" << false << 5 << "012345675000";
        // The ending "6000" is the code of another region, so it counts as ordinary digits:
        // "1236000" plus "5000" is 11 characters, and one zero in front makes 12.
        QTest::newRow("0-7, entity: 7, R of another region") << "1236000" << false << 5 << "012360005000";
        // Digit 0 stands for no region. Its code "0000" is appended all the same, so "12" becomes
        // "120000" and then "000000120000".
        QTest::newRow("0-7, entity: no region yet") << "12" << false << 0 << "000000120000";
        QTest::newRow("4-7 ending in R, entity: 4") << "5000" << false << 5 << "000000005000";
        QTest::newRow("4-7 ending in R, entity: 7") << "1235000" << false << 5 << "000001235000";
        QTest::newRow("8, entity, digit 5") << "12345678" << false << 5 << "123456785000";
        QTest::newRow("8, sub") << "12345678" << true << 5 << "123456785000";
        QTest::newRow("9, entity") << "123456789" << false << 5 << "000123456789";
        QTest::newRow("9, sub") << "123456789" << true << 5 << "000123456789";
        QTest::newRow("11, entity") << "12345678901" << false << 5 << "012345678901";
        QTest::newRow("11, sub") << "12345678901" << true << 5 << "012345678901";
        QTest::newRow("12, entity") << "123456789012" << false << 5 << "";
        // The ninth character is 9 while the region digit is 5. The completion still leaves the
        // number alone: a mismatch at full length is a matter for the region warning of the live
        // check.
        QTest::newRow("12, sub, wrong region") << "123456789000" << true << 5 << "";
    }
    void completion() {
        QFETCH(QString, before);
        QFETCH(bool, subdivision);
        QFETCH(int, regionDigit);
        QFETCH(QString, after);

        const QString code = regionCode(regionDigit);
        // The list of steps and the final text are two views of one completion, so both are asked
        // with the same input and must agree: no steps and no value, or one step equal to the
        // value.
        const QStringList steps = okpoCompletionSteps(before, code);
        const std::optional<QString> completed = completeOkpo(before, code);
        if (after.isEmpty()) {
            QVERIFY(steps.isEmpty());
            QVERIFY(!completed.has_value());
        } else {
            QCOMPARE(steps, QStringList{after});  // exactly one question
            QVERIFY(completed.has_value());
            QCOMPARE(*completed, after);
            // The completed text passes the completion unchanged next time.
            QVERIFY(!completeOkpo(after, code).has_value());
            // A completed number of 12 characters carries the region digit.
            if (regionDigit != 0 && before.size() <= 8) {
                // Index 8 is the ninth character, the first one of the appended code:
                // "123456785000" has 5 there. Longer inputs are left out because their ninth
                // character comes from the user's digits, and digit 0 because no region is chosen.
                QCOMPARE(after.mid(8, 1), QString::number(regionDigit));
            }
        }
        // The hint says what the completion makes.
        const std::optional<QString> hint = okpoHint(before, subdivision, regionDigit);
        // An empty box is completed at the save but gets no hint beforehand, so the hint is
        // expected for a text that is both non-empty and due to change.
        QCOMPARE(hint.has_value(), !after.isEmpty() && !before.isEmpty());
        // Eight digits have a wording of their own that names the code and not the result. For the
        // others the beginning is compared, since a subdivision may get a second line after it.
        if (hint && before.size() != 8) {
            QVERIFY2(hint->startsWith(QStringLiteral("Будет дополнен до \"") + after + QStringLiteral("\".")),
                     qPrintable(*hint));
        }
    }

    // A region code of another length could need two completions; each is
    // listed so that each can be asked about.
    void completionStepsInOrder() {
        // With a code of one character the first step gives 8 + 1 = 9 characters, "000000017".
        // Nine is a length that is itself filled up with zeros, hence the second step to 12. A
        // code of four characters reaches 12 at once.
        QCOMPARE(okpoCompletionSteps("1", "7"), (QStringList{"000000017", "000000000017"}));
    }

    void texts() {
        QCOMPARE(regionCode(6), QString("6000"));
        QCOMPARE(regionCode(0), QString("0000"));
        QCOMPARE(okpoAddText(6), QString("Будет дополнен кодом \"6000\"."));
        QCOMPARE(okpoQuestion("123456785000"),
                 QString("Код ОКПО был автоматически дополнен до 123456785000. Продолжить сохранение?"));
        QCOMPARE(okpoQuestionCaption(), QString("Применить изменения"));
        QCOMPARE(unpLengthError(), QString("УНП должен состоять из 9 цифр!"));
    }

    void regionDigit_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("digit");
        // No position in the table yields 9, so a result of 9 shows that the digit passed in came
        // back untouched.
        const int current = 9;  // stands for "as it was"
        QTest::newRow("no selection") << -1 << current;
        // The index is the position in the region list and the value is the digit used in the
        // OKPO. The two part ways at the end: position 4 gives 6, position 5 gives 7 and position
        // 6 gives 5.
        const int digits[] = {1, 2, 3, 4, 6, 7, 5};
        for (int k = 0; k < 7; ++k) {
            QTest::addRow("position %d", k) << k << digits[k];
        }
        // The first position past the seven known ones. Together with -1 and 20 it pins that a
        // position outside 0 to 6 keeps the current digit.
        QTest::newRow("position 7") << 7 << current;
        QTest::newRow("position 20") << 20 << current;
    }
    void regionDigit() {
        QFETCH(int, position);
        QFETCH(int, digit);
        QCOMPARE(regionDigitForPosition(position, 9), digit);
    }

    void liveCheck_data() {
        // Region digit and regionSelected are separate columns because the check needs to know
        // that a region is chosen before it shows the hint for eight digits or judges the ninth
        // one.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("subdivision");
        QTest::addColumn<bool>("regionSelected");
        QTest::addColumn<int>("regionDigit");
        QTest::addColumn<QString>("before");  // warnings shown before the check
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("addText");  // empty: label text untouched

        const QString hint6 = "Будет дополнен кодом \"6000\".";
        QTest::newRow("8 digits, region 6") << "12345678" << false << true << 6 << ""
                                            << "la" << hint6;
        QTest::newRow("8 digits, subdivision too")
            << "12345678" << true << true << 6 << ""
            << "la" << hint6 + "\nДля подразделения введите все 12 цифр: последние три — его номер.";
        // The add hint is on beforehand and must go off: without a region there is no code to
        // announce, though the length warning still applies.
        QTest::newRow("8 digits, no region") << "12345678" << false << false << 0 << "a"
                                             << "l"
                                             << "";
        // The ninth character equals the region digit, yet the number is still short. Nine
        // characters are filled with zeros in front, so the hint switches from the code to the
        // full result.
        QTest::newRow("9th digit: the hint tells the zeros") << "123456786" << false << true << 6 << "la"
                                                             << "la"
                                                             << "Будет дополнен до \"000123456786\".";
        QTest::newRow("3 digits: the hint tells the region code") << "123" << false << true << 6 << ""
                                                                  << "la"
                                                                  << "Будет дополнен до \"000001236000\".";
        QTest::newRow("12th digit hides the length warning") << "123456786000" << false << true << 6 << "l"
                                                             << ""
                                                             << "";
        QTest::newRow("12, region digit matches") << "123456783000" << false << true << 3 << "r"
                                                  << ""
                                                  << "";
        QTest::newRow("12, region digit differs") << "123456783000" << false << true << 4 << ""
                                                  << "r"
                                                  << "";
        // This row and the next differ in the earlier state alone. Without a region the ninth
        // character cannot be judged, so the region warning stays as it was, shown or hidden.
        QTest::newRow("12, no region keeps region warning") << "123456783000" << false << false << 0 << "r"
                                                            << "r"
                                                            << "";
        QTest::newRow("12, no region keeps it hidden") << "123456783000" << false << false << 0 << ""
                                                       << ""
                                                       << "";
        QTest::newRow("12 ending 000, subdivision") << "123456783000" << true << true << 3 << ""
                                                    << "s"
                                                    << "";
        // The warning about the subdivision number depends on the name as well as on the digits,
        // so the same number loses it once the respondent is no longer a subdivision.
        QTest::newRow("12 ending 000, name cleared") << "123456783000" << false << true << 3 << "s"
                                                     << ""
                                                     << "";
        QTest::newRow("12 not ending 000, subdivision") << "123456783001" << true << true << 3 << "s"
                                                        << ""
                                                        << "";
        // Ten characters are too few to judge the ending or the region, so those two warnings are
        // carried over while length and add are switched on.
        QTest::newRow("shorter keeps sub and region") << "1234567830" << false << true << 3 << "sr"
                                                      << "lasr"
                                                      << "Будет дополнен до \"001234567830\".";
        // An empty text changes just the add hint, from "lasr" to "lsr". The next row shows the
        // other side: emptiness alone switches nothing on.
        QTest::newRow("empty keeps three, hides the hint") << "" << false << true << 3 << "lasr"
                                                           << "lsr"
                                                           << "";
        QTest::newRow("empty keeps none") << "" << true << true << 3 << ""
                                          << ""
                                          << "";
    }
    void liveCheck() {
        QFETCH(QString, text);
        QFETCH(bool, subdivision);
        QFETCH(bool, regionSelected);
        QFETCH(int, regionDigit);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, addText);

        const OkpoCheck check = checkOkpo(text, subdivision, regionSelected, regionDigit, warnings(before));
        QCOMPARE(letters(check.warnings), after);
        // An absent addText is compared as an empty string, which is how the rows write "leave the
        // label's text alone".
        QCOMPARE(check.addText.value_or(QString()), addText);
        QCOMPARE(check.counter.text, QString::number(text.size()));
        QCOMPARE(check.counter.color, text.size() == 12 ? QColor(0, 128, 0) : QColor(128, 0, 0));
    }

    void unp_data() {
        QTest::addColumn<QString>("unp");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << ""
                               << "0" << QColor(128, 0, 0) << false;
        QTest::newRow("8 digits") << "12345678"
                                  << "8" << QColor(128, 0, 0) << false;
        QTest::newRow("9 digits") << "123456789"
                                  << "9" << QColor(0, 128, 0) << true;
    }
    // The counter and the length test are separate functions. Each row checks them together, so
    // the green colour and an accepted length both fall on nine digits.
    void unp() {
        QFETCH(QString, unp);
        QFETCH(QString, counter);
        QFETCH(QColor, color);
        QFETCH(bool, ok);
        QCOMPARE(unpCounter(unp).text, counter);
        QCOMPARE(unpCounter(unp).color, color);
        QCOMPARE(unpLengthOk(unp), ok);
    }

    // A name made of blanks counts as no subdivision, while blanks around real text do not matter.
    void subdivisionFlag() {
        QVERIFY(!isSubdivision(""));
        QVERIFY(!isSubdivision("  \t "));
        QVERIFY(isSubdivision(" Цех 1 "));
    }
};

// No application object is created, so what is tested here has to work without widgets or an event
// loop.
QTEST_APPLESS_MAIN(TestOkpo)
#include "tst_okpo.moc"

/*
 * Checks the path of a number through an entry box: which keys are let in, how the finished text
 * is read, and how a stored value is shown again. Reading takes comma and point alike under any
 * locale, while showing follows the default locale, so the tests switch that process-wide setting
 * and put it back after each row. The parts are also checked against each other: shown text must
 * read back to its value, and typed text must show unchanged.
 */
#include <QLocale>
#include <QTest>

#include "store/apperror.h"
#include "store/numbertext.h"
#include "ui/numberentry.h"

class TestNumberEntry : public QObject {
    Q_OBJECT
private:
    // The default locale as it was before the current row. A default-constructed QLocale copies
    // the default in force at that moment, so init must run before a test sets its own.
    QLocale m_saved;

private Q_SLOTS:
    void init() { m_saved = QLocale(); }
    void cleanup() { QLocale::setDefault(m_saved); }

    void keyFilter_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ru digits") << "ru_RU"
                                   << "0123456789" << true;
        // Backspace reaches the filter as a control character. Refusing it would block correcting
        // the text, while Tab, also a control character, is refused below.
        QTest::newRow("ru backspace") << "ru_RU"
                                      << "\b" << true;
        QTest::newRow("ru comma") << "ru_RU"
                                  << "," << true;
        QTest::newRow("ru point") << "ru_RU"
                                  << "." << true;
        QTest::newRow("en point") << "en_US"
                                  << "." << true;
        QTest::newRow("en comma") << "en_US"
                                  << "," << true;
        QTest::newRow("C point") << "C"
                                 << "." << true;
        QTest::newRow("letter") << "ru_RU"
                                << "a" << false;
        QTest::newRow("space") << "ru_RU"
                               << " " << false;
        // Negative numbers cannot be typed, and the reader refuses them as well.
        QTest::newRow("minus") << "en_US"
                               << "-" << false;
        QTest::newRow("Latin-1 letter") << "ru_RU"
                                        << "\u00e9" << false;
        QTest::newRow("Cyrillic letter") << "ru_RU"
                                         << "б" << false;
        // Unicode counts U+0663 as a digit, so a test such as QChar::isDigit would let it in. Only
        // 0 to 9 pass.
        QTest::newRow("Arabic-Indic digit") << "ru_RU"
                                            << "\u0663" << false;
        // This is a decimal separator of Arabic script, and it is refused even with an Arabic
        // locale as the default.
        QTest::newRow("separator above 255") << "ar_EG"
                                             << "\u066b" << false;
        QTest::newRow("tab") << "ru_RU"
                             << "\t" << false;
    }
    void keyFilter() {
        QFETCH(QString, locale);
        QFETCH(QString, keys);
        QFETCH(bool, accepted);
        QLocale::setDefault(QLocale(locale));
        for (const QChar ch : keys) {
            QCOMPARE(numberKeyAccepted(ch), accepted);
        }
        // The whole text follows the same rule as its single characters. Passing it does not make
        // the text a number: a lone comma passes here, but readNumber refuses it.
        QCOMPARE(numberTextAccepted(keys), accepted);
    }

    // The value column matters only in valid rows. The 0.0 in the others is a filler that is not
    // compared.
    void read_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("point") << "1.5" << true << 1.5;
        QTest::newRow("whole") << "42" << true << 42.0;
        QTest::newRow("leading zeros") << "007" << true << 7.0;
        QTest::newRow("point last") << "5." << true << 5.0;
        QTest::newRow("point first") << ",5" << true << 0.5;
        QTest::newRow("all decimals kept") << "0,1234567" << true << 0.1234567;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("two separators") << "1,2,3" << false << 0.0;
        QTest::newRow("comma and point") << "1,2.3" << false << 0.0;
        QTest::newRow("separator alone") << "," << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("minus") << "-1" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        // Blanks are not trimmed, so even a leading one makes the text invalid.
        QTest::newRow("blank") << " 1" << false << 0.0;
        QTest::newRow("group separator") << "1\u00a0000" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("Arabic-Indic digit") << "\u0663" << false << 0.0;
        QTest::newRow("largest") << "999999999999,999" << true << 999999999999.999;
        // The limit itself is excluded: 999999999999,999 is read, 1000000000000 is not.
        QTest::newRow("limit") << "1000000000000" << false << 0.0;
        // A one with 400 zeros is beyond the range of double, yet it must be reported as too
        // large, not as malformed.
        QTest::newRow("too large") << "1" + QString(400, '0') << false << 0.0;
    }
    void read() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // Reading never depends on the locale.
        QLocale::setDefault(QLocale("en_US"));
        if (valid) {
            QCOMPARE(readNumber(text, "графа 3"), value);
            // The optional reader must agree with readNumber on non-empty text. They differ only
            // on empty text, checked in readOptionalEmpty.
            QCOMPARE(readOptionalNumber(text, "графа 3"), std::optional<double>(value));
            return;
        }
        try {
            readNumber(text, "графа 3");
            // Without this line, text accepted by mistake would pass unnoticed.
            QFAIL("no error raised");
        } catch (const AppError& e) {
            // Picks the expected message by the first digits. Just the two oversized rows start
            // with 10000, so a new malformed row must not start that way. The message begins with
            // the caller's field name, its first letter capitalised.
            const bool large = text.startsWith(QLatin1String("10000"));
            QCOMPARE(e.text(), large ? "Графа 3: значение \"" + text +
                                           "\" слишком велико. Допустимы числа по модулю меньше "
                                           "1 000 000 000 000."
                                     : "Графа 3: \"" + text +
                                           "\" не является правильным числом. Дробную часть отделяйте "
                                           "запятой или точкой.");
        }
    }

    // Empty text means no value here, whereas readNumber raises an error for it.
    void readOptionalEmpty() { QCOMPARE(readOptionalNumber("", "графа 3"), std::optional<double>()); }

    void show_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("ru fraction") << "ru_RU" << QVariant(1.5) << "1,5";
        QTest::newRow("ru no group separator") << "ru_RU" << QVariant(1234567.25) << "1234567,25";
        QTest::newRow("ru whole") << "ru_RU" << QVariant(12.0) << "12";
        // Zero and null must stay distinguishable: zero shows as 0, null as empty text.
        QTest::newRow("ru zero") << "ru_RU" << QVariant(0.0) << "0";
        QTest::newRow("ru null") << "ru_RU" << QVariant() << "";
        QTest::newRow("ru typed decimals") << "ru_RU" << QVariant(0.3) << "0,3";
        QTest::newRow("ru small, no exponent") << "ru_RU" << QVariant(1e-7) << "0,0000001";
        QTest::newRow("ru large, no exponent") << "ru_RU" << QVariant(1e20) << "100000000000000000000";
        QTest::newRow("en fraction") << "en_US" << QVariant(1.5) << "1.5";
        QTest::newRow("en no group separator") << "en_US" << QVariant(1234567.25) << "1234567.25";
        QTest::newRow("C fraction") << "C" << QVariant(0.125) << "0.125";
        QTest::newRow("non-numeric") << "C" << QVariant("abc") << "";
        // The shortest text that reads back to the same number, never the
        // binary noise of the sixteenth and seventeenth digit.
        QTest::newRow("ru 8,627") << "ru_RU" << QVariant(8.627) << "8,627";
        QTest::newRow("ru 0,088") << "ru_RU" << QVariant(0.088) << "0,088";
        QTest::newRow("ru 0,07") << "ru_RU" << QVariant(0.07) << "0,07";
        QTest::newRow("ru 85,6") << "ru_RU" << QVariant(85.6) << "85,6";
        // The sum is stored as about 0.30000000000000004, and the last digit must not appear.
        QTest::newRow("ru sum with noise") << "ru_RU" << QVariant(0.1 + 0.2) << "0,3";
        // Twelve digits and four decimals make sixteen significant digits. Rounding to fifteen
        // would show 1000000000000, so cutting the noise by a fixed fifteen digits is not enough.
        QTest::newRow("ru largest value of the report") << "ru_RU" << QVariant(999999999999.9999)
                                                        << "999999999999,9999";
        QTest::newRow("ru fifteen digits") << "ru_RU" << QVariant(12345678901.2345) << "12345678901,2345";
    }
    void show() {
        QFETCH(QString, locale);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(showNumber(value), text);
        // A string also converts to double as far as canConvert can tell, so the type check is
        // what keeps the "abc" row out of this branch.
        if (value.canConvert<double>() && !value.isNull() && value.typeId() == QMetaType::Double) {
            QLocale plain(locale);
            // numbertext::show gets its locale as an argument, so grouping is turned off here to
            // match the expected 1234567,25.
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            QCOMPARE(numbertext::show(value.toDouble(), plain), text);
        }
        // Null and "abc" show as empty text, and readNumber refuses values from 1e12 up, such as
        // the 1e20 row, so these are not read back.
        if (!text.isEmpty() && value.toDouble() < 1e12) {
            // QCOMPARE on doubles allows a tiny relative difference. The 0.1 + 0.2 row needs that,
            // since its text 0,3 reads back as 0.3.
            QCOMPARE(readNumber(text, "графа 1"), value.toDouble());  // the box reads back what it showed
        }
    }

    // Every value typed with up to three decimals shows as it was typed.
    void showsThreeDecimalValuesAsTyped() {
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        int wrong = 0;
        QString first;
        // Counts thousandths from 0 to 99,999: i = 8627 gives 8,627 and i = 88 gives 0,088, the
        // padding to three digits keeping the zero after the comma.
        for (int i = 0; i < 100000; ++i) {
            QString typed = QString::number(i / 1000) + QLatin1Char(',') +
                            QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
            // Nobody types trailing zeros: 12,500 becomes 12,5. The loop stops at the comma, so
            // 10,000 becomes 10, and then 10 with its own zero kept.
            while (typed.endsWith(QLatin1Char('0'))) {
                typed.chop(1);
            }
            if (typed.endsWith(QLatin1Char(','))) {
                typed.chop(1);
            }
            const double value = readNumber(typed, "графа 1");
            // The grids and the header totals, and the boxes of the row editors.
            const QString shown = numbertext::show(value, QLocale(QStringLiteral("ru_RU")));
            if (shown != typed || showNumber(value) != typed) {
                if (first.isEmpty()) {
                    first = typed + QStringLiteral(" shows as ") + shown;
                }
                ++wrong;
            }
        }
        // One check after the loop reports how many values failed and the first of them, instead
        // of stopping at the first mismatch.
        QVERIFY2(wrong == 0, qPrintable(QString::number(wrong) + QStringLiteral(" wrong, first: ") + first));
    }
};

QTEST_MAIN(TestNumberEntry)
#include "tst_numberentry.moc"

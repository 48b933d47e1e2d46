/*
 * Fixes the exact text that the print formatting functions give for dates, figures, addresses,
 * contacts and the moment of printing. Most of the tests are tables of input and expected text,
 * and several set a foreign default locale first to show that the result stays Russian. That
 * default is shared by the process, so init() saves it before each row and cleanup() restores it.
 */
#include <QLocale>
#include <QTest>

#include "report/printformat.h"

namespace {
// Thousands are separated by a no-break space. It looks like an ordinary one in a failure message,
// but the strings differ.
const QString nbsp = QString(QChar(0x00a0));
}

class TestPrintFormat : public QObject {
    Q_OBJECT
private:
    QLocale m_saved;

private Q_SLOTS:
    void init() { m_saved = QLocale(); }
    void cleanup() { QLocale::setDefault(m_saved); }

    void monthstr_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 March 2022") << QDate(2022, 3, 5) << "5 марта 2022 г.";
        QTest::newRow("1 January 2021") << QDate(2021, 1, 1) << "1 января 2021 г.";
        QTest::newRow("31 December 2030") << QDate(2030, 12, 31) << "31 декабря 2030 г.";
        QTest::newRow("May") << QDate(2024, 5, 9) << "9 мая 2024 г.";
        // An invalid date prints as nothing, not as an error or a placeholder.
        QTest::newRow("invalid") << QDate() << "";
    }
    void monthstr() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale("en_US"));  // the month names do not follow the locale
        QCOMPARE(Monthstr(date), text);
        // The overload for a date with a time must give the same text; one second before midnight,
        // any shift of the time would move it to the next day.
        QCOMPARE(Monthstr(QDateTime(date, QTime(23, 59, 59))), text);
    }

    void reportDate() {
        // The date arrives as a variant: a null one gives an empty text, and a date and a date
        // with a time give the same words.
        QCOMPARE(reportDateText(QVariant()), QString());
        QCOMPARE(reportDateText(QDate(2022, 3, 5)), QString("5 марта 2022 г."));
        QCOMPARE(reportDateText(QDateTime(QDate(2022, 3, 5), QTime(10, 0))), QString("5 марта 2022 г."));
    }

    // Each value has two expected texts, for formatGrouped() and for formatTable1(); they differ
    // only in the row for zero.
    void grouped_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("table1");
        // At most three decimals are kept, so 1234.5678 becomes 234,568 after the separator.
        // Trailing zeros go, but one decimal stays, as 2,0 shows below.
        QTest::newRow("ru rounded, grouped") << "ru_RU" << QVariant(1234.5678) << "1" + nbsp + "234,568"
                                             << "1" + nbsp + "234,568";
        QTest::newRow("ru one decimal") << "ru_RU" << QVariant(1234.5) << "1" + nbsp + "234,5"
                                        << "1" + nbsp + "234,5";
        QTest::newRow("ru whole") << "ru_RU" << QVariant(2.0) << "2,0"
                                  << "2,0";
        // An exact zero is printed as 0,0 by formatGrouped() and left blank by formatTable1().
        QTest::newRow("ru zero") << "ru_RU" << QVariant(0.0) << "0,0"
                                 << "";
        QTest::newRow("ru null") << "ru_RU" << QVariant() << ""
                                 << "";
        // The half is judged by the decimal digits as typed: 1.0005 goes up to 1,001, whichever
        // side of the half its binary value lies on.
        QTest::newRow("ru half up as typed") << "ru_RU" << QVariant(1.0005) << "1,001"
                                             << "1,001";
        // Rounds to zero but is not zero, so formatTable1() prints 0,0 here. Its blank has to be
        // decided on the value before rounding.
        QTest::newRow("ru below half") << "ru_RU" << QVariant(0.0004) << "0,0"
                                       << "0,0";
        // Rounding turns three digits before the comma into four, so the separators must be placed
        // after rounding, not before.
        QTest::newRow("ru carry into thousands") << "ru_RU" << QVariant(999.9996) << "1" + nbsp + "000,0"
                                                 << "1" + nbsp + "000,0";
        QTest::newRow("ru negative") << "ru_RU" << QVariant(-1234567.25)
                                     << "-1" + nbsp + "234" + nbsp + "567,25"
                                     << "-1" + nbsp + "234" + nbsp + "567,25";
        // The minus sign is lost together with the digits; -0,0 would be wrong on the form.
        QTest::newRow("ru negative rounding to zero") << "ru_RU" << QVariant(-0.0001) << "0,0"
                                                      << "0,0";
        QTest::newRow("ru small") << "ru_RU" << QVariant(0.001) << "0,001"
                                  << "0,001";
        QTest::newRow("ru half of the last place") << "ru_RU" << QVariant(0.0005) << "0,001"
                                                   << "0,001";
        // A value of this size must be written out in full, with no exponent.
        QTest::newRow("ru large") << "ru_RU" << QVariant(1e15)
                                  << "1" + nbsp + "000" + nbsp + "000" + nbsp + "000" + nbsp + "000" + nbsp +
                                         "000,0"
                                  << "1" + nbsp + "000" + nbsp + "000" + nbsp + "000" + nbsp + "000" + nbsp +
                                         "000,0";
        // The form is Russian whatever the user's settings.
        QTest::newRow("en rounded, grouped") << "en_US" << QVariant(1234.5678) << "1" + nbsp + "234,568"
                                             << "1" + nbsp + "234,568";
        QTest::newRow("en whole") << "en_US" << QVariant(2.0) << "2,0"
                                  << "2,0";
        QTest::newRow("C grouped") << "C" << QVariant(1234567.0) << "1" + nbsp + "234" + nbsp + "567,0"
                                   << "1" + nbsp + "234" + nbsp + "567,0";
        QTest::newRow("C decimals") << "C" << QVariant(114.907) << "114,907"
                                    << "114,907";
    }
    void grouped() {
        QFETCH(QString, locale);
        QFETCH(QVariant, value);
        QFETCH(QString, grouped);
        QFETCH(QString, table1);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(formatGrouped(value), grouped);
        QCOMPARE(formatTable1(value), table1);
    }

    // formatPlain() neither groups nor rounds to three decimals, and a whole number gets no comma:
    // 12 here, where formatGrouped() would give 12,0.
    void plain_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("ru whole") << "ru_RU" << QVariant(12.0) << "12";
        QTest::newRow("ru half") << "ru_RU" << QVariant(0.5) << "0,5";
        QTest::newRow("ru zero") << "ru_RU" << QVariant(0.0) << "0";
        QTest::newRow("ru null") << "ru_RU" << QVariant() << "";
        QTest::newRow("ru no group separator") << "ru_RU" << QVariant(150000000.0) << "150000000";
        // The sum is stored as 0.30000000000000004; the digits that come only from binary storage
        // must not reach the paper.
        QTest::newRow("ru binary noise") << "ru_RU" << QVariant(0.1 + 0.2) << "0,3";
        QTest::newRow("ru all decimals") << "ru_RU" << QVariant(1.23456) << "1,23456";
        // The general number format would switch to 5e-05 here.
        QTest::newRow("ru small, no exponent") << "ru_RU" << QVariant(0.00005) << "0,00005";
        QTest::newRow("ru negative small") << "ru_RU" << QVariant(-0.0004) << "-0,0004";
        // Twelve digits before the comma and four after it make sixteen. Cutting to fifteen would
        // round this up to 1000000000000, while the sum of 0.1 and 0.2 above needs its seventeenth
        // digit dropped.
        QTest::newRow("ru largest") << "ru_RU" << QVariant(999999999999.9999) << "999999999999,9999";
        QTest::newRow("en half") << "en_US" << QVariant(0.5) << "0,5";
        QTest::newRow("C whole") << "C" << QVariant(1234.0) << "1234";
        QTest::newRow("C decimals") << "C" << QVariant(114.907) << "114,907";
    }
    void plain() {
        QFETCH(QString, locale);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(formatPlain(value), text);
    }

    void address_data() {
        QTest::addColumn<QStringList>("columns");  // L1, L2, L3, POST_INDX, POST_ADR
        QTest::addColumn<QString>("text");
        // The postal code is the fourth column but is printed first; the other parts keep their
        // order.
        QTest::newRow("full") << QStringList{"Минская обл.", "Минский р-н", "д. Озерцо", "223021",
                                             "ул. Лесная, 1"}
                              << "223021, Минская обл., Минский р-н, д. Озерцо, ул. Лесная, 1";
        QTest::newRow("no locality") << QStringList{"Минская обл.", "Минский р-н", "", "223021",
                                                    "ул. Лесная, 1"}
                                     << "223021, Минская обл., Минский р-н, ул. Лесная, 1";
        QTest::newRow("no postal code")
            << QStringList{"Минская обл.", "Минский р-н", "д. Озерцо", "", "ул. Лесная"}
            << "Минская обл., Минский р-н, д. Озерцо, ул. Лесная";
        // Empty parts take their comma with them, so no separator is left at either end or doubled
        // in the middle.
        QTest::newRow("region only") << QStringList{"г. Минск", "", "", "", ""} << "г. Минск";
        QTest::newRow("no region") << QStringList{"", "Минский р-н", "", "", "ул. Лесная"}
                                   << "Минский р-н, ул. Лесная";
        QTest::newRow("postal code only") << QStringList{"", "", "", "220000", ""} << "220000";
        // Null strings, as a database may give for NULL, count as empty ones.
        QTest::newRow("null columns")
            << QStringList{QString(), QString(), QString(), QString(), QString()} << "";
    }
    void address() {
        QFETCH(QStringList, columns);
        QFETCH(QString, text);
        QCOMPARE(postalAddress(columns[0], columns[1], columns[2], columns[3], columns[4]), text);
    }

    // contactText() and territoryText() follow the same rule, so one table serves both: a comma
    // and a blank appear only when both parts are present.
    void pairs_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "Иванов И.И."
                              << "+375 17 1234567"
                              << "Иванов И.И., +375 17 1234567";
        QTest::newRow("first only") << "Иванов И.И."
                                    << ""
                                    << "Иванов И.И.";
        QTest::newRow("second only") << ""
                                     << "a@b.by"
                                     << "a@b.by";
        QTest::newRow("neither") << QString() << QString() << "";
    }
    void pairs() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, text);
        QCOMPARE(contactText(first, second), text);
        QCOMPARE(territoryText(first, second), text);
    }

    void year() { QCOMPARE(yearLine("2022"), QString("за 2022 год")); }

    void printedMoment_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("ru") << "ru_RU";
        QTest::newRow("en") << "en_US";
        QTest::newRow("C") << "C";
    }
    void printedMoment() {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // Day, month and hour keep their leading zeros, and the clock has 24 hours. In the
        // American order this date would begin with the month.
        QCOMPARE(printedDateTime(QDateTime(QDate(2027, 1, 4), QTime(9, 5))), QString("04.01.2027 09:05"));
    }
};

// No application object is created; the functions tested here must work without one.
QTEST_APPLESS_MAIN(TestPrintFormat)
#include "tst_printformat.moc"

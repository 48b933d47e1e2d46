/*
 * Checks the text of a report total, made once from a fixed-point number and once from a stored
 * QVariant. The functions under test take no locale argument, so each data row names one and the
 * test makes it the default before the call. init and cleanup run around each row, so a locale set
 * for one row does not reach the next.
 */
#include <QLocale>
#include <QTest>

#include "report/totaltext.h"

class TestTotalText : public QObject {
    Q_OBJECT
private:
    QLocale m_saved;

private Q_SLOTS:
    void init() { m_saved = QLocale(); }
    void cleanup() { QLocale::setDefault(m_saved); }

    void header_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qlonglong>("units");  // ten-thousandths
        QTest::addColumn<QString>("text");
        // 17340 units are 1.7340: the last zero is dropped, the locale gives the comma, and one
        // blank stands on each side.
        QTest::newRow("ru three decimals") << "ru_RU" << 17340LL << " 1,734 ";
        QTest::newRow("ru zero") << "ru_RU" << 0LL << " 0 ";
        QTest::newRow("ru whole, no group separator") << "ru_RU" << 12340000LL << " 1234 ";
        QTest::newRow("ru four decimals") << "ru_RU" << 12345678LL << " 1234,5678 ";
        QTest::newRow("ru one unit") << "ru_RU" << 1LL << " 0,0001 ";
        QTest::newRow("ru negative") << "ru_RU" << -5LL << " -0,0005 ";
        QTest::newRow("ru trailing zeros inside stay") << "ru_RU" << 10001LL << " 1,0001 ";
        QTest::newRow("ru large") << "ru_RU" << 1234567890123456LL << " 123456789012,3456 ";
        QTest::newRow("en three decimals") << "en_US" << 17340LL << " 1.734 ";
        QTest::newRow("en no group separator") << "en_US" << 12345000000LL << " 1234500 ";
        QTest::newRow("C zero") << "C" << 0LL << " 0 ";
    }
    void header() {
        QFETCH(QString, locale);
        QFETCH(qlonglong, units);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(headerTotalText(Fixed4::fromUnits(units)), text);
        // The plain number is the same text without its two blanks: " 0 " has 3 characters, and
        // mid(1, 1) leaves "0".
        QCOMPARE(totalNumberText(Fixed4::fromUnits(units)), text.mid(1, text.size() - 2));
    }

    void stored_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("ru value") << "ru_RU" << QVariant(1.734) << " 1,734 ";
        QTest::newRow("ru zero") << "ru_RU" << QVariant(0.0) << " 0 ";
        // A null total still gives both blanks, unlike a stored zero.
        QTest::newRow("ru null") << "ru_RU" << QVariant() << "  ";
        QTest::newRow("ru no group separator") << "ru_RU" << QVariant(1234567.1234) << " 1234567,1234 ";
        // As a double the sum is 0.30000000000000004; 15 significant digits round it to 0.3.
        QTest::newRow("ru 15 significant digits") << "ru_RU" << QVariant(0.1 + 0.2) << " 0,3 ";
        QTest::newRow("ru small, no exponent") << "ru_RU" << QVariant(0.00001) << " 0,00001 ";
        QTest::newRow("ru large, no exponent") << "ru_RU" << QVariant(1e20) << " 100000000000000000000 ";
        QTest::newRow("en value") << "en_US" << QVariant(1.734) << " 1.734 ";
        QTest::newRow("C value") << "C" << QVariant(1234567.5) << " 1234567.5 ";
    }
    void stored() {
        QFETCH(QString, locale);
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(storedTotalText(stored), text);
    }
};

QTEST_APPLESS_MAIN(TestTotalText)
#include "tst_totaltext.moc"

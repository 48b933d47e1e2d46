/*
 * Checks amounts kept as a whole count of ten-thousandths: conversion from double and QVariant,
 * sums and differences, conversion back to double, and refusal of what does not fit. A slot ending
 * in _data lists the inputs, and the slot of the same name fetches one row per run. Rounding is
 * checked on the unit counts, where a result either matches or differs. The tests share no state,
 * so their order does not matter.
 */
#include <QTest>
#include <limits>

#include "store/apperror.h"
#include "store/fixed4.h"

class TestFixed4 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sums_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<double>("sum");
        QTest::newRow("10.5+2-1.25 parts") << QVariantList{10.5, 2.0, 0.75} << 13.25;
        // Each value is rounded before it is added: 0.1234 gives 1234 units and 0.00004 gives 0,
        // so the sum stays at 1234.
        QTest::newRow("fifth decimal dropped") << QVariantList{0.1234, 0.00004} << 0.1234;
        QTest::newRow("null counts as zero") << QVariantList{QVariant(), 1.5} << 1.5;
        QTest::newRow("cancelling") << QVariantList{1.5, -1.5} << 0.0;
        // 1000 + 2000 units is exactly 3000, while the same sum in doubles is not the double
        // written as 0.3.
        QTest::newRow("binary fractions exact") << QVariantList{0.1, 0.2} << 0.3;
    }
    void sums() {
        QFETCH(QVariantList, values);
        QFETCH(double, sum);
        Fixed4 t;
        for (const auto& v : values) {
            t += Fixed4::fromVariant(v);
        }
        QCOMPARE(t, Fixed4::fromDouble(sum));
        QCOMPARE(t.toDouble(), sum);
    }
    void comparesAtFourDecimals() {
        QVERIFY(Fixed4::fromDouble(1.00001) == Fixed4::fromDouble(1.0));
        QVERIFY(Fixed4::fromDouble(1.0001) != Fixed4::fromDouble(1.0));
        QVERIFY(Fixed4::fromVariant(QVariant()).isZero());
    }

    // The fifth decimal rounds as written, half away from zero, whatever
    // binary value the double holds and on every architecture.
    void roundsDecimalHalfAwayFromZero_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qlonglong>("units");
        // None of these ties has an exact binary form, so the double lies slightly to one side of
        // it. Rounding must follow the decimal digits: 0.00015 is 1.5 units and becomes 2.
        QTest::newRow("0.00015") << 0.00015 << 2LL;
        QTest::newRow("0.00025") << 0.00025 << 3LL;
        QTest::newRow("-0.00015") << -0.00015 << -2LL;
        QTest::newRow("-0.00025") << -0.00025 << -3LL;
        QTest::newRow("1.00005") << 1.00005 << 10001LL;
        QTest::newRow("2.00045") << 2.00045 << 20005LL;
        QTest::newRow("1234.56785") << 1234.56785 << 12345679LL;
        QTest::newRow("0.00014999") << 0.00014999 << 1LL;
        QTest::newRow("0.00004999") << 0.00004999 << 0LL;
        QTest::newRow("0.00005") << 0.00005 << 1LL;
        QTest::newRow("tiny") << 1e-300 << 0LL;
        QTest::newRow("negative zero") << -0.0 << 0LL;
        QTest::newRow("whole") << 123456789012.0 << 1234567890120000LL;
        // This count is odd and above 2^53, so no double can hold it. Multiplying by 10000 in
        // double arithmetic could not produce it.
        QTest::newRow("largest entry") << 999999999999.9999 << 9999999999999999LL;
        QTest::newRow("0.1+0.2 as double") << 0.1 + 0.2 << 3000LL;
    }
    void roundsDecimalHalfAwayFromZero() {
        QFETCH(double, value);
        QFETCH(qlonglong, units);
        QCOMPARE(qlonglong(Fixed4::fromDouble(value).units()), units);
        QCOMPARE(qlonglong(Fixed4::fromVariant(value).units()), units);
    }

    // Stored back, a four-decimal amount is the double nearest to it.
    void backToTheNearestDouble_data() {
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<double>("value");
        QTest::newRow("0.3") << 3000LL << 0.3;
        QTest::newRow("-0.0002") << -2LL << -0.0002;
        QTest::newRow("1234.5679") << 12345679LL << 1234.5679;
        QTest::newRow("999999999999.9999") << 9999999999999999LL << 999999999999.9999;
        QTest::newRow("123456789012.3457") << 1234567890123457LL << 123456789012.3457;
    }
    void backToTheNearestDouble() {
        QFETCH(qlonglong, units);
        QFETCH(double, value);
        QCOMPARE(Fixed4::fromUnits(units).toDouble(), value);
    }

    // A value or a sum beyond the fixed point is refused, never wrapped.
    void outOfRangeRefused_data() {
        QTest::addColumn<double>("value");
        // 9.3e14 would need 9.3e18 units, just above the signed 64-bit limit of about 9.22e18.
        QTest::newRow("9.3e14") << 9.3e14;
        QTest::newRow("-9.3e14") << -9.3e14;
        QTest::newRow("1e300") << 1e300;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        // NaN makes every ordered comparison false, so a check that only asks whether the value is
        // too large would let it through.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    }
    void outOfRangeRefused() {
        QFETCH(double, value);
        try {
            const Fixed4 f = Fixed4::fromDouble(value);
            QFAIL(qPrintable(QStringLiteral("accepted as %1 units").arg(f.units())));
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("слишком")), qPrintable(e.text()));
        }
        QVERIFY_THROWS_EXCEPTION(AppError, Fixed4::fromVariant(value));
    }
    void sumsBeyondTheRangeRefused() {
        // 9.0e14 is 9.0e18 units and still fits in 64 bits, but twice that does not.
        const Fixed4 big = Fixed4::fromDouble(9.0e14);
        QVERIFY_THROWS_EXCEPTION(AppError, big + big);
        QVERIFY_THROWS_EXCEPTION(AppError, Fixed4() - big - big);
        Fixed4 t = big;
        QVERIFY_THROWS_EXCEPTION(AppError, t += big);
        QCOMPARE(t, big);  // a refused sum leaves the total as it was
        Fixed4 n = Fixed4() - big;
        QVERIFY_THROWS_EXCEPTION(AppError, n -= big);
        QCOMPARE((big - big).units(), 0);
    }
};

QTEST_APPLESS_MAIN(TestFixed4)
#include "tst_fixed4.moc"

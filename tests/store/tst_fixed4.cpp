#include <QTest>

#include "store/fixed4.h"

class TestFixed4 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sums_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<double>("sum");
        QTest::newRow("10.5+2-1.25 parts") << QVariantList{10.5, 2.0, 0.75} << 13.25;
        QTest::newRow("fifth decimal dropped") << QVariantList{0.1234, 0.00004} << 0.1234;
        QTest::newRow("null counts as zero") << QVariantList{QVariant(), 1.5} << 1.5;
        QTest::newRow("cancelling") << QVariantList{1.5, -1.5} << 0.0;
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
};

QTEST_APPLESS_MAIN(TestFixed4)
#include "tst_fixed4.moc"

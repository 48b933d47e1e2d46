// Graph 6 of Table 1 and the totals of Tables 1, 2 and 5, on row values.

#include <QTest>

#include "report/tablesums.h"
#include "store/apperror.h"

using Rows = QVector<CodedValue>;
// QFETCH and addColumn carry the rows through QVariant, which needs the type registered. The macro
// has to stand at global scope, before its first use in the test class.
Q_DECLARE_METATYPE(Rows)

namespace {

// Either part may be absent: std::nullopt as the code is a row without a code, and as the value an
// empty cell.
CodedValue row(std::optional<int> code, std::optional<double> value) {
    return CodedValue{code, value};
}

}  // namespace

// A slot ending in _data fills the table over which Qt Test runs the slot of the same name, once
// per newRow. Expected sums are in units of one ten-thousandth, so 3.75 is written 37500.
class TestTableSums : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void graph6_data() {
        QTest::addColumn<QVariant>("g1");
        QTest::addColumn<QVariant>("g3");
        QTest::addColumn<QVariant>("g4");
        QTest::addColumn<qlonglong>("units");
        // 10.5 + 2.25 - 1.125 = 11.625, which is 116250 units.
        QTest::newRow("1 + 3 - 4") << QVariant(10.5) << QVariant(2.25) << QVariant(1.125) << 116250LL;
        QTest::newRow("all empty") << QVariant() << QVariant() << QVariant() << 0LL;
        // Empty operands count as zero, so the subtracted graph alone gives a negative result: 0 +
        // 0 - 0.001 is -10 units.
        QTest::newRow("only graph 4") << QVariant() << QVariant() << QVariant(0.001) << -10LL;
        QTest::newRow("binary fractions exact") << QVariant(0.1) << QVariant(0.2) << QVariant(0.3) << 0LL;
        // Each operand becomes 1 unit before the addition, hence 2. Adding first would give
        // 0.0001, which is 1 unit; totalExcept works that other way round.
        QTest::newRow("each rounded to four decimals")
            << QVariant(0.00005) << QVariant(0.00005) << QVariant() << 2LL;
        QTest::newRow("fifth decimal dropped") << QVariant(1.00004) << QVariant() << QVariant() << 10000LL;
    }
    void graph6() {
        QFETCH(QVariant, g1);
        QFETCH(QVariant, g3);
        QFETCH(QVariant, g4);
        QFETCH(qlonglong, units);
        QCOMPARE(qlonglong(table1Graph6(g1, g3, g4).units()), units);
    }

    void total_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("excluded");
        QTest::addColumn<qlonglong>("units");
        QTest::newRow("no rows") << Rows{} << 101 << 0LL;
        // The total's own row must not be added to itself: without the 99.0 of row 101 the sum is
        // 1.5 + 2.25 = 3.75.
        QTest::newRow("total row left out")
            << Rows{row(101, 99.0), row(104, 1.5), row(107, 2.25)} << 101 << 37500LL;
        QTest::newRow("empty values left out")
            << Rows{row(104, std::nullopt), row(107, 0.125)} << 101 << 1250LL;
        QTest::newRow("only empty values")
            << Rows{row(104, std::nullopt), row(107, std::nullopt)} << 101 << 0LL;
        // The excluded code here is the last one, 128. The 5.0 has no code and drops out as well,
        // leaving 1.0 + 2.0.
        QTest::newRow("rows without a code left out")
            << Rows{row(std::nullopt, 5.0), row(126, 1.0), row(127, 2.0), row(128, 0.5)} << 128 << 30000LL;
        QTest::newRow("binary fractions") << Rows{row(104, 0.1), row(107, 0.2)} << 101 << 3000LL;
        // The doubles are summed first and rounded once: 0.0001 is 1 unit, where rounding row by
        // row would give 2.
        QTest::newRow("added up before rounding") << Rows{row(502, 0.00005), row(503, 0.00005)} << 501 << 1LL;
        QTest::newRow("cancelling") << Rows{row(502, 1.5), row(503, -1.5)} << 501 << 0LL;
        QTest::newRow("three decimals, many rows")
            << Rows{row(104, 12.345), row(107, 0.005), row(110, 100.0), row(113, 0.001)} << 101 << 1123510LL;
    }
    void total() {
        QFETCH(Rows, rows);
        QFETCH(int, excluded);
        QFETCH(qlonglong, units);
        QCOMPARE(qlonglong(totalExcept(rows, excluded).units()), units);
    }

    void totalTooLargeIsRefused() {
        // 1e300 is far beyond what a 64-bit count of units can hold, so an exception is expected
        // instead of a meaningless number.
        QVERIFY_THROWS_EXCEPTION(AppError, totalExcept(Rows{row(104, 1e300)}, 101));
    }

    void table2StoresNothingForZero_data() {
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("zero") << 0LL << QVariant();
        QTest::newRow("value") << 12500LL << QVariant(1.25);
        QTest::newRow("negative") << -10LL << QVariant(-0.001);
    }
    void table2StoresNothingForZero() {
        QFETCH(qlonglong, units);
        QFETCH(QVariant, stored);
        const QVariant v = table2StoredTotal(Fixed4::fromUnits(units));
        QCOMPARE(v.isNull(), stored.isNull());
        if (!stored.isNull()) {
            QCOMPARE(v.toDouble(), stored.toDouble());
        }
    }
};

QTEST_APPLESS_MAIN(TestTableSums)
#include "tst_tablesums.moc"

/*
 * Computes the derived cells and totals on values handed in by the caller and keeps no state.
 */
#include "report/tablesums.h"

Fixed4 table1Graph6(const QVariant& graph1, const QVariant& graph3, const QVariant& graph4) {
    return Fixed4::fromVariant(graph1) + Fixed4::fromVariant(graph3) - Fixed4::fromVariant(graph4);
}

Fixed4 totalExcept(const QVector<CodedValue>& rows, int excludedCode) {
    double sum = 0;
    bool any = false;
    for (const CodedValue& row : rows) {
        if (row.code && *row.code != excludedCode && row.value) {
            sum += *row.value;
            any = true;
        }
    }
    // The sum is rounded once, here: two values of 0.00004 give 0.0001.
    return any ? Fixed4::fromDouble(sum) : Fixed4();
}

QVariant table2StoredTotal(Fixed4 total) {
    return total.isZero() ? QVariant() : QVariant(total.toDouble());
}

#pragma once
// The rules of the checks before printing and export, on the stored report:
// the pages' gate and colours and the whole-report check call these, so
// that both judge a report alike. Every statement binds the report year
// and the respondent identifier; values are read in four-decimal fixed
// point.

#include <QDate>
#include <QString>
#include <QVariant>

#include "store/fixed4.h"

class Query;

namespace outputrules {

// The gate's refusals, in its order.
QString table1Refusal();
QString table4Refusal();
QString table7Refusal();
QString dateRefusal();

// The total row 101 of Table 1: graph 6 and graph 6 − 7 − 8 − 9 (the
// difference computed by the database), both 0 without a total row.
struct Table1Total {
    Fixed4 difference;
    Fixed4 graph6;
    // The gate passes on a total graph 6 that is not 0.
    bool filled() const { return !graph6.isZero(); }
    // Green when graph 6 equals graphs 7 + 8 + 9.
    bool consistent() const { return difference.isZero(); }
};
Table1Total table1Total(Query& query, const QVariant& year, const QVariant& ident);

// A Table 1 row is green when its graph 6 equals graphs 7 + 8 + 9.
bool rowConsistent(Fixed4 graph6, Fixed4 graph7, Fixed4 graph8, Fixed4 graph9);

// Graphs 1 to 3 of Table 4 hold whole numbers: the fractional parts (each
// in [0, 1), so they cannot cancel out) sum to 0 in four decimals.
bool table4Whole(Query& query, const QVariant& year, const QVariant& ident);
// Graph 1 of Table 7 holds whole numbers, by the same rule.
bool table7Whole(Query& query, const QVariant& year, const QVariant& ident);
// The fractional part of one value (value minus the largest whole number
// not above it) in four decimals; 0 for an empty value.
Fixed4 fraction(const QVariant& value);

// The report date: what the database keeps for "no date" (30.12.1899),
// a stored value read as a date (invalid when empty or unreadable), and
// whether a date counts as missing for the gate.
QDate zeroDate();
QDate storedDate(const QVariant& stored);
bool dateMissing(const QDate& date);

}  // namespace outputrules

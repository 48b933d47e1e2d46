#pragma once
// The derived cells and totals of Tables 1, 2 and 5 on plain row values:
// the pages read the rows of their table, call these, and write the
// results back.

#include <QVariant>
#include <QVector>
#include <optional>

#include "store/fixed4.h"

// One row of a report table as a total reads it: the row code and the value
// of one graph, as stored (either may be empty).
struct CodedValue {
    std::optional<int> code;
    std::optional<double> value;
};

// Graph 6 of a Table 1 row: graph 1 + graph 3 - graph 4, each read to four
// decimals; an empty graph counts as 0.
Fixed4 table1Graph6(const QVariant& graph1, const QVariant& graph3, const QVariant& graph4);

// The total of a graph over the rows whose code is present and is not
// excludedCode: their values added up as stored, in the order given (the
// order of the table's index: by code, then as entered), then rounded to
// four decimals. 0 when there is nothing to add.
Fixed4 totalExcept(const QVector<CodedValue>& rows, int excludedCode);

// What Table 2's total rows store for a total: nothing for 0.
QVariant table2StoredTotal(Fixed4 total);

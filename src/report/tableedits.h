#pragma once
// What a finished edit of a report grid writes: the typed values, the
// derived cells of their rows and the table's totals (Tables 1, 2 and 5),
// in one transaction. Each row is read again from the file inside
// the transaction and the derived cells are computed from what it holds
// there, never from a copy read earlier; a row that is no longer the row
// shown refuses the whole edit.

#include <QMap>
#include <QVariant>
#include <QVector>

#include "store/fixed4.h"
#include "store/reportstore.h"

namespace tableedits {

// One cell to write: the row as the grid shows it, the graph (or, for a
// text column, 0 and the column: "STR_TXT", "STR", "STR_B") and the new
// value (null empties the cell).
struct CellWrite {
    ReportRow row;
    int graph = 0;
    QVariant value;
    QString field;
};

// The totals an edit wrote, by graph, for the header row that stands for
// the total row (Tables 1 and 5).
using Totals = QMap<int, Fixed4>;

// The code of the total row of a table (101, 501), 0 for Tables 2 and 4.
int totalCode(int table);
// Whether the graph of the row may be typed into: graph 6 of Table 1 is
// derived, the rows without a code of Table 2 hold its totals, row 402 of
// Table 4 takes graph 1 only, the total rows are not typed into; in
// Tables 6 and 7 every graph shown is typed into, in Table 3 none (its
// row editor writes it).
bool typedCell(int table, const ReportRow& row, int graph);

// Writes the cells and what follows from them; throws AppError, leaving
// nothing written, when a row is no longer in the file as shown, a cell
// may not be typed into, or the database refuses.
Totals write(const ReportStore& store, const ReportKey& key, int table, const QVector<CellWrite>& cells);

// Graph 6 of every Table 1 row (graph 1 + graph 3 - graph 4, 0 when all
// are empty) written where the file holds another value, in one
// transaction: a saved report shows it computed in every row.
void computeGraph6(const ReportStore& store, const ReportKey& key);

// Sets the value graphs of every row of the table to NULL (total rows
// too), in one transaction.
void clear(const ReportStore& store, const ReportKey& key, int table);
// The value graphs of a table: 1 to 9 (Table 1), 1 (Tables 2 and 3), 1 to
// 3 (Table 4), 1 and 2 (Tables 5 and 6), 1 to 4 (Table 7).
QVector<int> valueGraphs(int table);

// Whether a Table 1 row is consistent: graph 6 equals graphs 7 + 8 + 9.
bool table1RowConsistent(const ReportRow& row);

}  // namespace tableedits

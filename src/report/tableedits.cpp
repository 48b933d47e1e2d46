/*
 * Writes edited report cells to the database and keeps the values derived from them in step. write
 * reads each row afresh, asks typedCell whether the cell may be changed, stores it, and after the
 * last cell recomputes the totals from rows read within the same transaction. totalCode and
 * valueGraphs describe the tables by number, and the other functions lean on them. Each function
 * that writes opens its own Transaction and commits as its last database step, so an exception
 * before that leaves the file as it was.
 */
#include "report/tableedits.h"

#include <algorithm>

#include "report/outputrules.h"
#include "report/tablesums.h"
#include "store/apperror.h"
#include "store/connection.h"

namespace tableedits {

namespace {

constexpr int kTable2OutsideTotal = 128;  // reported apart: not part of the total
constexpr int kTable4GraphOneOnly = 402;

// Code and one graph of every row, as the totals add them up: by code
// (rows without one first), then as entered.
QVector<CodedValue> codedValues(QVector<ReportRow> rows, int graph) {
    // The order is fixed because sums of doubles depend on it: 0.1 + 0.2 + 0.3 gives
    // 0.6000000000000001, while 0.3 + 0.2 + 0.1 gives 0.6. Codes 205, none and 101 come out as
    // none, 101, 205, and id decides between equal codes.
    std::stable_sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
        if (a.code.isNull() != b.code.isNull()) {
            return a.code.isNull();
        }
        if (!a.code.isNull() && a.code.toLongLong() != b.code.toLongLong()) {
            return a.code.toLongLong() < b.code.toLongLong();
        }
        return a.id < b.id;
    });
    QVector<CodedValue> out;
    out.reserve(rows.size());
    for (const ReportRow& r : rows) {
        CodedValue v;
        // An empty code or value stays empty and is not turned into 0, which leaves it to
        // totalExcept to tell the two apart.
        if (!r.code.isNull()) {
            v.code = int(r.code.toLongLong());
        }
        if (const QVariant g = r.graph(graph); !g.isNull()) {
            v.value = g.toDouble();
        }
        out << v;
    }
    return out;
}

}  // namespace

// 0 means that no total row can be found by code, so typedCell tests for it before comparing.
int totalCode(int table) {
    switch (table) {
        case 1:
            return 101;
        case 5:
            return 501;
        default:
            return 0;
    }
}

// An unknown table gives an empty list, and typedCell then refuses every graph of it.
QVector<int> valueGraphs(int table) {
    switch (table) {
        case 1:
            return {1, 2, 3, 4, 5, 6, 7, 8, 9};
        case 2:
        case 3:
            return {1};
        case 4:
            return {1, 2, 3};
        case 5:
        case 6:
            return {1, 2};
        case 7:
            return {1, 2, 3, 4};
        default:
            return {};
    }
}

// The general refusals come first: a graph the table does not have, then its total row. The switch
// only adds what is particular to one table.
bool typedCell(int table, const ReportRow& row, int graph) {
    const QVector<int> graphs = valueGraphs(table);
    if (!graphs.contains(graph)) {
        return false;
    }
    const int total = totalCode(table);
    if (total != 0 && !row.code.isNull() && row.code.toLongLong() == total) {
        return false;
    }
    switch (table) {
        case 1:
            return graph != 6;
        case 2:
            return !row.code.isNull();
        case 3:
            return false;
        case 4:
            return graph == 1 || row.code.isNull() || row.code.toLongLong() != kTable4GraphOneOnly;
        default:
            return true;
    }
}

Totals write(const ReportStore& store, const ReportKey& key, int table, const QVector<CellWrite>& cells) {
    Totals totals;
    if (cells.isEmpty()) {
        return totals;
    }
    Transaction tx(store.connection());
    QVector<int> graphs;
    for (const CellWrite& cell : cells) {
        // What follows works on now, not on the row the caller passed. It includes what earlier
        // cells of this call wrote, so edits of graphs 1 and 3 in one row both count in graph 6
        // once the second is handled.
        const std::optional<ReportRow> now = store.reread(key, table, cell.row);
        if (!now) {
            throw AppError(ReportStore::changedElsewhereText());
        }
        if (cell.graph == 0) {
            // The texts of a Table 6 row; nothing follows from them.
            if (table != 6) {
                throw AppError(
                    QStringLiteral("Поле %1 Таблицы %2 в таблице не изменяется.").arg(cell.field).arg(table));
            }
            store.setText(key, table, *now, cell.field, cell.value);
            continue;
        }
        if (!typedCell(table, *now, cell.graph)) {
            throw AppError(QStringLiteral("В графу %1 строки %2 Таблицы %3 значение не вводится.")
                               .arg(cell.graph)
                               .arg(now->code.isNull() ? QStringLiteral("без кода") : now->code.toString())
                               .arg(table));
        }
        QMap<int, QVariant> values{{cell.graph, cell.value}};
        if (table == 1) {
            // Graph 6 from the row as the file holds it with the new value.
            ReportRow written = *now;
            // Graph g sits at index g - 1. typedCell has already limited the graph to those of
            // Table 1, so the index is within the row.
            written.graphs.at(std::size_t(cell.graph - 1)) = cell.value;
            // Graphs 1, 3 and 4 holding 10, 2.5 and 4 give 8.5. It goes into the same setGraphs
            // call as the typed value, so the two are stored together.
            values.insert(6, table1Graph6(written.graph(1), written.graph(3), written.graph(4)).toDouble());
        }
        store.setGraphs(key, table, *now, values);
        if (!graphs.contains(cell.graph)) {
            graphs << cell.graph;
        }
    }
    // Read only after the last cell is stored, so that the totals count every new value, derived
    // graph 6 included.
    const QVector<ReportRow> rows = store.rows(key, table);
    switch (table) {
        case 1:
            // Graph 6 changes along with the graphs it is computed from, so its total is always
            // renewed: an edit of graph 3 writes the totals of graphs 3 and 6.
            graphs << 6;
            for (int g : std::as_const(graphs)) {
                if (totals.contains(g)) {
                    continue;
                }
                // Row 101 is left out of its own sum; otherwise the old total would be added to
                // the new one.
                const Fixed4 t = totalExcept(codedValues(rows, g), 101);
                store.setGraphOfCode(key, table, 101, g, t.toDouble());
                totals.insert(g, t);
            }
            break;
        // Table 2 keeps its total in the rows without a code, addressed by a null QVariant.
        // totalExcept passes over such rows, so the old total does not enter the new one.
        case 2: {
            const Fixed4 t = totalExcept(codedValues(rows, 1), kTable2OutsideTotal);
            store.setGraphOfCode(key, table, QVariant(), 1, table2StoredTotal(t));
            totals.insert(1, t);
            break;
        }
        // Only graph 2 has a total here, and it is recomputed whichever graph was edited.
        case 5: {
            const Fixed4 t = totalExcept(codedValues(rows, 2), 501);
            store.setGraphOfCode(key, table, 501, 2, t.toDouble());
            totals.insert(2, t);
            break;
        }
        default:
            break;
    }
    tx.commit();
    return totals;
}

void computeGraph6(const ReportStore& store, const ReportKey& key) {
    Transaction tx(store.connection());
    for (const ReportRow& row : store.rows(key, 1)) {
        // The total row is left alone: its graph 6 is a sum down the column, which write stores.
        if (!row.code.isNull() && row.code.toLongLong() == totalCode(1)) {
            continue;
        }
        const QVariant g6 = table1Graph6(row.graph(1), row.graph(3), row.graph(4)).toDouble();
        if (row.graph(6) != g6) {
            store.setGraph(key, 1, row, 6, g6);
        }
    }
    tx.commit();
}

void clear(const ReportStore& store, const ReportKey& key, int table) {
    Transaction tx(store.connection());
    store.clearGraphs(key, table, valueGraphs(table));
    tx.commit();
}

// The values are brought to Fixed4 first, so the comparison is made on four decimals and not on
// raw doubles.
bool table1RowConsistent(const ReportRow& row) {
    return outputrules::rowConsistent(Fixed4::fromVariant(row.graph(6)), Fixed4::fromVariant(row.graph(7)),
                                      Fixed4::fromVariant(row.graph(8)), Fixed4::fromVariant(row.graph(9)));
}

}  // namespace tableedits

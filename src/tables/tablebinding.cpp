/*
 * Ties a grid's model to one report table through three callbacks, for typed cells, reading and
 * writing; they hold the session by reference, so it must outlive them.
 */
#include "tables/tablebinding.h"

#include "report/reportsession.h"
#include "store/workdatabase.h"
#include "ui/reporttablemodel.h"

void bindReportTable(ReportTableModel& model, ReportSession& session, int table,
                     std::function<void(const tableedits::Totals&)> written) {
    model.setHiddenCode(tableedits::totalCode(table));
    model.setTypedRule(
        [table](const ReportRow& row, int graph) { return tableedits::typedCell(table, row, graph); });
    model.setReader([&session, table] {
        if (!session.context.complete()) {
            return QVector<ReportRow>();
        }
        return session.dm().reportStore.rows(session.context.key(), table);
    });
    model.setWriter(
        [&session, table, written = std::move(written)](const QVector<tableedits::CellWrite>& cells) {
            const tableedits::Totals totals =
                tableedits::write(session.dm().reportStore, session.context.key(), table, cells);
            // The default for this argument is an empty std::function, and calling an empty one
            // throws std::bad_function_call.
            if (written) {
                written(totals);
            }
        });
}

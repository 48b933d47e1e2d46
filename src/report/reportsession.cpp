/*
 * Applies the shared report context to the seven table views of the work database. The context has
 * to be filled before filterViews(), which builds the filters from its values at that moment.
 */
#include "report/reportsession.h"

#include "store/workdatabase.h"

Dataset& ReportSession::view(int table) const {
    return m_dm.reportView(table);
}

void ReportSession::filterViews() {
    m_dm.Table1.setFilter(context.filter(1, 101));
    m_dm.Table2.setFilter(context.filter(2));
    m_dm.Table3.setFilter(context.filter(3));
    m_dm.Table4.setFilter(context.filter(4));
    m_dm.Table5.setFilter(context.filter(5, 501));
    m_dm.Table6.setFilter(context.filter(6));
    m_dm.Table7.setFilter(context.filter(7));
}

void ReportSession::closeViews() {
    for (int t = 1; t <= 7; ++t) {
        m_dm.reportView(t).close();
    }
}

#pragma once
// A report grid's model bound to a table of the session's report: it reads
// the table's rows (none until the report is saved), writes each finished
// edit through the table's rules and takes the rules' cells that are typed
// into. The pages of all seven tables use it.

#include <functional>

#include "report/tableedits.h"

class ReportSession;
class ReportTableModel;

void bindReportTable(ReportTableModel& model, ReportSession& session, int table,
                     std::function<void(const tableedits::Totals&)> written = {});

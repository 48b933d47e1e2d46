#pragma once
// The writes of the row editors of Tables 3, 6 and 7. A click is one
// transaction, which takes the file's write lock before it reads anything:
// the check that a new row's code is not in the report yet and the insert
// cannot be split by another copy of the program. An update touches only
// the rows the view shows, named by key, year, respondent, table and codes
// as read, and each of them exactly once, so that a row another copy
// deleted or replaced is never taken for written. After a refusal or a
// failed write nothing of the click is in the file and the view is read
// again.

#include <QString>
#include <QVariant>
#include <functional>

class Connection;
class Query;
struct ReportContext;

namespace editorrows {

// Runs write in one transaction. When anything in it fails, or the commit
// is refused, the transaction is rolled back, reread runs (the view is read
// again, the editor follows it) and the error goes on to the caller.
void write(Connection& connection, const std::function<void()>& write, const std::function<void()>& reread);

// An update of one row shown changed `changed` rows: anything but one
// means the row is no longer in the file as it was read.
void requireOne(int changed);

// The refusal of an add whose code another copy has just added to the
// report: the page's own text that the row is in the table, what happened
// and what the user can do next.
[[noreturn]] void refuseAddedElsewhere(const QString& inTable, const QString& next);

// The column that names a row of its table: the row code or the code text.
enum class CodeColumn { Str, StrB };

// Inside the add's transaction: refuses it (refuseAddedElsewhere) when the
// file already holds a row of that code in the table of the report.
void refuseIfInReport(Query& query, const ReportContext& context, int table, CodeColumn column,
                      const QVariant& code, const QString& inTable, const QString& next);

}  // namespace editorrows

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
class ReportStore;
struct ReportKey;

namespace editorrows {

// Runs write in one transaction. When anything in it fails, or the commit
// is refused, the transaction is rolled back, reread runs (the view is read
// again, the editor follows it) and the error goes on to the caller.
void write(Connection& connection, const std::function<void()>& write, const std::function<void()>& reread);

// The refusal of an add whose code another copy has just added to the
// report: the page's own text that the row is in the table, what happened
// and what the user can do next.
[[noreturn]] void refuseAddedElsewhere(const QString& inTable, const QString& next);

// Inside the add's transaction: refuses it (refuseAddedElsewhere) when the
// file already holds a row of that code (STR) and code text (STR_B; a
// null one matches any) in the table of the report.
void refuseIfInReport(const ReportStore& store, const ReportKey& key, int table, const QVariant& code,
                      const QVariant& codeB, const QString& inTable, const QString& next);

}  // namespace editorrows

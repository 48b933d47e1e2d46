#pragma once
// Command-line check of a saved report: every check of "Проверить отчет",
// one problem a line on standard output (errors first, then warnings, each
// marked), without opening a window and without changing the database.
//
//     TavrelClient --check --respondent IDENT --year 2021
//
// Run in the folder that holds "tavrel.accdb". Other messages go to
// standard error.

#include <QStringList>

namespace clicheck {

enum ExitCode {
    Clean = 0,          // no error (warnings allowed)
    StartupFailed = 1,  // no working database, or it cannot be read
    UsageError = 2,     // missing or malformed arguments
    NotFound = 3,       // no such respondent, or no report for that year
    ErrorsFound = 4,    // the report has at least one error
    Failed = 6,         // any other failure
};

// True when the arguments ask for this mode (--check is given).
bool requested(int argc, char** argv);
// Runs the mode on the application's arguments; returns the exit code.
int run(const QStringList& arguments);

}  // namespace clicheck

#pragma once
// Loading a checked export package into the working database: it becomes
// the respondent's report for the package's year. A respondent unknown to
// the register is added; a known one's register row takes the package's
// values (its key and identifier stay). All rows the register holds for
// that year and respondent are replaced by the package's, in one
// transaction: on any failure nothing of it stays.
//
//   const ImportState st = importState(dm.workConnection, pkg.summary());
//   if (!st.reportExists || askReplace()) importPackage(dm.workConnection, pkg, true);

#include <QString>

class Connection;
class OpenedPackage;
struct PackageSummary;

struct ImportState {
    bool respondentKnown = false;  // the register has a row of that identifier
    bool reportExists = false;     // mainTable holds rows of that year and respondent
};

ImportState importState(Connection& work, const PackageSummary& summary);

// Writes the package into the working database. With replace false an
// existing report of that year is refused (AppError) and nothing changes.
// Returns the state before the import.
ImportState importPackage(Connection& work, const OpenedPackage& package, bool replace);

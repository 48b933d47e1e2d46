#pragma once
// Command-line printing: the report of a saved respondent for one year
// written to a PDF file without opening a window, for users who print many
// reports.
//
//     TavrelClient --pdf OUT.pdf --respondent IDENT --year 2021
//
// Run in the folder that holds "tavrel.accdb". The program starts as usual
// (the same checks), loads the respondent and the year's report as choosing
// it and entering the print page would, passes the same checks as printing
// and lays the report out with the same definition. Messages go to standard
// error; nothing is stored in the database.

#include <QStringList>

class TfMain;

namespace cliprint {

enum ExitCode {
    Success = 0,
    StartupFailed = 1,  // the start-up checks failed
    UsageError = 2,     // missing or malformed arguments
    NotFound = 3,       // no such respondent, or no report for that year
    Refused = 4,        // a check before printing failed
    WriteFailed = 5,    // the PDF file could not be written
    Failed = 6,         // any other error
};

// True when the arguments ask for this mode (--pdf is given).
bool requested(int argc, char** argv);
// To be called before the application object exists: without a platform
// chosen by QT_QPA_PLATFORM or -platform, the window-less "offscreen"
// platform is used, so that no display is needed.
void preparePlatform(int argc, char** argv);
// Runs the mode on the application's arguments (needs the application
// object); returns the exit code.
int run(const QStringList& arguments);

// The steps of this mode on a started window, for the batch modes too.
// Fixes the context to the saved respondent and year and enters the print
// page; false (message shown) when the respondent or its report for that
// year does not exist. Can be called again for another respondent.
bool loadReport(TfMain& window, const QString& ident, const QString& year);
// The checks before printing, the run-time texts and the PDF file of the
// loaded report; returns the exit code (messages shown).
int printLoaded(TfMain& window, const QString& pdf);

}  // namespace cliprint

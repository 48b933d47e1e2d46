#pragma once
// Command-line export and batch output, for users who prepare the reports
// of many respondents:
//
//     TavrelClient --export --respondent IDENT --year 2021 [--out DIR]
//     TavrelClient --export --respondent all --year 2021 [--out DIR]
//     TavrelClient --pdf DIR/ --respondent all --year 2021
//
// Run in the folder that holds "tavrel.accdb", without a window. Each
// report passes the same checks and is written by the same code as with
// the buttons "Выгрузить отчет" and "Печать отчета" (cliprint); nothing is
// stored in the database. "all" takes every respondent of the register
// that has a report for the year, in the order of their identifiers.
//
// Standard output gets one line per respondent:
//     <identifier>: готово: <file>
//     <identifier>: отказ: <the text of the check that refused it>
//     <identifier>: ошибка: <what went wrong>
// Standard error gets a progress line ("12 из 140…") when more than a few
// respondents are done, and the start-up messages. The exit code is 0 when
// every report was written, else the code (cliprint::ExitCode) of the
// refusal, or of the first failure when nothing was refused.
//
// The PDF of a respondent is "<identifier>_<year>.pdf" in DIR; a character
// of the identifier that a file name cannot hold becomes ".", leading dots
// become "_", and a name that would still lead out of DIR is refused.

#include <QString>
#include <QStringList>

namespace clibatch {

// True when the arguments ask for this mode: --export, or --respondent all.
bool requested(int argc, char** argv);
// Runs the mode on the application's arguments (needs the application
// object); returns the exit code.
int run(const QStringList& arguments);

// The PDF file name of a respondent's report.
QString pdfFileName(const QString& ident, const QString& year);
// `name` inside `dir` (absolute), or empty when the result would not be a
// file directly in that folder.
QString fileInside(const QString& dir, const QString& name);

}  // namespace clibatch

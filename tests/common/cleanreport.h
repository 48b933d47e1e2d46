#pragma once
// A report that every check of "Проверить отчет" passes, written straight
// into a working database: the register row with the title block and the
// signatory details, the template rows of the year and a few consistent
// values in every table. Tests then spoil one thing at a time.

#include <QString>

namespace cleanreport {

inline const QString kIdent = QStringLiteral("1234567890120001");

// Adds the respondent's register row (once) and the year's report.
void write(const QString& dbPath, int year, const QString& ident = kIdent);

// Runs statements on the file; "{y}" and "{id}" stand for the year and the
// identifier. Throws on an engine error.
void exec(const QString& dbPath, const QString& sql, int year, const QString& ident = kIdent);

}  // namespace cleanreport

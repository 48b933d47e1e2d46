#pragma once
// Printing the report of a MainFixture in tests: rows of the report tables
// written with SQL, the print page entered as the user would, the report's
// run-time texts set and the report laid out and written as PDF.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "mainfixture.h"
#include "report/reportenginelayout.h"

namespace reportfixture {

using Values = QList<QPair<QString, QVariant>>;  // column, value

// Sets columns of the row with code `str` of a template table (1, 2, 4, 5)
// of the fixture's context.
void setRow(MainFixture& f, int table, int str, const Values& values);
// Adds a row to Table 3, 6 or 7 of the fixture's context.
void addRow(MainFixture& f, int table, const Values& values);
// Sets columns of the fixture respondent's register row.
void setRespondent(MainFixture& f, const Values& values);

// Enters the print page the way the user does (its entry re-filters and
// reopens the views).
void enterPrintPage(MainFixture& f);
// Sets the run-time texts from the register row and lays out printedReport.
rpt::LaidOutReport layout(MainFixture& f);

// Writes the report to a PDF in `dir` and returns its path (empty on failure).
QString writeReportPdf(const rpt::LaidOutReport& report, const QString& dir, const QString& name);

// Text of one page of a PDF read with pdftotext -layout, no-break spaces as blanks.
QString normalised(QString text);

}  // namespace reportfixture

#pragma once
// Printing the report (printedReport): the five run-time texts composed from
// the respondent's row and the report year, and the output settings of the
// print preview. PrintPage::btPrintReportClick (printing.cpp) runs them.

#include <QString>
#include <QVariant>

#include "report/reportenginemodel.h"

class Dataset;
namespace rpt {
class ReportPreview;
}

struct RunTimeTexts {
    QString yearLine;       // ppLabel1
    QString postalAddress;  // ppLabel47
    QString territory;      // ppLabel76
    QString contact;        // ppLabel82
    QString reportDate;     // ppLabel83
};

// The texts from the current row of orgTable (a NULL column counts as
// empty) and the report year of the context.
RunTimeTexts runTimeTexts(const QString& reportYear, const Dataset& orgTable);
// Puts them into the run-time labels of the report; they keep them until
// the next call.
void setRunTimeTexts(rpt::Report& report, const RunTimeTexts& texts);

// REPORT_DATE as a date value (stored as ISO text or read as a date); null
// when NULL, not a date or the zero date (30.12.1899, "no date").
QVariant reportDateValue(const QVariant& stored);

// Print job and PDF document name.
inline const QString kReportDocName = QStringLiteral("Report");
// "<identifier>_<year>.pdf" (made safe for a file name) in the user's
// documents folder, made when missing; in the home folder where it cannot
// be made.
QString defaultReportFileName(const QString& identifier, const QString& reportYear);

// The preview's window title, naming the report: "Отчет за 2021 год: " and
// the organisation's name, with the subdivision's after a comma when there
// is one.
QString reportPreviewTitle(const QString& reportYear, const QString& orgName, const QString& subOrgName);

// Output settings of the preview: document name, the file name offered for
// printing to a file (the default printer stays the destination); the window
// state and zoom are left to the preview's creation handler.
void configureReportPreview(rpt::ReportPreview& preview, const QString& identifier,
                            const QString& reportYear);

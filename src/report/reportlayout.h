#pragma once
// The printed report "Форма 1-воздух (Минприроды)" (printedReport): the title
// page and the seven tables of the official form on A4 landscape, with the
// note and the signatory block after Table 7.
//
// The report reads eight pipelines: the respondent's row of orgTable and the
// views Table1 to Table7 as they stand (entering the print page re-filters
// and reopens them). Five labels carry run-time texts that printing sets
// before every run (Report1::setRunTimeTexts in printing.h).

#include <QString>
#include <array>
#include <memory>

#include "report/reportenginemodel.h"

class WorkDatabase;

// The pipelines the report reads.
struct Report1Sources {
    std::shared_ptr<const rpt::RowSource> respondent;             // the respondent's row
    std::array<std::shared_ptr<const rpt::RowSource>, 7> tables;  // Table 1 .. Table 7
};

namespace report1 {

// Names of the run-time labels and their design texts.
inline const QString kYearLine = QStringLiteral("ppLabel1");        // "за 20___ год"
inline const QString kPostalAddress = QStringLiteral("ppLabel47");  // "Label47"
inline const QString kTerritory = QStringLiteral("ppLabel76");      // "Label76"
inline const QString kContact = QStringLiteral("ppLabel82");        // "Label82"
inline const QString kReportDate = QStringLiteral("ppLabel83");     // "Label83"

// Section indexes in the report.
enum SectionIndex { TitlePage, Table1, Table2, Table3, Tables4And5, Table6, Table7, SectionCount };

// The pipelines over the data module's data sources: dsOrgTable (its
// current row) and DataSource1 to DataSource7.
Report1Sources sourcesOf(WorkDatabase& dm);

}  // namespace report1

// Builds the report definition over these pipelines. The document name is
// "Report".
rpt::Report makeReport1(const Report1Sources& sources);
// The same over the data module's views.
rpt::Report makeReport1(WorkDatabase& dm);

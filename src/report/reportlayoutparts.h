#pragma once
// Building blocks shared by the sections of the printed report
// (reportlayout*.cpp only): page width, type sizes, heading cells, rows of
// column labels and data rows of ruled tables.

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include "report/reportenginemodel.h"
#include "report/reportlayout.h"

namespace report1 {

// A4 landscape less the margins of 17 mm on the left and 6.35 mm on the right.
constexpr double kWidthMm = 297.0 - 17.0 - 6.35;
constexpr double kLeftMarginMm = 17;
constexpr double kMarginMm = 6.35;
constexpr double kTitlePageBottomMm = 7;

constexpr double kTextPt = 10;
constexpr double kTitlePt = 12;  // section titles, table names, page numbers

// Height of a row of column labels ("А", "Б", "1", ...).
constexpr double kLabelRowMm = 5;

// A new section with the report's margins.
rpt::Section& addSection(rpt::Report& report, const QString& name);

// The page number, centred, at the top of a band.
rpt::Element& addPageNumber(rpt::Band& band, double yMm);
// "Таблица n" at the right edge.
rpt::Element& addTableName(rpt::Band& band, double yMm, int table);
// "Таблица n (продолжение)" at the right edge.
rpt::Element& addContinuedTableName(rpt::Band& band, double yMm, int table);
// "Таблица n" on the section's first page, "Таблица n (продолжение)" on the others.
rpt::Element& addTableNameOrContinued(rpt::Band& band, double yMm, int table);
// The page number on the pages a section continues on.
void addContinuedPageNumber(rpt::Section& section);
// Titles, table names, units lines and page numbers stand outside the ruled
// cells: a narrower margin above and below them.
inline const QMarginsF kTitlePadding{1, 0.2, 1, 0.2};
// Height of a line of the size-12 titles.
constexpr double kTitleLineMm = 5.5;
// Centred title lines, size 12.
rpt::Element& addTitleLines(rpt::Band& band, double yMm, double heightMm, const QStringList& lines);
// A right-aligned line of size 10 under the table name ("тонн, с тремя знаками после запятой").
rpt::Element& addUnitsLine(rpt::Band& band, double yMm, const QString& text);
inline const QString kTonnes = QStringLiteral("тонн, с тремя знаками после запятой");

// A framed heading cell, its lines centred. A line too long for the cell is
// set smaller (down to kMinHeadingPt) to keep the given lines, and wraps at
// word boundaries when that is not enough.
constexpr double kMinHeadingPt = 8;
rpt::Element& addHeadCell(rpt::Band& band, const QRectF& rectMm, const QStringList& lines);
// A framed heading cell with <sub> marks.
rpt::Element& addHeadCellMarkup(rpt::Band& band, const QRectF& rectMm, const QString& marked);
// One framed cell per column, centred texts.
void addCellRow(rpt::Band& band, const rpt::Columns& columns, double yMm, double heightMm,
                const QStringList& texts);
// A framed cell of fixed text aligned as given.
rpt::Element& addTextCell(rpt::Band& band, const QRectF& rectMm, const QString& text, rpt::HAlign align);
// The fixed row that heads the rows of Tables 3, 6 and 7: its caption on
// the left, its code centred and an "x" in every other column.
void addFixedRow(rpt::Band& band, const rpt::Columns& columns, double yMm, double heightMm,
                 const QString& caption, const QString& code);
// The mark of a cell that takes no value.
inline const QString kNoValue = QStringLiteral("x");

// Columns of a ruled table across the printing width: the name column (the
// first) gives way, so that the table ends at the right margin where the
// table's name and units line end. `widths` are those of the other columns.
rpt::Columns fullWidthColumns(std::vector<double> widths);

// A printed column of a data row.
struct RowColumn {
    QString field;
    rpt::HAlign align = rpt::HAlign::Left;
    rpt::Formatter format;  // empty: the value's own text
    bool number = false;    // set smaller to stay on one line, never broken inside a digit group
    // Row codes (STR) whose cell takes no value: it prints kNoValue, centred,
    // as the fixed rows do, whatever the row holds.
    std::vector<int> noValueRows = {};
};

// The least size of a name that shrinks to keep within a fixed row.
constexpr double kMinNamePt = 7;

// Data row of a ruled table: one framed cell per column.
//   fixed height: every text is cut to the row; textLines > 0 limits the
//   lines of the left-aligned name cells, which are set smaller (down to
//   kMinNamePt) before they are cut;
//   growing: every cell reaches down to the row's bottom, the tallest text
//   decides the height (at least heightMm).
void addDataRow(rpt::Band& row, const rpt::Columns& columns, double heightMm, bool growing,
                const std::vector<RowColumn>& cells, int textLines = 0);

// Column formats.
rpt::Formatter groupedFormat();  // "#,0.0##"
rpt::Formatter table1Format();   // "#,0.0##", zero printed as nothing
rpt::Formatter plainFormat();

// The sections, in print order.
void addTitlePage(rpt::Report& report, const Report1Sources& sources);
void addTable1(rpt::Report& report, const Report1Sources& sources);
void addTable2(rpt::Report& report, const Report1Sources& sources);
void addTable3(rpt::Report& report, const Report1Sources& sources);
void addTables4And5(rpt::Report& report, const Report1Sources& sources);
void addTable6(rpt::Report& report, const Report1Sources& sources);
void addTable7(rpt::Report& report, const Report1Sources& sources);

}  // namespace report1

#pragma once
// Helpers for the tests of the table pages: the window shown, stored values
// of report rows, rows of other report contexts.

#include <QString>
#include <QVariant>

class QTableView;
class MainFixture;

namespace tablepages {

// The context MainFixture::openReport() opens by default.
QString defaultIdent();
int defaultYear();

// Shows the main window and waits until it is on screen.
bool showWindow(MainFixture& f);

// Opens the default report, shows the window and enters the page with the
// index (as the user clicking its tab); fails the running test otherwise.
void openPage(MainFixture& f, int page);

// A value column of the first report row with the code (null when none).
QVariant stored(MainFixture& f, int table, int code, const QString& column,
                const QString& ident = defaultIdent(), int year = defaultYear());
// The same for the rows without a code: how many hold exactly the value
// (null: how many are empty).
int codelessCount(MainFixture& f, int table, const QVariant& value);

// Writes a value column of the context's rows with the code directly.
void store(MainFixture& f, int table, int code, const QString& column, const QVariant& value);

// Inserts a report row of any context with COL1 to COL9 all set to value
// (code null for a row without a code).
void insertRow(MainFixture& f, int year, const QString& ident, int table, const QVariant& code, double value);
// How many report rows outside (default context, table) hold value in all
// of COL1 to COL9.
int foreignRowsHolding(MainFixture& f, int table, double value);

// Reads the grid of a fixed-row table (1, 2, 4 or 5) again from the file,
// as entering its page does.
void reload(MainFixture& f, int table);

// What a grid cell shows (grid row 1-based).
QString cellText(QTableView& grid, int gridRow, int column);

}  // namespace tablepages

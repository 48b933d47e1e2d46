#pragma once
// Reading numbers typed by the user, in grid cells and in the boxes of the
// row editors alike: a point and a comma are both taken as the decimal
// mark, whatever the locale, and a value must stay below a fixed limit in
// magnitude, so that every sum of the report is exact in four decimals.
// Refusals name the column as the printed form does ("графа 1").

#include <QString>
#include <optional>

class QLocale;

namespace numbertext {

// Every typed value is smaller than this in magnitude.
inline constexpr double kLimit = 1e12;

enum class Syntax {
    Plain,   // digits with at most one decimal mark (row editor boxes)
    Signed,  // also a leading sign, an exponent and blanks grouping the
             // digits, "1 234,5" (grid cells, pasted text)
};

// The column as the form names it: "графа 1" for COL1 and so on; any other
// field as "поле \"NAME\"".
QString columnWords(const QString& fieldName);

// The number written in text (blanks around it ignored for Signed), or
// nullopt when the text is no number of that syntax. The value is not
// checked against kLimit; an exponent too large gives infinity.
std::optional<double> parse(const QString& text, Syntax syntax);

// parse(), then the limit: throws AppError naming the column (columnWords)
// for a text that is no number or a value of kLimit or more in magnitude.
double read(const QString& text, const QString& column, Syntax syntax);

// A grid cell's text: nullopt (the cell is emptied) for a text of blanks
// only, otherwise read() with the Signed syntax.
std::optional<double> readCell(const QString& text, const QString& column);

// A stored number as the user reads it: fixed notation, never an exponent,
// with the locale's decimal mark; the shortest text that reads back as the
// same number, with at most fifteen significant digits (sixteen for the
// largest values of the report, 999999999999.9999), so the binary noise of
// a typed 8,627 (8,627000000000001) never shows. Group separators follow
// the locale's number options.
QString show(double value, const QLocale& locale);

}  // namespace numbertext

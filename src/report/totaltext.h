#pragma once
// Texts of the header cells that stand for a total row (row 101 of Table 1,
// row 501 of Table 5): a blank, the number, a blank. Numbers follow
// QLocale(): its decimal separator, never a group separator.

#include <QString>
#include <QVariant>

#include "store/fixed4.h"

// A computed total in general format: up to four decimals, no trailing
// zeros, zero as "0" (1.734 under Russian settings: "1,734").
QString totalNumberText(Fixed4 total);

// The header cell of a computed total: " " + totalNumberText(total) + " ".
QString headerTotalText(Fixed4 total);

// The header cell loaded from the stored total row: " ", the stored double
// in general format with up to 15 significant digits (nothing for NULL or a
// non-numeric value), " ". Very large or very small values take an
// exponent ("1E+20").
QString storedTotalText(const QVariant& stored);

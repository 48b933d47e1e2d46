#pragma once
// The key filter of the number entry rules on a QLineEdit as a validator:
// the box takes only digits and a decimal mark, by typing and by pasting or
// dropping; a point or a comma is shown as the locale's mark
// (boxDecimalMark()); a text with any other character is refused as a
// whole. Backspace and Delete always work. See app/digitsonly.h for what
// is not checked.

class QLineEdit;

// Installs the filter on edit; the validator is owned by edit.
void installNumberEntryFilter(QLineEdit* edit);

// A decimal box of the row editors: every point or comma the user brings in
// (pasting, dropping) is shown as boxDecimalMark(); the cursor stays. Text
// set by the program is left as it is.
void showDecimalMarksAsLocale(QLineEdit* edit);

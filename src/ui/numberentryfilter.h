#pragma once
// The widget side of the number entry rules on a QLineEdit; the key filter
// itself is Table3Page::filterKeys.

class QLineEdit;

// A decimal box of the row editors: every point or comma the user brings in
// (pasting, dropping) is shown as boxDecimalMark(); the cursor stays. Text
// set by the program is left as it is.
void showDecimalMarksAsLocale(QLineEdit* edit);

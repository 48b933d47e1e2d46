#pragma once
// The key filter of the number entry rules on a QLineEdit (Edit1KeyPress):
// the box takes only digits and the decimal separator of QLocale(), by
// typing and by pasting or dropping; a text with any other character is
// refused as a whole. Backspace and Delete always work. See
// app/digitsonly.h for what is not checked.

class QLineEdit;

// Installs the filter on edit; the validator is owned by edit.
void installNumberEntryFilter(QLineEdit* edit);

#pragma once
// Number entry rules of the decimal boxes of the row editors (Edit1 of
// Table 3, Edit12 and Edit13 of Table 6, the reduction boxes of Table 7).
// The widget side (the key filter on a QLineEdit) is in numberentryfilter.h.
//
// "The user's locale" is QLocale(), the application's default locale.

#include <QChar>
#include <QString>
#include <QVariant>
#include <optional>

// Key filter: true for the digits "0" to "9", Backspace (U+0008) and the
// decimal separator of QLocale(); false for any other character and for
// every character above U+00FF (so a separator above U+00FF is refused too).
bool numberKeyAccepted(QChar ch);

// True when every character of text passes numberKeyAccepted(); the rule a
// whole inserted or pasted text must meet.
bool numberTextAccepted(const QString& text);

// Reads a typed value: every comma becomes a point, and the result must be
// digits with at most one point, the point as decimal mark ("5." and ".5"
// are numbers); at least one digit. No sign, blanks, group separators or
// exponent: the key filter lets none of them in. All decimals are kept.
// Throws AppError "\"<text>\" не является правильным числом." (text as
// given) otherwise, also for an empty text and for a value too large.
double readNumber(const QString& text);

// The same for a box that may stay empty: nullopt (stored as NULL) for an
// empty text, readNumber() otherwise.
std::optional<double> readOptionalNumber(const QString& text);

// A stored value as the text of a box: the shortest text that reads back
// to the same double, with the decimal separator of QLocale(), without
// group separators and exponent (so readNumber() reads it back); a NULL or
// non-numeric value gives "". Negative values keep their minus sign, which
// readNumber() refuses.
QString showNumber(const QVariant& value);

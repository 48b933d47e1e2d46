#pragma once
// Number entry rules of the decimal boxes of the row editors (amountEdit of
// Table 3, wasteBurntEdit and co2EmittedEdit of Table 6, the reduction boxes plannedReductionEdit and
// actualReductionEdit of Table 7). The widget side is Table3Page::filterKeys (the key
// filter) and showDecimalMarksAsLocale in numberentryfilter.h.
//
// "The user's locale" is QLocale(), the application's default locale. A
// point and a comma are both taken as the decimal mark, typed or pasted,
// and a typed one is shown as the locale's own.

#include <QChar>
#include <QString>
#include <QVariant>
#include <optional>

// The decimal mark a box shows: the decimal separator of QLocale() when it
// is one character up to U+00FF, the point otherwise.
QChar boxDecimalMark();

// Key filter: the character a typed key puts into the box. Digits "0" to
// "9" and Backspace (U+0008) stay as they are; a point or a comma becomes
// boxDecimalMark(); any other character gives a null QChar (refused).
QChar numberKey(QChar typed);

// True when numberKey() takes the character.
bool numberKeyAccepted(QChar ch);

// True when every character of text passes numberKeyAccepted(); the rule a
// whole inserted or pasted text must meet.
bool numberTextAccepted(const QString& text);

// What a box shows when it refuses a key: which characters it takes, for
// the column given in the form's words ("графа 1").
QString refusedKeyHint(const QString& column);

// Reads a typed value: digits with at most one decimal mark, a point or a
// comma ("5." and ".5" are numbers); at least one digit. No sign, blanks,
// group separators or exponent: the key filter lets none of them in. All
// decimals are kept. Throws AppError naming the column (numbertext::read)
// for a text that is no number, for an empty text and for a value of
// numbertext::kLimit or more.
double readNumber(const QString& text, const QString& column);

// The same for a box that may stay empty: nullopt (stored as NULL) for an
// empty text, readNumber() otherwise.
std::optional<double> readOptionalNumber(const QString& text, const QString& column);

// A stored value as the text of a box: the shortest text that reads back
// to the same double, with the decimal separator of QLocale(), without
// group separators and exponent (so readNumber() reads it back); a NULL or
// non-numeric value gives "". Negative values keep their minus sign, which
// readNumber() refuses.
QString showNumber(const QVariant& value);

#pragma once
// The blanks the program trims from the ends of typed and stored texts.

#include <QString>

// Removes blanks and control characters (codes up to U+0020, U+007F and
// U+0080-U+009F) from both ends of text.
QString trimBlanks(const QString& text);

#pragma once
// Name of the export package and of its intermediate database.

#include <QDate>
#include <QLocale>
#include <QString>

// Base name of the export files (without folder and extension): the
// respondent identifier, "_" and date in the short date format of QLocale(),
// every character that a file name cannot hold replaced by "." (see
// fileNameSafe). Under Russian settings the short format is dd.MM.yyyy:
// "<identifier>_31.03.2022"; under English (US) "<identifier>_3.31.22".
QString exportBaseName(const QString& identifier, const QDate& date, const QLocale& locale = QLocale());

// text with each / \ : * ? " < > | and each control character (below
// U+0020, U+007F-U+009F) replaced by "."; also ";", which would end the file
// name inside a connection string, and "[" "]", which the archiver's file
// mask would read as a character class.
QString fileNameSafe(const QString& text);

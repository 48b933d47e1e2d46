#pragma once
// Name of the export package and of its intermediate database.

#include <QDate>
#include <QString>

// Base name of the export files (without folder and extension): the
// respondent identifier, "_" and the date as dd.mm.yyyy whatever the
// system's settings ("<identifier>_31.03.2022", what recipients of the
// packages know), every character that a file name cannot hold replaced by
// "." (see fileNameSafe).
QString exportBaseName(const QString& identifier, const QDate& date);

// text with each / \ : * ? " < > | and each control character (below
// U+0020, U+007F-U+009F) replaced by "."; also ";", which would end the file
// name inside a connection string, and "[" "]", which the archiver's file
// mask would read as a character class.
QString fileNameSafe(const QString& text);

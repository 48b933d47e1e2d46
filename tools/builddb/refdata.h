#pragma once
// Builds the working database and the export template from the schema file
// and the reference data files listed in the data folder's load list.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace refdata {

// A build error that names the file, the line and the reason.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Splits one CSV record (RFC 4180; a field is quoted only when needed).
// Returns false with a reason when the line is malformed.
bool splitCsvLine(const QString& line, QStringList& fields, QString& reason);

struct BuildOptions {
    QString schemaFile;      // SQL: CREATE statements of tables and indexes, INSERT rows
    QString dataDir;         // folder holding load.txt, the CSV files and VERSION
    QString outputFile;      // database file to create (replaced when present)
    QStringList onlyTables;  // empty: every table of the schema and all data
};

// Creates the database; throws LoadError on any fault and leaves no output
// file behind in that case.
void buildDatabase(const BuildOptions& options);

}  // namespace refdata

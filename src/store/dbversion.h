#pragma once
// The versions a database file of the program records in its table
// dbVersion: of its schema and of its reference data (the template, the
// dictionaries and the classifier). A file without the table, or without the
// row of a part, holds version 1 of that part: the files of the first
// releases have none.
//
// The schema of a newer program is reached by numbered steps, each run once
// (see schemaSteps); the reference data by the update from the shipped
// reference database (see report/upgrade.h).

#include <QList>
#include <QString>

struct sqlite3;

namespace dbversion {

enum class Part { Schema, Data };

// The version the file open on `db` records for the part.
int read(sqlite3* db, Part part);
// Records it (makes the table when the file has none). Part of the caller's
// transaction, if any.
void write(sqlite3* db, Part part, int version);

// The version of the reference data this program was built with
// (data/VERSION).
int builtDataVersion();

// One step of the schema: the statements that take a file of version
// `version - 1` to `version`.
struct SchemaStep {
    int version;
    QString statements;
};
// The steps after the first schema, in order; data/schema.sql is always the
// schema of the last one.
const QList<SchemaStep>& schemaSteps();
// The version of the program's schema.
int latestSchema();

}  // namespace dbversion

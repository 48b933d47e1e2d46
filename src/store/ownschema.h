#pragma once
// The program's own schema of the working database: the very text the
// build makes "tavrel.accdb" from (data/schema.sql, built in).

#include <QString>
#include <QStringList>

struct sqlite3;

namespace ownschema {

// The statements of the schema.
const QString& text();
// Creates every table and index of the schema in the empty "main"
// database of `db`; throws AppError.
void create(sqlite3* db);

}  // namespace ownschema

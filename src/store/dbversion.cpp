#include "store/dbversion.h"

#include <sqlite3.h>

#include "store/sqlite.h"

namespace dbversion {

namespace {

QString partName(Part part) {
    return part == Part::Schema ? QStringLiteral("schema") : QStringLiteral("data");
}

bool hasTable(sqlite3* db) {
    const sql::StmtPtr st =
        sql::prepare(db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = "
                                        "'dbVersion'"));
    return sql::step(db, st.get());
}

}  // namespace

int read(sqlite3* db, Part part) {
    if (!hasTable(db)) {
        return 1;
    }
    const sql::StmtPtr st = sql::prepare(db, QStringLiteral("SELECT version FROM dbVersion WHERE part = ?1"));
    sql::bind(db, st.get(), 1, partName(part));
    if (!sql::step(db, st.get())) {
        return 1;
    }
    const QVariant v = sql::column(st.get(), 0);
    return v.isNull() ? 1 : v.toInt();
}

void write(sqlite3* db, Part part, int version) {
    // The table as data/schema.sql makes it, for the files made before it.
    const sql::StmtPtr create = sql::prepare(
        db,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS dbVersion (part TEXT PRIMARY KEY, version INTEGER NOT NULL) STRICT"));
    sql::step(db, create.get());
    const sql::StmtPtr st =
        sql::prepare(db, QStringLiteral("INSERT INTO dbVersion (part, version) VALUES (?1, ?2) "
                                        "ON CONFLICT (part) DO UPDATE SET version = excluded.version"));
    sql::bind(db, st.get(), 1, partName(part));
    sql::bind(db, st.get(), 2, version);
    sql::step(db, st.get());
}

int builtDataVersion() {
    return TAVREL_DATA_VERSION;
}

const QList<SchemaStep>& schemaSteps() {
    // A step adds what data/schema.sql gains with it (ALTER TABLE … ADD
    // COLUMN …), and the schema's own row there is raised to its version.
    static const QList<SchemaStep> steps{};
    return steps;
}

int latestSchema() {
    return schemaSteps().isEmpty() ? 1 : schemaSteps().last().version;
}

}  // namespace dbversion

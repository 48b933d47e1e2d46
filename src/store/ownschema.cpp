/*
 * Reads the SQL script built into the program once, keeps it as text and runs it whole on a given
 * connection.
 */
#include "store/ownschema.h"

#include <sqlite3.h>

#include <QFile>

#include "store/apperror.h"
#include "store/sqlite.h"

// Resources of a static library are registered by name, outside any namespace.
static void registerSchemaResource() {
    Q_INIT_RESOURCE(schema);
}

namespace ownschema {

const QString& text() {
    // Filled by the first call that succeeds: when the lambda throws, the static stays unset and
    // the next call tries again.
    static const QString schema = [] {
        registerSchemaResource();
        QFile file(QStringLiteral(":/store/schema.sql"));
        if (!file.open(QIODevice::ReadOnly)) {
            throw AppError(QStringLiteral("Описание таблиц базы данных не найдено в программе."));
        }
        return QString::fromUtf8(file.readAll());
    }();
    return schema;
}

void create(sqlite3* db) {
    if (sqlite3_exec(db, text().toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sql::fail(db);
    }
}

}  // namespace ownschema

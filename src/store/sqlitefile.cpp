/*
 * Opens SQLite files and hands each connection back in a smart pointer that closes it. Both public
 * openers go through openChecked, which turns a failed open into an AppError. A file from outside
 * is addressed by an immutable URI and restricted before the caller sees it.
 */
#include "store/sqlitefile.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "store/apperror.h"
#include "store/sqlite.h"

namespace sql {

void DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

namespace {

DbPtr openChecked(const QByteArray& name, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Ownership is taken before the result is tested, because SQLite usually returns a handle even
    // when opening fails, and that handle must be closed too. The error text is read while it is
    // still open.
    DbPtr owned(db);
    if (rc != SQLITE_OK) {
        throw AppError(lastErrorText(db));
    }
    sqlite3_busy_timeout(db, 3000);
    return owned;
}

}  // namespace

DbPtr openFile(const QString& file, int flags) {
    return openChecked(QFileInfo(file).absoluteFilePath().toUtf8(), flags);
}

QByteArray immutableUri(const QString& file) {
    QString path = QFileInfo(file).absoluteFilePath();
    // A drive path ("C:/…") is written "/C:/…"; the engine drops that slash.
    if (!path.startsWith(QLatin1Char('/'))) {
        path.prepend(QLatin1Char('/'));
    }
    // Only slashes stay unencoded, so a "?" or "#" in a file name cannot end the path early: "C:/a
    // b.db" gives "file:/C%3A/a%20b.db?mode=ro&immutable=1".
    return QByteArrayLiteral("file:") + QUrl::toPercentEncoding(path, "/") +
           QByteArrayLiteral("?mode=ro&immutable=1");
}

DbPtr openOutsideFile(const QString& file) {
    DbPtr db = openChecked(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    if (sqlite3_exec(db.get(), "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(db.get());
    }
    return db;
}

}  // namespace sql

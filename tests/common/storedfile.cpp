/*
 * Opens the file read-only and runs single-value queries on it through the sql helpers.
 */
#include "storedfile.h"

#include <sqlite3.h>

#include <stdexcept>

#include "store/sqlite.h"

StoredFile::StoredFile(const QString& fileName) {
    if (sqlite3_open_v2(fileName.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. It is closed here because the
        // destructor does not run after a constructor throws.
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open the database file");
    }
    sqlite3_busy_timeout(m_db, 3000);
}

StoredFile::~StoredFile() {
    sqlite3_close(m_db);
}

QVariant StoredFile::scalar(const QString& sql, const QList<QVariant>& values) const {
    auto st = sql::prepare(m_db, sql);
    for (int i = 0; i < values.size(); ++i) {
        sql::bind(m_db, st.get(), i + 1, values.at(i));
    }
    return sql::step(m_db, st.get()) ? sql::column(st.get(), 0) : QVariant();
}

// The column name can't be a bound value, so it is quoted into the text; the four key values are
// bound.
QVariant StoredFile::value(int year, const QString& ident, int table, int code, const QString& column) const {
    return scalar(QStringLiteral("SELECT %1 FROM mainTable WHERE CURR_YEAR=?1 AND ORG_IDENTIF=?2 AND TBL=?3 "
                                 "AND STR=?4")
                      .arg(sql::quoted(column)),
                  {year, ident, table, code});
}

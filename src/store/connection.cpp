/*
 * Opens an existing SQLite file and runs nested transactions on it, with errors raised as
 * AppError. The file is named first, by path or by connection string, and open() resolves it
 * through fileName(). After that, m_depth counts the open levels: level 1 is a real transaction,
 * deeper ones are savepoints named after the depth at which they began. The engine can end a
 * transaction by itself, so begin, commit and rollback compare m_depth with SQLite's autocommit
 * flag before they act.
 */
#include "store/connection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringList>

#include "store/apperror.h"
#include "store/filecheck.h"
#include "store/sqlite.h"

Connection::~Connection() {
    close();
}

void Connection::setConnectionString(const QString& text) {
    if (m_db) {
        throw AppError(QStringLiteral("Нельзя изменить строку соединения открытого соединения."));
    }
    // One source clears the other, so the file is named in one way at a time.
    m_connectionString = text;
    m_file.clear();
}

void Connection::setFile(const QString& path) {
    if (m_db) {
        throw AppError(QStringLiteral("Нельзя изменить файл открытого соединения."));
    }
    m_connectionString.clear();
    m_file = path;
}

QString Connection::fileName() const {
    if (!m_file.isEmpty()) {
        return m_file;
    }
    for (const QString& part : m_connectionString.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        // A part without "=" or with nothing before it is skipped. Spaces and letter case don't
        // matter: "A=1; data source = x.db" gives "x.db". The first match wins.
        if (eq > 0 &&
            part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
            return part.mid(eq + 1).trimmed();
        }
    }
    return QString();
}

namespace {

const QString kLost = QStringLiteral(
    "База данных отменила действие после ошибки, изменения не записаны.\r\nПовторите действие.");

}  // namespace

void Connection::open() {
    if (m_db) {
        return;
    }
    const QString file = fileName();
    if (file.isEmpty()) {
        throw AppError(QStringLiteral("В строке соединения не указан файл базы данных."));
    }
    // False for a folder as well as for a missing path.
    if (!QFileInfo(file).isFile()) {
        throw AppError(QStringLiteral("Файл базы данных \"%1\" не найден.").arg(file));
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error. NOMUTEX means two threads must not
    // use this connection at once. SQLite falls back to read-only on a write-protected file, so a
    // successful open doesn't prove that writing works; checkWritable() tests that.
    const int rc = sqlite3_open_v2(QFileInfo(file).absoluteFilePath().toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is taken before the close. A failed open can
        // still leave a handle to release.
        const QString text = sql::lastErrorText(db);
        sqlite3_close(db);
        throw AppError(text);
    }
    sqlite3_busy_timeout(db, 3000);
    // Reading the schema proves the file is a database of this engine; a
    // damaged or foreign file fails here without being changed.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW) {
        const QString text = sql::lastErrorText(db);
        // Finalized before the close, because sqlite3_close refuses while a statement exists.
        // After a failed prepare st is null, which finalize accepts.
        sqlite3_finalize(st);
        sqlite3_close(db);
        throw AppError(text);
    }
    sqlite3_finalize(st);
    m_db = db;
    m_depth = 0;
}

void Connection::close() {
    if (m_db) {
        // The _v2 form accepts statements that are still alive and frees the handle when the last
        // one is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_depth = 0;
    }
}

bool Connection::hasTable(const QString& name) const {
    if (!m_db) {
        return false;
    }
    auto st = sql::prepare(
        m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
    sql::bind(m_db, st.get(), 1, name);
    return sql::step(m_db, st.get());
}

QStringList Connection::columns(const QString& table) const {
    QStringList out;
    if (!m_db) {
        return out;
    }
    auto st = sql::prepare(m_db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    sql::bind(m_db, st.get(), 1, table);
    while (sql::step(m_db, st.get())) {
        out << sql::column(st.get(), 0).toString();
    }
    return out;
}

void Connection::checkIntegrity() const {
    filecheck::checkIntegrity(m_db);
}

void Connection::checkWritable() {
    // The change needs a write lock on the file and the engine's journal
    // beside it; the rollback takes it back before anything reaches the file.
    Transaction tx(*this);
    // Inside an outer transaction the probe is a savepoint, and its rollback leaves the outer work
    // in place.
    exec(QStringLiteral("CREATE TABLE tavrel_write_probe (x)"));
    tx.rollbackNow();
}

void Connection::exec(const QString& text) {
    auto st = sql::prepare(m_db, text);
    while (sql::step(m_db, st.get())) {
    }
}

bool Connection::transactionLost() const {
    return m_depth > 0 && sqlite3_get_autocommit(m_db) != 0;
}

void Connection::begin() {
    if (!m_db) {
        throw AppError(QStringLiteral("Соединение с базой данных не открыто."));
    }
    // Without this check a SAVEPOINT after a lost transaction would start a new one, and its
    // release would commit the rest of an action whose beginning is gone.
    if (transactionLost()) {
        throw AppError(kLost);
    }
    if (m_depth == 0) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    }
    ++m_depth;
}

void Connection::commit() {
    if (m_depth == 0 || !m_db) {
        return;
    }
    if (transactionLost()) {
        // The level is counted off even though the commit fails: Transaction marks itself done
        // before calling, so no rollback follows to do it.
        --m_depth;
        throw AppError(kLost);
    }
    if (m_depth == 1) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (const AppError&) {
            // Still in the transaction (another connection reads, say):
            // nothing of it may stay, neither in the file nor here.
            if (!sqlite3_get_autocommit(m_db)) {
                try {
                    exec(QStringLiteral("ROLLBACK"));
                } catch (const AppError&) {
                }
            }
            m_depth = sqlite3_get_autocommit(m_db) ? 0 : 1;
            throw;
        }
        m_depth = 0;
        return;
    }
    // begin() named the savepoint before raising the depth: the second level starts at depth 1 as
    // sp1, and at depth 2 this gives sp1 again.
    const QString sp = QStringLiteral("sp%1").arg(m_depth - 1);
    try {
        exec(QStringLiteral("RELEASE ") + sp);
    } catch (const AppError&) {
        try {
            exec(QStringLiteral("ROLLBACK TO ") + sp);
            // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE removes it.
            exec(QStringLiteral("RELEASE ") + sp);
        } catch (const AppError&) {
            // The level cannot be undone alone: undo the whole action, so
            // that the outer levels fail too instead of committing a part.
            try {
                exec(QStringLiteral("ROLLBACK"));
            } catch (const AppError&) {
            }
        }
        --m_depth;
        throw;
    }
    --m_depth;
}

void Connection::rollback() {
    if (m_depth == 0 || !m_db) {
        return;
    }
    if (transactionLost()) {
        // Nothing is left to undo. Each level takes off its own count until the depth is 0 and
        // begin() works again.
        --m_depth;
        return;
    }
    try {
        if (m_depth == 1) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            const QString sp = QStringLiteral("sp%1").arg(m_depth - 1);
            exec(QStringLiteral("ROLLBACK TO ") + sp);
            exec(QStringLiteral("RELEASE ") + sp);
        }
    } catch (const AppError&) {
        // Undo the whole action rather than leave a part of it open; outer
        // levels then find it lost and fail instead of committing.
        if (!sqlite3_get_autocommit(m_db)) {
            try {
                exec(QStringLiteral("ROLLBACK"));
            } catch (const AppError&) {
            }
        }
        if (sqlite3_get_autocommit(m_db)) {
            --m_depth;
        }
        throw;
    }
    --m_depth;
}

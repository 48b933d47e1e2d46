#include "store/connection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringList>

#include "store/apperror.h"
#include "store/sqlite.h"

Connection::~Connection() {
    close();
}

void Connection::setConnectionString(const QString& text) {
    if (m_db) {
        throw AppError(QStringLiteral("Нельзя изменить строку соединения открытого соединения."));
    }
    m_connectionString = text;
}

QString Connection::fileName() const {
    for (const QString& part : m_connectionString.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 &&
            part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
            return part.mid(eq + 1).trimmed();
        }
    }
    return QString();
}

void Connection::open() {
    if (m_db) {
        return;
    }
    const QString file = fileName();
    if (file.isEmpty()) {
        throw AppError(QStringLiteral("В строке соединения не указан файл базы данных."));
    }
    if (!QFileInfo(file).isFile()) {
        throw AppError(QStringLiteral("Файл базы данных \"%1\" не найден.").arg(file));
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFileInfo(file).absoluteFilePath().toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw AppError(text);
    }
    sqlite3_busy_timeout(db, 3000);
    // Reading the schema proves the file is a database of this engine; a
    // damaged or foreign file fails here without being changed.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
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

void Connection::exec(const QString& text) {
    auto st = sql::prepare(m_db, text);
    while (sql::step(m_db, st.get())) {
    }
}

void Connection::begin() {
    exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void Connection::commit() {
    if (m_depth == 0) {
        return;
    }
    --m_depth;
    exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
}

void Connection::rollback() {
    if (m_depth == 0) {
        return;
    }
    --m_depth;
    exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
    exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
}

/*
 * Gives tests a raw SQLite connection beside the program's own, and a guard that takes write
 * access to a file away for its lifetime. Neither goes through the program's database classes, so
 * results and locks are those of an outsider.
 */
#include "peerdb.h"

#include <QFile>
#include <QProcess>

PeerDb::PeerDb(const QString& path) {
    // Without SQLITE_OPEN_CREATE a missing file is an error and no empty database appears in its
    // place.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        qWarning("peer connection: %s", sqlite3_errmsg(m_db));
    }
    // A statement that meets another connection's lock retries for up to 3 seconds before it
    // returns SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 3000);
}

PeerDb::~PeerDb() {
    sqlite3_close(m_db);
}

int PeerDb::exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

QVariant PeerDb::scalar(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        qWarning("peer query: %s", sqlite3_errmsg(m_db));
        return {};
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        // Tested before the type, because a null QVariant can still carry a type such as QString.
        if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::QString) {
            const QByteArray s = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; s is gone before the statement is
            // stepped.
            sqlite3_bind_text(st, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
    }
    QVariant out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
            case SQLITE_INTEGER:
                out = qlonglong(sqlite3_column_int64(st, 0));
                break;
            case SQLITE_FLOAT:
                out = sqlite3_column_double(st, 0);
                break;
            case SQLITE_NULL:
                break;
            default:
                out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                break;
        }
    }
    // The value has been copied into out by now; column text would not survive this call.
    sqlite3_finalize(st);
    return out;
}

ReadOnlyFile::ReadOnlyFile(const QString& path) : m_path(path) {
    QFile::setPermissions(path, QFile::ReadOwner);
    // Root may write whatever the mode bits say, so an actual open decides whether the immutable
    // attribute is needed.
    if (writable()) {
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
}

ReadOnlyFile::~ReadOnlyFile() {
    // The attribute has to go first, since the mode of an immutable file can't be changed.
    if (m_immutable) {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

bool ReadOnlyFile::writable() const {
    QFile f(m_path);
    return f.open(QIODevice::ReadWrite);
}

#include "store/sqlite.h"

#include <QDateTime>

#include "store/apperror.h"

namespace sql {

void fail(sqlite3* db) {
    throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
}

StmtPtr prepare(sqlite3* db, const QString& text) {
    if (!db) {
        throw AppError(QStringLiteral("Соединение с базой данных не открыто."));
    }
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK) {
        fail(db);
    }
    return StmtPtr(raw);
}

QString dateTimeText(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

void bind(sqlite3* db, sqlite3_stmt* st, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, index, value.toDouble());
                break;
            case QMetaType::QDateTime:
                rc = sqlite3_bind_text16(st, index, dateTimeText(value.toDateTime()).utf16(), -1,
                                         SQLITE_TRANSIENT);
                break;
            case QMetaType::QDate:
                rc = sqlite3_bind_text16(st, index, dateTimeText(value.toDate().startOfDay()).utf16(), -1,
                                         SQLITE_TRANSIENT);
                break;
            default: {
                const QString s = value.toString();
                rc = sqlite3_bind_text16(st, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
        }
    }
    if (rc != SQLITE_OK) {
        fail(db);
    }
}

bool step(sqlite3* db, sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(db);
}

QVariant column(sqlite3_stmt* st, int index) {
    switch (sqlite3_column_type(st, index)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, index));
        case SQLITE_TEXT:
            return QVariant(QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(st, index)),
                                    sqlite3_column_bytes16(st, index) / 2));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, index)),
                                       sqlite3_column_bytes(st, index)));
        default:
            return QVariant();
    }
}

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace sql

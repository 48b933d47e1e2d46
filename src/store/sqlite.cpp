/*
 * Puts the SQLite C interface behind calls that take and return Qt values and report errors as
 * AppError. A statement goes through prepare(), bind() and step(), and column() then reads the
 * current row. Their failures meet in fail(), which words the connection's last error for the
 * user, so it has to run before another call on that connection replaces the error. openOutside()
 * works differently: it returns the SQLite code and leaves the decision to its caller.
 */
#include "store/sqlite.h"

#include <QDateTime>
#include <QUrl>

#include "store/apperror.h"

namespace sql {

// The low byte of an extended code is its primary code, so variants share one text:
// SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR. The engine's own message is added
// at the end in every case.
QString userText(int code, const QString& engineText) {
    QString what;
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            what = QStringLiteral(
                "Файл базы данных занят другой программой или другой копией этой программы, действие не "
                "выполнено.\r\nПовторите его через несколько секунд; если ошибка повторится, закройте другие "
                "программы, работающие с этим файлом.");
            break;
        case SQLITE_READONLY:
            what = QStringLiteral(
                "Файл базы данных доступен только для чтения, изменения не записаны.\r\nСнимите с файла и "
                "его "
                "папки запрет на запись (или перенесите их в папку, доступную для записи) и запустите "
                "программу снова.");
            break;
        case SQLITE_FULL:
            what = QStringLiteral(
                "Недостаточно места на диске, изменения не записаны.\r\nОсвободите место на диске и "
                "повторите "
                "действие.");
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            what = QStringLiteral(
                "Файл базы данных поврежден или не является базой данных программы.\r\nЗавершите работу и "
                "восстановите файл из резервной копии.");
            break;
        case SQLITE_IOERR:
            what = QStringLiteral(
                "Ошибка чтения или записи файла базы данных, действие не выполнено.\r\nПроверьте диск (или "
                "подключение к сетевой папке, если файл лежит в ней) и повторите действие.");
            break;
        case SQLITE_CANTOPEN:
            what = QStringLiteral(
                "Не удалось создать служебный файл рядом с файлом базы данных или открыть сам файл, действие "
                "не выполнено.\r\nПроверьте, что файл и его папка доступны для записи.");
            break;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            what = QStringLiteral(
                "Нет доступа к файлу базы данных, действие не выполнено.\r\nПроверьте права на файл и его "
                "папку.");
            break;
        case SQLITE_NOMEM:
            what = QStringLiteral(
                "Недостаточно памяти, действие не выполнено.\r\nЗакройте другие программы и повторите "
                "действие.");
            break;
        case SQLITE_CONSTRAINT:
            what = QStringLiteral(
                "Изменение противоречит правилам базы данных (например, такая запись уже есть, не заполнено "
                "обязательное поле или значение не того типа), изменения не записаны.\r\nПроверьте введенные "
                "данные.");
            break;
        default:
            what = QStringLiteral("Ошибка при работе с базой данных, действие не выполнено.");
            break;
    }
    return what + QStringLiteral("\r\nСообщение базы данных: ") + engineText;
}

// SQLite leaves the handle null when it cannot allocate memory for the connection, hence the out
// of memory text.
QString lastErrorText(sqlite3* db) {
    if (!db) {
        return userText(SQLITE_NOMEM, QStringLiteral("out of memory"));
    }
    return userText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// Always throws, so callers such as step() need no return after it.
void fail(sqlite3* db) {
    throw AppError(lastErrorText(db));
}

// Only the first statement of the text is compiled; the tail pointer is not requested, so anything
// after it is ignored.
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

// Fixed width from year to second, such as "2021-03-05T14:07:09", so comparing the texts also
// compares the times. Fractions of a second are dropped.
QString dateTimeText(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The type held by the variant decides the storage class: whole numbers and booleans as integers,
// floating point as real, dates and everything else as text.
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
                // SQLITE_TRANSIENT makes SQLite copy the text before the call returns; the
                // temporary string is gone at the end of this statement. The length -1 means up to
                // the terminating zero.
                rc = sqlite3_bind_text16(st, index, dateTimeText(value.toDateTime()).utf16(), -1,
                                         SQLITE_TRANSIENT);
                break;
            // A date is stored as the start of its day in the same form as a date with time, so
            // both kinds compare with each other.
            case QMetaType::QDate:
                rc = sqlite3_bind_text16(st, index, dateTimeText(value.toDate().startOfDay()).utf16(), -1,
                                         SQLITE_TRANSIENT);
                break;
            default: {
                const QString s = value.toString();
                // The length is in bytes, two for each UTF-16 unit: five letters give 10.
                rc = sqlite3_bind_text16(st, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
        }
    }
    if (rc != SQLITE_OK) {
        fail(db);
    }
}

// True while there is a row to read, false when the statement has finished. A write without result
// rows is done after one call.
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
    // The type is asked before any value is read, because reading as text may convert the value
    // and leave its type undefined.
    switch (sqlite3_column_type(st, index)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, index));
        case SQLITE_TEXT:
            // The byte count is halved to get UTF-16 units. QString copies them, which matters
            // because SQLite's buffer lasts only until the next step.
            return QVariant(QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(st, index)),
                                    sqlite3_column_bytes16(st, index) / 2));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, index)),
                                       sqlite3_column_bytes(st, index)));
        default:
            return QVariant();
    }
}

// Keeps SQL in the file's own schema from reaching functions and virtual tables with side effects,
// and blocks statements that could damage the file's structure. Stops at the first setting that
// fails and returns its code.
int restrictOutside(sqlite3* db) {
    int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
    }
    return rc;
}

// On success the caller owns *db and must close it; on failure *db is null and error, if given,
// holds the engine's text.
int openOutside(const QString& path, sqlite3** db, QString* error) {
    // The path goes in as a file URI, every character of it escaped.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    // Escaping keeps "?" in a file name from starting the URI's parameters: "a?b" becomes "a%3Fb".
    // With immutable=1 SQLite takes no locks and does not look for changes, so the file must not
    // be written while it is open.
    int rc = sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        rc = restrictOutside(*db);
    }
    if (rc != SQLITE_OK) {
        if (error) {
            *error = *db ? QString::fromUtf8(sqlite3_errmsg(*db)) : QString::fromUtf8(sqlite3_errstr(rc));
        }
        // A failed open usually still leaves a handle to release. The message is copied above
        // first, since it belongs to the connection; closing a null handle does nothing.
        sqlite3_close(*db);
        *db = nullptr;
    }
    return rc;
}

// For names, which cannot be bound as parameters. An inner quote is doubled: a"b becomes "a""b".
QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace sql

/*
 * Keeps one SQL text, its parameters and the rows of its last run in memory. Opening and executing
 * both go through run(), which prepares the statement anew, binds, steps to the end and finalizes
 * it on return, so reading values and moving between rows never touch SQLite. Setting the text
 * drops the old parameters, so binding has to come after it.
 */
#include "store/query.h"

#include <sqlite3.h>

#include "store/apperror.h"
#include "store/connection.h"
#include "store/sqlite.h"

// The text and the parameters stay, so the same statement can be run again after changing one
// parameter.
void Query::close() {
    m_active = false;
    m_rows.clear();
    m_names.clear();
    m_pos = 0;
}

void Query::clearSql() {
    close();
    m_sql.clear();
    m_params.clear();
}

void Query::setSql(const QString& text) {
    close();
    m_sql = text;
    m_params.clear();
}

void Query::bind(const QString& name, const QVariant& value) {
    for (auto& p : m_params) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

void Query::run(bool wantRows) {
    close();
    sqlite3* db = m_connection->handle();
    auto st = sql::prepare(db, m_sql);
    for (const auto& p : m_params) {
        // SQLite counts parameters from 1 and answers 0 for a name it does not find. A bare number
        // such as "2" is then taken as the position itself.
        int index = sqlite3_bind_parameter_index(st.get(), p.first.toUtf8().constData());
        if (index == 0) {
            bool numeric = false;
            index = p.first.toInt(&numeric);
            if (!numeric) {
                throw AppError(QStringLiteral("Параметр %1 не найден в запросе.").arg(p.first));
            }
        }
        sql::bind(db, st.get(), index, p.second);
    }
    const int n = sqlite3_column_count(st.get());
    for (int i = 0; i < n; ++i) {
        m_names << QString::fromUtf8(sqlite3_column_name(st.get(), i));
    }
    while (sql::step(db, st.get())) {
        // The rows are not kept, but stepping goes on until the statement has finished.
        if (!wantRows) {
            continue;
        }
        QList<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            row << sql::column(st.get(), i);
        }
        m_rows << row;
    }
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE on the connection, so after a
    // SELECT this number says nothing about the rows read.
    m_changes = sqlite3_changes(db);
    m_active = wantRows;
    m_pos = 0;
}

void Query::open() {
    run(true);
}

int Query::execSql() {
    run(false);
    return m_changes;
}

void Query::open(const QString& text, Params params) {
    setSql(text);
    for (const auto& p : params) {
        bind(QString::fromUtf8(p.first), p.second);
    }
    open();
}

int Query::exec(const QString& text, Params params) {
    setSql(text);
    for (const auto& p : params) {
        bind(QString::fromUtf8(p.first), p.second);
    }
    return execSql();
}

QVariant Query::scalar(const QString& text, Params params) {
    open(text, params);
    return (m_rows.isEmpty() || m_rows.first().isEmpty()) ? QVariant() : m_rows.first().first();
}

QVariant Query::value(const QString& column) const {
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(column, Qt::CaseInsensitive) == 0) {
            return value(i);
        }
    }
    throw AppError(QStringLiteral("Поле \"%1\" не найдено.").arg(column));
}

QVariant Query::value(int column) const {
    // A wrong index gives null here, while a wrong name throws in the overload above.
    if (eof() || column < 0 || column >= m_names.size()) {
        return QVariant();
    }
    return m_rows.at(m_pos).at(column);
}

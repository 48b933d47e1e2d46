#pragma once
// The one shared statement object: close it, set the statement text, bind
// typed parameters, then open it (rows) or execute it (insert, update,
// delete). Its previous result is gone as soon as the next statement starts.
//
//   q.close();
//   q.setSql("SELECT sum(COL1) AS S FROM mainTable WHERE CURR_YEAR=:y AND ...");
//   q.bind(":y", 2021);
//   q.open();
//   double s = q.value("S").toDouble();

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

class Connection;

class Query {
public:
    explicit Query(Connection& connection) : m_connection(&connection) {}

    Connection& connection() const { return *m_connection; }

    void close();
    void clearSql();
    void setSql(const QString& text);
    const QString& sql() const { return m_sql; }
    // Binds a named (":name") or numbered ("?1", 1-based int) parameter.
    void bind(const QString& name, const QVariant& value);

    // Runs a statement that returns rows; all rows are read at once.
    void open();
    // Runs a statement without rows; returns the number of rows changed.
    int execSql();

    // Shorthands: close, set, bind every pair, then open or execute.
    using Params = std::initializer_list<std::pair<const char*, QVariant>>;
    void open(const QString& text, Params params);
    int exec(const QString& text, Params params);
    // The first column of the first row (null when there is no row).
    QVariant scalar(const QString& text, Params params);

    bool active() const { return m_active; }
    int recordCount() const { return int(m_rows.size()); }
    void first() { m_pos = 0; }
    void next() {
        if (m_pos < int(m_rows.size())) {
            ++m_pos;
        }
    }
    bool eof() const { return m_pos >= int(m_rows.size()); }
    const QStringList& fieldNames() const { return m_names; }
    // Value of a column of the current row by name (case-insensitive); null
    // at eof. Throws AppError for an unknown column.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;

private:
    void run(bool wantRows);

    Connection* m_connection;
    QString m_sql;
    QList<std::pair<QString, QVariant>> m_params;
    QStringList m_names;
    QList<QList<QVariant>> m_rows;
    int m_pos = 0;
    bool m_active = false;
    int m_changes = 0;
};

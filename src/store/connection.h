#pragma once
// A database connection opened by a connection string of the form
// "...;Data Source=<file>;...". The file must exist: opening never creates
// one. Shared access (no exclusive lock), no login prompt.

#include <QString>

struct sqlite3;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(const QString& text);
    const QString& connectionString() const { return m_connectionString; }
    // The "Data Source" of the connection string.
    QString fileName() const;

    // Opens the file named by the connection string; throws AppError when the
    // file is missing, is not a database, or cannot be opened.
    void open();
    void close();
    bool connected() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    // Whether the database holds a table of that name.
    bool hasTable(const QString& name) const;

    // Nested transactions through savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    void exec(const QString& text);

    QString m_connectionString;
    sqlite3* m_db = nullptr;
    int m_depth = 0;
};

// All or nothing for one user action that writes several rows: commits when
// commit() is called, rolls back when the scope is left otherwise.
class Transaction {
public:
    explicit Transaction(Connection& c) : m_c(c) { m_c.begin(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        m_c.commit();
        m_done = true;
    }
    // Rolls back at once (before the scope ends), e.g. so that views can
    // be re-read from the state before the action.
    void rollbackNow() {
        if (!m_done) {
            m_done = true;
            m_c.rollback();
        }
    }

private:
    Connection& m_c;
    bool m_done = false;
};

#pragma once
// A database connection opened by a connection string of the form
// "...;Data Source=<file>;..." (the working database's fixed one) or by a
// file's path as it is (any other file: a path may hold ";", "=" or quotes,
// so no connection string is ever made from one). The file must exist:
// opening never creates one. Shared access (no exclusive lock), no login
// prompt.

#include <QString>
#include <QStringList>

struct sqlite3;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(const QString& text);
    const QString& connectionString() const { return m_connectionString; }
    // Names the file by its path, taken as it is; the connection string is
    // then empty.
    void setFile(const QString& path);
    // The file set by setFile, else the "Data Source" of the connection string.
    QString fileName() const;

    // Opens the file named by the connection string; throws AppError when the
    // file is missing, is not a database, or cannot be opened.
    void open();
    void close();
    bool connected() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    // Whether the database holds a table of that name.
    bool hasTable(const QString& name) const;
    // The column names of a table, as declared (empty when there is none).
    QStringList columns(const QString& table) const;

    // The engine's quick check of the whole file (every page, not only the
    // first); throws AppError naming what it found.
    void checkIntegrity() const;
    // Proves that the file and its folder take a write: a change is made
    // and rolled back, so nothing stays. Throws AppError with the cause.
    void checkWritable();

    // Nested transactions. The outermost level starts BEGIN IMMEDIATE, so
    // that it waits (busy timeout) for another writer before it reads
    // anything; inner levels are savepoints. The depth changes only when
    // the engine did what was asked; a refused commit of the outermost
    // level is rolled back by the engine's own state, so the action either
    // is in the file or leaves nothing, and the error is raised.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    void exec(const QString& text);
    // The engine is no longer in a transaction although levels are open:
    // it rolled everything back by itself (full disk, I/O error).
    bool transactionLost() const;

    QString m_connectionString;
    QString m_file;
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
    // A refused commit ends the transaction too (nothing of it stays).
    void commit() {
        m_done = true;
        m_c.commit();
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

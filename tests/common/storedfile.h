#pragma once
// Reads a database file through a connection of its own, as another program
// would see it: only what has been committed.

#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;

class StoredFile {
public:
    explicit StoredFile(const QString& fileName);
    ~StoredFile();
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;

    // First column of the first row (null when there is none); the values
    // bind to ?1, ?2, ...
    QVariant scalar(const QString& sql, const QList<QVariant>& values = {}) const;
    // A value column of the first report row of (year, ident, table, code).
    QVariant value(int year, const QString& ident, int table, int code, const QString& column) const;

private:
    sqlite3* m_db = nullptr;
};

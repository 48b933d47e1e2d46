#pragma once
// A second, independent connection to a database file, as another program
// or another copy of this one has it: for reading back what was written and
// for holding locks while the program works.

#include <sqlite3.h>

#include <QString>
#include <QVariant>

class PeerDb {
public:
    explicit PeerDb(const QString& path);
    ~PeerDb();
    PeerDb(const PeerDb&) = delete;
    PeerDb& operator=(const PeerDb&) = delete;

    sqlite3* handle() const { return m_db; }
    // Runs statements; returns the engine's result code.
    int exec(const char* sql);
    // The first column of the first row; null when there is none or the
    // query fails.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    bool inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

private:
    sqlite3* m_db = nullptr;
};

// Makes a file unwritable for the running user: by mode bits, or, for root,
// by the immutable attribute. Undone on destruction.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Whether the running user can still open the file for writing.
    bool writable() const;

private:
    QString m_path;
    bool m_immutable = false;
};

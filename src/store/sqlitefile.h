#pragma once
// Connections of the engine's C interface to a database file, owned by a
// smart pointer: to one of the program's own files, and to a file that came
// from outside (a copy chosen for restoring, a package), which is opened
// read-only and immutable so that nothing is written beside it, and
// defensive, so that nothing its schema says is run.

#include <QString>
#include <memory>

struct sqlite3;

namespace sql {

struct DbCloser {
    void operator()(sqlite3* db) const;
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

// Opens one of the program's own files with the engine's open flags (no
// mutex); throws AppError with the engine's text.
DbPtr openFile(const QString& file, int flags);

// Opens a file from outside read-only and immutable (its path percent-
// encoded in a file URI, never as part of any other text), with the
// defensive setting on and the schema not trusted. Throws AppError.
DbPtr openOutsideFile(const QString& file);

// The file URI of a path (exposed for tests).
QByteArray immutableUri(const QString& file);

}  // namespace sql

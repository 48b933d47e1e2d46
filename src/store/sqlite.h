#pragma once
// Small RAII helpers over the SQLite C interface shared by the connection,
// the statement object and the table views.

#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <memory>

namespace sql {

struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Prepares one statement; throws AppError with the engine's text.
StmtPtr prepare(sqlite3* db, const QString& text);

// Binds a typed value: integers, doubles, texts, dates (ISO text), null.
void bind(sqlite3* db, sqlite3_stmt* st, int index, const QVariant& value);

// Steps once; returns true while a row is available; throws on error.
bool step(sqlite3* db, sqlite3_stmt* st);

// The value of one result column, typed by what the engine holds.
QVariant column(sqlite3_stmt* st, int index);

// What the user reads for an engine error: what happened and what to do,
// in Russian, then the engine's own text. The code is the engine's result
// code (primary or extended).
QString userText(int code, const QString& engineText);
// The same for the last error of a connection.
QString lastErrorText(sqlite3* db);

// Raises the engine's last error as AppError (with userText).
[[noreturn]] void fail(sqlite3* db);

// Double-quoted identifier (table and column names come from code only).
QString quoted(const QString& identifier);

// A database file that came from outside (a received package, a copy to
// restore): opened read-only and immutable (nothing is written beside it),
// in defensive mode and with its schema untrusted, so that nothing its
// schema holds (a view, a trigger, a default) can call a function with an
// effect or change the file. Returns the engine's result code; on failure
// *db is null and the text is in *error.
int openOutside(const QString& path, sqlite3** db, QString* error);
// The same settings for a connection opened otherwise; the engine's code.
int restrictOutside(sqlite3* db);

// ISO text of a date-time as the database stores it.
QString dateTimeText(const QDateTime& dt);

}  // namespace sql

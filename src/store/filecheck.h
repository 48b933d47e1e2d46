#pragma once
// The engine's full check of a database file (every page), on a connection
// of its own opened read-only, so that it can run on a worker thread while
// the window's connection stays with the window.

#include <QString>
#include <atomic>
#include <functional>

struct sqlite3;

namespace filecheck {

// Throws AppError naming what the engine's check found on that connection.
void checkIntegrity(sqlite3* db);

// Opens the file read-only and checks it; the empty text when it is sound,
// otherwise the user's explanation with the cause. Safe on any thread.
// Setting stop (from any thread) breaks the check off; its result is of no
// use then.
QString checkFile(const QString& file, const std::atomic<bool>* stop = nullptr);

// For tests: called on the checking thread with the check's own connection
// before the check reads; an empty function removes it.
void setBeforeCheckHook(std::function<void(sqlite3*)> hook);

}  // namespace filecheck

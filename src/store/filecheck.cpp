/*
 * Checks a database file for damage and reports the result as text. checkFile repeats checkOnce
 * while the file is busy; each attempt opens its own connection, runs the hook and then
 * checkIntegrity, whose exception it turns into the returned text. The hook is the only state
 * shared between threads, and a mutex guards it.
 */
#include "store/filecheck.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <mutex>
#include <thread>

#include "store/apperror.h"
#include "store/sqlite.h"

namespace filecheck {

namespace {

std::mutex g_hookMutex;
std::function<void(sqlite3*)> g_hook;

}  // namespace

void checkIntegrity(sqlite3* db) {
    QStringList found;
    try {
        // Stops after five findings; a sound file yields the single row "ok".
        auto st = sql::prepare(db, QStringLiteral("PRAGMA quick_check(5)"));
        while (sql::step(db, st.get())) {
            found << sql::column(st.get(), 0).toString();
        }
    } catch (const AppError& e) {
        // A read that fails outright counts as a finding too, next to the rows already collected.
        found << e.text();
    }
    if (found == QStringList{QStringLiteral("ok")}) {
        return;
    }
    throw AppError(QStringLiteral("Проверка файла базы данных нашла повреждения, работать с ним нельзя.\r\n"
                                  "Восстановите файл из резервной копии.\r\nСообщение базы данных: ") +
                   found.join(QStringLiteral("; ")));
}

namespace {

// One check on a fresh read-only connection; busy is set when the engine
// could not read the file just then (another connection was writing it),
// which says nothing about damage.
QString checkOnce(const QString& file, const std::atomic<bool>* stop, bool& busy) {
    // Cleared on each attempt, so a failed open, which returns early, is not retried.
    busy = false;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFileInfo(file).absoluteFilePath().toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The text belongs to the handle and must be taken before closing, which is needed even
        // after a failed open.
        const QString text = sql::lastErrorText(db);
        sqlite3_close_v2(db);
        return QStringLiteral("Не удалось открыть файл базы данных для проверки.\r\n") + text;
    }
    sqlite3_busy_timeout(db, 3000);
    // A nonzero return interrupts the running statement, so stop takes effect in the middle of a
    // long check.
    if (stop) {
        sqlite3_progress_handler(
            db, 1000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(stop));
    }
    std::function<void(sqlite3*)> hook;
    {
        // Copied under the lock but called outside it, so a hook may itself call
        // setBeforeCheckHook without deadlock.
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) {
        hook(db);
    }
    QString result;
    try {
        checkIntegrity(db);
    } catch (const AppError& e) {
        result = e.text();
        // Read before the close, while the connection still holds it. The mask reduces extended
        // codes to their primary one (517 & 0xff is 5, SQLITE_BUSY); the read-only codes are
        // compared whole, because their primary code also covers other causes.
        const int code = sqlite3_extended_errcode(db);
        busy = code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY ||
               (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    }
    sqlite3_close_v2(db);
    return result;
}

}  // namespace

QString checkFile(const QString& file, const std::atomic<bool>* stop) {
    // A writer's journal met at the wrong moment cannot be rolled back by
    // a read-only connection: tried again a little later.
    bool busy = false;
    QString result;
    for (int attempt = 0; attempt < 5; ++attempt) {
        result = checkOnce(file, stop, busy);
        // Sound and damaged results both end the loop at once; after five busy attempts the last
        // error text is returned.
        if (!busy || (stop && stop->load())) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return result;
}

void setBeforeCheckHook(std::function<void(sqlite3*)> hook) {
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace filecheck

#pragma once
// Every statement any SQLite connection of the process runs while the log
// lives (connections opened before it only after follow()), with its bound
// values, and the engine's virtual-machine steps of the statements that
// finished: what the engine is asked, and how much work it does for it.
// Only statements run on the thread that made the log count (the window's;
// not the start-up check of the file on its worker thread).

#include <sqlite3.h>

#include <QStringList>
#include <thread>

class StatementLog {
public:
    StatementLog() {
        s_log = this;
        s_thread = std::this_thread::get_id();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementLog::attach));
    }
    ~StatementLog() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementLog::attach));
        s_log = nullptr;
    }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Connections opened earlier are logged from now on.
    static void follow(sqlite3* db) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &StatementLog::trace, nullptr);
    }

    void clear() {
        m_statements.clear();
        m_steps = 0;
    }
    const QStringList& statements() const { return m_statements; }
    // The engine's virtual-machine steps of the statements finished since
    // the last clear: the work it did for them.
    qint64 steps() const { return m_steps; }

private:
    static int attach(sqlite3* db, char**, const void*) {
        follow(db);
        return SQLITE_OK;
    }
    static int trace(unsigned event, void*, void* statement, void*) {
        if (std::this_thread::get_id() != s_thread) {
            return 0;
        }
        if (s_log && event == SQLITE_TRACE_PROFILE) {
            s_log->m_steps +=
                sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 0);
        } else if (s_log) {
            char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
            if (expanded) {
                s_log->m_statements << QString::fromUtf8(expanded);
                sqlite3_free(expanded);
            }
        }
        return 0;
    }

    static inline StatementLog* s_log = nullptr;
    static inline std::thread::id s_thread;
    QStringList m_statements;
    qint64 m_steps = 0;
};

/*
 * Makes file copies of an SQLite database and restores the working database from such a copy. Data
 * moves through copyPages, which runs the engine's online backup between two open connections. A
 * new copy is written to a temporary file from fileBeside and takes the target's name through
 * replaceFile after its connection is closed. A restore has two stages: the PreparedRestore
 * constructor copies and checks the chosen file, and apply later writes that checked copy into the
 * working connection. makeDailyCopy adds a dated copy and then drops the oldest ones by name.
 */
#include "report/backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>

#include "store/apperror.h"
#include "store/connection.h"
#include "store/sqlite.h"
#include "store/workdatabase.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdio>
#endif

namespace backup {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

DbPtr openFile(const QString& file, int flags) {
    sqlite3* db = nullptr;
    // No caller passes SQLITE_OPEN_CREATE, so a missing file is an error here and not a new empty
    // database.
    const int rc = sqlite3_open_v2(QFileInfo(file).absoluteFilePath().toUtf8().constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed
    // too, so it is owned before rc is checked.
    DbPtr owned(db);
    if (rc != SQLITE_OK) {
        throw AppError(sql::lastErrorText(db));
    }
    sqlite3_busy_timeout(db, 3000);
    return owned;
}

// The whole "main" database of `from` into the "main" database of `to`, in
// one step: the destination is written in one transaction of its own. A
// writer holding the source a moment longer is waited for.
void copyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) {
        throw AppError(sql::lastErrorText(to));
    }
    int rc = SQLITE_OK;
    // The sleeps add up to at most 100 * 50 ms = 5 seconds, besides the engine's own busy timeout.
    // If the lock never clears, rc keeps the busy or locked code and is thrown below.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            break;
        }
        sqlite3_sleep(50);
    }
    // Needed on success and failure alike: it frees the backup object and rolls back a destination
    // that did not reach SQLITE_DONE.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // The engine's text of the failed step is on the destination, or,
        // when the source could not be read, on the source.
        const int destCode = sqlite3_errcode(to);
        throw AppError(destCode != SQLITE_OK ? sql::lastErrorText(to)
                                             : sql::userText(rc, QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

// Moves `from` over `to`, replacing it in one step.
bool replaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // rename() replaces in one step only within one file system, so `from` has to lie on the same
    // one as `to`; fileBeside sees to that.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool sameFile(const QString& a, const QString& b) {
    // The canonical path resolves links and "..", so two spellings of one file compare equal. It
    // is empty for a file that does not exist, so a new target never counts as the same file.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A new file of its own beside `target` (never an existing one), closed,
// for the engine to write; removed with the object unless kept.
std::unique_ptr<QTemporaryFile> fileBeside(const QString& target) {
    const QFileInfo info(target);
    auto temp = std::make_unique<QTemporaryFile>(info.absolutePath() + QLatin1Char('/') + info.fileName() +
                                                 QStringLiteral(".XXXXXX"));
    if (!temp->open()) {
        throw AppError(QStringLiteral("Не удалось создать файл в папке \"%1\": %2")
                           .arg(native(info.absolutePath()), temp->errorString()));
    }
    // Closing keeps both the file and its name. SQLite takes an empty file for an empty database,
    // so openFile can open it read-write.
    temp->close();
    return temp;
}

void writeCopyImpl(sqlite3* source, const QString& sourceFile, const QString& target) {
    if (!sourceFile.isEmpty() && sameFile(sourceFile, target)) {
        throw AppError(QStringLiteral("Резервную копию в файл \"%1\" записать нельзя: это сама база данных, "
                                      "с которой снимается копия. Выберите другой файл.")
                           .arg(native(target)));
    }
    try {
        auto temp = fileBeside(target);
        {
            // The inner block ends the connection before the rename, since Windows does not move a
            // file that SQLite still holds open.
            DbPtr dest = openFile(temp->fileName(), SQLITE_OPEN_READWRITE);
            copyPages(source, dest.get());
        }
        if (!replaceFile(temp->fileName(), target)) {
            throw AppError(QStringLiteral("Файл \"%1\" не удалось заменить.").arg(native(target)));
        }
        // The temporary name is gone after the rename, so there is nothing left to remove. Any
        // throw before this point leaves auto-removal on, and the partial copy goes with the
        // object.
        temp->setAutoRemove(false);
    } catch (const AppError& e) {
        throw AppError(
            QStringLiteral("Резервную копию в файл \"%1\" записать не удалось.\r\n").arg(native(target)) +
            e.text());
    }
}

int count(sqlite3* db, const char* text) {
    const sql::StmtPtr st = sql::prepare(db, QString::fromUtf8(text));
    return sql::step(db, st.get()) ? sql::column(st.get(), 0).toInt() : 0;
}

}  // namespace

void writeCopy(sqlite3* source, const QString& target) {
    const char* file = sqlite3_db_filename(source, "main");
    writeCopyImpl(source, QString::fromUtf8(file ? file : ""), target);
}

void writeCopyOfFile(const QString& source, const QString& target) {
    // Only the opening is wrapped in this message. Failures of the copy itself get the message of
    // writeCopyImpl, so the user sees one heading and not two.
    DbPtr db = [&] {
        try {
            return openFile(source, SQLITE_OPEN_READONLY);
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("Базу данных \"%1\" не удалось открыть для копирования.\r\n")
                               .arg(native(source)) +
                           e.text());
        }
    }();
    writeCopyImpl(db.get(), source, target);
}

PreparedRestore::PreparedRestore(const QString& source, const QString& workingFile) : m_source(source) {
    const QString refused =
        QStringLiteral("Файл \"%1\" не подходит для восстановления данных.\r\n").arg(native(source));
    if (!QFileInfo(source).isFile()) {
        throw AppError(refused + QStringLiteral("Файл не найден."));
    }
    if (sameFile(source, workingFile)) {
        throw AppError(refused + QStringLiteral("Это сама рабочая база данных программы."));
    }
    // The destructor does not run when a constructor throws, so until the checks have passed the
    // file belongs to this local object, which removes it on failure.
    auto temp = fileBeside(workingFile);
    try {
        {
            // Both connections are closed at the end of this block, before the copy is opened
            // again for checking.
            DbPtr from = openFile(source, SQLITE_OPEN_READONLY);
            DbPtr to = openFile(temp->fileName(), SQLITE_OPEN_READWRITE);
            copyPages(from.get(), to.get());
        }
        Connection copy;
        copy.setConnectionString(WorkDatabase::exportConnectionString(temp->fileName()));
        copy.open();
        WorkDatabase::checkDatabaseContents(copy);
        m_summary.respondents = count(copy.handle(), "SELECT count(*) FROM orgTable");
        // Many rows make one report: a respondent with 40 rows for one year and 35 for the next
        // counts as 2.
        m_summary.reports = count(
            copy.handle(), "SELECT count(*) FROM (SELECT DISTINCT ORG_IDENTIF, CURR_YEAR FROM mainTable)");
    } catch (const AppError& e) {
        throw AppError(refused + e.text());
    }
    // From here the destructor of PreparedRestore owns the file through m_temp, and it must
    // outlive this constructor for apply to read it.
    temp->setAutoRemove(false);
    m_temp = temp->fileName();
}

PreparedRestore::~PreparedRestore() {
    if (!m_temp.isEmpty()) {
        QFile::remove(m_temp);
    }
}

void PreparedRestore::apply(Connection& working) {
    if (!working.connected()) {
        throw AppError(QStringLiteral("Рабочая база данных не открыта."));
    }
    // Two checks, because a transaction begun directly on the handle shows in SQLite's autocommit
    // flag even if the Connection did not count it. The backup cannot start while the destination
    // has a transaction open.
    if (working.transactionDepth() != 0 || !sqlite3_get_autocommit(working.handle())) {
        throw AppError(
            QStringLiteral("Рабочая база данных занята незавершенным действием. Повторите "
                           "восстановление позже."));
    }
    try {
        // Reads the checked copy, not m_source, so a change to the chosen file after the check has
        // no effect. The copy stays until destruction, so a failed apply can be repeated.
        DbPtr from = openFile(m_temp, SQLITE_OPEN_READONLY);
        copyPages(from.get(), working.handle());
    } catch (const AppError& e) {
        throw AppError(
            QStringLiteral("Восстановить данные из файла \"%1\" не удалось, рабочая база данных не "
                           "изменена.\r\n")
                .arg(native(m_source)) +
            e.text());
    }
}

// Only builds the path. A copy written there before the folder exists fails in fileBeside;
// makeDailyCopy creates the folder first.
QString dailyFolder(const QString& workingFile) {
    return QFileInfo(workingFile).absolutePath() + QStringLiteral("/backup");
}

QString dailyCopyPath(const QString& workingFile, const QDate& day) {
    return dailyFolder(workingFile) + QStringLiteral("/tavrel-") +
           day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".accdb");
}

// The time to the second keeps several restores of one day apart: 15:06:07 on 4 March 2025 ends in
// "2025-03-04-150607.accdb".
QString beforeRestorePath(const QString& workingFile, const QDateTime& when) {
    return dailyFolder(workingFile) + QStringLiteral("/tavrel-before-restore-") +
           when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".accdb");
}

QStringList dailyCopies(const QString& workingFile) {
    const QDir dir(dailyFolder(workingFile));
    QStringList found;
    for (const QString& name :
         dir.entryList({QStringLiteral("tavrel-\?\?\?\?-\?\?-\?\?.accdb")}, QDir::Files, QDir::Name)) {
        // The wildcard takes any characters in the date's place, so the 10 characters after the 7
        // of "tavrel-" are parsed too; "tavrel-2025-02-30.accdb" is dropped here.
        const QDate day = QDate::fromString(name.mid(7, 10), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid()) {
            found << dir.filePath(name);
        }
    }
    return found;
}

DailyResult makeDailyCopy(const QString& workingFile, const QDate& day, int keep) {
    const QString folder = dailyFolder(workingFile);
    if (!QDir().mkpath(folder)) {
        throw AppError(QStringLiteral("Не удалось создать папку \"%1\".").arg(native(folder)));
    }
    const QString target = dailyCopyPath(workingFile, day);
    DailyResult result = DailyResult::AlreadyThere;
    // An existing copy of the day is left as it is, even if the database has changed since.
    if (!QFileInfo::exists(target)) {
        writeCopyOfFile(workingFile, target);
        result = DailyResult::Made;
    }
    // Listed after the copy is made, so the new file counts towards `keep`, and a failed copy
    // throws before anything old is removed.
    const QStringList copies = dailyCopies(workingFile);
    // With 9 copies and keep = 7 the condition holds for i = 0 and 1, so the two oldest go. A file
    // that cannot be removed is listed again at the next call.
    for (int i = 0; i + keep < copies.size(); ++i) {
        QFile::remove(copies.at(i));
    }
    return result;
}

}  // namespace backup

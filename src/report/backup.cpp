#include "report/backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>

#include "report/restorecopy.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/durablefile.h"
#include "store/filecheck.h"
#include "store/ownschema.h"
#include "store/sqlite.h"
#include "store/sqlitefile.h"

namespace backup {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

using sql::DbPtr;
using sql::openFile;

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

// Writes the copy beside `target` and moves it into place. False when
// `target` exists and may not be replaced (the copy is then removed).
bool writeCopyImpl(sqlite3* source, const QString& sourceFile, const QString& target,
                   durable::Replace replace) {
    if (!sourceFile.isEmpty() && sameFile(sourceFile, target)) {
        throw AppError(QStringLiteral("Резервную копию в файл \"%1\" записать нельзя: это сама база данных, "
                                      "с которой снимается копия. Выберите другой файл.")
                           .arg(native(target)));
    }
    try {
        auto temp = fileBeside(target);
        {
            DbPtr dest = openFile(temp->fileName(), SQLITE_OPEN_READWRITE);
            copyPages(source, dest.get());
        }
        if (!durable::renameFile(temp->fileName(), target, replace)) {
            if (replace == durable::Replace::No && QFileInfo::exists(target)) {
                return false;
            }
            throw AppError(QStringLiteral("Файл \"%1\" не удалось заменить.").arg(native(target)));
        }
        temp->setAutoRemove(false);
        return true;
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
    writeCopyImpl(source, QString::fromUtf8(file ? file : ""), target, durable::Replace::Yes);
}

void writeCopyOfFile(const QString& source, const QString& target) {
    DbPtr db = [&] {
        try {
            return openFile(source, SQLITE_OPEN_READONLY);
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("Базу данных \"%1\" не удалось открыть для копирования.\r\n")
                               .arg(native(source)) +
                           e.text());
        }
    }();
    writeCopyImpl(db.get(), source, target, durable::Replace::Yes);
}

namespace {

// What makes a chosen file no copy to read at all, before anything reads
// more than its first bytes; empty when it may be opened. Only a regular
// file is read (never a device, a pipe or a folder), and only one of a
// size a working database can have.
QString unreadable(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) {
        return QStringLiteral("Файл не найден.");
    }
    if (info.isDir()) {
        return QStringLiteral("Это папка, а не файл резервной копии.");
    }
    if (!info.isFile()) {
        return QStringLiteral(
            "Это не обычный файл, а устройство, канал или другой особый файл; данные восстанавливаются "
            "только "
            "из файла резервной копии.");
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Файл не удалось прочитать: %1").arg(in.errorString());
    }
    if (in.size() > kMaxCopyBytes) {
        return QStringLiteral(
                   "Файл слишком велик для резервной копии программы (%1 МБ, допускается не более "
                   "%2 МБ).")
            .arg(in.size() / (1024 * 1024))
            .arg(kMaxCopyBytes / (1024 * 1024));
    }
    const QByteArray head = in.read(16);
    if (head != QByteArray("SQLite format 3\0", 16)) {
        return QStringLiteral("Это не файл базы данных программы.");
    }
    return QString();
}

int pageSizeOf(const QString& file) {
    try {
        DbPtr db = openFile(file, SQLITE_OPEN_READONLY);
        const sql::StmtPtr st = sql::prepare(db.get(), QStringLiteral("PRAGMA page_size"));
        return sql::step(db.get(), st.get()) ? sql::column(st.get(), 0).toInt() : 0;
    } catch (const AppError&) {
        return 0;
    }
}

}  // namespace

PreparedRestore::PreparedRestore(const QString& source, const QString& workingFile) : m_source(source) {
    const QString refused =
        QStringLiteral("Файл \"%1\" не подходит для восстановления данных.\r\n").arg(native(source));
    if (const QString reason = unreadable(source); !reason.isEmpty()) {
        throw AppError(refused + reason);
    }
    if (sameFile(source, workingFile)) {
        throw AppError(refused + QStringLiteral("Это сама рабочая база данных программы."));
    }
    // A failure on this side (a full disk, a folder without write access)
    // is named first: the copy may well be sound.
    const auto notDone = [&](const QString& cause) {
        return AppError(cause + QStringLiteral("\r\nДанные из файла \"%1\" не восстановлены, рабочая база "
                                               "данных не изменена.")
                                    .arg(native(source)));
    };
    std::unique_ptr<QTemporaryFile> temp;
    try {
        temp = fileBeside(workingFile);
    } catch (const AppError& e) {
        throw notDone(e.text());
    }
    try {
        const DbPtr from = [&] {
            try {
                DbPtr db = sql::openOutsideFile(source);
                filecheck::checkIntegrity(db.get());
                return db;
            } catch (const AppError& e) {
                throw restorecopy::CopyFault(e.text());
            }
        }();
        const DbPtr to = openFile(temp->fileName(), SQLITE_OPEN_READWRITE);
        // The fresh database takes the working file's page size, so that
        // its pages can replace the working file's in any journal mode.
        if (const int pageSize = pageSizeOf(workingFile); pageSize > 0) {
            const sql::StmtPtr st =
                sql::prepare(to.get(), QStringLiteral("PRAGMA page_size = %1").arg(pageSize));
            sql::step(to.get(), st.get());
        }
        // A file of its own that a crash leaves for removal anyway: not
        // written through to the disk (the working file's restore is).
        for (const char* setting : {"PRAGMA synchronous = OFF", "PRAGMA journal_mode = MEMORY"}) {
            const sql::StmtPtr st = sql::prepare(to.get(), QString::fromLatin1(setting));
            sql::step(to.get(), st.get());
        }
        ownschema::create(to.get());
        restorecopy::copyRows(from.get(), to.get());
        restorecopy::checkContents(to.get());
        m_summary.respondents = count(to.get(), "SELECT count(*) FROM orgTable");
        m_summary.reports =
            count(to.get(), "SELECT count(*) FROM (SELECT DISTINCT ORG_IDENTIF, CURR_YEAR FROM mainTable)");
    } catch (const restorecopy::CopyFault& e) {
        throw AppError(refused + e.text());
    } catch (const AppError& e) {
        throw notDone(e.text());
    }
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

QString beforePath(Before what, const QString& workingFile, const QDateTime& when, int number) {
    return dailyFolder(workingFile) +
           (what == Before::Restore ? QStringLiteral("/tavrel-before-restore-")
                                    : QStringLiteral("/tavrel-before-update-")) +
           when.toString(QStringLiteral("yyyy-MM-dd-HHmmss-zzz")) +
           (number > 1 ? QStringLiteral("-%1").arg(number) : QString()) + QStringLiteral(".accdb");
}

QString beforeRestorePath(const QString& workingFile, const QDateTime& when, int number) {
    return beforePath(Before::Restore, workingFile, when, number);
}

QString keepBeforeRestore(sqlite3* working, const QString& workingFile, const QDateTime& when) {
    return keepBefore(Before::Restore, working, workingFile, when);
}

QString keepBefore(Before what, sqlite3* working, const QString& workingFile, const QDateTime& when) {
    const QString folder = dailyFolder(workingFile);
    if (!QDir().mkpath(folder)) {
        throw AppError(QStringLiteral("Не удалось создать папку \"%1\".").arg(native(folder)));
    }
    const char* file = sqlite3_db_filename(working, "main");
    for (int number = 1; number <= 1000; ++number) {
        const QString target = beforePath(what, workingFile, when, number);
        if (!QFileInfo::exists(target) &&
            writeCopyImpl(working, QString::fromUtf8(file ? file : ""), target, durable::Replace::No)) {
            return target;
        }
    }
    throw AppError(QStringLiteral("В папке \"%1\" не удалось подобрать имя для копии текущих данных.")
                       .arg(native(folder)));
}

QStringList dailyCopies(const QString& workingFile) {
    const QDir dir(dailyFolder(workingFile));
    QList<QFileInfo> found;
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("tavrel-\?\?\?\?-\?\?-\?\?.accdb")}, QDir::Files, QDir::Name)) {
        const QDate day = QDate::fromString(info.fileName().mid(7, 10), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid()) {
            found << info;
        }
    }
    // By the time each was made, whatever the day in its name says (the
    // clock may have been set back); the name orders copies of one moment.
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    QStringList out;
    for (const QFileInfo& info : found) {
        out << info.absoluteFilePath();
    }
    return out;
}

DailyResult makeDailyCopy(const QString& workingFile, const QDate& day, int keep) {
    const QString folder = dailyFolder(workingFile);
    if (!QDir().mkpath(folder)) {
        throw AppError(QStringLiteral("Не удалось создать папку \"%1\".").arg(native(folder)));
    }
    const QString target = dailyCopyPath(workingFile, day);
    DailyResult result = DailyResult::AlreadyThere;
    if (!QFileInfo::exists(target)) {
        writeCopyOfFile(workingFile, target);
        result = DailyResult::Made;
    }
    // The copy of this day counts as the newest and is never removed.
    QStringList copies = dailyCopies(workingFile);
    copies.removeAll(QFileInfo(target).absoluteFilePath());
    for (int i = 0; i + std::max(keep - 1, 0) < copies.size(); ++i) {
        QFile::remove(copies.at(i));
    }
    return result;
}

namespace {

void removeMatching(const QString& folder, const QRegularExpression& pattern) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (pattern.match(name).hasMatch()) {
            QFile::remove(dir.filePath(name));
        }
    }
}

}  // namespace

void removeLeftovers(const QString& workingFile) {
    // The name of a file of its own, as QTemporaryFile makes it, with the
    // engine's files beside it.
    const QString own = QStringLiteral("\\.[A-Za-z0-9]{6}(-journal|-wal|-shm)?");
    const QFileInfo work(workingFile);
    removeMatching(work.absolutePath(),
                   QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(work.fileName()) + own +
                                      QLatin1Char('$')));
    removeMatching(
        dailyFolder(workingFile),
        QRegularExpression(
            QStringLiteral("^tavrel-(\\d{4}-\\d{2}-\\d{2}|before-(restore|update)-[0-9-]+)\\.accdb") + own +
            QLatin1Char('$')));
}

}  // namespace backup

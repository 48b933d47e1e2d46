#pragma once
// Copies of the working database: a copy the user writes to a file of his
// choice, the restore of the working database from such a copy, and the
// automatic copy of each day in the "backup" folder beside the database.
//
// Every copy is made by the engine's online backup, never by copying the
// file of an open database, so it is consistent even while the program
// writes. A copy appears under its name whole or not at all: it is written
// to a file of its own beside the target first and renamed into place.
//
//   backup::writeCopy(dm.workConnection.handle(), "/media/usb/tavrel.accdb");
//
//   backup::PreparedRestore restore(chosenFile, workingFile);  // checks it
//   restore.summary();                                      // what it holds
//   restore.apply(dm.workConnection);                        // replaces
//
// Failures are thrown as AppError with the Russian text the user sees.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct sqlite3;
class Connection;

namespace backup {

// Writes a consistent copy of the database open on `source` (its "main"
// database) to `target`, replacing a file of that name only when the copy
// is complete. Refuses a target that is the source's own file.
void writeCopy(sqlite3* source, const QString& target);
// The same from a database file, read through a connection of its own
// (read-only), so that it can run on any thread.
void writeCopyOfFile(const QString& source, const QString& target);

struct CopySummary {
    int respondents = 0;  // rows of the register
    int reports = 0;      // respondent-year pairs with report rows
};

// The largest file read as a copy.
constexpr qint64 kMaxCopyBytes = qint64(4) * 1024 * 1024 * 1024;

// A copy checked for restoring. Only a regular file of at most
// kMaxCopyBytes is read, opened read-only and immutable (nothing is
// written beside it, its journal is never replayed) with nothing of its
// schema run; every page is checked. The rows of the program's own tables,
// each value of its column's kind, go into a fresh database made from the
// program's own schema in a file of its own beside the working database,
// which is then checked: the template, the dictionaries, the classifier
// and the shape of every report (see reportshape.h). Nothing else of the
// copy (its triggers, views, other tables and columns, its encoding and
// journal mode) is taken. A refusal of the copy starts "Файл … не подходит
// для восстановления данных."; a failure on this side (a full disk) names
// its cause first. The temporary database is removed with the object.
class PreparedRestore {
public:
    PreparedRestore(const QString& source, const QString& workingFile);
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;

    const CopySummary& summary() const { return m_summary; }

    // Replaces the contents of the database open on `working` by the copy,
    // through the engine's online backup into that connection: one write
    // transaction, so that a failure leaves the working database as it was.
    // The connection must have no transaction and no open statement.
    void apply(Connection& working);

private:
    QString m_source;
    QString m_temp;
    CopySummary m_summary;
};

// The automatic copies: "<folder of the working database>/backup/
// tavrel-YYYY-MM-DD.accdb", one per day.
QString dailyFolder(const QString& workingFile);
QString dailyCopyPath(const QString& workingFile, const QDate& day);
// The daily copies present, the oldest made first (only files of that
// name form).
QStringList dailyCopies(const QString& workingFile);

// What the copy of the working database is kept before.
enum class Before { Restore, Update };
// Where the working database is kept before a restore replaces it, or before
// a newer program updates its reference data or schema:
// "<backup folder>/tavrel-before-restore-YYYY-MM-DD-HHmmss-zzz[-N].accdb",
// "…/tavrel-before-update-…" (never removed by the rotation of the daily
// copies).
QString beforeRestorePath(const QString& workingFile, const QDateTime& when, int number = 1);
QString beforePath(Before what, const QString& workingFile, const QDateTime& when, int number = 1);
// Writes the copy of the working database kept before it, under the first
// of those names (N = 2, 3, … after the first) that no file has; it never
// replaces a file. Returns its path; throws AppError.
QString keepBeforeRestore(sqlite3* working, const QString& workingFile, const QDateTime& when);
QString keepBefore(Before what, sqlite3* working, const QString& workingFile, const QDateTime& when);

enum class DailyResult { Made, AlreadyThere };
// Makes the copy of `day` unless it exists, then keeps the newest `keep`
// daily copies by the time they were made (the copy of `day` always among
// them) and removes older ones. Throws AppError when the copy cannot be
// made.
DailyResult makeDailyCopy(const QString& workingFile, const QDate& day, int keep = 7);

// Removes what an interrupted copy or restore left: files beside the
// working database and daily copies in the making, named exactly as they
// are made ("tavrel.accdb.XXXXXX", "backup/tavrel-YYYY-MM-DD.accdb.XXXXXX",
// each with the engine's journal files). Only while no other running copy
// of the program uses the working file (see WorkDatabase), so that none of
// them is in use.
void removeLeftovers(const QString& workingFile);

}  // namespace backup

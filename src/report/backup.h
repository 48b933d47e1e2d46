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

// A copy checked for restoring: the chosen file is first copied (by the
// engine) to a file of its own beside the working database and checked
// there as start-up checks the working database: every page, the required
// tables and columns. The chosen file is only read. The temporary copy is
// removed with the object.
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
// The daily copies present, oldest first (only files of that name form).
QStringList dailyCopies(const QString& workingFile);

// Where the working database is kept before a restore replaces it:
// "<backup folder>/tavrel-before-restore-YYYY-MM-DD-HHmmss.accdb" (never
// removed by the rotation of the daily copies).
QString beforeRestorePath(const QString& workingFile, const QDateTime& when);

enum class DailyResult { Made, AlreadyThere };
// Makes the copy of `day` unless it exists, then keeps the last `keep`
// daily copies and removes older ones. Throws AppError when the copy
// cannot be made.
DailyResult makeDailyCopy(const QString& workingFile, const QDate& day, int keep = 7);

}  // namespace backup

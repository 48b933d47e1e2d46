#pragma once
// The export package: the respondent's row and every report row of the year
// copied into a copy of the template "emptyForm.accdb", packed into
// "<identifier>_<date>.zip" (one entry, deflate 9, WinZip AES-128 under the
// export password) in the program's folder, or, when that folder takes no
// file (an installed program), in the folder of the working database.
//
//   Exporter& e = printPage.exporter();
//   e.exportReport();      // after the gate; true when the archive was written
//
// The intermediate database has a name of its own for each export (so that
// two exports of one report at once never share a file), lies in the
// user's temporary folder and is readable by its owner alone; inside the
// archive it is "<identifier>_<date>.accdb". Database errors are thrown as
// AppError and reach the application-wide handler; the export connection
// and views are closed again in every case, and the intermediate database
// is removed whichever way the export ends. Archive errors are shown by
// ZipFile itself.

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>

class QLockFile;
class WorkDatabase;
struct ReportContext;

// The intermediate database of one export: removed when the export ends,
// whichever way; while it lives, its lock file tells other copies of the
// program that it is in use.
class IntermediateDatabase {
public:
    explicit IntermediateDatabase(QString path);
    ~IntermediateDatabase();
    IntermediateDatabase(const IntermediateDatabase&) = delete;
    IntermediateDatabase& operator=(const IntermediateDatabase&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

class Exporter {
public:
    Exporter(WorkDatabase& dm, const ReportContext& context);

    static QString templateName() { return QStringLiteral("emptyForm.accdb"); }

    // The program's folder with a trailing "/"; the folder of the executable
    // unless another one was set.
    QString programDir() const;
    // Another folder for the template and the output (empty: the program's
    // own folder again).
    void setProgramDir(const QString& dir) { m_programDir = dir; }
    // Where the package is written, with a trailing "/": the program's
    // folder when a file can be created there (tried, not judged by the
    // permission bits), else the folder of the working database.
    QString outputDir() const;
    // A folder of the caller's choice for the package (empty: as above).
    void setOutputDir(const QString& dir) { m_outputDir = dir; }
    // The full path of the package the last successful export wrote.
    const QString& lastPackage() const { return m_lastPackage; }

    // The day the base name carries; the local date unless one was set.
    QDate today() const;
    void setToday(const QDate& day) { m_today = day; }

    // "<identifier>_<date>": the date in the locale's short format; a
    // character a file name (or the connection string) cannot hold becomes
    // ".". Under Russian settings: "<identifier>_31.03.2022".
    static QString baseName(const QString& ident, const QDate& day, const QLocale& locale = QLocale());
    // The base name of the respondent's current row of orgTable and today.
    QString currentBaseName() const;

    // Called with the filled and closed intermediate database just before it
    // is packed; tests look at the file there.
    void setBeforeArchive(std::function<void(const QString& database)> hook) {
        m_beforeArchive = std::move(hook);
    }

    // Everything after the gate: base name, template copy, export database,
    // archive, success message. True when the archive was written.
    bool exportReport();
    // Packs the export database into <dir>/<fName>.zip as its one entry
    // "<fName>.accdb" and deletes the database. Shows its own error box on
    // failure; true when written.
    bool ZipFile(const QString& fName, const QString& database, const QString& dir);

    // Start-up: removes the intermediate databases that exports killed on
    // the way left behind, those no running copy holds: ours by name in the
    // temporary folder, and, in the given folders (where earlier versions
    // put them, beside the package), files named "<identifier>_<date>.
    // XXXXXX.accdb" that hold the export form's two tables. Returns the
    // files removed.
    static QStringList removeLeftovers(const QStringList& earlierFolders);
    // The start of the intermediate databases' names in the temporary folder.
    static QString intermediatePattern();

private:
    // Throws AppError (the export cannot go on) unless the folder takes a file.
    static void requireWritable(const QString& dir);
    // A copy of the template under a name of this export's own,
    // "tavrel-export-<base>.XXXXXX.accdb" in the user's temporary folder,
    // readable by the owner alone.
    QString copyTemplate(const QString& source, const QString& base) const;
    void fillExportDatabase(const QString& file);

    WorkDatabase& m_dm;
    const ReportContext& m_context;
    QString m_programDir;
    QString m_outputDir;
    QString m_lastPackage;
    QDate m_today;
    std::function<void(const QString&)> m_beforeArchive;
};

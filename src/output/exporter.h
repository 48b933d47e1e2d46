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
// two exports of one report at once never share a file) and is readable by
// its owner alone; inside the archive it is "<identifier>_<date>.accdb".
// Database errors are thrown as AppError and reach the application-wide
// handler; the export connection and views are closed again in every case,
// and the intermediate database then stays in the folder. Archive errors are
// shown by ZipFile itself.

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>

class WorkDatabase;
struct ReportContext;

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
    // Packs the export database into <its folder>/<fName>.zip as its one
    // entry "<fName>.accdb" and deletes the database. Shows its own error box on
    // failure; true when written.
    bool ZipFile(const QString& fName, const QString& database);

private:
    // A copy of the template under a name of this export's own,
    // "<base>.XXXXXX.accdb" in the folder, readable by the owner alone.
    QString copyTemplate(const QString& source, const QString& dir, const QString& base) const;
    void fillExportDatabase(const QString& file);

    WorkDatabase& m_dm;
    const ReportContext& m_context;
    QString m_programDir;
    QDate m_today;
    std::function<void(const QString&)> m_beforeArchive;
};

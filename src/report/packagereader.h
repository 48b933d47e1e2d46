#pragma once
// Opening a received or sent export package: the archive is checked (one
// entry, WinZip AES-128 in the AE-2 form, the entry's authentication code)
// under the export password, its database is unpacked to a private
// temporary file and checked against the export template (its schema to
// the letter, one respondent, the rows of one year of that respondent, every
// value as the program could have stored it, the rows the template of
// the working database gives).
//
//   const OpenedPackage p = openPackage(zipPath, exportPassword(), templatePath,
//                                       templateRowsOf(dm.workConnection.handle()));
//   p.summary().ident ...; p.database()   // the unpacked file, removed with p
//
// Every refusal is an AppError whose text names the cause in Russian; the
// kind tells the causes apart for the caller. Nothing is written anywhere
// but the temporary file, which is gone again when openPackage throws or
// the OpenedPackage is destroyed.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

#include "report/reportshape.h"
#include "store/apperror.h"

class QLocale;
struct sqlite3;
class QTemporaryFile;

class PackageError : public AppError {
public:
    enum class Kind {
        Unreadable,     // the file cannot be read
        Damaged,        // not a ZIP archive, cut short, bad authentication code
        WrongPassword,  // the export password does not open it
        Foreign,        // not an export package of this program
    };
    PackageError(Kind kind, QString text) : AppError(std::move(text)), m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

struct PackageSummary {
    QString fileName;   // the archive as opened
    QString entryName;  // the database's name inside the archive (shown only)
    QString ident;      // ORG_IDENTIF
    QString name;       // ORG_NAME
    QString subName;    // SUB_ORG_NAME
    QString okpo;       // ORG_OKPO
    int year = 0;
    std::array<int, 7> rowCounts{};  // Tables 1 to 7
    // Graph 6 of row 101 of Table 1 (emitted in all, tonnes); null when the
    // row or the value is missing.
    QVariant table1Total;
    int rowCount() const;
};

class OpenedPackage {
public:
    OpenedPackage(std::unique_ptr<QTemporaryFile> database, PackageSummary summary);
    ~OpenedPackage();
    OpenedPackage(OpenedPackage&&) noexcept;
    OpenedPackage& operator=(OpenedPackage&&) noexcept;

    const PackageSummary& summary() const { return m_summary; }
    // The unpacked database (readable by its owner alone).
    QString database() const;

private:
    std::unique_ptr<QTemporaryFile> m_database;
    PackageSummary m_summary;
};

// Opens and checks the package; throws PackageError. The template is the
// export template whose schema the package's database must have; the
// template rows are those of the working database (templateTable), whose
// row codes the package's report must have.
OpenedPackage openPackage(const QString& zipPath, const QString& password, const QString& templatePath,
                          const QList<reportshape::RowKey>& templateRows);

// The template rows of a working database (its templateTable), checked
// themselves; throws AppError.
QList<reportshape::RowKey> templateRowsOf(sqlite3* db);
// The same of a working database file, opened read-only.
QList<reportshape::RowKey> templateRowsOfFile(const QString& path);

// The summary as the user reads it, one line per fact.
QStringList summaryLines(const PackageSummary& summary, const QLocale& locale);

/*
 * Builds the benchmark's SQLite files by copying the reference database and filling the copy with
 * respondents and their yearly reports. prepare returns a cached file when it is recent enough;
 * otherwise it has generate fill a ".part" copy and renames that only once it is complete. Db and
 * Statement wrap the connection and the prepared inserts and turn SQLite errors into exceptions,
 * which prepare uses to discard a half-filled copy. All values follow from the respondent number
 * and the year, so a rebuild from the same reference data gives the same rows.
 */
#include "benchdb.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace benchdb {

namespace {

// Bump when the generated contents change, so that old files are rebuilt.
constexpr int kVersion = 2;

// Owns the connection. Statements must be finalized before it closes, because sqlite3_close
// refuses while any remain; in generate they are declared after the Db and so destroyed first.
struct Db {
    explicit Db(const QString& path) {
        // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
        if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            fail();
        }
    }
    ~Db() { sqlite3_close(handle); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    [[noreturn]] void fail() const { throw std::runtime_error(sqlite3_errmsg(handle)); }
    void exec(const char* sql) const {
        if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail();
        }
    }
    sqlite3* handle = nullptr;
};

struct Statement {
    Statement(const Db& db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db.handle, sql, -1, &m_st, nullptr) != SQLITE_OK) {
            db.fail();
        }
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Runs the statement with (year, identifier, seed) bound as ?1, ?2, ?3.
    void run(int year, const QByteArray& ident, int seed) {
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(m_st);
        sqlite3_bind_int(m_st, 1, year);
        // SQLITE_STATIC means SQLite keeps the pointer without copying the text, so the
        // identifier's bytes must stay alive and unchanged until the step is done.
        sqlite3_bind_text(m_st, 2, ident.constData(), int(ident.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_st, 3, seed);
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            m_db.fail();
        }
    }

private:
    const Db& m_db;
    sqlite3_stmt* m_st = nullptr;
};

void generate(const QString& path, int respondents) {
    Db db(path);
    // Set before BEGIN, since the journal mode cannot change inside a transaction. With no journal
    // there is no rollback, so a failed fill leaves a file fit only for deletion. The negative
    // cache size counts KiB: 262144 KiB is 256 MiB.
    db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144");
    db.exec("BEGIN");
    // Here ?3 is the plain respondent number, not the yearly seed used by the other inserts. The
    // OKPO is the first 12 characters of the identifier, and the UNP is '1' plus eight digits, so
    // respondent 42 gets 100000000042 and 100000042.
    Statement org(
        db,
        "INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, ORG_OKPO, ORG_UNP, L1_ID, L1_TXT, CURR_YEAR) "
        "VALUES (?2, 'ОАО \"Предприятие ' || ?3 || '\"', substr(?2, 1, 12), '1' || printf('%08d', ?3), "
        "1, 'Брестская область', ?1)");
    // What a save of the title block does, with values as the table pages
    // would leave them.
    Statement seed(
        db,
        "INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, STR_B, CURR_YEAR, ORG_IDENTIF, COL1, COL2, COL3) "
        "SELECT TBL, INDX, STR_TXT, STR, STR_B, ?1, ?2, ((?3 + coalesce(STR, 0) * 17) % 10000) / 100.0, "
        "((?3 * 7 + coalesce(STR, 0)) % 1000) / 10.0, NULL FROM templateTable");
    // Every tenth respondent (seed / 11 is the respondent) reports every
    // substance of the dictionary, the others a few.
    Statement table3(db,
                     "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, COL1) "
                     "SELECT ?1, ?2, 3, CODE, NAME_S, INDX, (?3 % 1000) / 10.0 FROM addTable "
                     "WHERE ADDN=1 AND ((?3 / 11) % 10 = 0 OR INDX % 34 = ?3 % 34)");
    // The code stays within seven digits, from 1000000 to 9999998.
    Statement table6(db,
                     "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1, COL2) "
                     "VALUES (?1, ?2, 6, 1000000 + ?3 % 8999999, '1', 'Отходы производства', 1.5, 0.25)");
    Statement table7(
        db,
        "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, COL1, COL2, COL3, COL4) "
        "SELECT ?1, ?2, 7, CODE_S, NAME_S, 1, 2.5, 3, 4.75 FROM addTable "
        "WHERE ADDN=2 AND CAST(CODE_S AS INTEGER) % 4 = ?3 % 4");
    QList<QByteArray> idents;
    idents.reserve(respondents);
    for (int i = 0; i < respondents; ++i) {
        idents << ident(i).toUtf8();
        org.run(2030, idents.last(), i);
    }
    // The register grows year by year: every respondent reports each year.
    for (int year = 2020; year <= 2030; ++year) {
        for (int i = 0; i < respondents; ++i) {
            // The year offset runs from 0 to 10, so each pair of respondent and year has its own
            // seed and s / 11 gives the respondent back. Respondent 3 in 2025 has seed 38: 38 / 11
            // is 3, not a multiple of ten, so Table 3 takes only the entries whose INDX % 34 is 4.
            // Adding a twelfth year would need a larger factor here and in the Table 3 query.
            const int s = i * 11 + (year - 2020);
            seed.run(year, idents.at(i), s);
            table3.run(year, idents.at(i), s);
            table6.run(year, idents.at(i), s);
            table7.run(year, idents.at(i), s);
        }
    }
    db.exec("COMMIT");
}

}  // namespace

QString ident(int respondent) {
    return QString::number(100000000000LL + respondent) + QStringLiteral("0001");
}

int fullReportRespondent(int respondents) {
    // The integer divisions round the middle down to a multiple of ten: 250 gives 125, then 120.
    // Below 20 respondents the result is 0, which also has full reports.
    return respondents / 2 / 10 * 10;
}

QString prepare(int respondents) {
    const QString source = QStringLiteral(TAVREL_BENCH_WORK_DB);
    const QString file =
        QStringLiteral(TAVREL_BENCH_CACHE_DIR "/bench-%1-v%2.accdb").arg(respondents).arg(kVersion);
    const QFileInfo out(file);
    // The size and kVersion are part of the file name, so only a newer reference database has to
    // be checked for here.
    if (out.exists() && out.lastModified() >= QFileInfo(source).lastModified()) {
        return file;
    }
    std::fprintf(stderr, "Building the benchmark database of %d respondents...\n", respondents);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    const QString part = file + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover of an interrupted run would make it fail.
    QFile::remove(part);
    if (!QFile::copy(source, part)) {
        throw std::runtime_error("cannot copy the working database");
    }
    // The copy takes over the source's permissions, which may be read-only.
    QFile(part).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    try {
        generate(part, respondents);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // QFile::rename does not replace an existing file, so the outdated one goes first.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        throw std::runtime_error("cannot write the benchmark database");
    }
    std::fprintf(stderr, "  done in %.1f s, %.0f MB\n",
                 (QDateTime::currentMSecsSinceEpoch() - started) / 1000.0, QFileInfo(file).size() / 1e6);
    return file;
}

}  // namespace benchdb

/*
 * Copies the report held in a package's database into the working database as raw SQLite values.
 * importPackage opens the package, starts a transaction, reads the state through importState,
 * writes the respondent's orgTable row, then swaps the year's mainTable rows and commits. Column
 * lists come from the working tables at run time, and one list fixes both the SELECT order and the
 * parameter numbers. Apart from missing columns and a missing register row, the contents are not
 * checked again: that is openPackage's work, which must come first.
 */
#include "report/packageimport.h"

#include <QStringList>

#include "report/packagereader.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/sqlite.h"

namespace {

// First column of the first row, or a null QVariant when the query gives no row. Parameters are
// bound from ?1 in list order.
QVariant scalar(sqlite3* db, const QString& text, const QVariantList& params) {
    const sql::StmtPtr st = sql::prepare(db, text);
    for (int i = 0; i < params.size(); ++i) {
        sql::bind(db, st.get(), i + 1, params.at(i));
    }
    return sql::step(db, st.get()) ? sql::column(st.get(), 0) : QVariant();
}

// The package's database, read only, its schema untrusted.
class PackageDb {
public:
    explicit PackageDb(const QString& path) {
        QString why;
        if (sql::openOutside(path, &m_db, &why) != SQLITE_OK) {
            throw AppError(
                QStringLiteral("Не удалось открыть базу данных пакета.\r\nСообщение базы данных: ") + why);
        }
    }
    // sqlite3_close refuses while statements on the handle are still open, so this object has to
    // outlive them; importPackage declares it ahead of its statements for that reason.
    ~PackageDb() { sqlite3_close(m_db); }
    PackageDb(const PackageDb&) = delete;
    PackageDb& operator=(const PackageDb&) = delete;
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Names come in table order. An unknown table gives an empty list, not an error.
QStringList columnsOf(sqlite3* db, const QString& table) {
    const sql::StmtPtr st = sql::prepare(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    sql::bind(db, st.get(), 1, table);
    QStringList out;
    while (sql::step(db, st.get())) {
        out << sql::column(st.get(), 0).toString();
    }
    return out;
}

// The columns the import writes: the working table's own, without its key.
// Each must be in the package's table as well.
QStringList copiedColumns(sqlite3* work, sqlite3* package, const QString& table, bool firstIsKey,
                          const QString& key) {
    // The result keeps the working table's order and spelling. Extra columns of the package are
    // ignored, while a column missing there stops the import.
    const QStringList ours = columnsOf(work, table);
    const QStringList theirs = columnsOf(package, table);
    QStringList out;
    for (int i = 0; i < ours.size(); ++i) {
        const QString& c = ours.at(i);
        // The key is dropped either by position (orgTable) or by name (mainTable).
        if ((firstIsKey && i == 0) || (!key.isEmpty() && c.compare(key, Qt::CaseInsensitive) == 0)) {
            continue;
        }
        if (!theirs.contains(c, Qt::CaseInsensitive)) {
            throw AppError(
                QStringLiteral("Пакет не подходит к рабочей базе данных: в таблице \"%1\" пакета нет "
                               "столбца \"%2\". Отчет не загружен.")
                    .arg(table, c));
        }
        out << c;
    }
    return out;
}

QString quotedList(const QStringList& columns) {
    QStringList q;
    for (const QString& c : columns) {
        q << sql::quoted(c);
    }
    return q.join(QLatin1Char(','));
}

// For example, placeholders(3) gives ?1,?2,?3 and placeholders(2, 4) gives ?4,?5.
QString placeholders(int n, int from = 1) {
    QStringList p;
    for (int i = 0; i < n; ++i) {
        p << QStringLiteral("?%1").arg(from + i);
    }
    return p.join(QLatin1Char(','));
}

void stepDone(sqlite3* db, sqlite3_stmt* st) {
    while (sql::step(db, st)) {
    }
}

}  // namespace

ImportState importState(Connection& work, const PackageSummary& s) {
    sqlite3* db = work.handle();
    ImportState st;
    st.respondentKnown =
        scalar(db, QStringLiteral("SELECT count(*) FROM orgTable WHERE ORG_IDENTIF = ?1"), {s.ident})
            .toInt() > 0;
    st.reportExists = scalar(db,
                             QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR = ?1 AND "
                                            "ORG_IDENTIF = ?2"),
                             {s.year, s.ident})
                          .toInt() > 0;
    return st;
}

ImportState importPackage(Connection& work, const OpenedPackage& package, bool replace) {
    const PackageSummary& s = package.summary();
    const PackageDb pkg(package.database());
    sqlite3* db = work.handle();
    sqlite3* src = pkg.get();

    Transaction tx(work);
    // Read inside the transaction, which holds the write lock already.
    const ImportState before = importState(work, s);
    // Refused before the first write.
    if (before.reportExists && !replace) {
        throw AppError(
            QStringLiteral("Отчет респондента %1 за %2 год уже есть в базе данных. Отчет не загружен.")
                .arg(s.ident)
                .arg(s.year));
    }

    // The register row: values copied as the package holds them.
    const QStringList orgColumns = copiedColumns(db, src, QStringLiteral("orgTable"), true, QString());
    {
        const sql::StmtPtr read = sql::prepare(
            src,
            QStringLiteral("SELECT %1 FROM orgTable WHERE ORG_IDENTIF = ?1").arg(quotedList(orgColumns)));
        sql::bind(src, read.get(), 1, s.ident);
        if (!sql::step(src, read.get())) {
            throw AppError(
                QStringLiteral("В пакете нет сведений о респонденте %1. Отчет не загружен.").arg(s.ident));
        }
        QString text;
        if (before.respondentKnown) {
            QStringList sets;
            // Parameter i + 1 belongs to column i in both branches. With 3 columns the UPDATE sets
            // ?1 to ?3 and its WHERE takes the identifier as ?4, which is bound separately below.
            for (int i = 0; i < orgColumns.size(); ++i) {
                sets << sql::quoted(orgColumns.at(i)) + QStringLiteral(" = ?%1").arg(i + 1);
            }
            text = QStringLiteral("UPDATE orgTable SET %1 WHERE ORG_IDENTIF = ?%2")
                       .arg(sets.join(QLatin1Char(',')))
                       .arg(orgColumns.size() + 1);
        } else {
            text = QStringLiteral("INSERT INTO orgTable (%1) VALUES (%2)")
                       .arg(quotedList(orgColumns), placeholders(int(orgColumns.size())));
        }
        const sql::StmtPtr write = sql::prepare(db, text);
        for (int i = 0; i < orgColumns.size(); ++i) {
            // The value goes over without a QVariant between, so its storage class (integer, real,
            // text or null) reaches the bind unchanged. The read statement must stay on its row
            // until all columns are bound.
            if (sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i)) != SQLITE_OK) {
                sql::fail(db);
            }
        }
        if (before.respondentKnown) {
            sql::bind(db, write.get(), int(orgColumns.size()) + 1, s.ident);
        }
        stepDone(db, write.get());
    }

    // The year's rows: the old ones out, the package's in, in its order.
    {
        // Without this, a repeated import would add a second set of rows. It removes nothing when
        // the year has no report yet.
        const sql::StmtPtr del = sql::prepare(
            db, QStringLiteral("DELETE FROM mainTable WHERE CURR_YEAR = ?1 AND ORG_IDENTIF = ?2"));
        sql::bind(db, del.get(), 1, s.year);
        sql::bind(db, del.get(), 2, s.ident);
        stepDone(db, del.get());
    }
    const QStringList mainColumns =
        copiedColumns(db, src, QStringLiteral("mainTable"), false, QStringLiteral("Код"));
    // There is no WHERE: all rows are copied with their own CURR_YEAR and ORG_IDENTIF. That
    // matches the rows deleted above because openPackage accepts just one year and one respondent,
    // the same ones it puts in the summary.
    const sql::StmtPtr read = sql::prepare(
        src, QStringLiteral("SELECT %1 FROM mainTable ORDER BY rowid").arg(quotedList(mainColumns)));
    const sql::StmtPtr write =
        sql::prepare(db, QStringLiteral("INSERT INTO mainTable (%1) VALUES (%2)")
                             .arg(quotedList(mainColumns), placeholders(int(mainColumns.size()))));
    while (sql::step(src, read.get())) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset. The
        // reset keeps the old bindings, but the loop overwrites each of them.
        sqlite3_reset(write.get());
        for (int i = 0; i < mainColumns.size(); ++i) {
            if (sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i)) != SQLITE_OK) {
                sql::fail(db);
            }
        }
        stepDone(db, write.get());
    }
    tx.commit();
    // Taken before the writes, so the caller can still tell an added report from a replaced one;
    // read now, both flags would be true.
    return before;
}

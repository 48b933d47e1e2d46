/*
 * Brings the working database up to date, its structure by numbered steps and its reference data
 * from a shipped file. Both ways compare version numbers first and return an empty Outcome when
 * there is nothing newer. prepareToWrite checks the file and keeps a copy before any schema step
 * or replacement of rows. Each schema step has its own transaction, while all reference data goes
 * into a single one; in both the new version number is committed together with the change it
 * stands for.
 */
#include "report/upgrade.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QVariantList>

#include "report/backup.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/dbversion.h"
#include "store/sqlite.h"
#include "store/sqlitefile.h"

namespace upgrade {

namespace {

using Rows = QList<QVariantList>;

// One part of the reference data: its rows are those of the table that
// the filter takes (all names here are the program's own).
struct RefPart {
    const char* table;
    // An SQL condition used both to read and to delete, so a part replaces exactly the rows it is
    // compared by.
    const char* filter;
    // replaceRows splits this text at a comma and a space to count its parameters, so the
    // separator must stay exactly that.
    const char* columns;
    const char* name;
};

// addTable appears twice so that its two dictionaries are compared, replaced and reported apart.
// The filter "1" is true for every row and takes the whole table.
const RefPart kParts[] = {
    {"addTable", "ADDN = 1", "ADDN, CODE, NAME_S, INDX, CODE_S", "вещества"},
    {"addTable", "ADDN = 2", "ADDN, CODE, NAME_S, INDX, CODE_S", "мероприятия"},
    {"templateTable", "1", "TBL, INDX, STR_TXT, STR, STR_B", "шаблон отчета для новых лет"},
    {"admH", "1", "Id, pId, hL, eC, name, prefix, suffix", "классификатор"},
};

// Sorting by all the columns gives equal data the same sequence in both databases, so the lists
// can be compared directly, whatever order the rows are stored in.
Rows readRows(sqlite3* db, const RefPart& part) {
    const QString columns = QString::fromLatin1(part.columns);
    const sql::StmtPtr st = sql::prepare(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                .arg(columns, QString::fromLatin1(part.table), QString::fromLatin1(part.filter)));
    const int n = sqlite3_column_count(st.get());
    Rows out;
    while (sql::step(db, st.get())) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            row << sql::column(st.get(), i);
        }
        out << row;
    }
    return out;
}

// Deletes the part and inserts the given rows; with the filter ADDN = 1 the rows of dictionary 2
// stay. It must run inside the caller's transaction, or a failed insert would leave the part
// incomplete.
void replaceRows(sqlite3* db, const RefPart& part, const Rows& rows) {
    const QString table = QString::fromLatin1(part.table);
    const sql::StmtPtr del = sql::prepare(
        db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, QString::fromLatin1(part.filter)));
    sql::step(db, del.get());
    // Five columns give ?1 to ?5. The rows must come from readRows for the same part, as their
    // values are bound by position.
    const QStringList columns = QString::fromLatin1(part.columns).split(QStringLiteral(", "));
    QStringList params;
    for (int i = 1; i <= columns.size(); ++i) {
        params << QStringLiteral("?%1").arg(i);
    }
    const sql::StmtPtr ins =
        sql::prepare(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, QString::fromLatin1(part.columns), params.join(QLatin1Char(','))));
    for (const QVariantList& row : rows) {
        // A statement that has been stepped takes new bindings only after a reset.
        sqlite3_reset(ins.get());
        for (int i = 0; i < row.size(); ++i) {
            sql::bind(db, ins.get(), i + 1, row.at(i));
        }
        sql::step(db, ins.get());
    }
}

QString absoluteFile(const Connection& c) {
    return QFileInfo(c.fileName()).absoluteFilePath();
}

// Canonical paths resolve links and relative parts, so two spellings of one file compare equal.
// The path is empty for a file that does not exist, and without the first test two absent files
// would count as the same.
bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Before the first write: every page of the file is sound, and a copy of
// it is kept.
QString prepareToWrite(Connection& working, const QDateTime& now) {
    // The depth is the connection's own count, while autocommit is SQLite's view, which also shows
    // a transaction begun by a direct BEGIN.
    if (working.transactionDepth() != 0 || !sqlite3_get_autocommit(working.handle())) {
        throw AppError(QStringLiteral("Рабочая база данных занята незавершенным действием."));
    }
    // The check comes before the copy, so a file that fails it is not kept as the state to go back
    // to.
    working.checkIntegrity();
    return backup::keepBefore(backup::Before::Update, working.handle(), absoluteFile(working), now);
}

}  // namespace

// Runs the steps newer than the file in the order given, so the list must ascend by version. From
// version 3, steps 2 to 5 lead to 4 and then 5 being run; if 5 fails, 4 stays committed and the
// next call goes on from there.
Outcome upgradeSchema(Connection& working, const QDateTime& now, const QList<dbversion::SchemaStep>& steps) {
    Outcome out;
    const int current = dbversion::read(working.handle(), dbversion::Part::Schema);
    for (const dbversion::SchemaStep& step : steps) {
        if (step.version <= current) {
            continue;
        }
        // The name of the kept copy also marks that it was made: it is taken before the first step
        // that runs, not before each one.
        if (out.keptCopy.isEmpty()) {
            out.keptCopy = prepareToWrite(working, now);
        }
        Transaction t(working);
        // sqlite3_exec runs every statement in the text, so one step may hold several.
        if (sqlite3_exec(working.handle(), step.statements.toUtf8().constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            sql::fail(working.handle());
        }
        dbversion::write(working.handle(), dbversion::Part::Schema, step.version);
        t.commit();
        out.version = step.version;
    }
    // 0 means that no step was run, and the Outcome goes back empty.
    if (out.version > 0) {
        out.parts << QStringLiteral("структура базы данных");
        out.message = QStringLiteral("Структура базы данных обновлена до версии %1.").arg(out.version);
    }
    return out;
}

// Reads and compares every part before the first write, so an unusable shipped file is found while
// the working database is still untouched.
Outcome updateReferenceData(Connection& working, const QString& shippedFile, const QDateTime& now) {
    Outcome out;
    // An absent file, or the working database itself given as the source, is no error; there is
    // simply nothing to take from it.
    if (!QFileInfo(shippedFile).isFile() || sameFile(shippedFile, absoluteFile(working))) {
        return out;
    }
    const QString refused = QStringLiteral(
                                "Справочники из файла \"%1\" не обновлены, рабочая база данных не "
                                "изменена.\r\n")
                                .arg(QDir::toNativeSeparators(shippedFile));
    // Everything that can fail is inside, so each AppError reaches the caller with the text saying
    // that the working database is unchanged.
    try {
        const sql::DbPtr shipped = sql::openOutsideFile(shippedFile);
        const int version = dbversion::read(shipped.get(), dbversion::Part::Data);
        // An equal version also ends here: shipped 4 against working 4 changes nothing.
        if (version <= dbversion::read(working.handle(), dbversion::Part::Data)) {
            return out;
        }
        QList<QPair<const RefPart*, Rows>> changed;
        for (const RefPart& part : kParts) {
            Rows rows = readRows(shipped.get(), part);
            // An empty part refuses the whole update; replaceRows would otherwise delete the
            // working rows and put nothing in their place.
            if (rows.isEmpty()) {
                throw AppError(QStringLiteral("В файле нет строк справочника \"%1\".")
                                   .arg(QString::fromUtf8(part.name)));
            }
            if (rows != readRows(working.handle(), part)) {
                // The pointer leads into the static kParts, so it stays valid for as long as the
                // list is used.
                changed.append({&part, std::move(rows)});
            }
        }
        if (!changed.isEmpty()) {
            out.keptCopy = prepareToWrite(working, now);
        }
        Transaction t(working);
        for (const auto& [part, rows] : changed) {
            replaceRows(working.handle(), *part, rows);
            out.parts << QString::fromUtf8(part->name);
        }
        // Written even when no part differs, so that the next call stops at the version comparison
        // and need not read the parts again.
        dbversion::write(working.handle(), dbversion::Part::Data, version);
        t.commit();
        out.version = version;
        // When only the number moved, version is set but the message stays empty.
        if (!out.parts.isEmpty()) {
            out.message = QStringLiteral("Справочники обновлены до версии %1: %2.")
                              .arg(version)
                              .arg(out.parts.join(QStringLiteral(", ")));
        }
    } catch (const AppError& e) {
        throw AppError(refused + e.text());
    }
    return out;
}

}  // namespace upgrade

/*
 * Fills a fresh database with rows read from another one, then judges whether the result can be
 * worked with. copyRows takes the list of tables from the target and runs copyTable on each inside
 * one transaction; copyTable builds its SELECT and INSERT from the target's columns and sends
 * every value through bindAs. checkContents runs on the filled database and begins with the
 * template, because checkReports compares each report with those rows. Errors are sorted on the
 * way: what the source is to blame for becomes CopyFault, what the writing side is to blame for
 * stays a plain AppError.
 */
#include "report/restorecopy.h"

#include <sqlite3.h>

#include <QList>
#include <cmath>

#include "report/reportshape.h"
#include "store/apperror.h"
#include "store/sqlite.h"
#include "store/workdatabase.h"

namespace restorecopy {

namespace {

// What bindAs converts to. ownColumns picks one for each column from the type the target's schema
// declares.
enum class Kind { Integer, Real, Text };

struct Column {
    QString name;
    Kind kind = Kind::Text;
    // Set by findInCopy; a column left false is read as NULL for every row.
    bool inCopy = false;
};

// Failures of writing the fresh database itself (space, access, memory):
// not the copy's fault.
bool localFailure(int code) {
    // The low byte of an extended SQLite code is its primary code, so one case covers the whole
    // family: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_NOMEM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return true;
        default:
            return false;
    }
}

// Turns the last error of the target into the right exception. It must be called straight after
// the failed call, since another call on the same connection would replace the code and the text
// it reads.
[[noreturn]] void failWriting(sqlite3* to, const QString& where) {
    const int code = sqlite3_extended_errcode(to);
    const QString text = sql::lastErrorText(to);
    if (localFailure(code)) {
        throw AppError(text);
    }
    // Mostly a constraint of the fresh schema, such as NOT NULL or UNIQUE, that a row of the copy
    // breaks; where tells which row it was.
    throw CopyFault(where + text);
}

// Runs BEGIN and COMMIT on the target. A COMMIT can fail too, on a full disk for instance, so it
// is sorted by failWriting like a failed insert, only without a row to name.
void exec(sqlite3* db, const char* text) {
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK) {
        failWriting(db, QString());
    }
}

QStringList stringsOf(sqlite3* db, const QString& text, const QString& param) {
    const sql::StmtPtr st = sql::prepare(db, text);
    sql::bind(db, st.get(), 1, param);
    QStringList out;
    while (sql::step(db, st.get())) {
        out << sql::column(st.get(), 0).toString();
    }
    return out;
}

// The order of this list matters: copyTable uses the position of a column both to read it from the
// source and to bind it in the insert.
QList<Column> ownColumns(sqlite3* to, const QString& table) {
    QList<Column> out;
    const sql::StmtPtr st =
        sql::prepare(to, QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?1)"));
    sql::bind(to, st.get(), 1, table);
    while (sql::step(to, st.get())) {
        Column c;
        c.name = sql::column(st.get(), 0).toString();
        const QString type = sql::column(st.get(), 1).toString();
        // The whole declared type is compared, so only INTEGER and REAL, in upper or lower case,
        // get a numeric kind; INT or VARCHAR(50) would be Text.
        c.kind = type == QLatin1String("INTEGER") ? Kind::Integer
                 : type == QLatin1String("REAL")  ? Kind::Real
                                                  : Kind::Text;
        out << c;
    }
    return out;
}

// A table that the required schema does not list gives an empty list, and findInCopy then demands
// no particular column of it.
QStringList requiredColumns(const QString& table) {
    for (const WorkDatabase::TableColumns& tc : WorkDatabase::requiredSchema()) {
        if (tc.table.compare(table, Qt::CaseInsensitive) == 0) {
            return tc.columns;
        }
    }
    return {};
}

// The copy's table of that name, checked: a table of its own (no view, no
// virtual table), holding every column the program needs.
void findInCopy(sqlite3* from, const QString& table, QList<Column>& columns) {
    // Gives the object's type and the start of its SQL, such as "table CREATE VIRTUAL". Fourteen
    // characters are exactly the length of "CREATE VIRTUAL", while "CREATE TABLE " already takes
    // thirteen, so the name of an ordinary table cannot bring the word VIRTUAL into the text.
    // coalesce keeps the result from turning NULL for an object stored without SQL.
    const QStringList kinds = [&] {
        try {
            return stringsOf(
                from,
                QStringLiteral("SELECT type || ' ' || coalesce(substr(upper(ltrim(sql)), 1, 14), '') "
                               "FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"),
                table);
        } catch (const AppError& e) {
            // Trouble in reading the source is the copy's fault, so the plain AppError is rethrown
            // as CopyFault with the same text.
            throw CopyFault(e.text());
        }
    }();
    // A view yields text beginning with "view " and is reported like a table that is absent.
    if (kinds.isEmpty() || !kinds.first().startsWith(QLatin1String("table "))) {
        throw CopyFault(QStringLiteral("В базе данных нет таблицы %1.").arg(table));
    }
    if (kinds.first().contains(QLatin1String("VIRTUAL"))) {
        throw CopyFault(QStringLiteral("Таблица %1 в копии не обычная таблица базы данных.").arg(table));
    }
    QStringList present;
    try {
        present = stringsOf(from, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), table);
    } catch (const AppError& e) {
        throw CopyFault(e.text());
    }
    // Case is ignored because SQLite itself ignores it in column names.
    for (Column& c : columns) {
        c.inCopy = present.contains(c.name, Qt::CaseInsensitive);
    }
    // Only required columns stop the restore; another column absent from the copy stays with
    // inCopy false and is filled with NULL.
    for (const QString& required : requiredColumns(table)) {
        if (!present.contains(required, Qt::CaseInsensitive)) {
            throw CopyFault(QStringLiteral("В таблице %1 базы данных нет столбца %2.").arg(table, required));
        }
    }
}

// Binds the copy's value as the column's kind; the empty text when done,
// else what is wrong with it.
QString bindAs(sqlite3_stmt* into, int index, sqlite3_stmt* row, int column, Kind kind) {
    // The type is asked before any value is fetched, because SQLite leaves it undefined once a
    // fetch has converted the value. It is the type of this one value, which in SQLite may differ
    // from the column's declared type.
    const int type = sqlite3_column_type(row, column);
    if (type == SQLITE_NULL) {
        // NULL passes for every kind; whether the column may be empty is decided by the target's
        // constraints when the row is inserted.
        sqlite3_bind_null(into, index);
        return QString();
    }
    if (type == SQLITE_BLOB) {
        return QStringLiteral("в копии двоичные данные вместо значения");
    }
    switch (kind) {
        case Kind::Integer:
            if (type == SQLITE_INTEGER) {
                sqlite3_bind_int64(into, index, sqlite3_column_int64(row, column));
                return QString();
            }
            if (type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(row, column);
                // A whole number stored as a double is accepted: 5.0 is bound as 5, 5.5 is
                // refused. The bound lies below 2^53, where doubles still hold every integer
                // exactly, so the cast neither rounds nor overflows.
                if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
                    sqlite3_bind_int64(into, index, sqlite3_int64(d));
                    return QString();
                }
                return QStringLiteral("в копии дробное число, а должно быть целое");
            }
            return QStringLiteral("в копии текст, а должно быть целое число");
        case Kind::Real:
            // An integer is widened to a double here, 7 becoming 7.0, since a real column may well
            // hold whole numbers.
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(row, column);
                // SQLite can store an infinity as a real value, so the type alone does not show
                // that the number is usable.
                if (!std::isfinite(d)) {
                    return QStringLiteral("в копии не конечное число");
                }
                sqlite3_bind_double(into, index, d);
                return QString();
            }
            return QStringLiteral("в копии текст, а должно быть число");
        case Kind::Text:
            if (type == SQLITE_TEXT) {
                // SQLITE_TRANSIENT makes SQLite take its own copy at once; the source's text is
                // valid only until its row is stepped or converted again.
                sqlite3_bind_text(into, index,
                                  reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                                  sqlite3_column_bytes(row, column), SQLITE_TRANSIENT);
                return QString();
            }
            // An integer in a text column becomes its decimal digits, 101 giving "101". A real
            // number is refused below, as its text would depend on how it is formatted.
            if (type == SQLITE_INTEGER) {
                const QByteArray digits = QByteArray::number(qlonglong(sqlite3_column_int64(row, column)));
                // digits dies at the end of this block, before the insert runs, so the text has to
                // be copied here as well.
                sqlite3_bind_text(into, index, digits.constData(), int(digits.size()), SQLITE_TRANSIENT);
                return QString();
            }
            return QStringLiteral("в копии дробное число, а должен быть текст");
    }
    return QString();
}

// Copies one table row by row. Result column i of the SELECT always feeds parameter i + 1 of the
// INSERT, so read, names and params must be filled in the same order. It opens no transaction;
// copyRows holds the one that undoes a partly copied table.
void copyTable(sqlite3* from, sqlite3* to, const QString& table) {
    QList<Column> columns = ownColumns(to, table);
    findInCopy(from, table, columns);
    QStringList read;
    QStringList names;
    QStringList params;
    for (int i = 0; i < columns.size(); ++i) {
        // A literal NULL keeps the place of an absent column. With columns A and B, and B not in
        // the copy, the source is asked for A and NULL, and the insert still names A and B with ?1
        // and ?2.
        read << (columns.at(i).inCopy ? sql::quoted(columns.at(i).name) : QStringLiteral("NULL"));
        names << sql::quoted(columns.at(i).name);
        params << QStringLiteral("?%1").arg(i + 1);
    }
    // Every name in both statements is the program's own.
    sql::StmtPtr rows;
    try {
        rows = sql::prepare(
            from, QStringLiteral("SELECT %1 FROM %2").arg(read.join(QLatin1Char(',')), sql::quoted(table)));
    } catch (const AppError& e) {
        throw CopyFault(e.text());
    }
    // Prepared outside the try block on purpose of sorting errors: a failure here belongs to the
    // target and passes on as it is, not as CopyFault.
    const sql::StmtPtr insert = sql::prepare(
        to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(sql::quoted(table), names.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    // n is the place of the row in reading order, counted from 1 for the messages; it is not a key
    // of the table.
    for (qint64 n = 1;; ++n) {
        const int rc = sqlite3_step(rows.get());
        if (rc == SQLITE_DONE) {
            break;
        }
        // Any result other than a row or the end means the source could not be read on, for
        // example because a page is damaged.
        if (rc != SQLITE_ROW) {
            throw CopyFault(sql::lastErrorText(from));
        }
        const QString where = QStringLiteral("Таблица %1, запись %2").arg(table).arg(n);
        // SQLite refuses to bind to a statement that has been stepped and not reset. The reset
        // keeps the old bindings, but bindAs binds each parameter anew or reports a fault, so no
        // value of the previous row is carried over.
        sqlite3_reset(insert.get());
        for (int i = 0; i < columns.size(); ++i) {
            const QString wrong = bindAs(insert.get(), i + 1, rows.get(), i, columns.at(i).kind);
            if (!wrong.isEmpty()) {
                throw CopyFault(where + QStringLiteral(", столбец %1: %2.").arg(columns.at(i).name, wrong));
            }
        }
        // The constraints of the fresh schema act at this step, and failWriting tells a refused
        // row from a full disk.
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            failWriting(to, where + QStringLiteral(":\r\n"));
        }
    }
}

// Keeps a value from the copy from swamping a message: 41 characters become the first 40 and an
// ellipsis, 40 stay whole.
QString shortText(QString s) {
    if (s.size() > 40) {
        s = s.left(40) + QStringLiteral("…");
    }
    return s;
}

// The first row a statement gives, as text; empty when none.
QString first(sqlite3* db, const char* text) {
    const sql::StmtPtr st = sql::prepare(db, QString::fromUtf8(text));
    // Callers take an empty text to mean that no offending row was found, so the addTable queries
    // turn a NULL into a word with coalesce.
    return sql::step(db, st.get()) ? shortText(sql::column(st.get(), 0).toString()) : QString();
}

int count(sqlite3* db, const char* text) {
    const sql::StmtPtr st = sql::prepare(db, QString::fromUtf8(text));
    return sql::step(db, st.get()) ? sql::column(st.get(), 0).toInt() : 0;
}

// Builds the keys from the same columns in the same order as checkReports does, so that
// reportshape can compare the two lists.
QList<reportshape::RowKey> templateRows(sqlite3* db) {
    QList<reportshape::RowKey> out;
    const sql::StmtPtr st = sql::prepare(db, QStringLiteral("SELECT TBL, STR, STR_B FROM templateTable"));
    while (sql::step(db, st.get())) {
        out << reportshape::RowKey{sql::column(st.get(), 0), sql::column(st.get(), 1),
                                   sql::column(st.get(), 2)};
    }
    return out;
}

// Hands the rows back through its parameter, as checkReports needs them once they have passed
// here.
void checkTemplate(sqlite3* db, QList<reportshape::RowKey>& rows) {
    rows = templateRows(db);
    if (rows.isEmpty()) {
        throw CopyFault(QStringLiteral(
            "Таблица templateTable (шаблон отчета) в копии пуста: в отчетах новых лет не было бы "
            "строк."));
    }
    if (const QString fault = reportshape::templateFault(rows); !fault.isEmpty()) {
        throw CopyFault(QStringLiteral("Таблица templateTable (шаблон отчета) в копии не годится.\r\n") +
                        fault);
    }
}

// addTable holds two dictionaries told apart by ADDN: 1 for pollutants, 2 for groups of measures.
// Rows with another number are refused first, so the later queries, one set for each number, cover
// the whole table.
void checkDictionaries(sqlite3* db) {
    const QString refused = QStringLiteral("Таблица addTable (словари) в копии не годится.\r\n");
    if (const QString n =
            first(db,
                  "SELECT coalesce(ADDN, 'пусто') FROM addTable WHERE ADDN IS NULL OR ADDN NOT IN "
                  "(1, 2)");
        !n.isEmpty()) {
        throw CopyFault(refused + QStringLiteral("Запись словаря с номером %1: такого словаря нет.").arg(n));
    }
    if (count(db, "SELECT count(*) FROM addTable WHERE ADDN = 1") == 0) {
        throw CopyFault(refused + QStringLiteral("Словарь загрязняющих веществ пуст."));
    }
    if (count(db, "SELECT count(*) FROM addTable WHERE ADDN = 2") == 0) {
        throw CopyFault(refused + QStringLiteral("Словарь групп мероприятий пуст."));
    }
    // Codes here are numbers from 1 to 9999999, so 0 is refused. A name made only of spaces counts
    // as absent because it is trimmed before the comparison.
    if (const QString code =
            first(db,
                  "SELECT coalesce(CODE, 'пусто') FROM addTable WHERE ADDN = 1 AND (CODE IS NULL "
                  "OR CODE NOT BETWEEN 1 AND 9999999 OR INDX IS NULL OR trim(coalesce(NAME_S, "
                  "'')) = '')");
        !code.isEmpty()) {
        throw CopyFault(refused +
                        QStringLiteral("Словарь загрязняющих веществ, код %1: неверный код, нет названия или "
                                       "порядкового номера.")
                            .arg(code));
    }
    // Codes of this dictionary are text. The GLOB pattern matches a code with at least one
    // character that is not a digit: "12a" is refused, "0102" passes.
    if (const QString code =
            first(db,
                  "SELECT coalesce(CODE_S, 'пусто') FROM addTable WHERE ADDN = 2 AND (CODE_S IS "
                  "NULL OR CODE_S = '' OR CODE_S GLOB '*[^0-9]*' OR trim(coalesce(NAME_S, '')) "
                  "= '')");
        !code.isEmpty()) {
        throw CopyFault(
            refused +
            QStringLiteral("Словарь групп мероприятий, код %1: код не из цифр или нет названия.").arg(code));
    }
}

// The classifier is a tree held in one table, where pId names the parent row and 0 marks the top.
// At least one row must stand at the top with level 1.
void checkClassifier(sqlite3* db) {
    const QString refused = QStringLiteral("Таблица admH (классификатор адресов) в копии не годится.\r\n");
    if (count(db, "SELECT count(*) FROM admH WHERE hL = 1 AND pId = 0") == 0) {
        throw CopyFault(refused + QStringLiteral("В классификаторе нет ни одной области."));
    }
    // A pId other than 0 must be the Id of a row in the same table: a row with pId 57 is refused
    // when no row has Id 57. The ordering makes the reported record the one with the smallest Id.
    if (const QString id =
            first(db,
                  "SELECT a.Id FROM admH a WHERE a.hL IS NULL OR a.hL NOT BETWEEN 1 AND 4 OR "
                  "trim(coalesce(a.name, '')) = '' OR a.pId IS NULL OR (a.pId <> 0 AND NOT EXISTS "
                  "(SELECT 1 FROM admH p WHERE p.Id = a.pId)) ORDER BY a.Id");
        !id.isEmpty()) {
        throw CopyFault(
            refused +
            QStringLiteral("Запись Id = %1: нет названия, неверный уровень или нет записи, в которую "
                           "она входит.")
                .arg(id));
    }
}

// Splits mainTable into reports by year and respondent in one pass and compares each with the
// template. The ORDER BY is what makes this work: it brings the rows of one report together.
void checkReports(sqlite3* db, const QList<reportshape::RowKey>& templ) {
    // Rows without a year or respondent are refused first, so the grouping below meets only real
    // keys and its first row always differs from the null starting values.
    if (const QString n =
            first(db,
                  "SELECT \"Код\" FROM mainTable WHERE CURR_YEAR IS NULL OR ORG_IDENTIF IS NULL "
                  "ORDER BY 1");
        !n.isEmpty()) {
        throw CopyFault(
            QStringLiteral("Таблица mainTable, запись с кодом %1: не указан год отчета или респондент.")
                .arg(n));
    }
    const sql::StmtPtr st = sql::prepare(
        db,
        QStringLiteral("SELECT CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B FROM mainTable ORDER BY CURR_YEAR, "
                       "ORG_IDENTIF"));
    QVariant year;
    QVariant ident;
    QList<reportshape::RowKey> rows;
    // Checks the report gathered so far and empties the list for the next. The guard covers the
    // first change of key, before any row is gathered, and an empty mainTable.
    const auto checkOne = [&] {
        if (rows.isEmpty()) {
            return;
        }
        if (const QString fault = reportshape::firstFault(templ, rows); !fault.isEmpty()) {
            throw CopyFault(QStringLiteral("Отчет респондента %1 за %2 год в копии не годится.\r\n")
                                .arg(shortText(ident.toString()), year.toString()) +
                            fault);
        }
        rows.clear();
    };
    while (sql::step(db, st.get())) {
        const QVariant y = sql::column(st.get(), 0);
        const QVariant i = sql::column(st.get(), 1);
        // The finished report is checked before year and ident move on, because its message names
        // them. Rows for 2023, 2023 and 2024 of one respondent give a check of two rows at the
        // third row and a check of one after the loop.
        if (y != year || i != ident) {
            checkOne();
            year = y;
            ident = i;
        }
        rows << reportshape::RowKey{sql::column(st.get(), 2), sql::column(st.get(), 3),
                                    sql::column(st.get(), 4)};
    }
    // No change of key follows the last report, so it is checked here.
    checkOne();
}

}  // namespace

void copyRows(sqlite3* from, sqlite3* to) {
    // All names are gathered first, and the block ends the reading statement before the
    // transaction begins.
    QStringList tables;
    {
        // The versions stay those of the fresh database: its schema is the
        // program's own, and its reference data, of no known version, count
        // as the first (brought up to date at the next start).
        const sql::StmtPtr st = sql::prepare(
            to,
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, 7) <> "
                           "'sqlite_' AND name <> 'dbVersion' ORDER BY rowid"));
        while (sql::step(to, st.get())) {
            tables << sql::column(st.get(), 0).toString();
        }
    }
    // One transaction for all tables means that a fault in the last one also takes back the rows
    // of the first.
    exec(to, "BEGIN");
    try {
        for (const QString& table : tables) {
            copyTable(from, to, table);
        }
        exec(to, "COMMIT");
    } catch (...) {
        // The result is ignored because SQLite may already have rolled back by itself, after a
        // full disk for instance; the exception being handled is the one the caller must see.
        sqlite3_exec(to, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Stops at the first fault. checkTemplate has to come first, since it fills templ for
// checkReports.
void checkContents(sqlite3* db) {
    QList<reportshape::RowKey> templ;
    checkTemplate(db, templ);
    checkDictionaries(db);
    checkClassifier(db);
    checkReports(db, templ);
}

}  // namespace restorecopy

/*
 * Each operation builds one statement on mainTable, limits it to a report and table with kScope,
 * binds the values and runs it on the connection's handle. Parameter numbers are a shared
 * convention: ?1 to ?3 are the scope, and where kIdentity is appended ?4 to ?6 are the row as it
 * was read, so new values start at ?7. Statements without kIdentity number their own values from
 * ?4. Writes that must hit an existing row end in requireWritten(), which turns "no row matched"
 * into an AppError.
 */
#include "store/reportstore.h"

#include <sqlite3.h>

#include <QStringList>

#include "store/apperror.h"
#include "store/connection.h"
#include "store/sqlite.h"

namespace {

// readRow() takes these by position: rowid is 0, the codes 1 and 2, the caption 3, COL1 to COL9
// are 4 to 12. Change both together.
const QString kColumns =
    QStringLiteral("rowid, STR, STR_B, STR_TXT, COL1, COL2, COL3, COL4, COL5, COL6, COL7, COL8, COL9");
// ?1 year, ?2 identifier, ?3 table.
const QString kScope = QStringLiteral("CURR_YEAR=?1 AND ORG_IDENTIF=?2 AND TBL=?3");

// rowid breaks ties, so rows of equal order keep a fixed sequence between reads. For Table 7 the
// codes compare as text: "10" comes before "2".
QString orderOf(int table) {
    switch (table) {
        case 6:
            return QStringLiteral("STR, rowid");
        case 7:
            return QStringLiteral("CAST(STR_B AS TEXT), rowid");
        default:
            return QStringLiteral("INDX, rowid");
    }
}

void bindScope(sqlite3* db, sqlite3_stmt* st, const ReportKey& key, int table) {
    sql::bind(db, st, 1, key.year);
    sql::bind(db, st, 2, key.ident);
    sql::bind(db, st, 3, table);
}

// A stored integer 5 becomes 5.0 and the text "12.5" becomes 12.5; text that is no number reads as
// null, so a graph is null or a double.
QVariant numberOrNull(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

// Empty text counts as null, just as NULLIF does in kIdentity; otherwise a row holding '' in STR_B
// would not be found again by its own identity.
QVariant textOrNull(const QVariant& v) {
    return v.isNull() || v.toString().isEmpty() ? QVariant() : QVariant(v.toString());
}

ReportRow readRow(sqlite3_stmt* st) {
    ReportRow r;
    r.id = sqlite3_column_int64(st, 0);
    const QVariant code = sql::column(st, 1);
    r.code = code.isNull() ? QVariant() : QVariant(code.toLongLong());
    r.codeB = textOrNull(sql::column(st, 2));
    r.caption = sql::column(st, 3).toString();
    for (int i = 0; i < 9; ++i) {
        r.graphs.at(std::size_t(i)) = numberOrNull(sql::column(st, 4 + i));
    }
    return r;
}

// ?4 key, ?5 code, ?6 code text: the row as it was read.
const QString kIdentity =
    QStringLiteral(" AND rowid=?4 AND STR IS ?5 AND NULLIF(CAST(STR_B AS TEXT), '') IS ?6");

// kIdentity compares with IS because a code may be null: "STR = NULL" matches no row, while "STR
// IS NULL" finds the row without a code.
void bindIdentity(sqlite3* db, sqlite3_stmt* st, const ReportRow& row) {
    sql::bind(db, st, 4, row.id);
    sql::bind(db, st, 5, row.code);
    sql::bind(db, st, 6, row.codeB);
}

// Only the text columns of mainTable may be named in a statement.
QString textColumn(const QString& field) {
    // The name from this list goes into the statement, not the caller's spelling: "str_b" gives
    // "STR_B", and an unlisted name throws.
    for (const char* c : {"STR_TXT", "STR", "STR_B"}) {
        if (field.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(c);
        }
    }
    throw AppError(QStringLiteral("Поле \"%1\" не является полем строки отчета.").arg(field));
}

// Call it right after the step of the write, since sqlite3_changes() reports the latest completed
// write of the connection. SQLite also counts a matched row that gets the value it already had, so
// zero means that no row matched.
void requireWritten(sqlite3* db) {
    if (sqlite3_changes(db) == 0) {
        throw AppError(ReportStore::changedElsewhereText());
    }
}

}  // namespace

QString ReportStore::changedElsewhereText() {
    return QStringLiteral(
        "Отчет изменен в другой копии программы (или другой программой): строки, которую вы изменяли или "
        "удаляли, в файле больше нет в прежнем виде.\r\nИзменение не записано, таблица перечитана из базы "
        "данных. Чтобы увидеть отчет в его нынешнем виде, выберите респондента заново.");
}

// A column name cannot be bound as a parameter, so this range check decides what may enter the
// statement text.
QString ReportStore::graphColumn(int graph) {
    if (graph < 1 || graph > 9) {
        throw AppError(QStringLiteral("Нет графы с номером %1.").arg(graph));
    }
    return QStringLiteral("COL%1").arg(graph);
}

QVector<ReportRow> ReportStore::rows(const ReportKey& key, int table) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(db, QStringLiteral("SELECT %1 FROM mainTable WHERE %2 ORDER BY %3")
                                   .arg(kColumns, kScope, orderOf(table)));
    bindScope(db, st.get(), key, table);
    QVector<ReportRow> out;
    while (sql::step(db, st.get())) {
        out << readRow(st.get());
    }
    return out;
}

// Only the key and codes are compared with the shown row; caption and graphs come fresh from the
// file and may differ from it.
std::optional<ReportRow> ReportStore::reread(const ReportKey& key, int table, const ReportRow& shown) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(
        db, QStringLiteral("SELECT %1 FROM mainTable WHERE %2").arg(kColumns, kScope) + kIdentity);
    bindScope(db, st.get(), key, table);
    bindIdentity(db, st.get(), shown);
    if (!sql::step(db, st.get())) {
        return std::nullopt;
    }
    return readRow(st.get());
}

void ReportStore::setGraph(const ReportKey& key, int table, const ReportRow& row, int graph,
                           const QVariant& value) const {
    setGraphs(key, table, row, {{graph, value}});
}

// Here ?4 is the code and ?5 the value, not the identity of a row. Every row of the table with
// that code is written.
void ReportStore::setGraphOfCode(const ReportKey& key, int table, const QVariant& code, int graph,
                                 const QVariant& value) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(
        db,
        QStringLiteral("UPDATE mainTable SET %1=?5 WHERE %2 AND STR IS ?4").arg(graphColumn(graph), kScope));
    bindScope(db, st.get(), key, table);
    sql::bind(db, st.get(), 4, code);
    sql::bind(db, st.get(), 5, value);
    sql::step(db, st.get());
    requireWritten(db);
}

// The list must not be empty, because SET needs at least one column. A table without rows is no
// error here, so the number of changed rows is not checked.
void ReportStore::clearGraphs(const ReportKey& key, int table, const QVector<int>& graphs) const {
    QStringList sets;
    for (int g : graphs) {
        sets << graphColumn(g) + QStringLiteral("=NULL");
    }
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(
        db, QStringLiteral("UPDATE mainTable SET %1 WHERE %2").arg(sets.join(QLatin1Char(',')), kScope));
    bindScope(db, st.get(), key, table);
    sql::step(db, st.get());
}

// The map is walked twice, first for the column names and then for the values, and both walks go
// in ascending graph order. Graphs 2 and 5 give "COL2=?7,COL5=?8", and the second walk binds ?7
// and ?8 in the same order.
void ReportStore::setGraphs(const ReportKey& key, int table, const ReportRow& row,
                            const QMap<int, QVariant>& graphs) const {
    QStringList sets;
    int n = 7;
    for (auto it = graphs.cbegin(); it != graphs.cend(); ++it) {
        sets << QStringLiteral("%1=?%2").arg(graphColumn(it.key())).arg(n++);
    }
    // Nothing to write: returns without checking that the row still exists.
    if (sets.isEmpty()) {
        return;
    }
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(
        db, QStringLiteral("UPDATE mainTable SET %1 WHERE %2").arg(sets.join(QLatin1Char(',')), kScope) +
                kIdentity);
    bindScope(db, st.get(), key, table);
    bindIdentity(db, st.get(), row);
    n = 7;
    for (const QVariant& v : graphs) {
        sql::bind(db, st.get(), n++, v);
    }
    sql::step(db, st.get());
    requireWritten(db);
}

// The identity is tested against the codes before the change. After a new STR or STR_B is written,
// the caller's row holds the old code and must be read again before the next write to it.
void ReportStore::setText(const ReportKey& key, int table, const ReportRow& row, const QString& field,
                          const QVariant& value) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(
        db, QStringLiteral("UPDATE mainTable SET %1=?7 WHERE %2").arg(textColumn(field), kScope) + kIdentity);
    bindScope(db, st.get(), key, table);
    bindIdentity(db, st.get(), row);
    sql::bind(db, st.get(), 7, value);
    sql::step(db, st.get());
    requireWritten(db);
}

// The first seven columns must stay in this order, as they are bound by number below: the scope is
// ?1 to ?3, then caption, code, code text and order. Graphs follow from ?8 in ascending order, so
// a row with only graph 3 binds COL3 as ?8.
qint64 ReportStore::insertRow(const ReportKey& key, int table, const NewReportRow& row) const {
    QStringList cols{QStringLiteral("CURR_YEAR"), QStringLiteral("ORG_IDENTIF"), QStringLiteral("TBL"),
                     QStringLiteral("STR_TXT"),   QStringLiteral("STR"),         QStringLiteral("STR_B"),
                     QStringLiteral("INDX")};
    for (auto it = row.graphs.cbegin(); it != row.graphs.cend(); ++it) {
        cols << graphColumn(it.key());
    }
    QStringList marks;
    for (int i = 1; i <= cols.size(); ++i) {
        marks << QStringLiteral("?%1").arg(i);
    }
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(db, QStringLiteral("INSERT INTO mainTable (%1) VALUES (%2)")
                                   .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    bindScope(db, st.get(), key, table);
    sql::bind(db, st.get(), 4, row.caption);
    sql::bind(db, st.get(), 5, row.code);
    sql::bind(db, st.get(), 6, row.codeB);
    sql::bind(db, st.get(), 7, row.order);
    int n = 8;
    for (const QVariant& v : row.graphs) {
        sql::bind(db, st.get(), n++, v);
    }
    sql::step(db, st.get());
    // The new row's rowid, the same key that readRow() puts in ReportRow::id.
    return sqlite3_last_insert_rowid(db);
}

void ReportStore::deleteRow(const ReportKey& key, int table, const ReportRow& row) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(db, QStringLiteral("DELETE FROM mainTable WHERE %1").arg(kScope) + kIdentity);
    bindScope(db, st.get(), key, table);
    bindIdentity(db, st.get(), row);
    sql::step(db, st.get());
    requireWritten(db);
}

// Deleting from a table that is already empty is no error, so there is no requireWritten().
void ReportStore::deleteRows(const ReportKey& key, int table) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(db, QStringLiteral("DELETE FROM mainTable WHERE %1").arg(kScope));
    bindScope(db, st.get(), key, table);
    sql::step(db, st.get());
}

// A null argument switches its condition off through "?4 IS NULL" or "?5 IS NULL". This differs
// from setGraphOfCode(), where a null code means the rows without one.
int ReportStore::countRows(const ReportKey& key, int table, const QVariant& code,
                           const QVariant& codeB) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(db, QStringLiteral("SELECT count(*) FROM mainTable WHERE %1 AND (?4 IS NULL OR "
                                              "STR=?4) AND (?5 IS NULL OR STR_B=?5)")
                                   .arg(kScope));
    bindScope(db, st.get(), key, table);
    sql::bind(db, st.get(), 4, code);
    sql::bind(db, st.get(), 5, codeB);
    // count(*) without grouping gives exactly one row, so the result of step() needs no test.
    sql::step(db, st.get());
    return sqlite3_column_int(st.get(), 0);
}

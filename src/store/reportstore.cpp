#include "store/reportstore.h"

#include <sqlite3.h>

#include <QStringList>

#include "store/apperror.h"
#include "store/connection.h"
#include "store/sqlite.h"

namespace {

const QString kColumns =
    QStringLiteral("rowid, STR, STR_B, STR_TXT, COL1, COL2, COL3, COL4, COL5, COL6, COL7, COL8, COL9");
// ?1 year, ?2 identifier, ?3 table.
const QString kScope = QStringLiteral("CURR_YEAR=?1 AND ORG_IDENTIF=?2 AND TBL=?3");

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

QVariant numberOrNull(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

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

std::optional<ReportRow> ReportStore::reread(const ReportKey& key, int table, const ReportRow& shown) const {
    sqlite3* db = m_connection.handle();
    auto st =
        sql::prepare(db, QStringLiteral("SELECT %1 FROM mainTable WHERE %2 AND rowid=?4 AND STR IS ?5 AND "
                                        "NULLIF(CAST(STR_B AS TEXT), '') IS ?6")
                             .arg(kColumns, kScope));
    bindScope(db, st.get(), key, table);
    sql::bind(db, st.get(), 4, shown.id);
    sql::bind(db, st.get(), 5, shown.code);
    sql::bind(db, st.get(), 6, shown.codeB);
    if (!sql::step(db, st.get())) {
        return std::nullopt;
    }
    return readRow(st.get());
}

void ReportStore::setGraph(const ReportKey& key, int table, const ReportRow& row, int graph,
                           const QVariant& value) const {
    sqlite3* db = m_connection.handle();
    auto st =
        sql::prepare(db, QStringLiteral("UPDATE mainTable SET %1=?7 WHERE %2 AND rowid=?4 AND STR IS ?5 AND "
                                        "NULLIF(CAST(STR_B AS TEXT), '') IS ?6")
                             .arg(graphColumn(graph), kScope));
    bindScope(db, st.get(), key, table);
    sql::bind(db, st.get(), 4, row.id);
    sql::bind(db, st.get(), 5, row.code);
    sql::bind(db, st.get(), 6, row.codeB);
    sql::bind(db, st.get(), 7, value);
    sql::step(db, st.get());
    requireWritten(db);
}

void ReportStore::setGraphOfCode(const ReportKey& key, int table, int code, int graph,
                                 const QVariant& value) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(
        db, QStringLiteral("UPDATE mainTable SET %1=?5 WHERE %2 AND STR=?4").arg(graphColumn(graph), kScope));
    bindScope(db, st.get(), key, table);
    sql::bind(db, st.get(), 4, code);
    sql::bind(db, st.get(), 5, value);
    sql::step(db, st.get());
    requireWritten(db);
}

void ReportStore::setGraphOfCodeless(const ReportKey& key, int table, int graph,
                                     const QVariant& value) const {
    sqlite3* db = m_connection.handle();
    auto st = sql::prepare(db, QStringLiteral("UPDATE mainTable SET %1=?4 WHERE %2 AND STR IS NULL")
                                   .arg(graphColumn(graph), kScope));
    bindScope(db, st.get(), key, table);
    sql::bind(db, st.get(), 4, value);
    sql::step(db, st.get());
    requireWritten(db);
}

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

/*
 * Builds and runs the SQL that reads and writes one table's rows in mainTable for the context's
 * year and respondent. Column names passed to the value methods are checked against a fixed list
 * before they enter the text, while values are bound. All statements go through prepare(), which
 * resets the shared query, so a result still open on it is lost. Reads copy their rows out and
 * close the query.
 */
#include "report/reportrows.h"

#include "report/reportcontext.h"
#include "store/apperror.h"
#include "store/dataset.h"
#include "store/query.h"

namespace {

const QString kScope = QStringLiteral("CURR_YEAR=:y AND ORG_IDENTIF=:id AND TBL=:t");

// The rows written are the table's total rows, which every report holds
// from its template on: none found means another copy of the program (or
// another program) changed the report under this one.
void requireWritten(int changed) {
    if (changed == 0) {
        throw AppError(Dataset::changedElsewhereText());
    }
}

// Only the value columns of mainTable may be named in a statement.
const QString& checkedColumn(const QString& column) {
    static const QStringList allowed{QStringLiteral("COL1"), QStringLiteral("COL2"), QStringLiteral("COL3"),
                                     QStringLiteral("COL4"), QStringLiteral("COL5"), QStringLiteral("COL6"),
                                     QStringLiteral("COL7"), QStringLiteral("COL8"), QStringLiteral("COL9")};
    // The match ignores case but returns the list's own spelling: "col3" yields COL3, and the
    // caller's string never enters the SQL. The list is static, so the returned reference stays
    // valid.
    for (const QString& a : allowed) {
        if (a.compare(column, Qt::CaseInsensitive) == 0) {
            return a;
        }
    }
    throw AppError(QStringLiteral("Поле \"%1\" не является графой таблицы отчета.").arg(column));
}

}  // namespace

ReportRows::ReportRows(Query& query, const ReportContext& context, int table)
    : m_query(query), m_context(context), m_table(table) {}

QString ReportRows::graphColumn(int graph) {
    if (graph < 1 || graph > 9) {
        throw AppError(QStringLiteral("Нет графы с номером %1.").arg(graph));
    }
    return QStringLiteral("COL%1").arg(graph);
}

// Leaves the query ready except for the caller's own parameters, which have to be bound after this
// call because the text is replaced here. The scope is expanded before the text is set, so that
// :y, :id and :t exist when they are bound.
void ReportRows::prepare(const QString& text) const {
    QString sql = text;
    sql.replace(QStringLiteral("{scope}"), kScope);
    m_query.close();
    m_query.clearSql();
    m_query.setSql(sql);
    m_query.bind(QStringLiteral(":y"), m_context.yearValue());
    m_query.bind(QStringLiteral(":id"), m_context.identValue());
    m_query.bind(QStringLiteral(":t"), m_table);
}

QVector<CodedValue> ReportRows::codedValues(const QString& column) const {
    prepare(QStringLiteral("SELECT STR, %1 FROM mainTable WHERE {scope} ORDER BY STR, rowid")
                .arg(checkedColumn(column)));
    m_query.open();
    QVector<CodedValue> rows;
    rows.reserve(m_query.recordCount());
    for (m_query.first(); !m_query.eof(); m_query.next()) {
        const QVariant code = m_query.value(0);
        const QVariant value = m_query.value(1);
        CodedValue row;
        // A null code or value leaves the member as CodedValue initialises it, so it is not turned
        // into 0 by the conversion.
        if (!code.isNull()) {
            row.code = code.toInt();
        }
        if (!value.isNull()) {
            row.value = value.toDouble();
        }
        rows << row;
    }
    m_query.close();
    return rows;
}

QVector<QVariant> ReportRows::values(int code, const QStringList& columns) const {
    QStringList cols;
    for (const QString& c : columns) {
        cols << checkedColumn(c);
    }
    // The results come back in the order of the columns asked for: COL2 and COL4 give "SELECT
    // COL2,COL4" and two values.
    return firstRow(QStringLiteral("SELECT %1 FROM mainTable WHERE {scope} AND STR=:code")
                        .arg(cols.join(QLatin1Char(','))),
                    int(cols.size()), code);
}

void ReportRows::setValue(int code, const QString& column, const QVariant& value) const {
    prepare(
        QStringLiteral("UPDATE mainTable SET %1=:v WHERE {scope} AND STR=:code").arg(checkedColumn(column)));
    m_query.bind(QStringLiteral(":v"), value);
    m_query.bind(QStringLiteral(":code"), code);
    requireWritten(m_query.execSql());
}

void ReportRows::setCodelessValue(const QString& column, const QVariant& value) const {
    // Rows without a code need their own statement, as STR=:code is never true for a NULL code in
    // SQL.
    prepare(QStringLiteral("UPDATE mainTable SET %1=:v WHERE {scope} AND STR IS NULL")
                .arg(checkedColumn(column)));
    m_query.bind(QStringLiteral(":v"), value);
    requireWritten(m_query.execSql());
}

// The columns must name at least one entry, since they form the SET list: COL1 and COL2 become
// "COL1=NULL,COL2=NULL". Unlike the single-value writes, this accepts that no row was changed.
void ReportRows::clear(const QStringList& columns) const {
    QStringList sets;
    for (const QString& c : columns) {
        sets << checkedColumn(c) + QStringLiteral("=NULL");
    }
    prepare(QStringLiteral("UPDATE mainTable SET %1 WHERE {scope}").arg(sets.join(QLatin1Char(','))));
    m_query.execSql();
}

QVariant ReportRows::scalar(const QString& text, const QVariant& code) const {
    // Taking element 0 cannot fail, because firstRow() returns as many entries as asked for even
    // when no row is found.
    return firstRow(text, 1, code).at(0);
}

QVector<QVariant> ReportRows::firstRow(const QString& text, int columns, const QVariant& code) const {
    prepare(text);
    // An invalid QVariant means the text has no :code. A valid one is bound even if it is null.
    if (code.isValid()) {
        m_query.bind(QStringLiteral(":code"), code);
    }
    m_query.open();
    m_query.first();
    QVector<QVariant> out;
    out.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        out << m_query.value(i);  // null at eof
    }
    m_query.close();
    return out;
}

#pragma once
// The statements of the fixed-row table pages on the rows of one table of
// the report context. Every statement runs on the shared query, binds the
// report year, the respondent identifier and the table number, and touches
// no other table's rows. Sums are read in four-decimal fixed point.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "report/tablesums.h"

class Query;
struct ReportContext;

class ReportRows {
public:
    ReportRows(Query& query, const ReportContext& context, int table);

    // "COL1" to "COL9"; throws AppError for any other graph number.
    static QString graphColumn(int graph);

    // The code and one value column of every row, in the order of the
    // table's index (by code, rows without a code first, then as entered).
    QVector<CodedValue> codedValues(const QString& column) const;

    // Values of the first row carrying the code; nulls when there is none.
    QVector<QVariant> values(int code, const QStringList& columns) const;

    // Writes one value column of the rows carrying the code.
    void setValue(int code, const QString& column, const QVariant& value) const;
    // Writes one value column of the rows without a code.
    void setCodelessValue(const QString& column, const QVariant& value) const;

    // Sets the value columns to NULL in every row of the table.
    void clear(const QStringList& columns) const;

    // A single-value query whose text holds the scope placeholder {scope}
    // (year, identifier and table) and optionally :code; null when no row.
    QVariant scalar(const QString& text, const QVariant& code = QVariant()) const;
    // The same for the first row of such a query; nulls when there is none.
    QVector<QVariant> firstRow(const QString& text, int columns, const QVariant& code = QVariant()) const;

private:
    void prepare(const QString& text) const;

    Query& m_query;
    const ReportContext& m_context;
    int m_table;
};

#pragma once
// The rows of the report tables as plain values: one statement reads a
// table of a report in the order the grids show it, and each write names
// the row it changes by its identity (its key, report, table and codes), so
// that a row another program deleted or moved is never written. Every
// statement binds its values; column names come from this file only.

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>

class Connection;

// Where a report's rows are: the report year and the respondent.
struct ReportKey {
    int year = 0;
    QString ident;
};

// One row of a report table as read from the file.
struct ReportRow {
    qint64 id = 0;                   // the row's key in the file
    QVariant code;                   // STR, null when the row has none
    QVariant codeB;                  // STR_B (Table 5 unit, Table 6 and 7 codes), null when empty
    QString caption;                 // STR_TXT
    std::array<QVariant, 9> graphs;  // COL1 to COL9: null or a double

    // Graph 1 to 9; null for any other number.
    QVariant graph(int n) const { return n >= 1 && n <= 9 ? graphs.at(std::size_t(n - 1)) : QVariant(); }
    // The same row: key and codes equal (values may differ).
    bool sameRow(const ReportRow& other) const {
        return id == other.id && code == other.code && codeB == other.codeB;
    }
    bool operator==(const ReportRow& other) const {
        return sameRow(other) && caption == other.caption && graphs == other.graphs;
    }
};

// A row the row editors add to Tables 3, 6 and 7.
struct NewReportRow {
    QString caption;
    QVariant code;
    QVariant codeB;
    QVariant order;  // INDX
    QMap<int, QVariant> graphs;
};

class ReportStore {
public:
    explicit ReportStore(Connection& connection) : m_connection(connection) {}

    Connection& connection() const { return m_connection; }

    // The rows of one table of the report: Tables 1 to 5 by their display
    // order (INDX), Table 6 by code, Table 7 by its code as text; rows of
    // equal order as entered.
    QVector<ReportRow> rows(const ReportKey& key, int table) const;
    // The row as the file holds it now, while it is still that row of that
    // table of the report (the key, the codes); nullopt otherwise.
    std::optional<ReportRow> reread(const ReportKey& key, int table, const ReportRow& shown) const;

    // Writes one graph of a row read by reread(); throws AppError
    // (changedElsewhereText) when the file no longer holds that row.
    void setGraph(const ReportKey& key, int table, const ReportRow& row, int graph,
                  const QVariant& value) const;
    // Writes one graph of the rows with the code (a null code: the rows
    // without one); throws AppError (changedElsewhereText) when there is
    // none, since every report holds its total rows from its template on.
    void setGraphOfCode(const ReportKey& key, int table, const QVariant& code, int graph,
                        const QVariant& value) const;
    // Writes graphs of a row read by reread() (or shown from rows()); throws
    // AppError (changedElsewhereText) when the file no longer holds it.
    void setGraphs(const ReportKey& key, int table, const ReportRow& row,
                   const QMap<int, QVariant>& graphs) const;
    // Writes the caption ("STR_TXT"), the code ("STR") or the code text
    // ("STR_B") of a row, by identity as setGraph().
    void setText(const ReportKey& key, int table, const ReportRow& row, const QString& field,
                 const QVariant& value) const;
    qint64 insertRow(const ReportKey& key, int table, const NewReportRow& row) const;
    // Deletes the row by identity; throws AppError (changedElsewhereText)
    // when the file no longer holds it.
    void deleteRow(const ReportKey& key, int table, const ReportRow& row) const;
    // Deletes every row of the table of the report.
    void deleteRows(const ReportKey& key, int table) const;
    // How many rows of the table hold the code and the code text (a null
    // one matches any).
    int countRows(const ReportKey& key, int table, const QVariant& code, const QVariant& codeB) const;

    // Sets the graphs to NULL in every row of the table, total rows too.
    void clearGraphs(const ReportKey& key, int table, const QVector<int>& graphs) const;

    // What the user reads when the row shown is no longer in the file as
    // it was read.
    static QString changedElsewhereText();
    // "COL1" to "COL9"; throws AppError for any other graph number.
    static QString graphColumn(int graph);

private:
    Connection& m_connection;
};

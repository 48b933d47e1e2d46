#pragma once
// What a report grid shows, asked the way the tests ask it: the rows, the
// values of the current row and of any row by column name.

#include <QVariant>

#include "ui/reportgrid.h"

class GridRows {
public:
    explicit GridRows(ReportGrid& grid) : m_grid(grid) {}

    int recordCount() const { return m_grid.gridModel().rowCount(); }
    bool isEmpty() const { return recordCount() == 0; }
    // The current row, 0-based; -1 when there is none.
    int recNo() const { return m_grid.currentIndex().isValid() ? m_grid.currentIndex().row() : -1; }
    // A column of a row as the file held it when the grid read it.
    QVariant rowValue(int row, const QString& column) const {
        return valueOf(m_grid.gridModel().rowAt(row), column);
    }
    QVariant value(const QString& column) const {
        return recNo() < 0 ? QVariant() : rowValue(recNo(), column);
    }
    qint64 rowKey(int row) const { return m_grid.gridModel().rowAt(row).id; }
    qint64 currentKey() const { return recNo() < 0 ? -1 : rowKey(recNo()); }
    // Reads the rows again, as entering the page does.
    void refresh() { m_grid.gridModel().reload(); }

private:
    static QVariant valueOf(const ReportRow& row, const QString& column) {
        if (column == QLatin1String("STR")) {
            return row.code;
        }
        if (column == QLatin1String("STR_B")) {
            return row.codeB;
        }
        if (column == QLatin1String("STR_TXT")) {
            return row.caption;
        }
        return row.graph(column.mid(3).toInt());
    }

    ReportGrid& m_grid;
};

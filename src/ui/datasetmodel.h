#pragma once
// Makes a view a data-aware grid for QTableView: one model row per view
// row, one model column per grid column bound to a field. The grid's current
// row and the view's cursor follow each other; an in-place edit is posted
// through the view. The horizontal header row carries run-time texts,
// alignment, font and colour per column (it stands for total rows).

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <functional>
#include <optional>

// QPointer<Dataset> needs the complete type wherever this header is used.
#include "store/dataset.h"
#include "ui/gridcolumn.h"

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    Dataset& dataset() const { return *m_dataset; }

    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int c) { return m_columns[c]; }

    // Header row.
    void setHeaderText(int column, const QString& text);
    QString headerText(int column) const { return m_columns.at(column).header; }
    void setHeaderColor(int column, const QColor& color);
    QColor headerColor(int column) const;
    void setHeaderFont(int column, const QFont& font);
    void setHeaderAlignment(int column, Qt::Alignment alignment);

    // Font colour of one cell (model row, column); invalid colour clears it.
    void setCellColor(int row, int column, const QColor& color);
    QColor cellColor(int row, int column) const;
    void clearCellColors();

    // Whether in-place editing is allowed in a column at run time.
    void setColumnReadOnly(int column, bool readOnly);
    bool columnReadOnly(int column) const { return m_columns.at(column).readOnly; }
    // Switches in-place editing off for the whole grid.
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    // Cells that are never typed into whatever row is current (model row,
    // column): they are shaded as the fixed columns are and not editable.
    using CellRule = std::function<bool(int row, int column)>;
    void setReadOnlyCells(CellRule rule) { m_readOnlyCells = std::move(rule); }
    // Whether a cell is shown shaded as one that cannot be typed into.
    bool cellShaded(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The work that belongs to a finished cell edit (model column and row):
    // the derived cells of the row and the table's totals. It runs in the
    // transaction that posts the typed value, with the view on the edited
    // row; an error it raises undoes the whole edit.
    using EditHandler = std::function<void(int column, int row)>;
    void setEditHandler(EditHandler handler) { m_editHandler = std::move(handler); }

    // One cell edit is one transaction: the typed text posted through the
    // view, then the edit handler, then the commit. When anything of it
    // fails (a text the field refuses, a write the database refuses) nothing
    // is stored, the view is read again, editRefused is emitted and the
    // error goes to the application-wide handler.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // How many edits have failed so far.
    int refusedEdits() const { return m_refusedEdits; }

Q_SIGNALS:
    // A finished, stored cell edit (model column and row); a notice for
    // observers, delivered after the editor has closed. The work of the
    // edit has been done by then.
    void editCellDone(int column, int row);
    // An edit was refused and the view read again (model column and row).
    void editRefused(int column, int row);

private:
    QPointer<Dataset> m_dataset;
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;
    GridHeaderLook m_header;
    QHash<quint64, QColor> m_cellColors;
    bool m_editable = true;
    int m_rows = 0;
    EditHandler m_editHandler;
    CellRule m_readOnlyCells;
    int m_refusedEdits = 0;
};

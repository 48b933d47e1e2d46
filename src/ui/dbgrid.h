#pragma once
// The data-aware grid: a QTableView over a DatasetModel. Its current row
// and the view's cursor follow each other (moving in the grid runs the
// view's scroll handlers). Rows are counted as the report grids count them:
// grid row 0 is the header row, data rows start at 1.

#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/datasetmodel.h"

class DataSource;

// The grids' cell delegate: the in-place editor takes its column's
// alignment, so that a number is typed where it stands.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    DBGrid(DataSource& source, const QString& objectName, QWidget* parent = nullptr);

    DatasetModel& gridModel() const { return *m_model; }
    Dataset& dataset() const;

    void setColumns(const QVector<GridColumn>& columns);

    // Header row height in pixels (22 by default).
    void setHeaderHeight(int pixels);
    int headerHeight() const;
    void setDefaultRowHeight(int pixels);
    // Fits every data row (and, when asked, the header row) to its text.
    void fitRowsToContents(bool includeHeader);
    // Fits the rows again each time the view reads its rows anew (opened
    // again, refreshed), so that fitted rows never fall back to one line.
    void keepRowsFitted(bool includeHeader);

    // Moves the grid (and so the view) to a data row, 1-based.
    void selectRow1(int gridRow);
    // The current data row, 1-based; 0 when there is none.
    int currentGridRow() const;

    // The work of a finished in-place edit (grid column, grid row 1-based),
    // run in the edit's transaction; see DatasetModel::setEditHandler.
    void setEditHandler(std::function<void(int column, int row)> handler);

    // Finishes an in-place edit that is still open, as Enter would: the
    // typed text is stored with its recalculation, and the editor closes.
    // False when the edit was refused (the error has been shown); true
    // when it was stored or no editor was open.
    bool finishEdit();

    // One wheel step moves the current row by one.
    void setWheelMovesRow(bool on) { m_wheelMovesRow = on; }

    void keyboardSearch(const QString& search) override;

Q_SIGNALS:
    // A finished in-place edit: grid column, grid row (1-based).
    void editCellDone(int column, int row);
    // A click on a data cell: grid column, grid row (1-based).
    void clickCell(int column, int row);
    void mouseWheelDown();
    void mouseWheelUp();

protected:
    void wheelEvent(QWheelEvent* event) override;
    // In a grid that is edited in place, a move from a cell that can be
    // typed into passes over the cells that cannot; when none is left in
    // the direction, the current cell stays.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // Enter (with or without an open editor) moves on down the column, as
    // in a spreadsheet; a refused edit keeps the cell.
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followDataset(int row);
    void moveDown();

    DatasetModel* m_model;
    bool m_syncing = false;
    bool m_keepFitted = false;
    bool m_fitHeader = false;
    bool m_wheelMovesRow = false;
    bool m_commitRefused = false;
};

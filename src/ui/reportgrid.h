#pragma once
// The grid of a report table: a QTableView over a ReportTableModel, edited
// as a spreadsheet is. Typing into a cell edits that cell at once, whatever
// was clicked before (no delayed editor, no search by the typed keys); Enter
// stores and moves down; Tab and Shift+Tab pass over the cells that are not
// typed into and leave the grid at its end instead of wrapping; Delete and
// Backspace empty the selected cells; Ctrl+V pastes a block of cells copied
// from a spreadsheet or from the grid (Ctrl+C). Each of these is one edit,
// in one transaction. Rows are counted as the report grids count them: grid
// row 0 is the header row, data rows start at 1.

#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/reporttablemodel.h"

// The grids' cell delegate: the in-place editor takes its column's
// alignment, so that a number is typed where it stands.
class ReportCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

class ReportGrid : public QTableView {
    Q_OBJECT
public:
    explicit ReportGrid(const QString& objectName, QWidget* parent = nullptr);

    ReportTableModel& gridModel() const { return *m_model; }

    void setColumns(const QVector<GridColumn>& columns);

    // Header row height in pixels (22 by default).
    void setHeaderHeight(int pixels);
    int headerHeight() const;
    void setDefaultRowHeight(int pixels);
    // Fits every data row (and, when asked, the header row) to its text.
    void fitRowsToContents(bool includeHeader);
    // Fits the rows again each time the set of rows is read anew.
    void keepRowsFitted(bool includeHeader);

    // Makes a data row current (1-based), in the current column.
    void selectRow1(int gridRow);
    // The current data row, 1-based; 0 when there is none.
    int currentGridRow() const;

    // Finishes an in-place edit that is still open, as Enter would: the
    // typed text is stored with its recalculation, and the editor closes.
    // False when the edit was refused (the error has been shown); true
    // when it was stored or no editor was open.
    bool finishEdit();

    // Empties the selected cells that are typed into (Delete, Backspace).
    void clearSelectedCells();
    // Pastes tab-separated rows of cells from the current cell on (cells
    // that are not typed into keep their value); the whole paste is refused
    // when a text is no number or the block does not fit.
    void pasteText(const QString& text);
    // The selected cells as tab-separated rows, as spreadsheets take them.
    QString selectedText() const;

    void keyboardSearch(const QString& search) override;

Q_SIGNALS:
    // A finished, stored edit: grid column, grid row (1-based).
    void editCellDone(int column, int row);
    // A click on a data cell: grid column, grid row (1-based).
    void clickCell(int column, int row);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveDown();
    // The next cell that is typed into from a cell, in a direction; the
    // cell itself when there is none.
    QModelIndex nextTyped(const QModelIndex& from, int dr, int dc, bool reading) const;

    ReportTableModel* m_model;
    bool m_keepFitted = false;
    bool m_fitHeader = false;
    bool m_commitRefused = false;
};

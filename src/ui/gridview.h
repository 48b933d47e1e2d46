#pragma once
// What the grids of the report tables share, whatever model they show:
// the look (lines, fixed header row, no row headers, fitted rows), the
// in-place editor aligned as its column, and the keys of a grid that is
// edited in place: Enter stores and moves down, Tab and Shift+Tab go
// through the cells that are typed into and leave the grid at either end,
// the arrows pass over the cells that are not typed into, and typed keys
// are values, never a search. Rows are counted as the report grids count
// them: grid row 0 is the header row, data rows start at 1.

#include <QStyledItemDelegate>
#include <QTableView>

// The grids' cell delegate: the in-place editor takes its column's
// alignment, so that a number is typed where it stands.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(const QString& objectName, QWidget* parent = nullptr);

    // Header row height in pixels (22 by default).
    void setHeaderHeight(int pixels);
    int headerHeight() const;
    void setDefaultRowHeight(int pixels);
    // Fits every data row (and, when asked, the header row) to its text.
    void fitRowsToContents(bool includeHeader);
    // Fits the rows again each time the model reads its rows anew.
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

    // One wheel step moves the current row by one.
    void setWheelMovesRow(bool on) { m_wheelMovesRow = on; }

    void keyboardSearch(const QString& search) override;

Q_SIGNALS:
    // A click on a data cell: grid column, grid row (1-based).
    void clickCell(int column, int row);
    void mouseWheelDown();
    void mouseWheelUp();

protected:
    // Sets the model and follows its resets (fitted rows).
    void setGridModel(QAbstractItemModel* model);
    // Whether the grid is edited in place at all.
    virtual bool editsInPlace() const = 0;
    // The edit being committed was refused (the model says so).
    void markRefused() { m_commitRefused = true; }

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void moveDown();
    void wheelEvent(QWheelEvent* event) override;

private:
    bool typed(const QModelIndex& index) const;
    // The next cell that is typed into from a cell, in a direction; the
    // cell itself when there is none.
    QModelIndex nextTyped(const QModelIndex& from, int dr, int dc, bool reading) const;

    bool m_keepFitted = false;
    bool m_fitHeader = false;
    bool m_commitRefused = false;
    bool m_wheelMovesRow = false;
};

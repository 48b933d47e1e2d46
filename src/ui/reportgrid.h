#pragma once
// The grid of a fixed-row report table over a ReportTableModel, edited as
// a spreadsheet is: besides the keys of every report grid (gridview.h),
// typing into a cell edits that cell at once, whatever was clicked before;
// Delete and Backspace empty the selected cells; Ctrl+V pastes a block of
// cells copied from a spreadsheet or from the grid (Ctrl+C). Each of these
// is one edit, in one transaction.

#include "ui/gridview.h"
#include "ui/reporttablemodel.h"

// The cell delegate of the report grids.
using ReportCellDelegate = GridDelegate;

class ReportGrid : public GridView {
    Q_OBJECT
public:
    explicit ReportGrid(const QString& objectName, QWidget* parent = nullptr);

    ReportTableModel& gridModel() const { return *m_model; }

    void setColumns(const QVector<GridColumn>& columns);

    // Empties the selected cells that are typed into (Delete, Backspace);
    // in a grid that selects whole rows, the current cell only.
    void clearSelectedCells();
    // Pastes tab-separated rows of cells from the current cell on (cells
    // that are not typed into keep their value); the whole paste is refused
    // when a text is no number or the block does not fit.
    void pasteText(const QString& text);
    // The selected cells as tab-separated rows, as spreadsheets take them.
    QString selectedText() const;

Q_SIGNALS:
    // A finished, stored edit: grid column, grid row (1-based).
    void editCellDone(int column, int row);

protected:
    bool editsInPlace() const override { return m_model->editable(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReportTableModel* m_model;
};

#pragma once
// The data-aware grid of Tables 3, 6 and 7: a report grid (gridview.h)
// over a DatasetModel. Its current row and the view's cursor follow each
// other (moving in the grid runs the view's scroll handlers).

#include "ui/datasetmodel.h"
#include "ui/gridview.h"

class DataSource;

class DBGrid : public GridView {
    Q_OBJECT
public:
    DBGrid(DataSource& source, const QString& objectName, QWidget* parent = nullptr);

    DatasetModel& gridModel() const { return *m_model; }
    Dataset& dataset() const;

    void setColumns(const QVector<GridColumn>& columns);

    // The work of a finished in-place edit (grid column, grid row 1-based),
    // run in the edit's transaction; see DatasetModel::setEditHandler.
    void setEditHandler(std::function<void(int column, int row)> handler);

    // One wheel step moves the current row by one.
    void setWheelMovesRow(bool on) { m_wheelMovesRow = on; }

Q_SIGNALS:
    // A finished in-place edit: grid column, grid row (1-based).
    void editCellDone(int column, int row);
    // A click on a data cell: grid column, grid row (1-based).
    void clickCell(int column, int row);
    void mouseWheelDown();
    void mouseWheelUp();

protected:
    bool editsInPlace() const override { return m_model->editable(); }
    void wheelEvent(QWheelEvent* event) override;

private:
    void followDataset(int row);

    DatasetModel* m_model;
    bool m_syncing = false;
    bool m_wheelMovesRow = false;
};

/*
 * Keeps a grid's current row and a dataset's cursor together in both directions. A cursor change
 * or a model reset comes in through followDataset(), which moves the grid with m_syncing set; a
 * move made in the grid goes out through moveTo(), and the flag keeps the first from setting off
 * the second. Rows are 0-based inside and 1-based in the signals and the edit handler, while
 * columns stay 0-based.
 */
#include "ui/dbgrid.h"

#include <QWheelEvent>

#include "store/dataset.h"
#include "store/datasource.h"
#include "ui/errorhandler.h"

DBGrid::DBGrid(DataSource& source, const QString& objectName, QWidget* parent)
    : GridView(objectName, parent), m_model(new DatasetModel(source.dataset(), this)) {
    setGridModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_model, &DatasetModel::editRefused, this, [this] { markRefused(); });

    connect(m_model, &DatasetModel::editCellDone, this,
            [this](int column, int row) { Q_EMIT editCellDone(column, row + 1); });
    connect(&source.dataset(), &Dataset::currentRowChanged, this, &DBGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { followDataset(dataset().recNo()); });
    // Connected after setGridModel(), because setting a model gives the view a new selection
    // model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // While the view reads its rows again (its cursor is not on a
                // row then) the grid follows it, never the other way round:
                // a reset that takes the editor's focus must not move it.
                if (m_syncing || !current.isValid() || dataset().recNo() < 0) {
                    return;
                }
                guarded([&] { dataset().moveTo(current.row()); });
                // A refused move (an error in a scroll handler) leaves the
                // grid where the view stands.
                if (dataset().recNo() != current.row()) {
                    followDataset(dataset().recNo());
                }
            });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT clickCell(index.column(), index.row() + 1); });
}

Dataset& DBGrid::dataset() const {
    return m_model->dataset();
}

void DBGrid::setEditHandler(std::function<void(int column, int row)> handler) {
    // An empty handler is passed on as empty: wrapped in the lambda below it would count as set
    // and throw when called.
    if (!handler) {
        m_model->setEditHandler({});
        return;
    }
    m_model->setEditHandler([h = std::move(handler)](int column, int row) { h(column, row + 1); });
}

void DBGrid::setColumns(const QVector<GridColumn>& columns) {
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns.at(i).width);
    }
}

void DBGrid::followDataset(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Without a current cell column() is -1, so column 0 is used.
    const int col = qMax(0, currentIndex().column());
    m_syncing = true;
    selectionModel()->setCurrentIndex(
        m_model->index(row, col),
        QItemSelectionModel::ClearAndSelect |
            (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    m_syncing = false;
}

void DBGrid::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (m_wheelMovesRow && dy != 0) {
        // Without a current cell row() is -1: a step down gives 0 and a step up -2, bounded to 0.
        // The inner qMax keeps the upper bound from falling below 0 in a grid without rows.
        const int row = qBound(0, currentIndex().row() + (dy < 0 ? 1 : -1), qMax(0, m_model->rowCount() - 1));
        if (m_model->rowCount() > 0) {
            setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
            scrollTo(currentIndex());
        }
        event->accept();
    } else {
        QTableView::wheelEvent(event);
    }
    // Sent after the step, even when the row stayed at an end; a purely horizontal turn (dy of 0)
    // sends neither.
    if (dy < 0) {
        Q_EMIT mouseWheelDown();
    } else if (dy > 0) {
        Q_EMIT mouseWheelUp();
    }
}

#include "ui/dbgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>

#include "store/dataset.h"
#include "store/datasource.h"
#include "ui/errorhandler.h"

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const auto aligned = Qt::Alignment::fromInt(index.data(Qt::TextAlignmentRole).toInt());
        line->setAlignment((aligned & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    }
}

DBGrid::DBGrid(DataSource& source, const QString& objectName, QWidget* parent)
    : QTableView(parent), m_model(new DatasetModel(source.dataset(), this)) {
    setObjectName(objectName);
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumSectionSize(10);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setHeaderHeight(22);
    // No editor opened by a click on the current cell after the double-click
    // time: keys typed meanwhile would go elsewhere.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);

    connect(m_model, &DatasetModel::editCellDone, this,
            [this](int column, int row) { Q_EMIT editCellDone(column, row + 1); });
    connect(&source.dataset(), &Dataset::currentRowChanged, this, &DBGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        followDataset(dataset().recNo());
        if (m_keepFitted) {
            fitRowsToContents(m_fitHeader);
        }
    });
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
    if (!handler) {
        m_model->setEditHandler({});
        return;
    }
    m_model->setEditHandler([h = std::move(handler)](int column, int row) { h(column, row + 1); });
}

bool DBGrid::finishEdit() {
    if (state() != QAbstractItemView::EditingState) {
        return true;
    }
    const QPointer<QWidget> editor = indexWidget(currentIndex());
    if (!editor) {
        return true;
    }
    const int refused = m_model->refusedEdits();
    commitData(editor);
    if (editor) {
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return m_model->refusedEdits() == refused;
}

void DBGrid::setColumns(const QVector<GridColumn>& columns) {
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns.at(i).width);
    }
}

void DBGrid::setHeaderHeight(int pixels) {
    horizontalHeader()->setFixedHeight(pixels);
}

int DBGrid::headerHeight() const {
    return horizontalHeader()->height();
}

void DBGrid::setDefaultRowHeight(int pixels) {
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        setRowHeight(r, pixels);
    }
}

void DBGrid::fitRowsToContents(bool includeHeader) {
    resizeRowsToContents();
    if (includeHeader) {
        QHeaderView* h = horizontalHeader();
        int height = 0;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const QString text = m_model->headerText(c);
            const QFontMetrics fm(h->font());
            const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, columnWidth(c) - 6), 10000),
                                            Qt::TextWordWrap | Qt::AlignCenter, text);
            height = qMax(height, r.height() + 6);
        }
        h->setFixedHeight(qMax(height, 10));
    }
}

void DBGrid::keepRowsFitted(bool includeHeader) {
    m_keepFitted = true;
    m_fitHeader = includeHeader;
    fitRowsToContents(includeHeader);
}

void DBGrid::selectRow1(int gridRow) {
    const int row = gridRow - 1;
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const int col = qMax(0, currentIndex().column());
    setCurrentIndex(m_model->index(row, col));
}

int DBGrid::currentGridRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void DBGrid::followDataset(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const int col = qMax(0, currentIndex().column());
    m_syncing = true;
    selectionModel()->setCurrentIndex(
        m_model->index(row, col),
        QItemSelectionModel::ClearAndSelect |
            (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    m_syncing = false;
}

void DBGrid::keyboardSearch(const QString& search) {
    // In a grid edited in place the keys are values, never a search that
    // moves the current cell.
    if (!m_model->editable()) {
        QTableView::keyboardSearch(search);
    }
}

void DBGrid::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (m_wheelMovesRow && dy != 0) {
        const int row = qBound(0, currentIndex().row() + (dy < 0 ? 1 : -1), qMax(0, m_model->rowCount() - 1));
        if (m_model->rowCount() > 0) {
            setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
            scrollTo(currentIndex());
        }
        event->accept();
    } else {
        QTableView::wheelEvent(event);
    }
    if (dy < 0) {
        Q_EMIT mouseWheelDown();
    } else if (dy > 0) {
        Q_EMIT mouseWheelUp();
    }
}

QModelIndex DBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex from = currentIndex();
    const QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    // Only a move that starts in a cell that can be typed into passes over
    // the others (from a caption cell of a whole-row grid, the rows move).
    if (!m_model->editable() || !from.isValid() || !to.isValid() ||
        (m_model->flags(to) & Qt::ItemIsEditable) || !(m_model->flags(from) & Qt::ItemIsEditable)) {
        return to;
    }
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    // One step on from a cell (row, column), in reading order for Tab.
    int dr = 0;
    int dc = 0;
    bool reading = false;
    switch (cursorAction) {
        case MoveUp:
            dr = -1;
            break;
        case MoveDown:
            dr = 1;
            break;
        case MoveLeft:
            dc = -1;
            break;
        case MoveRight:
            dc = 1;
            break;
        case MoveNext:
            dc = 1;
            reading = true;
            break;
        case MovePrevious:
            dc = -1;
            reading = true;
            break;
        default:
            // Home, End, page keys: back from where they land towards the
            // cell the move started from.
            dr = to.row() < from.row() ? 1 : (to.row() > from.row() ? -1 : 0);
            dc = dr == 0 ? (to.column() < from.column() ? 1 : -1) : 0;
            break;
    }
    int r = to.row();
    int c = to.column();
    for (int i = 0; i < rows * columns; ++i) {
        r += dr;
        c += dc;
        if (reading && c >= columns) {
            c = 0;
            ++r;
        } else if (reading && c < 0) {
            c = columns - 1;
            --r;
        }
        if (r < 0 || r >= rows || c < 0 || c >= columns || (r == from.row() && c == from.column())) {
            return from;
        }
        const QModelIndex cell = m_model->index(r, c);
        if (m_model->flags(cell) & Qt::ItemIsEditable) {
            return cell;
        }
    }
    return from;
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        m_model->editable()) {
        moveDown();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::commitData(QWidget* editor) {
    const int refused = m_model->refusedEdits();
    QTableView::commitData(editor);
    m_commitRefused = m_model->refusedEdits() != refused;
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter ends an edit with this hint (Tab and Backtab move on by their
    // own hints, Escape reverts).
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    const bool refused = m_commitRefused;
    m_commitRefused = false;
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter && !refused) {
        moveDown();
    }
}

void DBGrid::moveDown() {
    const QModelIndex from = currentIndex();
    if (!from.isValid()) {
        return;
    }
    const QModelIndex to = moveCursor(MoveDown, Qt::NoModifier);
    if (to.isValid() && to != from) {
        setCurrentIndex(to);
    }
}

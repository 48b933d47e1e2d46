/*
 * A table view that behaves like a spreadsheet while it is edited in place: Enter goes down the
 * column, Tab goes on in reading order, and cells that cannot be typed into are passed over. The
 * key and editor handlers find their target through moveCursor(), which has nextTyped() look for
 * an editable cell. commitData() clears m_commitRefused before the value is written, and
 * closeEditor() and finishEdit() read it afterwards, so that a refused edit keeps the cell. Row
 * and header heights can be fitted to their text, and fitted again when the model is reset.
 */
#include "ui/gridview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const auto aligned = Qt::Alignment::fromInt(index.data(Qt::TextAlignmentRole).toInt());
        // Only the horizontal part is taken from the cell: right and top becomes right and
        // vertically centred.
        line->setAlignment((aligned & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    }
}

GridView::GridView(const QString& objectName, QWidget* parent) : QTableView(parent) {
    setObjectName(objectName);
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
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT clickCell(index.column(), index.row() + 1); });
}

void GridView::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    const int rows = model() ? model()->rowCount() : 0;
    if (m_wheelMovesRow && dy != 0) {
        if (rows > 0) {
            const int row = qBound(0, currentIndex().row() + (dy < 0 ? 1 : -1), rows - 1);
            setCurrentIndex(model()->index(row, qMax(0, currentIndex().column())));
            scrollTo(currentIndex());
        }
        // Taken even at the first or last row, so that the turn does not go on to a surrounding
        // scroll area.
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

void GridView::setGridModel(QAbstractItemModel* model) {
    setModel(model);
    // Connected after setModel(), so that the view has dealt with the reset itself before the rows
    // are measured again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_keepFitted) {
            fitRowsToContents(m_fitHeader);
        }
    });
}

void GridView::setHeaderHeight(int pixels) {
    horizontalHeader()->setFixedHeight(pixels);
}

int GridView::headerHeight() const {
    return horizontalHeader()->height();
}

void GridView::setDefaultRowHeight(int pixels) {
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < model()->rowCount(); ++r) {
        setRowHeight(r, pixels);
    }
}

// Heights follow from the column widths, so these must be set first; a later change of width needs
// another call.
void GridView::fitRowsToContents(bool includeHeader) {
    resizeRowsToContents();
    if (includeHeader) {
        QHeaderView* h = horizontalHeader();
        int height = 0;
        const QFontMetrics fm(h->font());
        for (int c = 0; c < model()->columnCount(); ++c) {
            const QString text = model()->headerData(c, Qt::Horizontal).toString();
            // The text is wrapped 6 pixels narrower than the column and the height gets 6 more: a
            // column of 80 wraps at 74, and text 30 high asks for 36. The 10000 merely leaves room
            // downwards.
            const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, columnWidth(c) - 6), 10000),
                                            Qt::TextWordWrap | Qt::AlignCenter, text);
            height = qMax(height, r.height() + 6);
        }
        h->setFixedHeight(qMax(height, 10));
    }
}

void GridView::keepRowsFitted(bool includeHeader) {
    m_keepFitted = true;
    m_fitHeader = includeHeader;
    fitRowsToContents(includeHeader);
}

void GridView::selectRow1(int gridRow) {
    const int row = gridRow - 1;
    if (row < 0 || row >= model()->rowCount()) {
        return;
    }
    setCurrentIndex(model()->index(row, qMax(0, currentIndex().column())));
}

int GridView::currentGridRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

// Stores and closes an open editor; true when none is open or the value was not refused.
bool GridView::finishEdit() {
    if (state() != QAbstractItemView::EditingState) {
        return true;
    }
    // A QPointer, since storing the value may run handlers that reset the model and delete the
    // editor.
    const QPointer<QWidget> editor = indexWidget(currentIndex());
    if (!editor) {
        return true;
    }
    commitData(editor);
    // Copied before closeEditor(), which clears the flag.
    const bool refused = m_commitRefused;
    if (editor) {
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Needed when the editor is already gone and closeEditor() was not called above.
    m_commitRefused = false;
    return !refused;
}

void GridView::keyboardSearch(const QString& search) {
    // In a grid edited in place the keys are values, never a search that
    // moves the current cell.
    if (!editsInPlace()) {
        QTableView::keyboardSearch(search);
    }
}

bool GridView::typed(const QModelIndex& index) const {
    return index.isValid() && (model()->flags(index) & Qt::ItemIsEditable);
}

// Steps from a cell by dr and dc to the nearest editable one, the start left out, and gives back
// the start when the edge is reached first; callers read that as no move. The cell count bounds
// the loop.
QModelIndex GridView::nextTyped(const QModelIndex& from, int dr, int dc, bool reading) const {
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    int r = from.row();
    int c = from.column();
    for (int i = 0; i < rows * columns; ++i) {
        r += dr;
        c += dc;
        // Reading order runs on over the row ends: in 3 columns, a step right from row 0, column 2
        // goes to row 1, column 0, and a step left from there comes back.
        if (reading && c >= columns) {
            c = 0;
            ++r;
        } else if (reading && c < 0) {
            c = columns - 1;
            --r;
        }
        if (r < 0 || r >= rows || c < 0 || c >= columns) {
            return from;
        }
        const QModelIndex cell = model()->index(r, c);
        if (typed(cell)) {
            return cell;
        }
    }
    return from;
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex from = currentIndex();
    // Tab and Shift+Tab go through the cells that are typed into, in
    // reading order, and stop at either end: the key then leaves the grid.
    if ((cursorAction == MoveNext || cursorAction == MovePrevious) && from.isValid() && editsInPlace()) {
        return nextTyped(from, 0, cursorAction == MoveNext ? 1 : -1, true);
    }
    const QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    // Only a move that starts in a cell that can be typed into passes over
    // the others (from a caption cell of a whole-row grid, the rows move).
    if (!editsInPlace() || !from.isValid() || !to.isValid() || typed(to) || !typed(from)) {
        return to;
    }
    int dr = 0;
    int dc = 0;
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
        default:
            // Home, End, page keys: back from where they land towards the
            // cell the move started from.
            dr = to.row() < from.row() ? 1 : (to.row() > from.row() ? -1 : 0);
            // In an unchanged row the search runs along the columns: Home from column 4, landing
            // on column 0, tries 1, 2, 3 and ends at the latest at column 4, which is editable.
            dc = dr == 0 ? (to.column() < from.column() ? 1 : -1) : 0;
            break;
    }
    const QModelIndex cell = nextTyped(to, dr, dc, false);
    // The landing cell is not editable here, so getting it back means that nothing was found, and
    // the cursor stays at its start.
    return cell == to ? from : cell;
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out so that both keys act alike;
    // with Ctrl, Shift or Alt the key goes to the base class.
    if (enter && state() != EditingState && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        editsInPlace()) {
        moveDown();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::commitData(QWidget* editor) {
    m_commitRefused = false;
    QTableView::commitData(editor);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool refused = m_commitRefused;
    m_commitRefused = false;
    switch (hint) {
        case QAbstractItemDelegate::SubmitModelCache:
            // Enter: stored, then on down the column, as in a spreadsheet; a
            // refused edit keeps the cell.
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (!refused) {
                moveDown();
            }
            break;
        case QAbstractItemDelegate::EditNextItem:
        case QAbstractItemDelegate::EditPreviousItem: {
            // Tab: on to the next cell without opening its editor (typing
            // there starts a fresh edit); at the end the key leaves the grid.
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (refused) {
                break;
            }
            const bool next = hint == QAbstractItemDelegate::EditNextItem;
            const QModelIndex from = currentIndex();
            const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
            if (to.isValid() && to != from) {
                setCurrentIndex(to);
            } else {
                // Called on QWidget by name, because the item view's own version turns Tab into a
                // move between cells.
                QWidget::focusNextPrevChild(next);
            }
            break;
        }
        default:
            QTableView::closeEditor(editor, hint);
            break;
    }
}

void GridView::moveDown() {
    const QModelIndex from = currentIndex();
    if (!from.isValid()) {
        return;
    }
    // With no editable cell further down this is the same cell, and the cursor stays.
    const QModelIndex to = moveCursor(MoveDown, Qt::NoModifier);
    if (to.isValid() && to != from) {
        setCurrentIndex(to);
    }
}

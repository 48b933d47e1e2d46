#include "ui/reportgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

#include "store/apperror.h"
#include "ui/errorhandler.h"

void ReportCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const auto aligned = Qt::Alignment::fromInt(index.data(Qt::TextAlignmentRole).toInt());
        line->setAlignment((aligned & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    }
}

ReportGrid::ReportGrid(const QString& objectName, QWidget* parent)
    : QTableView(parent), m_model(new ReportTableModel(this)) {
    setObjectName(objectName);
    setModel(m_model);
    setItemDelegate(new ReportCellDelegate(this));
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
    setSelectionMode(QAbstractItemView::ContiguousSelection);

    connect(m_model, &ReportTableModel::editCellDone, this,
            [this](int column, int row) { Q_EMIT editCellDone(column, row + 1); });
    connect(m_model, &ReportTableModel::editRefused, this, [this] { m_commitRefused = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_keepFitted) {
            fitRowsToContents(m_fitHeader);
        }
    });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT clickCell(index.column(), index.row() + 1); });
}

void ReportGrid::setColumns(const QVector<GridColumn>& columns) {
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns.at(i).width);
    }
}

void ReportGrid::setHeaderHeight(int pixels) {
    horizontalHeader()->setFixedHeight(pixels);
}

int ReportGrid::headerHeight() const {
    return horizontalHeader()->height();
}

void ReportGrid::setDefaultRowHeight(int pixels) {
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        setRowHeight(r, pixels);
    }
}

void ReportGrid::fitRowsToContents(bool includeHeader) {
    resizeRowsToContents();
    if (includeHeader) {
        QHeaderView* h = horizontalHeader();
        int height = 0;
        const QFontMetrics fm(h->font());
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, columnWidth(c) - 6), 10000),
                                            Qt::TextWordWrap | Qt::AlignCenter, m_model->headerText(c));
            height = qMax(height, r.height() + 6);
        }
        h->setFixedHeight(qMax(height, 10));
    }
}

void ReportGrid::keepRowsFitted(bool includeHeader) {
    m_keepFitted = true;
    m_fitHeader = includeHeader;
    fitRowsToContents(includeHeader);
}

void ReportGrid::selectRow1(int gridRow) {
    const int row = gridRow - 1;
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
}

int ReportGrid::currentGridRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

bool ReportGrid::finishEdit() {
    if (state() != QAbstractItemView::EditingState) {
        return true;
    }
    const QPointer<QWidget> editor = indexWidget(currentIndex());
    if (!editor) {
        return true;
    }
    m_commitRefused = false;
    commitData(editor);
    const bool refused = m_commitRefused;
    if (editor) {
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    m_commitRefused = false;
    return !refused;
}

void ReportGrid::keyboardSearch(const QString&) {
    // Keys typed into a grid of values are values, never a search that
    // moves the current cell.
}

void ReportGrid::clearSelectedCells() {
    QVector<ReportTableModel::CellText> cells;
    QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty() && currentIndex().isValid()) {
        selected << currentIndex();
    }
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex& i : std::as_const(selected)) {
        if (m_model->flags(i) & Qt::ItemIsEditable) {
            cells.append({i.row(), i.column(), QString()});
        }
    }
    guarded([&] { m_model->writeTexts(cells); });
}

void ReportGrid::pasteText(const QString& text) {
    const QModelIndex start = currentIndex();
    if (!start.isValid() || !m_model->editable() || text.isEmpty()) {
        return;
    }
    QString block = text;
    block.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One line break ends the last row; the rows before it may be empty
    // (empty cells copied from a spreadsheet), and they empty their cells.
    if (block.endsWith(QLatin1Char('\n'))) {
        block.chop(1);
    }
    const QStringList lines = block.split(QLatin1Char('\n'));
    guarded([&] {
        QVector<ReportTableModel::CellText> cells;
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList values = lines.at(i).split(QLatin1Char('\t'));
            const int row = start.row() + i;
            const int lastColumn = start.column() + int(values.size()) - 1;
            if (row >= m_model->rowCount() || lastColumn >= m_model->columnCount()) {
                throw AppError(
                    QStringLiteral(
                        "Вставляемый блок (строк: %1, граф: %2) не помещается в таблицу от текущей "
                        "ячейки.\r\nВыберите ячейку, с которой начинается блок, и вставьте снова. "
                        "Ничего не вставлено.")
                        .arg(lines.size())
                        .arg(values.size()));
            }
            for (int j = 0; j < values.size(); ++j) {
                const QModelIndex cell = m_model->index(row, start.column() + j);
                if (m_model->flags(cell) & Qt::ItemIsEditable) {
                    cells.append({row, cell.column(), values.at(j)});
                }
            }
        }
        m_model->writeTexts(cells);
    });
}

QString ReportGrid::selectedText() const {
    QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty() && currentIndex().isValid()) {
        selected << currentIndex();
    }
    if (selected.isEmpty()) {
        return QString();
    }
    std::sort(selected.begin(), selected.end());
    int top = selected.first().row();
    int left = selected.first().column();
    int bottom = top;
    int right = left;
    for (const QModelIndex& i : std::as_const(selected)) {
        top = qMin(top, i.row());
        bottom = qMax(bottom, i.row());
        left = qMin(left, i.column());
        right = qMax(right, i.column());
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList values;
        for (int c = left; c <= right; ++c) {
            const QModelIndex i = m_model->index(r, c);
            values << (selectionModel()->isSelected(i) || i == currentIndex()
                           ? i.data(Qt::DisplayRole).toString().replace(QLatin1Char('\n'), QLatin1Char(' '))
                           : QString());
        }
        lines << values.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QModelIndex ReportGrid::nextTyped(const QModelIndex& from, int dr, int dc, bool reading) const {
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    int r = from.row();
    int c = from.column();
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
        if (r < 0 || r >= rows || c < 0 || c >= columns) {
            return from;
        }
        const QModelIndex cell = m_model->index(r, c);
        if (m_model->flags(cell) & Qt::ItemIsEditable) {
            return cell;
        }
    }
    return from;
}

QModelIndex ReportGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex from = currentIndex();
    // Tab and Shift+Tab go through the cells that are typed into, in
    // reading order, and stop at either end: the key then leaves the grid.
    if (cursorAction == MoveNext || cursorAction == MovePrevious) {
        if (!from.isValid()) {
            return QTableView::moveCursor(cursorAction, modifiers);
        }
        return nextTyped(from, 0, cursorAction == MoveNext ? 1 : -1, true);
    }
    const QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    // Only a move that starts in a cell that can be typed into passes over
    // the others.
    if (!m_model->editable() || !from.isValid() || !to.isValid() ||
        (m_model->flags(to) & Qt::ItemIsEditable) || !(m_model->flags(from) & Qt::ItemIsEditable)) {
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
            dc = dr == 0 ? (to.column() < from.column() ? 1 : -1) : 0;
            break;
    }
    const QModelIndex cell = nextTyped(to, dr, dc, false);
    return cell == to ? from : cell;
}

void ReportGrid::keyPressEvent(QKeyEvent* event) {
    const bool editing = state() == EditingState;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!editing && enter && mods == Qt::NoModifier && m_model->editable()) {
        moveDown();
        event->accept();
        return;
    }
    if (!editing && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        mods == Qt::NoModifier && m_model->editable()) {
        clearSelectedCells();
        event->accept();
        return;
    }
    if (!editing && event->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (!editing && event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    // A typed character starts the edit of the current cell with it; it
    // never searches.
    const QString text = event->text();
    if (!editing && !text.isEmpty() && text.at(0).isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (currentIndex().isValid() && (m_model->flags(currentIndex()) & Qt::ItemIsEditable)) {
            edit(currentIndex(), AnyKeyPressed, event);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ReportGrid::commitData(QWidget* editor) {
    m_commitRefused = false;
    QTableView::commitData(editor);
}

void ReportGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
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
                QWidget::focusNextPrevChild(next);
            }
            break;
        }
        default:
            QTableView::closeEditor(editor, hint);
            break;
    }
}

void ReportGrid::moveDown() {
    const QModelIndex from = currentIndex();
    if (!from.isValid()) {
        return;
    }
    const QModelIndex to = moveCursor(MoveDown, Qt::NoModifier);
    if (to.isValid() && to != from) {
        setCurrentIndex(to);
    }
}

/*
 * Turns key presses into lists of cell texts and hands each list to the model's writeTexts, which
 * stores or refuses it as a whole. Clearing and pasting share one path: collect cells, keep those
 * whose model flags say editable, then write inside guarded. Copying produces the same tab and
 * line feed layout that pasting reads. While a cell editor is open, keys bypass all of this and go
 * to the base grid.
 */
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

ReportGrid::ReportGrid(const QString& objectName, QWidget* parent)
    : GridView(objectName, parent), m_model(new ReportTableModel(this)) {
    setGridModel(m_model);
    setSelectionMode(QAbstractItemView::ContiguousSelection);

    // The model counts rows from 0 and this signal from 1, so model row 0 goes out as row 1; the
    // column number passes unchanged.
    connect(m_model, &ReportTableModel::editCellDone, this,
            [this](int column, int row) { Q_EMIT editCellDone(column, row + 1); });
    connect(m_model, &ReportTableModel::editRefused, this, [this] { markRefused(); });
}

// The model takes the columns first: a width can only be set on a column that the view already
// has.
void ReportGrid::setColumns(const QVector<GridColumn>& columns) {
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns.at(i).width);
    }
}

void ReportGrid::clearSelectedCells() {
    QVector<ReportTableModel::CellText> cells;
    // A grid that selects whole rows empties the current cell only: Delete
    // never takes a whole row's texts and codes at once.
    QModelIndexList selected =
        selectionBehavior() == SelectRows ? QModelIndexList() : selectionModel()->selectedIndexes();
    if (selected.isEmpty() && currentIndex().isValid()) {
        selected << currentIndex();
    }
    // Model indexes sort by row and then by column, so the first cell written, the one
    // editCellDone later names, is the topmost and then leftmost.
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex& i : std::as_const(selected)) {
        // writeTexts refuses a whole edit over a single cell that is not editable, so such cells
        // are left out here. If none remain, it returns without writing.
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
    // The pair is replaced before the lone carriage return; the other way round, one Windows line
    // break would turn into two and add an empty row.
    block.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One line break ends the last row; the rows before it may be empty
    // (empty cells copied from a spreadsheet), and they empty their cells.
    if (block.endsWith(QLatin1Char('\n'))) {
        // "a\nb\n" thus gives two rows, not three, and a lone "\n" gives one empty value that
        // empties the current cell.
        block.chop(1);
    }
    const QStringList lines = block.split(QLatin1Char('\n'));
    guarded([&] {
        QVector<ReportTableModel::CellText> cells;
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList values = lines.at(i).split(QLatin1Char('\t'));
            const int row = start.row() + i;
            // Each line is measured by itself, as rows may differ in length. Three values from
            // column 2 end at column 4, so the table needs at least five columns.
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
                // A skipped cell still uses up its value, so the values after it stay in their own
                // columns.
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
            // The result is the full rectangle around the selection. Cells inside it that are not
            // selected give empty values, which keeps the columns aligned. Line feeds within a
            // cell become blanks, because pasteText would read them as row ends.
            values << (selectionModel()->isSelected(i) || i == currentIndex()
                           ? i.data(Qt::DisplayRole).toString().replace(QLatin1Char('\n'), QLatin1Char(' '))
                           : QString());
        }
        lines << values.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ReportGrid::keyPressEvent(QKeyEvent* event) {
    const bool editing = state() == EditingState;
    // Keys of the numeric keypad carry a modifier of their own; without removing it, the keypad's
    // Delete would fail the test for no modifiers.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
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
            // Passing the event on lets the view forward the key to the editor it opens, so the
            // first character is not lost.
            edit(currentIndex(), AnyKeyPressed, event);
        }
        // The key is consumed even when the cell cannot be edited; otherwise the base view would
        // take it as a search.
        event->accept();
        return;
    }
    GridView::keyPressEvent(event);
}

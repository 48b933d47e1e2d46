/*
 * Keeps a snapshot of report rows, serves it to the view, and passes typed texts to the writer. An
 * edit runs from setData or a direct writeTexts call through conversion of every text, one writer
 * call and a reload, and setRows then decides between reporting changed rows and a full reset.
 * Cells are never altered in the snapshot directly: what is shown after an edit is what the reader
 * returns. Whether a cell can be edited is decided in flags, which both write paths consult.
 */
#include "ui/reporttablemodel.h"

#include <QLocale>
#include <QTimer>

#include "store/apperror.h"
#include "store/field.h"
#include "store/numbertext.h"
#include "ui/errorhandler.h"
#include "ui/textlimits.h"

namespace {

QLocale cellLocale() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// Accepts exactly "COL" and one digit from 1 to 9: "COL3" gives 3, while "COL0" and "COL10" give
// 0. A character that is no digit has the value -1 and also ends as 0.
int graphOfField(const QString& field) {
    if (field.size() == 4 && field.startsWith(QLatin1String("COL"), Qt::CaseInsensitive)) {
        const int n = field.at(3).digitValue();
        return n >= 1 && n <= 9 ? n : 0;
    }
    return 0;
}

}  // namespace

ReportTableModel::ReportTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// m_graphs runs parallel to m_columns and must be rebuilt with it. Header colours and fonts are
// keyed by column number, so they are dropped here and have to be set after this call.
void ReportTableModel::setColumns(const QVector<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_graphs.clear();
    for (const GridColumn& c : m_columns) {
        m_graphs << graphOfField(c.field);
    }
    m_header.colors.clear();
    m_header.fonts.clear();
    endResetModel();
}

int ReportTableModel::graphOf(int column) const {
    return column >= 0 && column < m_graphs.size() ? m_graphs.at(column) : 0;
}

void ReportTableModel::setRows(QVector<ReportRow> rows) {
    // The hidden row goes before the comparison: m_rows does not hold it, so leaving it in would
    // make the row counts differ and reset the view on each reload. A code of 0 hides nothing.
    if (m_hiddenCode != 0) {
        rows.removeIf(
            [this](const ReportRow& r) { return !r.code.isNull() && r.code.toLongLong() == m_hiddenCode; });
    }
    bool sameRows = rows.size() == m_rows.size();
    for (int i = 0; sameRows && i < rows.size(); ++i) {
        sameRows = rows.at(i).sameRow(m_rows.at(i));
    }
    if (!sameRows && m_committing) {
        // An editor is being committed: a reset now would take it from the
        // view in the middle; the rows are put right once it has closed.
        QTimer::singleShot(0, this, [this] { reload(); });
        // Until that reload runs the old rows stay in place, so the indexes the view holds still
        // point at existing rows.
        return;
    }
    // A reset costs the view its current cell and selection, so it is kept for a changed set of
    // rows; changed values alone go through the loop below.
    if (!sameRows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (!(rows.at(i) == m_rows.at(i))) {
            m_rows[i] = rows.at(i);
            // The whole row is reported, since one typed value can change derived cells in other
            // columns.
            Q_EMIT dataChanged(index(i, 0), index(i, int(m_columns.size()) - 1));
        }
    }
}

// If the reader throws, setRows is not reached and the previous snapshot stays.
void ReportTableModel::reload() {
    setRows(m_reader ? m_reader() : QVector<ReportRow>());
}

void ReportTableModel::clear() {
    setRows({});
}

int ReportTableModel::rowOfId(qint64 id) const {
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id) {
            return i;
        }
    }
    return -1;
}

// The column must exist, and setColumns must come first, because it replaces the header texts
// along with the columns.
void ReportTableModel::setHeaderText(int column, const QString& text) {
    m_columns[column].header = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ReportTableModel::setHeaderColor(int column, const QColor& color) {
    m_header.colors.insert(column, color);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ReportTableModel::setHeaderFont(int column, const QFont& font) {
    m_header.fonts.insert(column, font);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// The typed rule is asked about graph columns only. A caption or code column is open unless it is
// fixed or read-only, and without a rule every graph is open.
bool ReportTableModel::typedCell(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size()) {
        return false;
    }
    const GridColumn& c = m_columns.at(index.column());
    const int graph = graphOf(index.column());
    if (c.fixed || c.readOnly) {
        return false;
    }
    return graph == 0 || !m_typed || m_typed(m_rows.at(index.row()), graph);
}

// Not the exact opposite of typedCell: a read-only column that is not fixed stays unshaded unless
// the rule closes its graph.
bool ReportTableModel::cellShaded(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= m_columns.size()) {
        return false;
    }
    if (m_columns.at(index.column()).fixed) {
        return true;
    }
    const int graph = graphOf(index.column());
    return graph > 0 && m_typed && index.row() < m_rows.size() && !m_typed(m_rows.at(index.row()), graph);
}

// A null graph value gives an empty text, which keeps "nothing entered" apart from a number. A
// column with an unknown field name is shown empty.
QString ReportTableModel::cellText(const ReportRow& row, int column) const {
    const QString& field = m_columns.at(column).field;
    if (const int graph = graphOf(column); graph > 0) {
        const QVariant v = row.graph(graph);
        return v.isNull() ? QString() : numbertext::show(v.toDouble(), cellLocale());
    }
    if (field.compare(QLatin1String("STR"), Qt::CaseInsensitive) == 0) {
        return row.code.isNull() ? QString() : row.code.toString();
    }
    if (field.compare(QLatin1String("STR_B"), Qt::CaseInsensitive) == 0) {
        return row.codeB.toString();
    }
    if (field.compare(QLatin1String("STR_TXT"), Qt::CaseInsensitive) == 0) {
        return row.caption;
    }
    return QString();
}

bool ReportTableModel::validCell(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() < m_rows.size() &&
           index.column() < m_columns.size();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!validCell(index)) {
        return QVariant();
    }
    const ReportRow& row = m_rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cellText(row, index.column());
        case Qt::TextAlignmentRole:
            return QVariant(int(m_columns.at(index.column()).alignment));
        default:
            return gridCellLook(cellShaded(index), m_color ? m_color(row, index.column()) : QColor(), role);
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return m_header.data(m_columns, section, role);
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
    if (!validCell(index)) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The switch for the whole grid is applied here and not in typedCell, so turning editing off
    // does not change the shading.
    if (m_editable && typedCell(index)) {
        fl |= Qt::ItemIsEditable;
    }
    return fl;
}

// Works in two passes: all texts are checked and converted first, and the writer is called once
// with the complete list. A bad text in the last cell therefore stops the edit before anything is
// written.
void ReportTableModel::writeTexts(const QVector<CellText>& cells) {
    if (cells.isEmpty()) {
        return;
    }
    try {
        QVector<tableedits::CellWrite> writes;
        for (const CellText& cell : cells) {
            const QModelIndex i = index(cell.row, cell.column);
            if (!(flags(i) & Qt::ItemIsEditable) || !m_writer) {
                throw AppError(QStringLiteral("Эта ячейка таблицы не заполняется."));
            }
            const ReportRow& row = m_rows.at(cell.row);
            const int graph = graphOf(cell.column);
            const QString& field = m_columns.at(cell.column).field;
            QVariant value;
            try {
                value = graph > 0 ? cellNumber(cell.text, field) : typedText(cell.text, field);
            } catch (const AppError& e) {
                // With one cell the user knows which one is meant, so the message stays as it is.
                // With several, the row's code goes in front: code 12 and "Графа А: ..." become
                // "Строка 12, графа А: ...".
                if (cells.size() == 1) {
                    throw;
                }
                const QString where = row.code.isNull()
                                          ? QStringLiteral("Строка без кода")
                                          : QStringLiteral("Строка %1").arg(row.code.toString());
                QString what = e.text();
                what[0] = what.at(0).toLower();
                throw AppError(QStringLiteral("%1, %2\r\nНичего не вставлено.").arg(where, what));
            }
            // A graph is addressed by its number and a text column by its field name, so the name
            // stays empty whenever the graph is above 0.
            writes << tableedits::CellWrite{row, graph, value, graph > 0 ? QString() : field};
        }
        m_writer(writes);
    } catch (...) {
        // An error from this reload is swallowed so that it cannot replace the original one, which
        // is raised again below.
        try {
            reload();
        } catch (...) {
        }
        Q_EMIT editRefused();
        throw;
    }
    // Outside the try block on purpose of order: the edit is already stored, so a failing read
    // here must not emit editRefused.
    reload();
    const CellText first = cells.first();
    // The first cell is copied into the callback, because the caller's list may be gone when the
    // event loop runs it.
    QTimer::singleShot(0, this, [this, first] { Q_EMIT editCellDone(first.column, first.row); });
}

// A text that yields no number object becomes a null value, which empties the cell.
QVariant ReportTableModel::cellNumber(const QString& text, const QString& field) {
    const std::optional<double> v = numbertext::readCell(text, numbertext::columnWords(field));
    return v ? QVariant(*v) : QVariant();
}

QVariant ReportTableModel::typedText(const QString& text, const QString& field) {
    // Texts are stored without control characters (line feeds of a
    // multi-line name stay); a code is a whole number.
    if (field.compare(QLatin1String("STR"), Qt::CaseInsensitive) == 0) {
        return field::convert(FieldDef{field, FieldType::Int32, 0}, text.trimmed());
    }
    if (field.compare(QLatin1String("STR_B"), Qt::CaseInsensitive) == 0) {
        // Cleaning comes before the conversion and drops line feeds too; a text with nothing left
        // is stored as null, not as an empty string.
        const QVariant v = field::convert(FieldDef{field, FieldType::Text, 255}, textlimits::clean(text));
        return v.toString().isEmpty() ? QVariant() : v;
    }
    const QString cleaned = textlimits::clean(text, true);
    const int limit = textlimits::limitOf(field);
    // The length is taken after cleaning, so dropped control characters do not count. At a limit
    // of 1000, 1000 characters pass and 1001 are refused; a limit of 0 skips the check.
    if (limit > 0 && cleaned.size() > limit) {
        throw AppError(textlimits::tooLongText(field));
    }
    return cleaned.isEmpty() ? QVariant() : QVariant(cleaned);
}

bool ReportTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    // An unchanged value is written too: its derived cells and totals are
    // computed again from the file.
    m_committing = true;
    // The flag makes setRows put off a reset while the editor is still open. A paste or a clearing
    // calls writeTexts directly, without the flag, and resets at once.
    const bool stored = guarded([&] { writeTexts({{index.row(), index.column(), value.toString()}}); });
    m_committing = false;
    return stored;
}

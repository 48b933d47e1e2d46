/*
 * Serves table cells from a Dataset on demand, keeping only the row count, the field index of each
 * column and the run-time looks. The count m_rows is taken again on rowsReset and in setColumns(),
 * and views are told of changes through the model's signals. setColumns() comes before the header
 * and read-only setters that index m_columns. Painting goes through data(), which combines field
 * text with cell shading and colour, while an edit passes flags() and then runs in setData() as
 * one transaction whose outcome is announced by signal.
 */
#include "ui/datasetmodel.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include "store/apperror.h"
#include "store/connection.h"
#include "store/dataset.h"
#include "ui/errorhandler.h"
#include "ui/textlimits.h"

namespace {
quint64 cellKey(int row, int column) {
    // The row fills the high 32 bits and the column the low 32: row 2, column 3 gives 2 *
    // 4294967296 + 3 = 8589934595. The cast to quint32 keeps a negative column from spreading its
    // sign bits over the row.
    return (quint64(quint32(row)) << 32) | quint32(column);
}
}  // namespace

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(&dataset) {
    connect(&dataset, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        m_rows = m_dataset->recordCount();
        endResetModel();
    });
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows) {
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        }
    });
    m_rows = dataset.recordCount();
}

void DatasetModel::setColumns(const QVector<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns) {
        // Kept parallel to m_columns. A negative index leaves the column blank in data() and not
        // editable in flags().
        m_fieldIndex << m_dataset->fieldIndex(c.field);
    }
    // Colours and fonts are stored by column position, so those of the former columns would land
    // on unrelated new ones.
    m_header.colors.clear();
    m_header.fonts.clear();
    m_cellColors.clear();
    m_rows = m_dataset->recordCount();
    endResetModel();
}

void DatasetModel::setHeaderText(int column, const QString& text) {
    m_columns[column].header = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setHeaderColor(int column, const QColor& color) {
    m_header.colors.insert(column, color);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QColor DatasetModel::headerColor(int column) const {
    return m_header.colors.value(column);
}

void DatasetModel::setHeaderFont(int column, const QFont& font) {
    m_header.fonts.insert(column, font);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setHeaderAlignment(int column, Qt::Alignment alignment) {
    m_columns[column].headerAlignment = alignment;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setCellColor(int row, int column, const QColor& color) {
    // Colours belong to a row number, not to a record, and rowsReset does not clear them. A colour
    // for a row outside the current count is stored without a signal.
    if (color.isValid()) {
        m_cellColors.insert(cellKey(row, column), color);
    } else {
        m_cellColors.remove(cellKey(row, column));
    }
    if (row >= 0 && row < m_rows) {
        Q_EMIT dataChanged(index(row, column), index(row, column), {Qt::ForegroundRole});
    }
}

QColor DatasetModel::cellColor(int row, int column) const {
    return m_cellColors.value(cellKey(row, column));
}

void DatasetModel::clearCellColors() {
    m_cellColors.clear();
    if (m_rows > 0 && !m_columns.isEmpty()) {
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::ForegroundRole});
    }
}

void DatasetModel::setColumnReadOnly(int column, bool readOnly) {
    // No signal is sent, as neither data() nor cellShaded() looks at this flag; flags() reads it
    // at the next call.
    m_columns[column].readOnly = readOnly;
}

bool DatasetModel::cellShaded(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= m_columns.size()) {
        return false;
    }
    // The row is checked before the rule is called, so the rule is not asked about rows past the
    // end.
    return m_columns.at(index.column()).fixed ||
           (m_readOnlyCells && index.row() < m_rows && m_readOnlyCells(index.row(), index.column()));
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    // m_rows is a cached count, so the dataset may already hold fewer rows than the view believes;
    // both limits are checked before a row is read.
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_dataset->recordCount()) {
        return QVariant();
    }
    const GridColumn& c = m_columns.at(index.column());
    const int fi = m_fieldIndex.at(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (fi < 0) {
                return QVariant();
            }
            // Display and edit roles share one text, so an editor starts with the same form that
            // setData() compares the typed text with.
            return field::displayText(m_dataset->fieldDef(fi), m_dataset->rowValue(index.row(), fi));
        case Qt::TextAlignmentRole:
            return QVariant(int(c.alignment));
        default:
            return gridCellLook(cellShaded(index), cellColor(index.row(), index.column()), role);
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return m_header.data(m_columns, section, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& c = m_columns.at(index.column());
    if (m_editable && !c.fixed && !c.readOnly && m_fieldIndex.at(index.column()) >= 0 &&
        !(m_readOnlyCells && m_readOnlyCells(index.row(), index.column()))) {
        fl |= Qt::ItemIsEditable;
    }
    return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An edit turned away here is not counted in m_refusedEdits and emits no editRefused; those
    // are for edits that fail in the transaction.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    const int row = index.row();
    const int column = index.column();
    const QString fieldName = m_columns.at(column).field;
    Dataset& ds = *m_dataset;
    const bool ok = guarded([&] {
        Transaction tx(ds.connection());
        try {
            ds.moveTo(row);
            // The move may not reach the row, and going on would write the value into another
            // record.
            if (ds.recNo() != row) {
                throw AppError(QStringLiteral("Строка таблицы недоступна."));
            }
            // Remembered because posting may leave the cursor on another record; the key is
            // compared again before the edit handler runs.
            const qint64 key = ds.currentKey();
            const QVariant stored = ds.value(fieldName);
            const FieldDef& def = ds.fieldDef(ds.fieldIndex(fieldName));
            // Texts are stored without control characters (line feeds of a
            // multi-line name stay); numbers are read by field::convert.
            const bool isText = def.type == FieldType::Text || def.type == FieldType::Memo;
            const QString typed = isText ? textlimits::clean(value.toString(), true) : value.toString();
            // Zero means no limit. The length is checked after cleaning, so removed control
            // characters do not count towards it.
            const int limit = isText ? textlimits::limitOf(fieldName) : 0;
            if (limit > 0 && typed.size() > limit) {
                throw AppError(textlimits::tooLongText(fieldName));
            }
            // Retyping the text already shown, such as "12" over "12", writes nothing, yet the
            // edit handler and the commit still run.
            if (field::displayText(def, stored) != typed) {
                ds.edit();
                ds.setValue(fieldName, typed);
                ds.post();
            }
            // The derived cells and totals belong to the edited row only.
            if (ds.currentKey() != key) {
                throw AppError(QStringLiteral("Строка таблицы недоступна."));
            }
            if (m_editHandler) {
                m_editHandler(column, row);
            }
            tx.commit();
        } catch (...) {
            // The error is the one the user sees; putting the view back is
            // done as far as it goes.
            try {
                // The order matters: the pending edit is dropped, the transaction rolled back, and
                // only then are the rows read again, so that they show the stored state. Each step
                // has its own try, so a failure in one neither skips the next nor replaces the
                // first error.
                ds.cancel();
            } catch (...) {
            }
            try {
                tx.rollbackNow();
            } catch (...) {
            }
            try {
                if (ds.active()) {
                    ds.refresh();
                }
            } catch (...) {
            }
            throw;
        }
        // Reached only after the commit. With this as its context, the call is dropped if the
        // model is destroyed first.
        QTimer::singleShot(0, this, [this, column, row] { Q_EMIT editCellDone(column, row); });
    });
    if (!ok) {
        ++m_refusedEdits;
        // The refresh may have left fewer rows, so the count is checked again before the view is
        // told to redraw the cell.
        if (row < m_rows) {
            Q_EMIT dataChanged(index, index);
        }
        Q_EMIT editRefused(column, row);
    }
    return ok;
}

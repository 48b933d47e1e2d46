#pragma once
// A report table for a grid: a snapshot of its rows as the file held them
// when last read, one model row per report row (a total row that the
// grid's header row stands for is left out), one model column per grid
// column. The current cell and the selection are the view's own.
//
// A finished edit hands the typed texts to the table's writer, which
// writes them with their derived cells and totals in one transaction from
// the rows as the file holds them; then the snapshot is read again and the
// rows that changed are reported. Moving between rows writes nothing.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QVector>
#include <functional>

#include "report/tableedits.h"
#include "store/reportstore.h"
#include "ui/gridcolumn.h"

class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads the table's rows (the report shown at the time of the call).
    using Reader = std::function<QVector<ReportRow>()>;
    // Writes finished edits in one transaction (throws AppError to refuse).
    using Writer = std::function<void(const QVector<tableedits::CellWrite>&)>;
    // Whether a graph of a row may be typed into.
    using TypedRule = std::function<bool(const ReportRow&, int graph)>;
    // The font colour of a cell (model column); invalid for the default.
    using ColorRule = std::function<QColor(const ReportRow&, int column)>;

    explicit ReportTableModel(QObject* parent = nullptr);

    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return m_columns; }
    // The graph a column shows (1 to 9), 0 for the caption and code columns.
    int graphOf(int column) const;

    // The total row that the header row stands for is not a model row.
    void setHiddenCode(int code) { m_hiddenCode = code; }
    void setReader(Reader reader) { m_reader = std::move(reader); }
    void setWriter(Writer writer) { m_writer = std::move(writer); }
    void setTypedRule(TypedRule rule) { m_typed = std::move(rule); }
    void setColorRule(ColorRule rule) { m_color = std::move(rule); }
    // Switches in-place editing off for the whole grid.
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    // Reads the rows again: a changed row is reported as changed, a changed
    // set of rows resets the model. Without a reader the model is empty.
    void reload();
    // Empties the model (no report is shown).
    void clear();
    const ReportRow& rowAt(int row) const { return m_rows.at(row); }
    // The model row of a report row's key, -1 when it is not shown.
    int rowOfId(qint64 id) const;

    // Header row (it stands for a total row).
    void setHeaderText(int column, const QString& text);
    QString headerText(int column) const { return m_columns.at(column).header; }
    void setHeaderColor(int column, const QColor& color);
    QColor headerColor(int column) const { return m_header.colors.value(column); }
    void setHeaderFont(int column, const QFont& font);

    // Whether a cell is shaded as one that cannot be typed into.
    bool cellShaded(const QModelIndex& index) const;
    bool typedCell(const QModelIndex& index) const;

    // Writes the texts into their cells as one edit (one transaction). A
    // text that is no number refuses the whole edit, with a message that
    // names the cell when there is more than one; so does a write the
    // database or the table's rules refuse. After a refusal the snapshot is
    // read again, editRefused is emitted and the error is raised.
    struct CellText {
        int row = 0;
        int column = 0;
        QString text;
    };
    void writeTexts(const QVector<CellText>& cells);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An in-place edit: writeTexts() of the one cell; false (the error has
    // been shown by the application-wide handler) when it was refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A stored edit (model column and row of its first cell), delivered
    // after the editor has closed.
    void editCellDone(int column, int row);
    // An edit was refused and the rows read again.
    void editRefused();

private:
    QString cellText(const ReportRow& row, int column) const;
    // A typed text as the value of a graph or of a text column; throws
    // AppError naming the column when it does not fit.
    static QVariant cellNumber(const QString& text, const QString& field);
    static QVariant typedText(const QString& text, const QString& field);
    bool validCell(const QModelIndex& index) const;
    void setRows(QVector<ReportRow> rows);

    QVector<GridColumn> m_columns;
    QVector<int> m_graphs;
    QVector<ReportRow> m_rows;
    GridHeaderLook m_header;
    Reader m_reader;
    Writer m_writer;
    TypedRule m_typed;
    ColorRule m_color;
    int m_hiddenCode = 0;
    bool m_editable = true;
    bool m_committing = false;
};

#pragma once
// A table view ("dataset"): the rows of one table narrowed by a filter of
// typed conditions and ordered by a column, with a cursor, an edit buffer
// and scroll events. Filtering and ordering happen in the database, through
// its indexes; the view keeps the matching rows in memory while open.
//
// Navigation while a row is being edited posts it first. The before-scroll
// handler runs before the cursor moves to another row (first, next, prior,
// last, moveTo, locate, append, delete) and the after-scroll handler after it
// arrived there, also on the move to the first row when the view opens.
// They are plain callbacks, not signals, so that an error raised in one
// reaches the caller of the move and stops it.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "store/field.h"

class Connection;
struct sqlite3_stmt;

enum class FilterOp { Eq, Ne };

struct Condition {
    QString column;
    FilterOp op = FilterOp::Eq;
    QVariant value;  // compared as a value of the column's type
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

class Dataset : public QObject {
    Q_OBJECT
public:
    Dataset(Connection& connection, const QString& table, QObject* parent = nullptr);
    ~Dataset() override;

    Connection& connection() const { return *m_connection; }
    void setConnection(Connection& c);
    const QString& tableName() const { return m_table; }

    // Bound columns; without them every column of the table is bound with
    // the type its declaration gives.
    void setFieldDefs(const QList<FieldDef>& defs);
    void setFieldType(const QString& column, FieldType type, int size = 0);
    const QList<FieldDef>& fieldDefs() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Position of a bound column, case-insensitive; -1 when not bound.
    int fieldIndex(const QString& name) const;
    const FieldDef& fieldDef(int index) const { return m_fields.at(index); }

    void setFilter(const QList<Condition>& conditions);
    const QList<Condition>& filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Order column; empty means the table's stored order. asText sorts the
    // column's values as text ("72" after "710").
    void setOrder(const QString& column, bool asText = false);

    // The columns that, with the key, name a row for good: an update or a
    // delete touches the row only while it still holds the values read
    // (compared NULL-safe), so that a row another program deleted, whose
    // key now belongs to another row, is never written. The columns need
    // not be bound.
    void setIdentityColumns(const QStringList& columns);
    const QStringList& identityColumns() const { return m_identity; }
    // What the user reads when the row shown is no longer in the file as
    // it was read.
    static QString changedElsewhereText();

    using ScrollHandler = std::function<void(Dataset&)>;
    void setBeforeScroll(ScrollHandler h) { m_beforeScroll = std::move(h); }
    void setAfterScroll(ScrollHandler h) { m_afterScroll = std::move(h); }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void open();
    void close();
    bool active() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    // Reads the rows again, staying on the current row when it still exists.
    void refresh();

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recNo() const { return m_pos; }  // 0-based current row, -1 when empty
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);
    // Moves to the first row whose column equals the value (same type
    // comparison as the database's); false, and no move, when none does.
    bool locate(const QString& column, const QVariant& value);

    // Current row (the edit buffer while editing). Null when empty.
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;
    // A row's stored value without moving the cursor.
    QVariant rowValue(int row, int fieldIndex) const;
    qint64 rowKey(int row) const { return m_rows.at(row).key; }
    qint64 currentKey() const { return m_pos >= 0 ? m_rows.at(m_pos).key : -1; }

    // Converts and sets a field of the edit buffer; throws AppError with the
    // field's error text, leaving the buffer unchanged, when it does not fit.
    void setValue(const QString& column, const QVariant& value);

    void edit();
    void append();
    void post();
    void cancel();
    void deleteRecord();

Q_SIGNALS:
    void opened();
    void closed();
    // The set of rows was read again: views re-read everything.
    void rowsReset();
    // One row's values changed (after a post).
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(DatasetState state);

private:
    struct Row {
        qint64 key = 0;
        QVector<QVariant> values;
        QVector<QVariant> identity;  // as stored, for the scoped writes
    };

    void ensureFields();
    void checkActive() const;
    void checkBrowseMode();
    QList<Row> query(qint64 onlyKey = -1, bool withFilter = true) const;
    QString selectSql(bool oneRow, bool withFilter) const;
    void setState(DatasetState s);
    void setPos(int pos);
    int indexOfKey(qint64 key) const;
    void reload(qint64 keepKey, bool toFirst);
    void fireBefore();
    void fireAfter();
    QVariant filterValue(const Condition& c) const;
    // " AND <identity> IS ?n ..." for the current row, numbered from first.
    QString identityWhere(int first) const;
    void bindIdentity(sqlite3_stmt* st, int first) const;
    // Reads the rows again after a refused write and raises the refusal.
    [[noreturn]] void refuseStaleRow();

    Connection* m_connection;
    QString m_table;
    QList<FieldDef> m_fields;
    QList<Condition> m_filter;
    bool m_filtered = true;
    QString m_order;
    bool m_orderAsText = false;
    QStringList m_identity;
    int m_tag = 0;

    DatasetState m_state = DatasetState::Inactive;
    QList<Row> m_rows;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVector<QVariant> m_buffer;
    QVector<bool> m_modified;
    QList<FieldDef> m_declared;  // every column of the table, for filters
    ScrollHandler m_beforeScroll;
    ScrollHandler m_afterScroll;
};

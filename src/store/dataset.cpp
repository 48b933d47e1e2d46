/*
 * Holds the filtered, ordered rows of one table in memory, with a current row and a buffer for the
 * row being edited. open() settles the field list and reads the rows; from then on moves only
 * change m_pos, and reload() reads the table again. edit() or append() fills the buffer,
 * setValue() changes it and marks the column, and post() writes the marked columns and takes the
 * stored row back into memory. Moving, refreshing or changing the filter posts a pending edit
 * first, while close() drops it. Rows are addressed by rowid, and identity columns, when set,
 * guard against writing to a row that has since changed.
 */
#include "store/dataset.h"

#include <sqlite3.h>

#include <QStringList>

#include "store/apperror.h"
#include "store/connection.h"
#include "store/reportstore.h"
#include "store/sqlite.h"

Dataset::Dataset(Connection& connection, const QString& table, QObject* parent)
    : QObject(parent), m_connection(&connection), m_table(table) {}

Dataset::~Dataset() = default;

void Dataset::setConnection(Connection& c) {
    if (active()) {
        throw AppError(QStringLiteral("Нельзя сменить соединение открытой таблицы %1.").arg(m_table));
    }
    m_connection = &c;
}

// Allowed only while closed, because loaded rows hold their values by position in this list.
void Dataset::setFieldDefs(const QList<FieldDef>& defs) {
    if (active()) {
        throw AppError(QStringLiteral("Нельзя изменить поля открытой таблицы %1.").arg(m_table));
    }
    m_fields = defs;
}

void Dataset::setFieldType(const QString& column, FieldType type, int size) {
    ensureFields();
    const int i = fieldIndex(column);
    if (i >= 0) {
        m_fields[i].type = type;
        m_fields[i].size = size;
    }
}

// Ignores letter case. The index serves m_fields, m_buffer, m_modified and the values of a loaded
// row alike, so these must keep the same order and length.
int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// m_declared keeps the table's own columns and types, while m_fields is what the view loads and
// may have been set by the caller. The schema is read once; later calls only fill an empty
// m_fields.
void Dataset::ensureFields() {
    if (!m_declared.isEmpty() || !m_connection->connected()) {
        if (m_fields.isEmpty()) {
            m_fields = m_declared;
        }
        return;
    }
    sqlite3* db = m_connection->handle();
    auto st = sql::prepare(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    sql::bind(db, st.get(), 1, m_table);
    while (sql::step(db, st.get())) {
        FieldDef f;
        f.name = sql::column(st.get(), 0).toString();
        f.type = field::typeFromDeclared(sql::column(st.get(), 1).toString());
        m_declared << f;
    }
    if (m_declared.isEmpty()) {
        throw AppError(QStringLiteral("Таблица \"%1\" не найдена в базе данных.").arg(m_table));
    }
    if (m_fields.isEmpty()) {
        m_fields = m_declared;
    }
}

// On an open view a pending edit is posted, the rows are read again and the first row becomes
// current, wherever the view stood before.
void Dataset::setFilter(const QList<Condition>& conditions) {
    m_filter = conditions;
    if (active()) {
        checkBrowseMode();
        reload(-1, true);
        fireAfter();
    }
}

void Dataset::setFiltered(bool on) {
    // An unchanged flag costs no read, as when writeRegisterRow() sets it again after a new row.
    if (m_filtered == on) {
        return;
    }
    m_filtered = on;
    if (active()) {
        checkBrowseMode();
        reload(-1, true);
        fireAfter();
    }
}

void Dataset::setIdentityColumns(const QStringList& columns) {
    if (active()) {
        throw AppError(QStringLiteral("Нельзя изменить ключ строк открытой таблицы %1.").arg(m_table));
    }
    m_identity = columns;
}

QString Dataset::changedElsewhereText() {
    return ReportStore::changedElsewhereText();
}

// Uses IS, not =, so that a NULL read earlier matches a NULL still stored. Numbering starts at
// first: two columns with first = 4 take ?4 and ?5, and bindIdentity() must be called with the
// same number.
QString Dataset::identityWhere(int first) const {
    QString text;
    for (int i = 0; i < m_identity.size(); ++i) {
        text += QStringLiteral(" AND %1 IS ?%2").arg(sql::quoted(m_identity.at(i))).arg(first + i);
    }
    return text;
}

// Binds the values as they were read from storage, before any conversion by field type, so that
// the comparison is with exactly what the table held.
void Dataset::bindIdentity(sqlite3_stmt* st, int first) const {
    const Row& row = m_rows.at(m_pos);
    for (int i = 0; i < m_identity.size(); ++i) {
        sql::bind(m_connection->handle(), st, first + i, row.identity.value(i));
    }
}

// Drops the edit, rereads the rows so that the view shows the current data, and leaves by
// exception. Callers rely on it not returning.
void Dataset::refuseStaleRow() {
    m_buffer.clear();
    m_modified.clear();
    setState(DatasetState::Browse);
    reload(currentKey(), false);
    throw AppError(changedElsewhereText());
}

// Takes effect at the next read; rows already loaded keep their order.
void Dataset::setOrder(const QString& column, bool asText) {
    m_order = column;
    m_orderAsText = asText;
}

QVariant Dataset::filterValue(const Condition& c) const {
    // Searches the declared columns, not m_fields, so a filter may name a column the view doesn't
    // load.
    for (const FieldDef& f : m_declared) {
        if (f.name.compare(c.column, Qt::CaseInsensitive) == 0) {
            FieldDef typed = f;
            typed.name = c.column;
            return field::convert(typed, c.value);
        }
    }
    throw AppError(QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\".").arg(c.column, m_table));
}

// query() depends on this layout: column 0 is the rowid, then the fields, then the identity
// columns. With three fields and one identity column they are 0, 1 to 3, and 4. Parameters run the
// same way, the rowid first if asked for and then the filter values in list order.
QString Dataset::selectSql(bool oneRow, bool withFilter) const {
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef& f : m_fields) {
        cols << sql::quoted(f.name);
    }
    for (const QString& c : m_identity) {
        cols << sql::quoted(c);
    }
    QString text = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), sql::quoted(m_table));
    QStringList where;
    int n = 1;
    if (oneRow) {
        where << QStringLiteral("rowid=?%1").arg(n++);
    }
    if (withFilter && m_filtered) {
        // A NULL in the column satisfies neither = nor <>, so such a row is left out by both kinds
        // of condition.
        for (const Condition& c : m_filter) {
            where << QStringLiteral("%1 %2 ?%3")
                         .arg(sql::quoted(c.column),
                              c.op == FilterOp::Eq ? QStringLiteral("=") : QStringLiteral("<>"))
                         .arg(n++);
        }
    }
    if (!where.isEmpty()) {
        text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    if (oneRow) {
        return text;
    }
    if (m_order.isEmpty()) {
        text += QStringLiteral(" ORDER BY rowid");
    } else if (m_orderAsText) {
        // Compared as text, 10 comes before 9. The rowid after the column gives equal values a
        // fixed order.
        text += QStringLiteral(" ORDER BY CAST(%1 AS TEXT), rowid").arg(sql::quoted(m_order));
    } else {
        text += QStringLiteral(" ORDER BY %1, rowid").arg(sql::quoted(m_order));
    }
    return text;
}

// A key of 0 or more reads that one row, a negative one the whole view. The binding below must
// follow the same conditions and order as selectSql().
QList<Dataset::Row> Dataset::query(qint64 onlyKey, bool withFilter) const {
    sqlite3* db = m_connection->handle();
    auto st = sql::prepare(db, selectSql(onlyKey >= 0, withFilter));
    int n = 1;
    if (onlyKey >= 0) {
        sql::bind(db, st.get(), n++, QVariant(onlyKey));
    }
    if (withFilter && m_filtered) {
        for (const Condition& c : m_filter) {
            sql::bind(db, st.get(), n++, filterValue(c));
        }
    }
    QList<Row> rows;
    while (sql::step(db, st.get())) {
        Row r;
        r.key = sqlite3_column_int64(st.get(), 0);
        r.values.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i) {
            r.values << field::fromStorage(m_fields.at(i), sql::column(st.get(), i + 1));
        }
        const int identityAt = int(m_fields.size()) + 1;
        for (int i = 0; i < m_identity.size(); ++i) {
            r.identity << sql::column(st.get(), identityAt + i);
        }
        rows << r;
    }
    return rows;
}

void Dataset::checkActive() const {
    if (!active()) {
        throw AppError(QStringLiteral("Таблица \"%1\" не открыта.").arg(m_table));
    }
}

// Saves a pending edit instead of discarding it. If post() throws, the caller's move or reload
// doesn't take place and the edit stays open, unless the row proved stale.
void Dataset::checkBrowseMode() {
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) {
        post();
    }
}

void Dataset::setState(DatasetState s) {
    if (m_state != s) {
        m_state = s;
        Q_EMIT stateChanged(s);
    }
}

// Clamps to the loaded rows: with five rows, 7 becomes 4. An empty view stands at -1.
void Dataset::setPos(int pos) {
    const int old = m_pos;
    m_pos = m_rows.isEmpty() ? -1 : qBound(0, pos, int(m_rows.size()) - 1);
    if (old != m_pos) {
        Q_EMIT currentRowChanged(m_pos);
    }
}

int Dataset::indexOfKey(qint64 key) const {
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key) {
            return i;
        }
    }
    return -1;
}

void Dataset::reload(qint64 keepKey, bool toFirst) {
    const int oldPos = m_pos;
    // Read into a local list first, so that a failing query leaves the loaded rows and position as
    // they were.
    QList<Row> rows = query();
    m_rows = std::move(rows);
    int pos = 0;
    if (!toFirst) {
        // Falls back to the old index when the row is gone. With keys 3, 5, 8 and the view on 5,
        // losing 5 leaves index 1, which is now key 8.
        const int found = keepKey >= 0 ? indexOfKey(keepKey) : -1;
        pos = found >= 0 ? found : qMax(0, oldPos);
    }
    m_pos = -2;  // force the change notice
    Q_EMIT rowsReset();
    setPos(pos);
    m_bof = m_eof = m_rows.isEmpty();
}

void Dataset::fireBefore() {
    if (m_beforeScroll) {
        m_beforeScroll(*this);
    }
}

void Dataset::fireAfter() {
    // The hook isn't run on an empty view, so it can count on a current row but gets no notice
    // that the rows ran out.
    if (m_afterScroll && !m_rows.isEmpty()) {
        m_afterScroll(*this);
    }
}

void Dataset::open() {
    if (active()) {
        return;
    }
    if (!m_connection->connected()) {
        throw AppError(QStringLiteral("Соединение с базой данных не открыто."));
    }
    ensureFields();
    m_rows = query();
    m_state = DatasetState::Browse;
    // -2 is neither a row index nor the -1 of an empty view, so setPos() below signals even if the
    // index is the same as before. Listeners to rowsReset meanwhile get null from value().
    m_pos = -2;
    Q_EMIT stateChanged(m_state);
    Q_EMIT rowsReset();
    setPos(0);
    m_bof = m_eof = m_rows.isEmpty();
    Q_EMIT opened();
    fireAfter();
}

void Dataset::close() {
    if (!active()) {
        return;
    }
    // A pending edit is discarded here, unlike in the moves and refresh().
    m_buffer.clear();
    m_modified.clear();
    m_rows.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    setState(DatasetState::Inactive);
    Q_EMIT rowsReset();
    Q_EMIT closed();
}

void Dataset::refresh() {
    checkActive();
    checkBrowseMode();
    // Stays on the same row by its key, even if its index changed. The reload runs no scroll hook.
    reload(currentKey(), false);
}

void Dataset::first() {
    checkActive();
    checkBrowseMode();
    fireBefore();
    setPos(0);
    // Set at once, so a prior() straight after does nothing. open() and reload() leave both flags
    // false on a view with rows.
    m_bof = true;
    m_eof = m_rows.isEmpty();
    fireAfter();
}

void Dataset::last() {
    checkActive();
    checkBrowseMode();
    fireBefore();
    setPos(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
    fireAfter();
}

void Dataset::next() {
    checkActive();
    checkBrowseMode();
    if (m_eof) {
        return;
    }
    fireBefore();
    // The end flag rises only on a step past the last row, so a loop until the end visits every
    // row. With three rows, the call from index 2 sets it and stays there, running the before hook
    // but not the after one.
    if (m_pos + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    setPos(m_pos + 1);
    m_bof = false;
    fireAfter();
}

void Dataset::prior() {
    checkActive();
    checkBrowseMode();
    if (m_bof) {
        return;
    }
    fireBefore();
    // Mirrors next(): the first row stays current and only the flag changes.
    if (m_pos <= 0) {
        m_bof = true;
        return;
    }
    setPos(m_pos - 1);
    m_eof = false;
    fireAfter();
}

void Dataset::moveTo(int row) {
    checkActive();
    // Returns before checkBrowseMode(), so choosing the current row again, or one out of range,
    // leaves a pending edit open.
    if (row < 0 || row >= m_rows.size() || row == m_pos) {
        return;
    }
    checkBrowseMode();
    fireBefore();
    setPos(row);
    m_bof = m_eof = false;
    fireAfter();
}

// Searches only the loaded rows, so a row the filter hides isn't found. On a miss the position
// stays, though a pending edit has been posted by then.
bool Dataset::locate(const QString& column, const QVariant& value) {
    checkActive();
    checkBrowseMode();
    const int idx = fieldIndex(column);
    if (idx < 0) {
        throw AppError(QStringLiteral("Поле \"%1\" не найдено.").arg(column));
    }
    const QVariant wanted = field::convert(m_fields.at(idx), value);
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant& v = m_rows.at(i).values.at(idx);
        // Null matches only null; it isn't equal to an empty text or 0.
        if (v.isNull() != wanted.isNull()) {
            continue;
        }
        if (v.isNull() || v == wanted) {
            fireBefore();
            setPos(i);
            m_bof = m_eof = false;
            fireAfter();
            return true;
        }
    }
    return false;
}

QVariant Dataset::value(const QString& column) const {
    const int idx = fieldIndex(column);
    if (idx < 0) {
        throw AppError(QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\".").arg(column, m_table));
    }
    // While editing, the buffer is read, so values set but not yet posted are visible. For an
    // insert the columns not set so far give null.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) {
        return m_buffer.at(idx);
    }
    if (m_pos < 0) {
        return QVariant();
    }
    return m_rows.at(m_pos).values.at(idx);
}

QString Dataset::text(const QString& column) const {
    const QVariant v = value(column);
    // value() has already thrown for an unknown column, so the index here is valid.
    return field::displayText(m_fields.at(fieldIndex(column)), v);
}

// Reads the loaded row, not the edit buffer. Both indexes must be in range, as nothing here checks
// them.
QVariant Dataset::rowValue(int row, int fieldIndex) const {
    return m_rows.at(row).values.at(fieldIndex);
}

void Dataset::setValue(const QString& column, const QVariant& value) {
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert) {
        throw AppError(QStringLiteral("Таблица \"%1\" не в режиме редактирования.").arg(m_table));
    }
    const int idx = fieldIndex(column);
    if (idx < 0) {
        throw AppError(QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\".").arg(column, m_table));
    }
    m_buffer[idx] = field::convert(m_fields.at(idx), value);
    // Marked even when the value is the same as before, so post() writes the column anyway.
    m_modified[idx] = true;
}

void Dataset::edit() {
    checkActive();
    // A second call keeps the values already set instead of starting over from the loaded row.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) {
        return;
    }
    if (m_pos < 0) {
        throw AppError(QStringLiteral("Нет записи для изменения в таблице \"%1\".").arg(m_table));
    }
    m_buffer = m_rows.at(m_pos).values;
    m_modified = QVector<bool>(m_fields.size(), false);
    setState(DatasetState::Edit);
}

void Dataset::append() {
    checkActive();
    checkBrowseMode();
    // m_pos stays on the old row during the insert, so cancel() has a row to return to.
    fireBefore();
    m_buffer = QVector<QVariant>(m_fields.size());
    m_modified = QVector<bool>(m_fields.size(), false);
    setState(DatasetState::Insert);
}

void Dataset::post() {
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert) {
        return;
    }
    sqlite3* db = m_connection->handle();
    QStringList cols;
    QList<QVariant> vals;
    // Only columns that were set are written. An update leaves the others as the table now has
    // them, and an insert gives them their defaults.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_modified.at(i)) {
            cols << sql::quoted(m_fields.at(i).name);
            vals << m_buffer.at(i);
        }
    }
    if (m_state == DatasetState::Edit) {
        // An edit that set nothing runs no SQL, and so doesn't notice a stale row.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < cols.size(); ++i) {
                sets << QStringLiteral("%1=?%2").arg(cols.at(i)).arg(i + 1);
            }
            // Numbering continues after the values: with two columns set, ?1 and ?2 are the
            // values, ?3 the rowid, and the identity starts at ?4.
            const int keyAt = int(cols.size()) + 1;
            auto st = sql::prepare(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                                               .arg(sql::quoted(m_table), sets.join(QLatin1Char(',')))
                                               .arg(keyAt) +
                                           identityWhere(keyAt + 1));
            for (int i = 0; i < vals.size(); ++i) {
                sql::bind(db, st.get(), i + 1, vals.at(i));
            }
            sql::bind(db, st.get(), keyAt, QVariant(currentKey()));
            bindIdentity(st.get(), keyAt + 1);
            sql::step(db, st.get());
            // No row is changed when it was deleted or an identity column no longer holds the
            // value read.
            if (sqlite3_changes(db) != 1) {
                refuseStaleRow();
            }
            // Read without the filter, so a row edited out of the filter stays in view until the
            // next reload. This also renews its identity values, without which the next post could
            // refuse the row because of this view's own change.
            const QList<Row> fresh = query(currentKey(), false);
            if (!fresh.isEmpty()) {
                m_rows[m_pos] = fresh.first();
            }
        }
        m_buffer.clear();
        m_modified.clear();
        setState(DatasetState::Browse);
        Q_EMIT rowChanged(m_pos);
        return;
    }
    QString text;
    // SQL has no INSERT with an empty column list, hence the separate form.
    if (cols.isEmpty()) {
        text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sql::quoted(m_table));
    } else {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) {
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(sql::quoted(m_table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    auto st = sql::prepare(db, text);
    for (int i = 0; i < vals.size(); ++i) {
        sql::bind(db, st.get(), i + 1, vals.at(i));
    }
    sql::step(db, st.get());
    // Taken right after the insert, because another insert on this connection would replace it.
    const qint64 key = sqlite3_last_insert_rowid(db);
    m_buffer.clear();
    m_modified.clear();
    // Set without setState(), so that stateChanged goes out at the end, when listeners already
    // find the new row loaded and current.
    m_state = DatasetState::Browse;
    if (m_order.isEmpty()) {
        // Stored order: a new row has the highest key and so comes last;
        // only it needs reading, and only when it passes the filter.
        const QList<Row> fresh = query(key, true);
        if (!fresh.isEmpty()) {
            m_rows.append(fresh.first());
            m_pos = -2;
            Q_EMIT rowsReset();
            setPos(int(m_rows.size()) - 1);
        } else if (m_pos < 0 && !m_rows.isEmpty()) {
            setPos(0);
        }
        m_bof = m_eof = m_rows.isEmpty();
    } else {
        // With a sort column the new row may belong anywhere, so the whole view is read again.
        reload(key, false);
        // The filter hides the new row; the view goes to the first one instead of staying near the
        // old index.
        if (indexOfKey(key) < 0 && !m_rows.isEmpty()) {
            setPos(0);
        }
    }
    Q_EMIT stateChanged(m_state);
    fireAfter();
}

void Dataset::cancel() {
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert) {
        return;
    }
    const bool wasInsert = m_state == DatasetState::Insert;
    m_buffer.clear();
    m_modified.clear();
    setState(DatasetState::Browse);
    // After an edit the row's listeners must show the loaded values again. After an insert no row
    // changed, and the after hook answers the before hook that append() ran.
    if (!wasInsert) {
        Q_EMIT rowChanged(m_pos);
    } else {
        fireAfter();
    }
}

void Dataset::deleteRecord() {
    checkActive();
    // A row not yet posted exists only in the buffer, so dropping the buffer is the whole
    // deletion.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_pos < 0) {
        throw AppError(QStringLiteral("Нет записи для удаления в таблице \"%1\".").arg(m_table));
    }
    // A pending edit is not posted, since its row is about to go.
    setState(DatasetState::Browse);
    sqlite3* db = m_connection->handle();
    auto st = sql::prepare(
        db, QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(sql::quoted(m_table)) + identityWhere(2));
    sql::bind(db, st.get(), 1, QVariant(currentKey()));
    bindIdentity(st.get(), 2);
    fireBefore();
    sql::step(db, st.get());
    if (sqlite3_changes(db) != 1) {
        refuseStaleRow();
    }
    const int pos = m_pos;
    m_rows.removeAt(pos);
    m_pos = -2;
    Q_EMIT rowsReset();
    // The row after the deleted one moves into its index and becomes current. Deleting index 2 of
    // three rows gives 1, and deleting the only row gives -1.
    setPos(pos);
    m_bof = m_eof = m_rows.isEmpty();
    fireAfter();
}

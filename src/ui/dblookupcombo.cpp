/*
 * Lists a dataset's rows in a combo box, one entry for each row in the same order, so that an
 * entry's index serves as the row number for moveTo(). reload() rebuilds the entries on rowsReset
 * and leaves nothing chosen. A user's choice arrives through activated and chosen(), which moves
 * the cursor before telling of the finished choice; setKeyValue() makes the same move for the
 * program without that notice. With a code search on, the item model and the delegate bring the
 * key into typing and into the drop-down.
 */
#include "ui/dblookupcombo.h"

#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "store/dataset.h"
#include "store/datasource.h"
#include "store/field.h"
#include "ui/errorhandler.h"
#include "ui/lookupmatch.h"

// The entries: the list field's text, the key as item data. With a code
// search, the search by the start of a text that the views run (typing)
// looks at the names and the codes.
class LookupItems final : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    int codeDigits = 0;  // 0: no code search

    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override {
        // Only the kind of search a view makes for typed keys is taken over: display text, starts
        // with, ignoring case, top level. Others, such as an exact search, go to the base class.
        const bool typed = role == Qt::DisplayRole && (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                           !(flags & Qt::MatchCaseSensitive) && !start.parent().isValid();
        if (codeDigits <= 0 || !typed) {
            return QStandardItemModel::match(start, role, value, hits, flags);
        }
        const QString text = value.toString();
        const int rows = rowCount();
        const int from = start.isValid() ? start.row() : 0;
        // With wrapping every row is looked at once, otherwise those from the start row down: with
        // 5 rows and start 3, rows 3, 4, 0, 1, 2 or just 3, 4. A negative hits sets no limit.
        const int looked = flags & Qt::MatchWrap ? rows : rows - from;
        QModelIndexList found;
        for (int i = 0; i < looked && (hits < 0 || found.size() < hits); ++i) {
            const QModelIndex at = index((from + i) % rows, start.column());
            if (lookupmatch::matches(at.data().toString(), at.data(Qt::UserRole).toString(), text,
                                     codeDigits)) {
                found << at;
            }
        }
        return found;
    }
};

namespace {

// The drop-down's entries with the code before the name.
class CodeAndNameDelegate final : public QStyledItemDelegate {
public:
    CodeAndNameDelegate(int codeDigits, QObject* parent)
        : QStyledItemDelegate(parent), m_codeDigits(codeDigits) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Changes the painted text alone; the item keeps the bare name, which match() compares.
        option->text = lookupmatch::listText(option->text, index.data(Qt::UserRole).toString(), m_codeDigits);
    }

private:
    int m_codeDigits;
};

}  // namespace

DBLookupCombo::DBLookupCombo(DataSource& source, const QString& listField, const QString& keyField,
                             QWidget* parent)
    : CloseUpComboBox(parent),
      m_items(new LookupItems(this)),
      m_dataset(&source.dataset()),
      m_listField(listField),
      m_keyField(keyField) {
    setEditable(false);
    setModel(m_items);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(m_dataset, &Dataset::rowsReset, this, &DBLookupCombo::reload);
    connect(this, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { guarded([&] { chosen(index); }); });
    reload();
}

void DBLookupCombo::reload() {
    const QSignalBlocker block(this);
    clear();
    const int list = m_dataset->active() ? m_dataset->fieldIndex(m_listField) : -1;
    const int key = m_dataset->active() ? m_dataset->fieldIndex(m_keyField) : -1;
    if (list < 0 || key < 0) {
        return;
    }
    for (int r = 0; r < m_dataset->recordCount(); ++r) {
        addItem(m_dataset->rowValue(r, list).toString(), m_dataset->rowValue(r, key));
    }
    // A combo box makes the first entry added to an empty list current, so the choice is cleared
    // after filling.
    setCurrentIndex(-1);
}

QVariant DBLookupCombo::keyValue() const {
    return hasChoice() ? itemData(currentIndex()) : QVariant();
}

int DBLookupCombo::indexOfKey(const QVariant& key) const {
    const int fi = m_dataset->fieldIndex(m_keyField);
    if (fi < 0 || !key.isValid() || key.isNull()) {
        return -1;
    }
    QVariant wanted;
    try {
        // Brought to the key field's type first, so that like is compared with like; of several
        // equal keys the first entry wins.
        wanted = field::convert(m_dataset->fieldDef(fi), key);
    } catch (const std::exception&) {
        return -1;  // a key of another kind names no entry
    }
    for (int i = 0; i < count(); ++i) {
        if (itemData(i) == wanted) {
            return i;
        }
    }
    return -1;
}

void DBLookupCombo::setCodeSearch(int codeDigits) {
    m_items->codeDigits = codeDigits;
    setItemDelegate(new CodeAndNameDelegate(codeDigits, this));
}

void DBLookupCombo::setKeyValue(const QVariant& key) {
    const int i = indexOfKey(key);
    // This does not emit activated, so chosen() does not run and the cursor is moved here.
    setCurrentIndex(i);
    if (i >= 0) {
        m_dataset->moveTo(i);
    }
}

// Runs under guarded(): if moveTo() throws, the error is shown and no finished choice is reported.
void DBLookupCombo::chosen(int index) {
    if (index >= 0 && index < m_dataset->recordCount()) {
        m_dataset->moveTo(index);
    }
    // A choice made on the closed box (keys, wheel) finishes it too.
    if (!popupOpen()) {
        notifyCloseUp();
    }
}

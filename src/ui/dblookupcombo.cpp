/*
 * Fills a combo box from a dataset so that entry i is row i, the rule that lets chosen() and
 * setKeyValue() pass a list index straight to moveTo(). A user's choice arrives through activated,
 * while setKeyValue() finds the entry by key and moves the dataset itself. A reset of the rows
 * rebuilds the list and leaves no entry chosen.
 */
#include "ui/dblookupcombo.h"

#include "store/dataset.h"
#include "store/datasource.h"
#include "store/field.h"
#include "ui/errorhandler.h"

DBLookupCombo::DBLookupCombo(DataSource& source, const QString& listField, const QString& keyField,
                             QWidget* parent)
    : CloseUpComboBox(parent), m_dataset(&source.dataset()), m_listField(listField), m_keyField(keyField) {
    setEditable(false);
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
    // Adding the first entry to an empty box makes it current; without this the box would show a
    // choice nobody made.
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
        // The key is converted for the key field first, so that it compares with the listed keys;
        // of equal keys the first row wins.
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

void DBLookupCombo::setKeyValue(const QVariant& key) {
    const int i = indexOfKey(key);
    setCurrentIndex(i);
    if (i >= 0) {
        m_dataset->moveTo(i);
    }
}

void DBLookupCombo::chosen(int index) {
    if (index >= 0 && index < m_dataset->recordCount()) {
        m_dataset->moveTo(index);
    }
    // A choice made on the closed box (keys, wheel) finishes it too.
    if (!popupOpen()) {
        notifyCloseUp();
    }
}

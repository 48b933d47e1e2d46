/*
 * Fills a combo box from the rows of a dataset and keeps the dataset's current record in step with
 * the choice. Entry i stands for row i: reload() adds the entries in row order with the key as
 * item data, and chosen() and setKeyValue() use an entry's index directly as a row number. A
 * user's choice moves the dataset at once, while closeUp() follows later from the event loop.
 */
#include "tables/dblookupcombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QTimer>

#include "app/errorhandler.h"
#include "store/dataset.h"
#include "store/datasource.h"
#include "store/field.h"

DBLookupCombo::DBLookupCombo(DataSource& source, const QString& listField, const QString& keyField,
                             QWidget* parent)
    : QComboBox(parent), m_dataset(&source.dataset()), m_listField(listField), m_keyField(keyField) {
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
    // Adding to an empty box makes the first entry current, so that is taken back here: after a
    // reload nothing is chosen.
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

// An unknown or null key clears the choice, but the dataset stays on its record.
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
    // With the drop-down open, its hiding brings the close-up; a choice by arrow key or wheel has
    // no hiding to wait for.
    if (!m_popupOpen) {
        scheduleCloseUp();
    }
}

void DBLookupCombo::showPopup() {
    QWidget* container = view()->window();
    // The filter belongs on the drop-down's own window, not on the one the box stands in.
    if (container != m_container && container != window()) {
        container->installEventFilter(this);
        m_container = container;
    }
    m_popupOpen = true;
    QComboBox::showPopup();
}

void DBLookupCombo::hidePopup() {
    QComboBox::hidePopup();
    scheduleCloseUp();
}

bool DBLookupCombo::eventFilter(QObject* watched, QEvent* event) {
    // The drop-down also closes without hidePopup (Escape, a click outside).
    if (watched == m_container && event->type() == QEvent::Hide) {
        scheduleCloseUp();
    }
    return QComboBox::eventFilter(watched, event);
}

void DBLookupCombo::scheduleCloseUp() {
    // hidePopup() and the container's Hide event can both report one closing; the flag merges them
    // into one closeUp().
    if (m_closeUpPending) {
        return;
    }
    m_closeUpPending = true;
    // The selection of a clicked entry is taken over after the drop-down
    // hides; the close-up comes after that.
    QTimer::singleShot(0, this, [this] {
        m_closeUpPending = false;
        m_popupOpen = false;
        Q_EMIT closeUp();
    });
}

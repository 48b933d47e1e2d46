#pragma once
// A lookup combo box over a dictionary view: it lists one field of the
// view's rows and is keyed by another. Choosing an entry (in the drop-down,
// or with the keyboard or the wheel on the closed box) moves the view's
// cursor to it, so the view's current entry is the chosen one.
//
// Typing on the closed box or into the open drop-down goes to the first
// entry whose name starts with what was typed (and, with setCodeSearch, to
// one whose code does).
//
// closeUp is emitted every time the choice is finished: after each close of
// the drop-down, whether or not the choice changed, and after a choice made
// without the drop-down. It is delivered from the event loop, once the
// chosen entry has been taken over.

#include <QVariant>

#include "ui/closeupcombobox.h"

class DataSource;
class Dataset;
class LookupItems;

class DBLookupCombo : public CloseUpComboBox {
    Q_OBJECT
public:
    DBLookupCombo(DataSource& source, const QString& listField, const QString& keyField,
                  QWidget* parent = nullptr);

    Dataset& dataset() const { return *m_dataset; }
    const QString& listField() const { return m_listField; }
    const QString& keyField() const { return m_keyField; }

    // Whether an entry is shown (and so is the view's current entry).
    bool hasChoice() const { return currentIndex() >= 0; }
    // Key of the entry shown; null when none is.
    QVariant keyValue() const;
    // Shows the entry with this key and moves the view to it. When no entry
    // has it, the box shows nothing and the view stays where it was.
    void setKeyValue(const QVariant& key);
    // Index of the entry with this key; -1 when none has it.
    int indexOfKey(const QVariant& key) const;
    // The key is the entry's code, written in up to codeDigits digits: the
    // drop-down shows it before each name, and typing finds an entry by the
    // start of its code as well as of its name (see lookupmatch).
    void setCodeSearch(int codeDigits);

private:
    void reload();
    void chosen(int index);

    LookupItems* m_items;
    Dataset* m_dataset;
    QString m_listField;
    QString m_keyField;
};

/*
 * Shows one dataset field as text and reads it again when the current row, the rows or the binding
 * change.
 */
#include "ui/dbedit.h"

#include "store/dataset.h"
#include "store/datasource.h"

DBEdit::DBEdit(DataSource& source, QWidget* parent) : QLineEdit(parent), m_dataset(&source.dataset()) {
    setReadOnly(true);
    setEnabled(false);
    connect(m_dataset, &Dataset::currentRowChanged, this, &DBEdit::showValue);
    connect(m_dataset, &Dataset::rowsReset, this, &DBEdit::showValue);
    connect(m_dataset, &Dataset::rowChanged, this, &DBEdit::showValue);
}

void DBEdit::setDataField(const QString& field) {
    m_field = field;
    showValue();
}

void DBEdit::showValue() {
    // A closed dataset or an unknown field name empties the box too, before text() is asked for
    // it.
    if (m_field.isEmpty() || !m_dataset->active() || m_dataset->fieldIndex(m_field) < 0) {
        clear();
        return;
    }
    setText(m_dataset->text(m_field));
}

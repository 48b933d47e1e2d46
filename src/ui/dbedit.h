#pragma once
// A read-only data-aware box: shows one field of its view's current row
// while it is bound to that field, and nothing while it is unbound.

#include <QLineEdit>

class DataSource;
class Dataset;

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    DBEdit(DataSource& source, QWidget* parent = nullptr);

    Dataset& dataset() const { return *m_dataset; }
    // Binds the box to a field; an empty name unbinds it.
    void setDataField(const QString& field);
    const QString& dataField() const { return m_field; }

private:
    void showValue();

    Dataset* m_dataset;
    QString m_field;
};

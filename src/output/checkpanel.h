#pragma once
// The list of "Проверить отчет": a window beside the main window, not
// modal, with the errors first and the warnings apart under them. Enter or
// a double click on an entry asks to go to its place; the list can be
// filled again at any time and keeps the entry the user stood on.

#include <QDialog>
#include <QList>

#include "report/reportchecker.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ReportCheckPanel : public QDialog {
    Q_OBJECT
public:
    explicit ReportCheckPanel(QWidget* parent = nullptr);

    void setEntries(const QList<CheckEntry>& entries);
    // No report to check (the pages are locked): the list is emptied and
    // the reason shown.
    void setUnavailable(const QString& reason);

    const QList<CheckEntry>& entries() const { return m_entries; }
    QTreeWidget* list() const { return m_list; }
    QLabel* summary() const { return m_summary; }
    QPushButton* recheckButton() const { return m_recheck; }

Q_SIGNALS:
    void goTo(const CheckPlace& place);
    void recheckRequested();

private:
    void activate(QTreeWidgetItem* item);

    QList<CheckEntry> m_entries;
    QTreeWidget* m_list;
    QLabel* m_summary;
    QPushButton* m_recheck;
};

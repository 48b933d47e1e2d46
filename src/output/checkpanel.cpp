/*
 * Shows the results of a check as a flat list of headings and entries, and turns an activated
 * entry into a goTo signal. setEntries stores the entries and builds the rows, each carrying its
 * index into m_entries, and activate follows that index back to the place. The panel runs no check
 * itself: its button and F9 only emit recheckRequested, and results come in through setEntries or
 * setUnavailable.
 */
#include "output/checkpanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kEntryRole = Qt::UserRole;  // index into the entries; -1 on a group

}  // namespace

ReportCheckPanel::ReportCheckPanel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportCheckPanel"));
    setWindowTitle(QStringLiteral("Проверка отчета"));
    setModal(false);
    resize(900, 360);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lbCheckSummary"));
    m_summary->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("checkList"));
    m_list->setAccessibleName(QStringLiteral("Найденные ошибки и предупреждения"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    // Long texts wrap, so rows differ in height and the view must measure each one.
    m_list->setUniformRowHeights(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setToolTip(QStringLiteral("Enter или двойной щелчок — перейти к ячейке"));
    m_summary->setBuddy(m_list);

    m_recheck = new QPushButton(QStringLiteral("Проверить снова (F9)"), this);
    m_recheck->setObjectName(QStringLiteral("btRecheck"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in the
    // list would then also click one. With this off on both buttons, Enter only activates the
    // current row.
    m_recheck->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("btCloseCheck"));
    close->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_recheck);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { activate(item); });
    connect(m_recheck, &QPushButton::clicked, this, &ReportCheckPanel::recheckRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(f9, &QShortcut::activated, this, &ReportCheckPanel::recheckRequested);
}

void ReportCheckPanel::setEntries(const QList<CheckEntry>& entries) {
    // The entry the user stood on, to stand on it again when it is still there.
    QString current;
    if (const QTreeWidgetItem* item = m_list->currentItem()) {
        current = item->text(0);
    }
    m_entries = entries;
    // clear() deletes the items, which is why the current row's text was copied out before this
    // point.
    m_list->clear();
    const int errors = reportchecker::errorCount(entries);
    // Whatever errorCount does not count is taken as a warning: 5 entries with 2 errors give 3
    // warnings.
    const int warnings = int(entries.size()) - errors;
    if (entries.isEmpty()) {
        m_summary->setText(QStringLiteral("Ошибок и предупреждений не найдено."));
    } else {
        m_summary->setText(
            QStringLiteral("Ошибок: %1, предупреждений: %2. Enter или двойной щелчок по строке "
                           "— перейти к ячейке.")
                .arg(errors)
                .arg(warnings));
    }
    QStyle* style = m_list->style();
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* same = nullptr;
    // Adds a heading and the rows of one severity, or nothing when there are none. Rows are
    // siblings of the heading, not its children, so there is nothing to expand or collapse.
    const auto group = [&](const QString& title, CheckSeverity severity, QStyle::StandardPixmap icon) {
        int count = 0;
        for (const CheckEntry& e : entries) {
            count += e.severity == severity ? 1 : 0;
        }
        if (count == 0) {
            return;
        }
        auto* head = new QTreeWidgetItem(m_list, {QStringLiteral("%1 (%2)").arg(title).arg(count)});
        head->setData(0, kEntryRole, -1);
        // Enabled but not selectable. A double click can still activate a heading, and the -1
        // stored above makes activate ignore it.
        head->setFlags(Qt::ItemIsEnabled);
        QFont bold = head->font(0);
        bold.setBold(true);
        head->setFont(0, bold);
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).severity != severity) {
                continue;
            }
            auto* item = new QTreeWidgetItem(m_list, {entries.at(i).text});
            item->setToolTip(0, entries.at(i).text);
            // The index counts in the whole list, not within the group. For a warning, an error
            // and a warning, the error row holds 1 and the warning rows hold 0 and 2.
            item->setData(0, kEntryRole, i);
            item->setIcon(0, style->standardIcon(icon));
            if (!first) {
                first = item;
            }
            // Entries are matched by text because their indexes may change between checks; among
            // equal texts the first row wins.
            if (!same && item->text(0) == current) {
                same = item;
            }
        }
    };
    // Errors go in first, so the fallback row is the first error, or the first warning when there
    // are no errors.
    group(QStringLiteral("Ошибки"), CheckSeverity::Error, QStyle::SP_MessageBoxCritical);
    group(QStringLiteral("Предупреждения"), CheckSeverity::Warning, QStyle::SP_MessageBoxWarning);
    // With no entries both pointers are null and nothing is selected. Setting the current item
    // does not emit itemActivated, so refilling the list never jumps to a cell by itself.
    if (QTreeWidgetItem* select = same ? same : first) {
        m_list->setCurrentItem(select);
    }
}

void ReportCheckPanel::setUnavailable(const QString& reason) {
    m_entries.clear();
    m_list->clear();
    m_summary->setText(reason);
}

void ReportCheckPanel::activate(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    const int i = item->data(0, kEntryRole).toInt();
    // Drops the -1 of a heading and any index outside the stored entries.
    if (i >= 0 && i < m_entries.size()) {
        Q_EMIT goTo(m_entries.at(i).place);
    }
}

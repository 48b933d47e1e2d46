/*
 * Checks the open report on request, keeps the results current while their panel is visible, and
 * leads from an entry to the cell or box it names. run serves F9, an attached button and the
 * panel's recheck: it finishes open edits, shows the panel and checks at once. Changes in the
 * watched datasets and models instead pass through scheduleRefresh and a timer to refresh. Both
 * ways need a page lock of 1 and a complete context.
 */
#include "app/reportcheckcontrol.h"

#include <QDebug>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "output/checkpanel.h"
#include "output/printpage.h"
#include "report/reportchecker.h"
#include "store/workdatabase.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"
#include "ui/reportgrid.h"
#include "ui/windowplace.h"

ReportCheckControl::ReportCheckControl(TfMain& main) : QObject(&main), m_main(main) {
    // With an interval of 0 the timer fires once control is back in the event loop, and starting
    // it again while it waits adds no second shot. A hundred row changes made in one go thus cause
    // one check.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connectGuarded(&m_refresh, &QTimer::timeout, this, [this] { refresh(); });
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), &main);
    f9->setObjectName(QStringLiteral("scCheckReport"));
    connectGuarded(f9, &QShortcut::activated, this, [this] { run(); });
    watchViews();
}

void ReportCheckControl::attachButton(QPushButton& button) {
    connectGuarded(&button, &QPushButton::clicked, this, [this] { run(); });
}

// The model is not kept; Qt drops these connections when either side is destroyed.
void ReportCheckControl::watchModel(const QAbstractItemModel& model) {
    connect(&model, &QAbstractItemModel::dataChanged, this, &ReportCheckControl::scheduleRefresh);
    connect(&model, &QAbstractItemModel::modelReset, this, &ReportCheckControl::scheduleRefresh);
}

void ReportCheckControl::watchViews() {
    WorkDatabase& dm = m_main.database;
    QList<Dataset*> views{&dm.orgTable};
    for (int t = 1; t <= 7; ++t) {
        views << &dm.reportView(t);
    }
    // Opening and closing are followed as well as row changes, so the panel also notices when a
    // dataset goes away.
    for (Dataset* d : views) {
        connect(d, &Dataset::rowsReset, this, &ReportCheckControl::scheduleRefresh);
        connect(d, &Dataset::rowChanged, this, &ReportCheckControl::scheduleRefresh);
        connect(d, &Dataset::opened, this, &ReportCheckControl::scheduleRefresh);
        connect(d, &Dataset::closed, this, &ReportCheckControl::scheduleRefresh);
    }
}

ReportCheckPanel& ReportCheckControl::panel() {
    // Made when first asked for: the start-up has no use for it.
    if (!m_panel) {
        // The main window is the parent and owns the panel. The signals are connected here, once,
        // together with its creation.
        m_panel = new ReportCheckPanel(&m_main);
        connectGuarded(m_panel, &ReportCheckPanel::recheckRequested, this, [this] { run(); });
        connectGuarded(m_panel, &ReportCheckPanel::goTo, this, [this](const CheckPlace& p) { goTo(p); });
    }
    return *m_panel;
}

void ReportCheckControl::scheduleRefresh() {
    // Looks at m_panel itself, since panel() would create one. A hidden panel may hold old
    // results; run checks anew whenever it shows it.
    if (m_panel && m_panel->isVisible()) {
        m_refresh.start();
    }
}

void ReportCheckControl::run() {
    // The same condition as in refresh, but told in a message box because the user has asked;
    // refresh also runs from the timer and writes its notice into the panel.
    if (m_main.pageLock() != 1 || !m_main.context.complete()) {
        ShowErrorBox(
            QStringLiteral("Проверить отчет можно после сохранения основных сведений: заполните их и "
                           "нажмите «Сохранить и продолжить»."));
        return;
    }
    // A value still in a cell editor belongs to the report the user checks.
    if (!m_main.finishEdits()) {
        // Nothing is checked or shown while an edit cannot be finished.
        return;
    }
    if (!m_placed) {
        // The first time beside the main window, where the screen allows;
        // later where the user left it.
        m_placed = true;
        ReportCheckPanel& p = panel();
        // The frame of a window not yet shown may be unknown, so its plain size is the least
        // taken.
        const QSize frame = p.frameGeometry().size().expandedTo(p.size());
        if (const auto at =
                windowplace::beside(m_main.frameGeometry(), frame, m_main.screen()->availableGeometry())) {
            // Without a suitable place the panel is not moved, and as m_placed is already set, no
            // later run tries again.
            p.move(*at);
        }
    }
    panel().show();
    // Called directly, not through the timer, because the log line below reads the summary of this
    // very check.
    refresh();
    qCInfo(supportLog).noquote() << QStringLiteral("Проверка отчета %1 за %2 год: %3")
                                        .arg(m_main.context.ident, m_main.context.year,
                                             m_panel->summary()->text());
    m_panel->raise();
    m_panel->activateWindow();
    m_panel->list()->setFocus();
}

void ReportCheckControl::refresh() {
    if (m_main.pageLock() != 1 || !m_main.context.complete()) {
        panel().setUnavailable(
            QStringLiteral("Отчет не открыт: сохраните основные сведения, затем нажмите "
                           "«Проверить снова»."));
        return;
    }
    // The check is given the connection, the year and the identifier, not the grids, so it cannot
    // see a value still in a cell editor.
    panel().setEntries(reportchecker::check(m_main.database.workConnection, m_main.context.year.toInt(),
                                            m_main.context.ident));
}

namespace {

// Focuses the grid and makes the cell of the field in the model row
// current; the column, -1 when the grid has no such field.
int selectCell(QTableView& grid, const QVector<GridColumn>& columns, int row, const QString& field) {
    int column = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0) {
            column = c;
        }
    }
    grid.setFocus(Qt::OtherFocusReason);
    // The row may be missing, as in an empty grid: row 0 of 0 rows fails here. The column is
    // returned all the same, so the caller tests the row again.
    if (row < grid.model()->rowCount() && column >= 0) {
        const QModelIndex index = grid.model()->index(row, column);
        grid.setCurrentIndex(index);
        grid.scrollTo(index);
    }
    return column;
}

}  // namespace

void ReportCheckControl::goTo(const CheckPlace& place) {
    PageControlWidget* pages = m_main.PageControl;
    if (place.page < 0 || place.page >= pages->pageCount()) {
        return;
    }
    // Goes through userSelect, so leaving the present page can be refused just as with a click on
    // a tab.
    if (pages->activePageIndex() != place.page && !pages->userSelect(place.page)) {
        return;  // refused: the message has been shown
    }
    QWidget* page = pages->page(place.page);
    m_main.activateWindow();
    m_main.raise();
    // Pages 1 to 7 are searched for a grid; on other pages, or without one, the field is taken as
    // the object name of a widget to focus.
    ReportGrid* grid = place.page >= 1 && place.page <= 7 ? page->findChild<ReportGrid*>() : nullptr;
    if (!grid) {
        if (auto* box = page->findChild<QWidget*>(place.field)) {
            box->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const ReportTableModel& model = grid->gridModel();
    // A total row stands in the grid's header: the column is chosen in the
    // row the grid stands on.
    const int found = place.rowKey >= 0 ? model.rowOfId(place.rowKey) : -1;
    // Grid rows are one ahead of model rows, so grid row 3 is model row 2; qMax keeps the result
    // from going below 0. A row key the model no longer has falls back to this row too.
    const int row = found >= 0 ? found : qMax(0, grid->currentGridRow() - 1);
    const int column = selectCell(*grid, model.columns(), row, place.field);
    // Setting the current cell from code is no click, so the click signal is sent by hand, with
    // the row turned back into a grid row.
    if (column >= 0 && row < model.rowCount()) {
        // The row editors of Tables 3 and 7 follow a clicked row.
        Q_EMIT grid->clickCell(column, row + 1);
    }
}

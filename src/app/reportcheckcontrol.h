#pragma once
// "Проверить отчет" in the main window: F9 anywhere and the button of the
// print page run every check over the stored report and show the list;
// while the list is open it is filled again after each change of the
// report's rows or of the register row; an entry leads to its page and
// cell.

#include <QObject>
#include <QTimer>

struct CheckPlace;
class ReportCheckPanel;
class QAbstractItemModel;
class QPushButton;
class TfMain;

class ReportCheckControl : public QObject {
    Q_OBJECT
public:
    explicit ReportCheckControl(TfMain& main);
    // The print page's "Проверить отчет", connected when that page is made.
    void attachButton(QPushButton& button);
    // The list follows the rows a grid shows (read again after each edit).
    void watchModel(const QAbstractItemModel& model);

    // Finishes an open cell edit, checks the report and shows the list;
    // refused with a message while no report is open.
    void run();
    // Checks again and fills the open list (no message, no edit finished).
    void refresh();
    // Shows the page of the place (as a tab click would) and selects its
    // cell or box.
    void goTo(const CheckPlace& place);

    ReportCheckPanel& panel();

private:
    void watchViews();

    void scheduleRefresh();

    TfMain& m_main;
    ReportCheckPanel* m_panel = nullptr;
    bool m_placed = false;
    QTimer m_refresh;
};

#pragma once
// What the pages of the fixed-row tables (1, 2, 4 and 5) share: the page
// frame (title texts, the table's caption with its unit, the "Очистить"
// button kept out of the tab order), the drawn column heading over the
// grid, the grid conventions, the header cells that stand for a total row
// and the clearing question.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

#include "report/tableedits.h"
#include "store/fixed4.h"
#include "ui/gridcolumn.h"

class ColumnHeading;
class ReportSession;
class ReportGrid;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableView;
class QVBoxLayout;
class QWidget;

class FixedTableFrame : public QObject {
    Q_OBJECT
public:
    struct Options {
        int table = 0;
        QString gridName;  // objectName of the grid ("Tbl1Grid")
        // Heading and grid inside a scroll box of this name (the table is
        // wider than the page); empty: directly on the page.
        QString scrollBoxName;
        // The focused cell is drawn in the selection colour.
        bool focusSelected = true;
    };

    FixedTableFrame(QWidget& sheet, const Options& options);

    int table() const { return m_table; }
    ReportGrid* grid() const { return m_grid; }
    ColumnHeading* heading() const { return m_heading; }
    QPushButton* clearButton() const { return m_clear; }
    QScrollArea* scrollBox() const { return m_scrollBox; }
    QLabel* caption() const { return m_caption; }
    const QVector<QLabel*>& titles() const { return m_titles; }

    // A title line above the caption (texts as given, "\r\n" breaks lines).
    QLabel* addTitle(const QString& text, bool bold, bool centred);
    void setCaption(const QString& text);
    // A text below the grid.
    QLabel* addNote(const QString& text, bool italic);

    void setColumns(const QVector<GridColumn>& columns);
    // The grid shows the table's rows of the session's report (the total
    // row stands in the header row) and writes each finished edit through
    // the table's rules; written gets the totals once the edit is stored.
    void bindTable(ReportSession& session, std::function<void(const tableedits::Totals&)> written = {});
    // Reads the table's rows again (none until the report is saved).
    void reload();
    // The table's total row as stored (empty when there is none).
    ReportRow storedTotalRow() const;
    // Empties the table's graphs in the report, after the clearing question;
    // false when the user said No.
    bool clearTable();
    // Sizes the grid to its columns and rows, so that it needs no scroll
    // bars; runs by itself when rows, row heights or the header change.
    void fitGridSize();
    // The first column that is not fixed (where the current cell goes).
    int firstValueColumn() const;

    // Header cells of a total row: " <total> " after a computation, the
    // stored value " <value> " when the page is shown, and a single blank
    // after clearing.
    void setHeaderTotal(int column, Fixed4 total);
    void setHeaderStored(int column, const QVariant& stored);
    void resetHeader(int column);

    // "Очистить содержимое Таблицы <n>?" with the report it belongs to,
    // No by default; true on Yes. The pages of Tables 3, 6 and 7 ask the
    // same.
    bool askClear() const { return m_session && askClear(m_table, *m_session); }
    static bool askClear(int table, const ReportSession& session);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Inside the scroll box: the leading fixed columns, their heading boxes
    // and header cells stay at the left while the graphs scroll sideways.
    void freezeLeadingColumns(bool focusSelected);
    // Lays the frozen columns over the grid's left edge once the box is
    // scrolled sideways; unscrolled they are the grid's own.
    void placeFrozen();
    // How far the frozen columns reach from the grid's left edge.
    int frozenWidth() const;
    // Scrolls the box so that the current cell is in sight, right of the
    // frozen columns.
    void keepCurrentInSight();

    int m_table;
    QWidget& m_sheet;
    QVBoxLayout* m_top = nullptr;
    QVBoxLayout* m_body = nullptr;
    QVector<QLabel*> m_titles;
    QLabel* m_caption = nullptr;
    QPushButton* m_clear = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    ColumnHeading* m_heading = nullptr;
    ReportGrid* m_grid = nullptr;
    QTableView* m_frozen = nullptr;
    QWidget* m_frozenHeading = nullptr;
    bool m_fitting = false;
    ReportSession* m_session = nullptr;
};

#pragma once
// The Table 1 page: pollutant emissions and their treatment. Graph 6 of
// each row is derived; the totals of row 101 stand in the grid's header row;
// each row and the totals are marked green or red by whether graph 6 equals
// graphs 7 + 8 + 9.

#include "ui/pagebase.h"

class ReportGrid;
class FixedTableFrame;
class QPushButton;
class QScrollArea;

class Table1Page : public PageBase {
    Q_OBJECT
public:
    Table1Page(ReportSession& session, QWidget& sheet);

    ReportGrid* Tbl1Grid;
    QPushButton* btClearTbl1;
    QScrollArea* scrollArea = nullptr;
    FixedTableFrame& frame() const { return *m_frame; }

    // Show handler: the header totals from the stored total row.
    void showStoredTotals();
    // Scrolls the scroll box holding the grid to its left and top edges.
    void scrollHome();
    // Page entry: the rows read again, the first row current.
    void enter();
    // Colours the graph-6 header; true when the total graph 6 is not 0.
    bool markGraph6Total();
    void btClearTbl1Click();

private:
    FixedTableFrame* m_frame;
};

#pragma once
// The Table 5 page: fuel burnt and the CO2 it emitted. The total row 501
// (graph 2 summed over the fuel rows) stands in the grid's header row.

#include "ui/pagebase.h"

class DBGrid;
class FixedTableFrame;
class QLabel;
class QPushButton;

class Table5Page : public PageBase {
    Q_OBJECT
public:
    Table5Page(ReportSession& session, QWidget& sheet);

    DBGrid* Tbl5Grid;
    QPushButton* btClearTbl5;
    QLabel* lbTbl5Footnote;
    FixedTableFrame& frame() const { return *m_frame; }

    // Show handler: the header total from the stored total row.
    void showStoredTotals();
    // Edit-done handler of the grid (grid column, grid row).
    void Tbl5GridEditCellDone(int col, int row);
    // Recalculates the total of graph 2.
    void recalcTable5Total();
    void btClearTbl5Click();

private:
    FixedTableFrame* m_frame;
};

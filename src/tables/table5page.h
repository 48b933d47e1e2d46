#pragma once
// The Table 5 page: fuel burnt and the CO2 it emitted. The total row 501
// (graph 2 summed over the fuel rows) stands in the grid's header row.

#include "ui/pagebase.h"

class ReportGrid;
class FixedTableFrame;
class QLabel;
class QPushButton;

class Table5Page : public PageBase {
    Q_OBJECT
public:
    Table5Page(ReportSession& session, QWidget& sheet);

    ReportGrid* Tbl5Grid;
    QPushButton* btClearTbl5;
    QLabel* lbTbl5Footnote;
    FixedTableFrame& frame() const { return *m_frame; }

    // Show handler: the header total from the stored total row.
    void showStoredTotals();
    void btClearTbl5Click();

private:
    FixedTableFrame* m_frame;
};

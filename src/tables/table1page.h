#pragma once
// The Table 1 page.

#include "app/pagebase.h"

class DBGrid;
class QPushButton;

class Table1Page : public PageBase {
    Q_OBJECT
public:
    Table1Page(TfMain& main, QWidget& sheet);

    DBGrid* Tbl1Grid;
    QPushButton* btClearTbl1;

    class QScrollArea* ScrollBox1 = nullptr;

    void TabSheet1Show();
    // Scrolls the scroll box holding the grid to its left and top edges.
    void scrollHome();
    void CalcTbl1Row();
    void CalcTbl1Col(int col);
    bool SetHeaderRes();
    void setRowConsistent(int gridRow, bool consistent);
};

#pragma once
// The Table 7 page.

#include "app/pagebase.h"

class DBGrid;
class QPushButton;

class Table7Page : public PageBase {
    Q_OBJECT
public:
    Table7Page(TfMain& main, QWidget& sheet);

    DBGrid* Tbl7Grid;
    QPushButton* btClearTbl7;

    void Tbl7ScrollUpdate();
    bool CheckIntTbl7();
};

#pragma once
// The Table 3 page.

#include "app/pagebase.h"

class DBGrid;
class QPushButton;

class Table3Page : public PageBase {
    Q_OBJECT
public:
    Table3Page(TfMain& main, QWidget& sheet);

    DBGrid* Tbl3Grid;
    QPushButton* btClearTbl3;

    void Tbl3ScrollUpdate();
};

#pragma once
// The Table 2 page.

#include "app/pagebase.h"

class DBGrid;
class QPushButton;

class Table2Page : public PageBase {
    Q_OBJECT
public:
    Table2Page(TfMain& main, QWidget& sheet);

    DBGrid* Tbl2Grid;
    QPushButton* btClearTbl2;

};

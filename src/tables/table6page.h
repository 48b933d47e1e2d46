#pragma once
// The Table 6 page.

#include "app/pagebase.h"

class DBGrid;
class QPushButton;

class Table6Page : public PageBase {
    Q_OBJECT
public:
    Table6Page(TfMain& main, QWidget& sheet);

    DBGrid* Tbl6Grid;
    QPushButton* btClearTbl6;

};

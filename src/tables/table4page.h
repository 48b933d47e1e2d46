#pragma once
// The Table 4 page.

#include "app/pagebase.h"

class DBGrid;
class QPushButton;

class Table4Page : public PageBase {
    Q_OBJECT
public:
    Table4Page(TfMain& main, QWidget& sheet);

    DBGrid* Tbl4Grid;
    QPushButton* btClearTbl4;

    bool CheckIntTbl4();
};

#pragma once
// The Table 5 page.

#include "app/pagebase.h"

class DBGrid;
class QPushButton;

class Table5Page : public PageBase {
    Q_OBJECT
public:
    Table5Page(TfMain& main, QWidget& sheet);

    DBGrid* Tbl5Grid;
    QPushButton* btClearTbl5;

    void TabSheet5Show();
};

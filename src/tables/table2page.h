#pragma once
// The Table 2 page: reference figures, one value per row. The rows without
// a code hold the sum of the coded rows (row 128 left out) and cannot be
// typed into.

#include "ui/pagebase.h"

class ReportGrid;
class FixedTableFrame;
class QPushButton;

class Table2Page : public PageBase {
    Q_OBJECT
public:
    Table2Page(ReportSession& session, QWidget& sheet);

    ReportGrid* Tbl2Grid;
    QPushButton* btClearTbl2;
    FixedTableFrame& frame() const { return *m_frame; }

    void btClearTbl2Click();

private:
    FixedTableFrame* m_frame;
};

#pragma once
// The Table 4 page: counts of stationary sources and gas-cleaning units.
// Nothing is derived; graphs 2 and 3 of row 402 cannot be typed into, and
// the whole-number check runs before printing and export.

#include "ui/pagebase.h"

class ReportGrid;
class FixedTableFrame;
class QPushButton;

class Table4Page : public PageBase {
    Q_OBJECT
public:
    Table4Page(ReportSession& session, QWidget& sheet);

    ReportGrid* Tbl4Grid;
    QPushButton* btClearTbl4;
    FixedTableFrame& frame() const { return *m_frame; }

    // True when every value of the table is whole (empty counts as whole).
    bool table4IsWhole();
    void btClearTbl4Click();

private:
    FixedTableFrame* m_frame;
};

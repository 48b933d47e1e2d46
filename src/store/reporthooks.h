#pragma once
// What the data module's scroll handlers need from the main window: the
// Table 1 recalculation and the colours of its grid. (The cells that
// cannot be typed into are the grids' own rule, per cell.)

class ReportHooks {
public:
    virtual ~ReportHooks() = default;
    // Recalculates graph 6 of the current Table 1 row and colours it.
    virtual void recalcTable1Row() = 0;
    // Font colour of the graph-6 cell of a Table 1 grid row (1-based, as
    // the grid counts its data rows): green when consistent, red otherwise.
    virtual void setTbl1RowConsistent(int gridRow, bool consistent) = 0;
};

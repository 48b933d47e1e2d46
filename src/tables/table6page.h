#pragma once
// The Table 6 page: CO2 from waste incineration. A grid over Table6 whose
// cells are all editable in place, and the row editor under it that adds a
// row or, after a question, changes the row with the same waste code and
// facility number.

#include "ui/pagebase.h"

class ColumnHeading;
class ReportGrid;
class QLineEdit;
class QPlainTextEdit;
class TagButton;
class Table3Page;

class Table6Page : public PageBase {
    Q_OBJECT
public:
    // Table 3 owns the delete, clear and number entry rules they share.
    Table6Page(ReportSession& session, QWidget& sheet, Table3Page& table3);

    ColumnHeading* Tbl6Heading;
    TagButton* btClearTbl6;
    ReportGrid* Tbl6Grid;
    QWidget* table6Editor;
    QPlainTextEdit* wasteNameEdit;
    QLineEdit* wasteCodeEdit;
    QLineEdit* facilityNumberEdit;
    QLineEdit* wasteBurntEdit;
    QLineEdit* co2EmittedEdit;
    TagButton* AddSaveTbl6Line;
    TagButton* deleteRowButton;

    void onWasteNameEdited();
    void AddSaveTbl6LineClick();

    // Reads the grid's rows again and fits them.
    void reopenView();

private:
    void buildControls();
    Table3Page& table3() const { return m_table3; }

    Table3Page& m_table3;
};

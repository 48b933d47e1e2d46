#pragma once
// The Table 7 page: emission-reduction measures. A grid over Table7 whose
// value columns are editable in place, the row editor under it (group list
// over the measure-group dictionary, code box, money, assessment, planned
// and actual reduction, add/save and delete buttons), and the whole-number
// check of the money column.

#include "ui/pagebase.h"

class ColumnHeading;
class DBEdit;
class ReportGrid;
class DBLookupCombo;
class QComboBox;
class QLabel;
class QLineEdit;
class TagButton;
class Table3Page;

class Table7Page : public PageBase {
    Q_OBJECT
public:
    // Table 3 owns the delete, clear and number entry rules they share.
    Table7Page(ReportSession& session, QWidget& sheet, Table3Page& table3);

    ColumnHeading* Tbl7Heading;
    TagButton* btClearTbl7;
    ReportGrid* Tbl7Grid;
    QWidget* table7Editor;
    DBLookupCombo* measureGroupCombo;
    DBEdit* measureGroupCodeEdit;
    QLineEdit* moneyEdit;
    QComboBox* assessmentCombo;
    QLineEdit* plannedReductionEdit;
    QLineEdit* actualReductionEdit;
    // Tag: 0 add mode ("Добавить"), 1 save mode ("Сохранить").
    TagButton* AddSaveTbl7Line;
    TagButton* deleteRowButton;
    QLabel* listedLabel;
    QLabel* footnoteLabel;

    void onMeasureGroupChosen();
    // Loads the current row of Table7 into the row editor.
    void Tbl7ScrollUpdate();
    void onMoneyEdited();
    void AddSaveTbl7LineClick();
    // True when every money value of the context's Table 7 is whole.
    bool table7MoneyIsWhole();

    // Closes and reopens Table7 and fits the rows.
    void reopenView();
    // After a delete: the editor follows the new current row.
    void followCurrentRow();

private:
    void buildControls();
    void showRowValues();
    // After a refused write: the editor stays on the chosen group.
    void followChosenRow();
    Table3Page& table3() const { return m_table3; }

    Table3Page& m_table3;
};

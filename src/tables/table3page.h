#pragma once
// The Table 3 page: pollutants by substance. A read-only grid over Table3
// and the row editor under it (substance list over the substance
// dictionary, code box, amount box, add/save and delete buttons). The page
// also owns the number entry rules of the row editors and the delete and
// clear operations that Tables 3, 6 and 7 share (their buttons carry the
// table number in their tag).

#include <QVariant>
#include <functional>

#include "ui/pagebase.h"

class ColumnHeading;
class DBEdit;
class ReportGrid;
class DBLookupCombo;
class QLabel;
class QLineEdit;
class TagButton;
class Table6Page;
class Table7Page;

class Table3Page : public PageBase {
    Q_OBJECT
public:
    Table3Page(ReportSession& session, QWidget& sheet);
    // The pages whose rows the shared delete and clear work on besides its own.
    void linkPages(Table6Page& table6, Table7Page& table7);

    ColumnHeading* Tbl3Heading;
    TagButton* btClearTbl3;
    ReportGrid* Tbl3Grid;
    QWidget* table3Editor;
    DBLookupCombo* substanceCombo;
    DBEdit* substanceCodeEdit;
    QLineEdit* amountEdit;
    // Tag: 0 add mode ("Добавить"), 1 save mode ("Сохранить").
    TagButton* AddSaveTbl3Line;
    TagButton* deleteRowButton;
    QLabel* listedLabel;

    void onSubstanceChosen();
    // Loads the current row of Table3 into the row editor.
    void Tbl3ScrollUpdate();
    void onAmountEdited();
    // Key filter of the number boxes (amountEdit here, wasteBurntEdit and co2EmittedEdit of
    // Table 6, plannedReductionEdit and actualReductionEdit of Table 7): a character that may not be
    // typed is set to null, a decimal mark to the locale's (numberKey()).
    void numberKeyPress(QChar& key) const;
    void AddSaveTbl3LineClick();
    // Shared by Tables 3, 6 and 7: the table is the tag of the pressed button.
    void onDeleteRowClicked(const TagButton& sender);
    void btClearTbl3Click(const TagButton& sender);

    // Runs keyPress on each typed character before it reaches the box: a
    // character it sets to null is discarded and hint is shown under the box
    // (boxWarning kind "Refused"),
    // a character it changes is typed as changed. Keys that type nothing
    // (navigation, shortcuts) pass.
    static void filterKeys(QLineEdit& box, std::function<void(QChar&)> keyPress, const QString& hint);

private:
    void buildControls();
    // After a delete: the editor follows the new current row.
    void followCurrentRow();
    // After a refused write: the editor stays on the chosen substance.
    void followChosenRow();
    // The grid of Table 3, 6 or 7.
    ReportGrid& gridOf(int table) const;
    Table6Page& table6() const { return *m_table6; }
    Table7Page& table7() const { return *m_table7; }

    Table6Page* m_table6 = nullptr;
    Table7Page* m_table7 = nullptr;
};

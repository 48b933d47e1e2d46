// The delete and clear operations that Tables 3, 6 and 7 share. The table
// is the tag of the pressed button.

#include "report/reportnames.h"
#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "tables/table3page.h"
#include "tables/table6page.h"
#include "tables/table7page.h"
#include "tables/tagbutton.h"
#include "tables/varpage.h"
#include "ui/dbedit.h"
#include "ui/messages.h"
#include "ui/reportgrid.h"

namespace {

int variableTable(const TagButton& sender) {
    const int t = sender.tag();
    if (t != 3 && t != 6 && t != 7) {
        throw AppError(QStringLiteral("Нет таблицы с переменным числом строк с номером %1.").arg(t));
    }
    return t;
}

}  // namespace

void Table3Page::linkPages(Table6Page& table6, Table7Page& table7) {
    m_table6 = &table6;
    m_table7 = &table7;
}

ReportGrid& Table3Page::gridOf(int table) const {
    switch (table) {
        case 6:
            return *table6().Tbl6Grid;
        case 7:
            return *table7().Tbl7Grid;
        default:
            return *Tbl3Grid;
    }
}

void Table3Page::onDeleteRowClicked(const TagButton& sender) {
    const int table = variableTable(sender);
    ReportGrid& grid = gridOf(table);
    const ReportRow* row = varpage::currentRow(grid);
    if (!row) {
        ShowErrorBox(QStringLiteral("Отсутствуют данные для удаления."));
        return;
    }
    if (!Messages::askDefaultNo(
            QStringLiteral("Удаление показателя"),
            namedQuestion(QStringLiteral("Удалить выбранную строку?"),
                          {rowLine(table, *row), reportLine(dm().sharedQuery, session().context)}))) {
        return;
    }
    const ReportRow shown = *row;
    // The row editor follows the rows the grid shows (the grids fit their
    // row heights again by themselves).
    const auto follow = [this, table] {
        switch (table) {
            case 3:
                followCurrentRow();
                break;
            case 7:
                table7().followCurrentRow();
                break;
        }
    };
    // Only the row shown, while the file still holds it as it was read;
    // otherwise the grid is read again and the user told. The rows after
    // it move up; the row now at its place becomes current.
    try {
        dm().reportStore.deleteRow(session().context.key(), table, shown);
    } catch (...) {
        varpage::reopen(grid);
        follow();
        throw;
    }
    varpage::reopen(grid);
    follow();
}

void Table3Page::followCurrentRow() {
    Tbl3ScrollUpdate();
    if (Tbl3Grid->gridModel().rowCount() == 0) {
        substanceCodeEdit->setDataField(QString());
    }
}

void Table3Page::btClearTbl3Click(const TagButton& sender) {
    const int table = variableTable(sender);
    if (!FixedTableFrame::askClear(table, session())) {
        return;
    }
    dm().reportStore.deleteRows(session().context.key(), table);
    varpage::reopen(gridOf(table));
    switch (table) {
        case 3:
            Tbl3ScrollUpdate();
            substanceCodeEdit->setDataField(QString());
            break;
        case 7:
            table7().Tbl7ScrollUpdate();
            table7().measureGroupCodeEdit->setDataField(QString());
            break;
        default:
            break;
    }
}

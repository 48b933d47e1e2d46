// The delete and clear operations that Tables 3, 6 and 7 share. The table
// is the tag of the pressed button.

#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "tables/table3page.h"
#include "tables/table6page.h"
#include "tables/table7page.h"
#include "tables/tagbutton.h"
#include "ui/dbedit.h"
#include "ui/messages.h"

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

void Table3Page::onDeleteRowClicked(const TagButton& sender) {
    const int table = variableTable(sender);
    Dataset& view = dm().reportView(table);
    if (view.isEmpty()) {
        ShowErrorBox(QStringLiteral("Отсутствуют данные для удаления."));
        return;
    }
    if (!Messages::ask(QStringLiteral("Удаление показателя"), QStringLiteral("Удалить выбранную строку?"))) {
        return;
    }
    // The row editor follows the rows the view holds (the grids fit their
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
    // otherwise the view is read again and the user told.
    try {
        view.deleteRecord();
    } catch (...) {
        follow();
        throw;
    }
    // The rows after it move up; the row now at its place becomes current.
    view.refresh();
    follow();
}

void Table3Page::followCurrentRow() {
    Tbl3ScrollUpdate();
    if (dm().Table3.isEmpty()) {
        substanceCodeEdit->setDataField(QString());
    }
}

void Table3Page::btClearTbl3Click(const TagButton& sender) {
    const int table = variableTable(sender);
    if (!FixedTableFrame::askClear(table)) {
        return;
    }
    const ReportContext& ctx = session().context;
    Query& q = dm().sharedQuery;
    q.close();
    q.exec(QStringLiteral("DELETE FROM mainTable WHERE CURR_YEAR = :y AND TBL = :tbl AND ORG_IDENTIF = :id"),
           {{":y", ctx.yearValue()}, {":tbl", table}, {":id", ctx.identValue()}});
    switch (table) {
        case 3: {
            Dataset& t3 = dm().Table3;
            t3.close();
            t3.open();
            Tbl3ScrollUpdate();
            substanceCodeEdit->setDataField(QString());
            break;
        }
        case 6:
            table6().reopenView();
            break;
        case 7:
            table7().reopenView();
            table7().Tbl7ScrollUpdate();
            table7().measureGroupCodeEdit->setDataField(QString());
            break;
    }
}

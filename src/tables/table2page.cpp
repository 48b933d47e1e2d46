/*
 * Builds the fixed-row grid with one editable figure per row and keeps the sum in the rows without
 * a code up to date. An edit passes from the grid's edit handler to the recalculation, which reads
 * the stored figures through the shared query, writes the sum back and refreshes the view.
 * Clearing goes through the same row helper, then reopens the view and fits the row heights again.
 */
#include "tables/table2page.h"

#include <QLabel>
#include <QPushButton>

#include "report/reportrows.h"
#include "report/reportsession.h"
#include "report/tablesums.h"
#include "store/connection.h"
#include "store/dataset.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "ui/columnheading.h"
#include "ui/dbgrid.h"
#include "ui/errorhandler.h"

namespace {

constexpr int kTable = 2;
// Reported apart: not part of the total.
constexpr int kOutsideTotal = 128;

}  // namespace

Table2Page::Table2Page(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    m_frame =
        new FixedTableFrame(sheet, dm().DataSource2, {kTable, QStringLiteral("Tbl2Grid"), QString(), true});
    Tbl2Grid = m_frame->grid();
    btClearTbl2 = m_frame->clearButton();
    btClearTbl2->setObjectName(QStringLiteral("btClearTbl2"));

    m_frame->addTitle(QStringLiteral("Справочная информация"), false, true)
        ->setObjectName(QStringLiteral("lbTbl2Title"));
    m_frame->setCaption(QStringLiteral("Таблица 2\r\nтонн, с тремя знаками после запятой"));
    m_frame->caption()->setObjectName(QStringLiteral("lbTbl2Caption"));

    m_frame->setColumns({
        {QStringLiteral("STR_TXT"), QStringLiteral("А"), 670, Qt::AlignLeft | Qt::AlignVCenter,
         Qt::AlignCenter, true, true},
        {QStringLiteral("STR"), QStringLiteral("Б"), 48, Qt::AlignCenter, Qt::AlignCenter, true, true},
        {QStringLiteral("COL1"), QStringLiteral("1"), 125, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
         false, false},
    });

    ColumnHeading& h = *m_frame->heading();
    h.addBox(0, 0, 0, 0, QStringLiteral("Наименование показателя"));
    h.addBox(1, 1, 0, 0, QStringLiteral("Код строки"));
    h.addBox(2, 2, 0, 0, QStringLiteral("Всего"));

    // The total rows (no code) are summed, never typed into.
    Dataset& view = dm().Table2;
    // Column 2 is COL1, the third column set above. The field and row checks come before rowValue,
    // so a view without STR or a row past its end never reaches the lookup.
    Tbl2Grid->gridModel().setReadOnlyCells([&view](int row, int column) {
        const int code = view.fieldIndex(QStringLiteral("STR"));
        return column == 2 && code >= 0 && row < view.recordCount() &&
               view.rowValue(row, code).toString().isEmpty();
    });

    // The total rows are written in the edit's own transaction.
    Tbl2Grid->setEditHandler([this](int col, int row) { Tbl2GridEditCellDone(col, row); });
    connectGuarded(btClearTbl2, &QPushButton::clicked, this, [this] { btClearTbl2Click(); });
}

void Table2Page::Tbl2GridEditCellDone(int, int) {
    recalcTable2Total();
}

void Table2Page::recalcTable2Total() {
    Transaction tx(dm().workConnection);
    const ReportRows rows(dm().sharedQuery, session().context, kTable);
    // Row 128 has a code, so it must be left out by number: with 1.250 and 2.000 in two rows and
    // 5.000 in row 128, the total is 3.250.
    const Fixed4 total = totalExcept(rows.codedValues(QStringLiteral("COL1")), kOutsideTotal);
    rows.setCodelessValue(QStringLiteral("COL1"), table2StoredTotal(total));
    tx.commit();
    // The refresh follows the commit, so the grid reads the total just stored.
    dm().Table2.refresh();
}

void Table2Page::btClearTbl2Click() {
    if (!m_frame->askClear()) {
        return;
    }
    const ReportRows rows(dm().sharedQuery, session().context, kTable);
    rows.clear({QStringLiteral("COL1")});
    dm().Table2.close();
    dm().Table2.open();
    Tbl2Grid->setDefaultRowHeight(22);
    Tbl2Grid->fitRowsToContents(true);
}

/*
 * Sets up the Table 2 page, a three-column grid with one value per row, placed directly on the
 * page without a scroll box. The shared frame does the editing, storing and clearing; this code
 * supplies the texts and columns and renews the row heights after a clear.
 */
#include "tables/table2page.h"

#include <QLabel>
#include <QPushButton>

#include "report/reportsession.h"
#include "tables/fixedtableframe.h"
#include "ui/columnheading.h"
#include "ui/errorhandler.h"
#include "ui/reportgrid.h"

namespace {

constexpr int kTable = 2;

}  // namespace

Table2Page::Table2Page(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    m_frame = new FixedTableFrame(sheet, {kTable, QStringLiteral("Tbl2Grid"), QString(), true});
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

    // One row of boxes is enough, since the labels А, Б and 1 are the grid's own header texts and
    // not a label row.
    ColumnHeading& h = *m_frame->heading();
    h.addBox(0, 0, 0, 0, QStringLiteral("Наименование показателя"));
    h.addBox(1, 1, 0, 0, QStringLiteral("Код строки"));
    h.addBox(2, 2, 0, 0, QStringLiteral("Всего"));

    // The total rows (no code) are summed, never typed into; they are
    // written with each edit.
    m_frame->bindTable(session);
    connectGuarded(btClearTbl2, &QPushButton::clicked, this, [this] { btClearTbl2Click(); });
}

void Table2Page::btClearTbl2Click() {
    if (!m_frame->clearTable()) {
        return;
    }
    // The height goes back to 22 first, so that the fitting to the texts starts from the same
    // default after each clear.
    Tbl2Grid->setDefaultRowHeight(22);
    Tbl2Grid->fitRowsToContents(true);
}

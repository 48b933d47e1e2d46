/*
 * Sets up one fixed-row table page on a FixedTableFrame, which makes the grid and the clear
 * button; the page keeps pointers to both. The constructor names the columns and heading boxes,
 * then binds the frame to the session's report. Afterwards the frame does the clearing, while the
 * whole-number check goes to the database.
 */
#include "tables/table4page.h"

#include <QLabel>
#include <QPushButton>

#include "report/outputrules.h"
#include "report/reportsession.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "ui/columnheading.h"
#include "ui/errorhandler.h"
#include "ui/reportgrid.h"

namespace {

constexpr int kTable = 4;

}  // namespace

Table4Page::Table4Page(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    m_frame = new FixedTableFrame(sheet, {kTable, QStringLiteral("Tbl4Grid"), QString(), true});
    Tbl4Grid = m_frame->grid();
    btClearTbl4 = m_frame->clearButton();
    btClearTbl4->setObjectName(QStringLiteral("btClearTbl4"));

    m_frame
        ->addTitle(
            QStringLiteral("РАЗДЕЛ III. НАЛИЧИЕ СТАЦИОНАРНЫХ ИСТОЧНИКОВ ВЫБРОСОВ И ГАЗООЧИСТНЫХ УСТАНОВОК "
                           "(НА КОНЕЦ ОТЧЕТНОГО ГОДА)"),
            true, true)
        ->setObjectName(QStringLiteral("lbTbl4Title"));
    m_frame->setCaption(QStringLiteral("Таблица 4\r\nединиц, в целых числах"));
    m_frame->caption()->setObjectName(QStringLiteral("lbTbl4Caption"));

    const Qt::Alignment centre = Qt::AlignCenter;
    // The heading boxes below refer to these columns by position, 0 to 4, so a column added or
    // moved here needs its box changed as well.
    m_frame->setColumns({
        {QStringLiteral("STR_TXT"), QStringLiteral("А"), 435, centre, centre, true, true},
        {QStringLiteral("STR"), QStringLiteral("Б"), 48, centre, centre, true, true},
        {QStringLiteral("COL1"), QStringLiteral("1"), 120, centre, centre, false, false},
        {QStringLiteral("COL2"), QStringLiteral("2"), 120, centre, centre, false, false},
        {QStringLiteral("COL3"), QStringLiteral("3"), 120, centre, centre, false, false},
    });

    ColumnHeading& h = *m_frame->heading();
    h.addBox(0, 0, 0, 0, QStringLiteral("Наименование показателя"));
    h.addBox(1, 1, 0, 0, QStringLiteral("Код строки"));
    h.addBox(2, 2, 0, 0, QStringLiteral("Всего"));
    h.addBox(3, 3, 0, 0, QStringLiteral("Из графы 1 – \r\nорганизованных"));
    h.addBox(4, 4, 0, 0, QStringLiteral("Из графы 2 –\r\nоснащенных\r\nгазоочистными\r\nустановками"));

    // Row 402 takes graph 1 only; nothing is derived.
    m_frame->bindTable(session);

    connectGuarded(btClearTbl4, &QPushButton::clicked, this, [this] { btClearTbl4Click(); });
}

// Checks the stored rows of the current report, picked by its year and identity, not the rows held
// in the grid's model.
bool Table4Page::table4IsWhole() {
    return outputrules::table4Whole(dm().sharedQuery, session().context.yearValue(),
                                    session().context.identValue());
}

// The result of clearTable() is not needed: unlike Table 5, no total stands in the header that
// would have to be reset.
void Table4Page::btClearTbl4Click() {
    m_frame->clearTable();
}

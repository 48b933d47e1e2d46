/*
 * Sets up a fixed-row table page whose grid header doubles as the total row. An edit makes the
 * bound frame hand over new totals, and graph 2 of them goes into the header; a refused edit makes
 * the page read the stored total row again. Clearing runs through the frame first, and the header
 * is reset only if that succeeds.
 */
#include "tables/table5page.h"

#include <QLabel>
#include <QPushButton>

#include "report/reportsession.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "ui/columnheading.h"
#include "ui/errorhandler.h"
#include "ui/reportgrid.h"

namespace {

constexpr int kTable = 5;
// Grid column of graph 2, counted from 0: STR_TXT, STR, STR_B, COL1, COL2. The graph number and
// the column index differ by 2, so the two must not be mixed up in the calls below.
constexpr int kTotalColumn = 4;

}  // namespace

Table5Page::Table5Page(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    m_frame = new FixedTableFrame(sheet, {kTable, QStringLiteral("Tbl5Grid"), QString(), true});
    Tbl5Grid = m_frame->grid();
    btClearTbl5 = m_frame->clearButton();
    btClearTbl5->setObjectName(QStringLiteral("btClearTbl5"));

    m_frame
        ->addTitle(QStringLiteral("ВЫБРОСЫ ДИОКСИДА УГЛЕРОДА (СО2) В АТМОСФЕРНЫЙ ВОЗДУХ ОТ СЖИГАНИЯ "
                                  "КОТЕЛЬНО-ПЕЧНОГО ТОПЛИВА"),
                   true, true)
        ->setObjectName(QStringLiteral("lbTbl5Title"));
    m_frame->setCaption(QStringLiteral("Таблица 5"));
    m_frame->caption()->setObjectName(QStringLiteral("lbTbl5Caption"));

    const Qt::Alignment centre = Qt::AlignCenter;
    // The column titles spell out row 501 itself; the last one is a blank that the total replaces.
    // The words a user reads as column names come from the heading boxes further down.
    m_frame->setColumns({
        {QStringLiteral("STR_TXT"), QStringLiteral("Всего (сумма строк с 502 по 509)"), 273, centre,
         centre | Qt::Alignment::fromInt(Qt::TextWordWrap), true, true},
        {QStringLiteral("STR"), QStringLiteral("501"), 103, centre, centre, true, true},
        {QStringLiteral("STR_B"), QStringLiteral(" x"), 163, centre, centre, true, true},
        {QStringLiteral("COL1"), QStringLiteral("x"), 126, centre, centre, false, false},
        {QStringLiteral("COL2"), QStringLiteral(" "), 178, centre, centre, false, false},
    });

    ColumnHeading& h = *m_frame->heading();
    h.addBox(0, 0, 0, 0, QStringLiteral("Наименование показателя"));
    h.addBox(1, 1, 0, 0, QStringLiteral("Код строки"));
    h.addBox(2, 2, 0, 0, QStringLiteral("Единица\r\nизмерения"));
    h.addBox(3, 3, 0, 0, QStringLiteral("Израсходовано\r\nкотельно-печного \r\nтоплива*"));
    h.addBox(4, 4, 0, 0,
             QStringLiteral(
                 "Выброшено диоксида\r\nуглерода в атмосферный\r\nвоздух от сжигания\r\nкотельно-печного "
                 "топлива,\r\nтысяч тонн**"));
    h.addLabelRow(1, {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("1"),
                      QStringLiteral("2")});

    lbTbl5Footnote =
        m_frame->addNote(QStringLiteral("* Данные заполняются c одним знаком после запятой.\r\n** Данные "
                                        "заполняются с тремя знаками после запятой."),
                         true);
    lbTbl5Footnote->setObjectName(QStringLiteral("lbTbl5Footnote"));

    // The total is written with each edit; after a refused edit the header
    // shows the stored total.
    m_frame->bindTable(session, [this](const tableedits::Totals& totals) {
        // Totals that do not contain graph 2 leave the header as it is.
        if (totals.contains(2)) {
            m_frame->setHeaderTotal(kTotalColumn, totals.value(2));
        }
    });
    connectGuarded(&Tbl5Grid->gridModel(), &ReportTableModel::editRefused, this,
                   [this] { showStoredTotals(); });
    connectGuarded(btClearTbl5, &QPushButton::clicked, this, [this] { btClearTbl5Click(); });
}

// Writes to the same header cell as the edit callback, but takes the figure from the stored total
// row, so it needs no edit to have happened before.
void Table5Page::showStoredTotals() {
    m_frame->setHeaderStored(kTotalColumn, m_frame->storedTotalRow().graph(2));
}

void Table5Page::btClearTbl5Click() {
    // When clearTable() returns false the header keeps its total.
    if (!m_frame->clearTable()) {
        return;
    }
    m_frame->resetHeader(kTotalColumn);
}

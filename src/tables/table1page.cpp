/*
 * Shows Table 1 for editing and keeps its derived figures up to date: graph 6 of the edited row
 * and the totals of row 101, which stand in the grid's header. An edit goes from the grid's
 * handler through Tbl1GridEditCellDone() to recalcTable1Totals(), which recalculates the row
 * before it sums the columns. The header then takes the new totals, and graph 6 is drawn green
 * where the figures are consistent and red where they are not.
 */
#include "tables/table1page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "report/outputrules.h"
#include "report/reportrows.h"
#include "report/reportsession.h"
#include "report/tablesums.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/fixed4.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "ui/columnheading.h"
#include "ui/dbgrid.h"
#include "ui/errorhandler.h"

namespace {

constexpr int kTable = 1;
constexpr int kTotalCode = 101;
// The row's text and code take grid columns 0 and 1, so graph n stands in column n + 1 and graph 6
// in column 7.
constexpr int kGraph6Column = 7;

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

QStringList graphColumns() {
    QStringList cols;
    for (int n = 1; n <= 9; ++n) {
        cols << ReportRows::graphColumn(n);
    }
    return cols;
}

}  // namespace

Table1Page::Table1Page(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    m_frame = new FixedTableFrame(sheet, dm().DataSource1,
                                  {kTable, QStringLiteral("Tbl1Grid"), QStringLiteral("ScrollBox1"), false});
    Tbl1Grid = m_frame->grid();
    btClearTbl1 = m_frame->clearButton();
    btClearTbl1->setObjectName(QStringLiteral("btClearTbl1"));
    scrollArea = m_frame->scrollBox();

    m_frame
        ->addTitle(
            QStringLiteral("Раздел I.  ВЫБРОСЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ, ИХ ОЧИСТКА И "
                           "ИСПОЛЬЗОВАНИЕ"),
            true, true)
        ->setObjectName(QStringLiteral("lbTbl1Title"));
    m_frame->setCaption(QStringLiteral("Таблица 1\r\nтонн, с тремя знаками после запятой"));
    m_frame->caption()->setObjectName(QStringLiteral("lbTbl1Caption"));

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QVector<GridColumn> cols;
    // The header texts of the first two columns are the name and code of the total row, so the
    // header line itself reads as row 101. The graph columns start with a blank until totals are
    // set.
    cols << GridColumn{QStringLiteral("STR_TXT"),
                       QStringLiteral("Всего (сумма строк 104, 107, 110, 113, 116, 119, 122, 125)"),
                       372,
                       Qt::AlignLeft | Qt::AlignVCenter,
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::Alignment::fromInt(Qt::TextWordWrap),
                       true,
                       true};
    cols << GridColumn{
        QStringLiteral("STR"), QStringLiteral("101"), 48, Qt::AlignCenter, Qt::AlignCenter, true, true};
    for (int n = 1; n <= 9; ++n) {
        GridColumn c{ReportRows::graphColumn(n), QStringLiteral(" "), 83, right, right, false, false};
        // Graph 6 is calculated, so it is closed to typing although columns that can be edited
        // stand on both sides of it.
        if (n == 6) {
            c.alignment = Qt::AlignCenter;
            c.headerAlignment = Qt::AlignCenter;
            c.fixed = true;
            c.readOnly = true;
        }
        cols << c;
    }
    m_frame->setColumns(cols);
    QFont bold = Tbl1Grid->horizontalHeader()->font();
    bold.setBold(true);
    Tbl1Grid->gridModel().setHeaderFont(kGraph6Column, bold);

    ColumnHeading& h = *m_frame->heading();
    // A box is given by its first and last column, then its first and last heading row: 2, 3, 0, 0
    // lies over columns 2 and 3 in the upper row, with a box for each of them below in row 1.
    h.addBox(0, 0, 0, 1, QStringLiteral("Наименование загрязняющего вещества"));
    h.addBox(1, 1, 0, 1, QStringLiteral("Код строки"));
    h.addBox(2, 3, 0, 0, QStringLiteral("Выброшено загрязняющих \r\nвеществ без очистки"));
    h.addBox(2, 2, 1, 1, QStringLiteral("всего"));
    h.addBox(3, 3, 1, 1,
             QStringLiteral("из них от\r\nорганизован-\r\nных стационар-\r\nных источников\r\nвыбросов"));
    h.addBox(4, 4, 0, 1, QStringLiteral("Поступило загрязняющих веществ на очистные сооружения – всего"));
    h.addBox(5, 6, 0, 0, QStringLiteral("Из них уловлено и обезврежено"));
    h.addBox(5, 5, 1, 1, QStringLiteral("всего"));
    h.addBox(6, 6, 1, 1, QStringLiteral("из них использовано"));
    h.addBox(
        7, 7, 0, 1,
        QStringLiteral("Выброшено загрязняющих веществ – всего\r\n(графа 1 +\r\n+ графа 3 –\r\n– графа 4)"));
    h.addBox(8, 10, 0, 0, QStringLiteral("В том числе"));
    h.addBox(8, 8, 1, 1, QStringLiteral("от сжигания топлива"));
    h.addBox(9, 9, 1, 1, QStringLiteral("от \r\nиспользова-\r\nния, обезврежива-\r\nния отходов"));
    h.addBox(10, 10, 1, 1, QStringLiteral("от технологичес- ких и других\r\nпроцессов"));
    h.addLabelRow(2, {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"), QStringLiteral("2"),
                      QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                      QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")});

    // An edit's recalculation runs in the edit's own transaction; after a
    // refused edit the header and the row's colour show what is stored.
    Tbl1Grid->setEditHandler([this](int col, int row) { Tbl1GridEditCellDone(col, row); });
    connectGuarded(&Tbl1Grid->gridModel(), &DatasetModel::editRefused, this, [this] {
        showStoredTotals();
        markGraph6Total();
        dm().markTable1RowBalance();
    });
    connectGuarded(btClearTbl1, &QPushButton::clicked, this, [this] { btClearTbl1Click(); });
}

void Table1Page::showStoredTotals() {
    const ReportRows rows(dm().sharedQuery, session().context, kTable);
    // The loop relies on one value for each requested column, in the requested order: graph 1 is
    // at index 0 and goes to grid column 2.
    const QVector<QVariant> totals = rows.values(kTotalCode, graphColumns());
    for (int n = 1; n <= 9; ++n) {
        m_frame->setHeaderStored(n + 1, totals.at(n - 1));
    }
}

void Table1Page::scrollHome() {
    scrollArea->horizontalScrollBar()->setValue(0);
    scrollArea->verticalScrollBar()->setValue(0);
    // The grid's own scroll bars are hidden but still hold a position, so they are set back as
    // well as those of the scroll box.
    Tbl1Grid->horizontalScrollBar()->setValue(0);
    Tbl1Grid->verticalScrollBar()->setValue(0);
}

void Table1Page::Tbl1GridEditCellDone(int col, int row) {
    // Graph 6 is recalculated on the edited row and on no other.
    if (dm().Table1.recNo() != row - 1) {
        throw AppError(QStringLiteral("Строка таблицы недоступна."));
    }
    // Grid column to graph number: column 4 is graph 3.
    recalcTable1Totals(col - 1);
}

// Without a current record this does nothing, and the caller still sums the columns. By the
// formula in the heading (graph 1 + graph 3 – graph 4), values of 10, 5 and 2 give 13.
void Table1Page::recalcTable1Row() {
    Dataset& t = dm().Table1;
    if (!t.active() || t.recNo() < 0) {
        return;
    }
    t.edit();
    const Fixed4 g6 = table1Graph6(t.value(QStringLiteral("COL1")), t.value(QStringLiteral("COL3")),
                                   t.value(QStringLiteral("COL4")));
    try {
        t.setValue(QStringLiteral("COL6"), g6.toDouble());
        t.post();
    } catch (...) {
        // Ends the edit state before the error goes on to recalcTable1Totals(), which rolls back
        // and reads the view again.
        t.cancel();
        throw;
    }
    dm().markTable1RowBalance();
}

void Table1Page::recalcTable1Totals(int col) {
    const QString column = ReportRows::graphColumn(col);
    // Graph 6 of the row and both totals are written together or not at all.
    Transaction tx(dm().workConnection);
    try {
        // The row comes first, because the sum of COL6 below must take in its new graph 6.
        recalcTable1Row();
        const ReportRows rows(dm().sharedQuery, session().context, kTable);
        // The total row's code is left out of the sum; otherwise the old total would be counted
        // into the new one.
        const Fixed4 total = totalExcept(rows.codedValues(column), kTotalCode);
        rows.setValue(kTotalCode, column, total.toDouble());
        const Fixed4 total6 = totalExcept(rows.codedValues(QStringLiteral("COL6")), kTotalCode);
        rows.setValue(kTotalCode, QStringLiteral("COL6"), total6.toDouble());
        tx.commit();
        // The header changes only after the commit, so a failed write leaves the earlier totals
        // standing.
        m_frame->setHeaderTotal(col + 1, total);
        m_frame->setHeaderTotal(kGraph6Column, total6);
    } catch (...) {
        // The view must not keep the graph 6 that was rolled back.
        tx.rollbackNow();
        dm().Table1.refresh();
        throw;
    }
    // Done after the transaction, so the colour is judged by the totals as stored.
    markGraph6Total();
}

// One lookup gives two answers: the header's colour shows whether the total is consistent, the
// result tells whether it is filled. The callers in this class use the colour alone.
bool Table1Page::markGraph6Total() {
    const outputrules::Table1Total total = outputrules::table1Total(
        dm().sharedQuery, session().context.yearValue(), session().context.identValue());
    Tbl1Grid->gridModel().setHeaderColor(kGraph6Column, total.consistent() ? kGreen : kRed);
    return total.filled();
}

void Table1Page::setRowConsistent(int gridRow, bool consistent) {
    DatasetModel& m = Tbl1Grid->gridModel();
    // gridRow counts from 1. A row outside the model, or a grid that has no column 7 yet, is
    // passed over silently.
    if (gridRow >= 1 && gridRow <= m.rowCount() && m.columnCount() > 7) {
        m.setCellColor(gridRow - 1, 7, consistent ? kGreen : kRed);
    }
}

void Table1Page::btClearTbl1Click() {
    if (!m_frame->askClear()) {
        return;
    }
    const ReportRows rows(dm().sharedQuery, session().context, kTable);
    // The values are cleared through the shared statement object, past the open view, so the
    // header cells are blanked separately and the view is read again at the end.
    rows.clear(graphColumns());
    for (int n = 1; n <= 9; ++n) {
        m_frame->resetHeader(n + 1);
    }
    dm().Table1.refresh();
}

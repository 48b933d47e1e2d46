/*
 * Builds and runs the Table 1 page, whose total row is shown in the grid's header instead of among
 * the rows. The constructor lays out the frame, the columns and the drawn heading, then hooks up a
 * stored edit, a refused edit and the clear button. A stored edit brings its new totals with it,
 * while a refused one makes the page read the stored total row back. The colour of the graph 6
 * total comes from a query of its own, made again after either kind of edit and on page entry.
 */
#include "tables/table1page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "report/outputrules.h"
#include "report/reportsession.h"
#include "report/tableedits.h"
#include "store/fixed4.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "ui/columnheading.h"
#include "ui/errorhandler.h"
#include "ui/reportgrid.h"

namespace {

constexpr int kTable = 1;
// Graph n sits in column n + 1, because the text and code columns come first: graph 6 is column 6
// + 1 = 7.
constexpr int kGraph6Column = 7;

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

}  // namespace

Table1Page::Table1Page(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    // Naming a scroll box makes the frame provide one; scrollHome() relies on it, and the columns
    // add up to 372 + 48 + 9 * 83 = 1167. The last value turns off drawing the focused cell in the
    // selection colour.
    m_frame =
        new FixedTableFrame(sheet, {kTable, QStringLiteral("Tbl1Grid"), QStringLiteral("ScrollBox1"), false});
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
    // The header text of this column names the total row and the next column's header holds its
    // code, 101; the graph headers stay blank until a total is put in them.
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
        GridColumn c{ReportStore::graphColumn(n), QStringLiteral(" "), 83, right, right, false, false};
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
    h.addBox(0, 0, 0, 1, QStringLiteral("Наименование загрязняющего вещества"));
    h.addBox(1, 1, 0, 1, QStringLiteral("Код строки"));
    // The numbers run first column, last column, first row, last row: this box spans columns 2 and
    // 3 in the top row, and the next two split them below it.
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

    // Graph 6 of each row is green when it equals graphs 7 + 8 + 9.
    Tbl1Grid->gridModel().setColorRule([](const ReportRow& row, int column) {
        if (column != kGraph6Column) {
            return QColor();
        }
        return tableedits::table1RowConsistent(row) ? kGreen : kRed;
    });
    // After an edit the header shows the totals it wrote; after a refused
    // one, what is stored.
    m_frame->bindTable(session, [this](const tableedits::Totals& totals) {
        // Totals are keyed by graph number, so key 6 lands in column 7; a graph absent from the
        // map keeps its header text.
        for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
            m_frame->setHeaderTotal(it.key() + 1, it.value());
        }
        markGraph6Total();
    });
    connectGuarded(&Tbl1Grid->gridModel(), &ReportTableModel::editRefused, this, [this] {
        showStoredTotals();
        markGraph6Total();
    });
    connectGuarded(btClearTbl1, &QPushButton::clicked, this, [this] { btClearTbl1Click(); });
}

void Table1Page::showStoredTotals() {
    const ReportRow total = m_frame->storedTotalRow();
    for (int n = 1; n <= 9; ++n) {
        m_frame->setHeaderStored(n + 1, total.graph(n));
    }
}

void Table1Page::scrollHome() {
    scrollArea->horizontalScrollBar()->setValue(0);
    scrollArea->verticalScrollBar()->setValue(0);
    Tbl1Grid->horizontalScrollBar()->setValue(0);
    Tbl1Grid->verticalScrollBar()->setValue(0);
}

// The rows are reloaded before row 1 is selected, so that the selection applies to the new rows.
// The header texts are left to showStoredTotals(); only the graph 6 colour is renewed here.
void Table1Page::enter() {
    m_frame->reload();
    scrollHome();
    Tbl1Grid->selectRow1(1);
    markGraph6Total();
}

// Colour and result answer different questions: the colour tells whether the total agrees with
// graphs 7 to 9, the result whether there is a total at all. A total of 0 can thus be green and
// still give false.
bool Table1Page::markGraph6Total() {
    const outputrules::Table1Total total = outputrules::table1Total(
        dm().sharedQuery, session().context.yearValue(), session().context.identValue());
    Tbl1Grid->gridModel().setHeaderColor(kGraph6Column, total.consistent() ? kGreen : kRed);
    return total.filled();
}

// A No leaves rows and header as they were. After a Yes the total cells in columns 2 to 10 are
// blanked here.
void Table1Page::btClearTbl1Click() {
    if (!m_frame->clearTable()) {
        return;
    }
    for (int n = 1; n <= 9; ++n) {
        m_frame->resetHeader(n + 1);
    }
}

#include "tables/table1page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tfmain.h"
#include "store/tdm.h"
#include "tables/dbgrid.h"

Table1Page::Table1Page(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    btClearTbl1 = new QPushButton(QStringLiteral("Очистить"), &sheet);
    btClearTbl1->setObjectName(QStringLiteral("btClearTbl1"));
    btClearTbl1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(btClearTbl1, 0, Qt::AlignRight);
    Tbl1Grid = new DBGrid(dm().DataSource1, QStringLiteral("Tbl1Grid"), &sheet);
    layout->addWidget(Tbl1Grid, 1);
}

void Table1Page::TabSheet1Show() {}
void Table1Page::scrollHome() {}
void Table1Page::CalcTbl1Row() {}
void Table1Page::CalcTbl1Col(int) {}
bool Table1Page::SetHeaderRes() { return false; }
void Table1Page::setRowConsistent(int, bool) {}

#include "tables/table4page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tfmain.h"
#include "store/tdm.h"
#include "tables/dbgrid.h"

Table4Page::Table4Page(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    btClearTbl4 = new QPushButton(QStringLiteral("Очистить"), &sheet);
    btClearTbl4->setObjectName(QStringLiteral("btClearTbl4"));
    btClearTbl4->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(btClearTbl4, 0, Qt::AlignRight);
    Tbl4Grid = new DBGrid(dm().DataSource4, QStringLiteral("Tbl4Grid"), &sheet);
    layout->addWidget(Tbl4Grid, 1);
}

bool Table4Page::CheckIntTbl4() { return true; }

#include "tables/table2page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tfmain.h"
#include "store/tdm.h"
#include "tables/dbgrid.h"

Table2Page::Table2Page(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    btClearTbl2 = new QPushButton(QStringLiteral("Очистить"), &sheet);
    btClearTbl2->setObjectName(QStringLiteral("btClearTbl2"));
    btClearTbl2->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(btClearTbl2, 0, Qt::AlignRight);
    Tbl2Grid = new DBGrid(dm().DataSource2, QStringLiteral("Tbl2Grid"), &sheet);
    layout->addWidget(Tbl2Grid, 1);
}


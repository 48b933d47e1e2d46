#include "tables/table3page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tfmain.h"
#include "store/tdm.h"
#include "tables/dbgrid.h"

Table3Page::Table3Page(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    btClearTbl3 = new QPushButton(QStringLiteral("Очистить"), &sheet);
    btClearTbl3->setObjectName(QStringLiteral("btClearTbl3"));
    btClearTbl3->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(btClearTbl3, 0, Qt::AlignRight);
    Tbl3Grid = new DBGrid(dm().DataSource3, QStringLiteral("Tbl3Grid"), &sheet);
    layout->addWidget(Tbl3Grid, 1);
}

void Table3Page::Tbl3ScrollUpdate() {}

#include "tables/table6page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tfmain.h"
#include "store/tdm.h"
#include "tables/dbgrid.h"

Table6Page::Table6Page(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    btClearTbl6 = new QPushButton(QStringLiteral("Очистить"), &sheet);
    btClearTbl6->setObjectName(QStringLiteral("btClearTbl6"));
    btClearTbl6->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(btClearTbl6, 0, Qt::AlignRight);
    Tbl6Grid = new DBGrid(dm().DataSource6, QStringLiteral("Tbl6Grid"), &sheet);
    layout->addWidget(Tbl6Grid, 1);
}


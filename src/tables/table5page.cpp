#include "tables/table5page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tfmain.h"
#include "store/tdm.h"
#include "tables/dbgrid.h"

Table5Page::Table5Page(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    btClearTbl5 = new QPushButton(QStringLiteral("Очистить"), &sheet);
    btClearTbl5->setObjectName(QStringLiteral("btClearTbl5"));
    btClearTbl5->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(btClearTbl5, 0, Qt::AlignRight);
    Tbl5Grid = new DBGrid(dm().DataSource5, QStringLiteral("Tbl5Grid"), &sheet);
    layout->addWidget(Tbl5Grid, 1);
}

void Table5Page::TabSheet5Show() {}

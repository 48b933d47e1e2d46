#include "tables/table7page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tfmain.h"
#include "store/tdm.h"
#include "tables/dbgrid.h"

Table7Page::Table7Page(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    btClearTbl7 = new QPushButton(QStringLiteral("Очистить"), &sheet);
    btClearTbl7->setObjectName(QStringLiteral("btClearTbl7"));
    btClearTbl7->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(btClearTbl7, 0, Qt::AlignRight);
    Tbl7Grid = new DBGrid(dm().DataSource7, QStringLiteral("Tbl7Grid"), &sheet);
    layout->addWidget(Tbl7Grid, 1);
}

void Table7Page::Tbl7ScrollUpdate() {}
bool Table7Page::CheckIntTbl7() { return true; }

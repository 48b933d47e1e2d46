#include "output/printpage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/errorhandler.h"
#include "app/tfmain.h"
#include "output/dateedit.h"
#include "store/tdm.h"

PrintPage::PrintPage(TfMain& main, QWidget& sheet) : PageBase(main, sheet) {
    auto* grid = new QGridLayout(&sheet);
    auto label = [&](const QString& text, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(text, &sheet);
        l->setBuddy(buddy);
        grid->addWidget(l, row, col);
        return l;
    };
    deReportDate = new DateEdit(&sheet);
    deReportDate->setObjectName(QStringLiteral("deReportDate"));
    ComboBox2 = new QComboBox(&sheet);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->addItem(QStringLiteral("Директор"));
    Edit11 = new QLineEdit(&sheet);
    Edit11->setObjectName(QStringLiteral("Edit11"));
    Edit14 = new QLineEdit(&sheet);
    Edit14->setObjectName(QStringLiteral("Edit14"));
    Edit15 = new QLineEdit(&sheet);
    Edit15->setObjectName(QStringLiteral("Edit15"));
    Button8 = new QPushButton(QStringLiteral("Сохранить"), &sheet);
    Button8->setObjectName(QStringLiteral("Button8"));
    btPrintReport = new QPushButton(QStringLiteral("Печать отчета"), &sheet);
    btPrintReport->setObjectName(QStringLiteral("btPrintReport"));
    btExportForm = new QPushButton(QStringLiteral("Выгрузить отчет"), &sheet);
    btExportForm->setObjectName(QStringLiteral("btExportForm"));

    label(QStringLiteral("Дата составления государственной статистической отчетности:"), deReportDate, 0, 0);
    grid->addWidget(deReportDate, 0, 1);
    label(QStringLiteral("Руководитель респондента:"), ComboBox2, 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(Edit11, 1, 2);
    grid->addWidget(Edit14, 2, 1);
    grid->addWidget(Edit15, 2, 2);
    grid->addWidget(Button8, 2, 3);
    grid->addWidget(btPrintReport, 3, 0);
    grid->addWidget(btExportForm, 3, 2);
    grid->setRowStretch(4, 1);

    connectGuarded(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connectGuarded(btPrintReport, &QPushButton::clicked, this, [this] { btPrintReportClick(); });
    connectGuarded(btExportForm, &QPushButton::clicked, this, [this] { btExportFormClick(); });
}

void PrintPage::Button8Click() {}

bool PrintPage::ReportAttrCkeck() { return false; }

void PrintPage::btExportFormClick() {}

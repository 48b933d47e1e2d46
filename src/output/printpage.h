#pragma once
// The print-and-export page: report date, signatory fields, storing them,
// the pre-output checks, printing and the export package.

#include "app/pagebase.h"
#include "output/reportlayout.h"

class DateEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QPrintPreviewDialog;

class PrintPage : public PageBase {
    Q_OBJECT
public:
    PrintPage(TfMain& main, QWidget& sheet);

    DateEdit* deReportDate;
    QComboBox* ComboBox2;
    QLineEdit* Edit11;
    QLineEdit* Edit14;
    QLineEdit* Edit15;
    QPushButton* Button8;
    QPushButton* btPrintReport;
    QPushButton* btExportForm;

    void Button8Click();
    bool ReportAttrCkeck();
    void btPrintReportClick();
    void btExportFormClick();

    // The printed report (reportlayout.h); printing sets its run-time labels.
    rpt::Report ppReport1 = makeReport1(dm());
    // The preview window is built and not yet shown: maximised, zoomed to the page width.
    void ppReport2PreviewFormCreate(QPrintPreviewDialog& preview);
};

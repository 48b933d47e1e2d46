#pragma once
// The print-and-export page: report date, signatory fields, storing them,
// the pre-output checks, printing and the export package.

#include <memory>

#include "report/reportlayout.h"
#include "ui/pagebase.h"

class DateEdit;
class Exporter;
class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QPrintPreviewDialog;

class PrintPage : public PageBase {
    Q_OBJECT
public:
    PrintPage(ReportSession& session, QWidget& sheet);
    ~PrintPage() override;

    DateEdit* deReportDate;
    QComboBox* signatoryPositionCombo;
    QLineEdit* signatoryNameEdit;
    QLineEdit* contactPersonEdit;
    QLineEdit* contactDetailsEdit;
    QPushButton* saveSignatoryButton;
    // "Сохранено в ЧЧ:ММ" after the button, until the next change.
    QLabel* lbSignatorySaved;
    QPushButton* btPrintReport;
    QPushButton* btExportForm;
    QPushButton* btCheckReport;
    QPushButton* btOpenPackage;  // "Открыть пакет…" (packagewindow.h)

    // Shows the report date and the signatory fields of the register row
    // the register view stands on (a stored zero date as an empty box, no
    // stored date as today).
    void loadStoredFields();
    // Stores the report date and the signatory fields, as typed, in the
    // respondent's row of orgTable (an empty date as the zero date). A box
    // holding text that is no date is refused (AppError) and nothing is
    // stored. No message otherwise.
    void onSaveSignatoryClicked();
    // The gate of printing and export: true when the report may go out;
    // false after one error box naming the first failed check.
    bool checkBeforeOutput();
    void btPrintReportClick();
    // The gate, then the export package.
    void btExportFormClick();

    // The export package: program folder, base name, archive.
    Exporter& exporter() const { return *m_exporter; }

    // The printed report (reportlayout.h); printing sets its run-time labels.
    rpt::Report printedReport = makeReport1(dm());
    // The preview window is built and not yet shown: maximised, zoomed to the page width.
    void preparePreview(QPrintPreviewDialog& preview);

private:
    void buildLayout();

    std::unique_ptr<Exporter> m_exporter;
};

#pragma once
// The print preview of a laid-out report: a QPrintPreviewDialog on the
// preview's own printer, from which the user prints or saves a PDF, with a
// strip of page thumbnails (objectName "previewThumbnails") on its left.
//
//     rpt::ReportPreview preview(rpt::layoutReport(report));
//     preview.setDocName("Report");
//     preview.setSuggestedFileName(documents + "/Report.pdf");
//     preview.setOnCreated([](QPrintPreviewDialog& d) { ... });
//     preview.exec(mainWindow);   // modal, returns when closed
//
// createDialog() builds and configures the dialog without showing it, so
// tests can check it without a modal loop.

#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>

#include "report/reportenginelayout.h"

class QPrintPreviewDialog;
class QPrintPreviewWidget;
class QWidget;

namespace rpt {

class ReportPreview {
public:
    using CreatedHook = std::function<void(QPrintPreviewDialog&)>;

    explicit ReportPreview(LaidOutReport report);
    ~ReportPreview();
    ReportPreview(const ReportPreview&) = delete;
    ReportPreview& operator=(const ReportPreview&) = delete;

    // Name of the print job and of the PDF document (default: the report's name).
    void setDocName(const QString& name);
    // Name offered when the user chooses to print to a file (PDF). The
    // printer stays on the system's default printer: the name is only put
    // into the print dialog's file box.
    void setSuggestedFileName(const QString& fileName) { m_suggestedFileName = fileName; }
    const QString& suggestedFileName() const { return m_suggestedFileName; }
    // Open maximised and sized to the screen's free area (default true), and
    // zoomed to the page width (default true).
    void setMaximized(bool on) { m_maximized = on; }
    void setFitToWidth(bool on) { m_fitToWidth = on; }
    // Called once the dialog is built and configured, before it is shown.
    void setOnCreated(CreatedHook hook) { m_onCreated = std::move(hook); }

    // Builds and configures the dialog (printer set up, pages bound,
    // thumbnails added, window state and zoom set, hook called); does not
    // show it.
    std::unique_ptr<QPrintPreviewDialog> createDialog(QWidget* parent);
    // createDialog() and exec(): modal; returns the dialog's result.
    int exec(QWidget* parent);

    QPrinter& printer() { return m_printer; }
    const LaidOutReport& report() const { return m_report; }

    // The preview widget inside a QPrintPreviewDialog.
    static QPrintPreviewWidget* previewWidget(QPrintPreviewDialog& dialog);
    // Zooms a preview dialog to the page width, its zoom buttons kept in step.
    static void fitToWidth(QPrintPreviewDialog& dialog);
    // Asks for a maximised window and gives it the free area of its screen,
    // for window systems that do not maximise it.
    static void maximize(QPrintPreviewDialog& dialog);

private:
    // The preview's print button: the print dialog on the preview's printer,
    // its file box holding the suggested name; printed, the preview closes.
    void print(QPrintPreviewDialog& dialog);

    LaidOutReport m_report;
    QPrinter m_printer{QPrinter::HighResolution};
    QString m_suggestedFileName;
    bool m_maximized = true;
    bool m_fitToWidth = true;
    CreatedHook m_onCreated;
};

}  // namespace rpt

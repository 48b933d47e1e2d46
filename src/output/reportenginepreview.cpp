/*
 * Shows a laid-out report in Qt's print preview dialog and prints it from there, with
 * printReport() painting in both cases. The printer is set up on construction; createDialog() then
 * reads the window and zoom settings, so they have to be made before it or exec() is called. The
 * object owns both the report and the printer that the dialog works on.
 */
#include "output/reportenginepreview.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "app/errorhandler.h"
#include "output/reportenginerender.h"
#include "output/reportenginethumbnails.h"

namespace rpt {

ReportPreview::ReportPreview(LaidOutReport report) : m_report(std::move(report)) {
    // Reads the member, since the parameter has been moved from by now.
    configurePrinter(m_printer, m_report);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocName(const QString& name) {
    m_printer.setDocName(name);
}

void ReportPreview::setOutputFileName(const QString& fileName) {
    // A file name makes QPrinter print to that file; an empty one returns it to the printer.
    m_printer.setOutputFileName(fileName);
}

std::unique_ptr<QPrintPreviewDialog> ReportPreview::createDialog(QWidget* parent) {
    auto dialog = std::make_unique<QPrintPreviewDialog>(&m_printer, parent);
    // The dialog paints (and prints) through this object: it must not
    // outlive it.
    connectGuarded(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                   [this](QPrinter* printer) { printReport(m_report, *printer); });
    addPageThumbnails(*dialog, m_report);
    if (m_maximized) {
        dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
    }
    if (m_fitToWidth) {
        fitToWidth(*dialog);
    }
    // Called last, so the handler finds the settings above applied and can override them.
    if (m_onCreated) {
        m_onCreated(*dialog);
    }
    return dialog;
}

int ReportPreview::exec(QWidget* parent) {
    const auto dialog = createDialog(parent);
    return dialog->exec();
}

QPrintPreviewWidget* ReportPreview::previewWidget(QPrintPreviewDialog& dialog) {
    return dialog.findChild<QPrintPreviewWidget*>();
}

void ReportPreview::fitToWidth(QPrintPreviewDialog& dialog) {
    // Triggering the dialog's own action keeps its zoom buttons in step.
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->objectName() == QLatin1String("fitWidthAction")) {
            // An action already checked is not triggered again; the widget is fitted below in
            // either case, also when no action has this name.
            if (!action->isChecked()) {
                action->trigger();
            }
            break;
        }
    }
    if (QPrintPreviewWidget* widget = previewWidget(dialog)) {
        widget->fitToWidth();
    }
}

}  // namespace rpt

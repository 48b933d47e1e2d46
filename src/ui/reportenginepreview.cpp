#include "ui/reportenginepreview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>

#include "report/reportenginerender.h"
#include "ui/errorhandler.h"
#include "ui/reportenginethumbnails.h"

namespace rpt {

ReportPreview::ReportPreview(LaidOutReport report) : m_report(std::move(report)) {
    configurePrinter(m_printer, m_report);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocName(const QString& name) {
    m_printer.setDocName(name);
}

namespace {

// The print button of a preview dialog: the action that bears Qt's own
// (translated) text for it.
QAction* printAction(QPrintPreviewDialog& dialog) {
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

void ReportPreview::print(QPrintPreviewDialog& dialog) {
    // Qt's own print dialog; an output file name on the printer would make
    // it open on "print to file", so the name goes into its file box only,
    // where it counts when the user chooses the file.
    QPrintDialog printDialog(&m_printer, &dialog);
    if (m_printer.outputFileName().isEmpty() && !m_suggestedFileName.isEmpty()) {
        if (auto* file = printDialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
            file->setText(QDir::toNativeSeparators(m_suggestedFileName));
        }
    }
    if (printDialog.exec() != QDialog::Accepted) {
        return;
    }
    if (QPrintPreviewWidget* widget = previewWidget(dialog)) {
        widget->print();
    }
    dialog.accept();
}

std::unique_ptr<QPrintPreviewDialog> ReportPreview::createDialog(QWidget* parent) {
    auto dialog = std::make_unique<QPrintPreviewDialog>(&m_printer, parent);
    // The dialog paints (and prints) through this object: it must not
    // outlive it.
    connectGuarded(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                   [this](QPrinter* printer) { printReport(m_report, *printer); });
    addPageThumbnails(*dialog, m_report);
    if (QAction* action = printAction(*dialog)) {
        action->setObjectName(QStringLiteral("printAction"));
        QObject::disconnect(action, &QAction::triggered, dialog.get(), nullptr);
        QPrintPreviewDialog* d = dialog.get();
        connectGuarded(action, &QAction::triggered, d, [this, d] { print(*d); });
    }
    if (m_maximized) {
        maximize(*dialog);
    }
    if (m_fitToWidth) {
        fitToWidth(*dialog);
    }
    if (m_onCreated) {
        m_onCreated(*dialog);
    }
    return dialog;
}

int ReportPreview::exec(QWidget* parent) {
    const auto dialog = createDialog(parent);
    return dialog->exec();
}

void ReportPreview::maximize(QPrintPreviewDialog& dialog) {
    const QWidget* parent = dialog.parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        dialog.setGeometry(screen->availableGeometry());
    }
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
}

QPrintPreviewWidget* ReportPreview::previewWidget(QPrintPreviewDialog& dialog) {
    return dialog.findChild<QPrintPreviewWidget*>();
}

void ReportPreview::fitToWidth(QPrintPreviewDialog& dialog) {
    // Triggering the dialog's own action keeps its zoom buttons in step.
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->objectName() == QLatin1String("fitWidthAction")) {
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

#include "output/printing.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>
#include <QPrintPreviewDialog>
#include <QStandardPaths>

#include "output/printpage.h"
#include "report/exportname.h"
#include "report/printformat.h"
#include "report/reportlayout.h"
#include "report/reportsession.h"
#include "store/dataset.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"
#include "ui/reportengine.h"

namespace {

QString columnText(const Dataset& org, const QString& column) {
    const QVariant v = org.value(column);
    return v.isNull() ? QString() : v.toString();
}

void setLabel(rpt::Report& report, const QString& name, const QString& text) {
    for (rpt::Element* e : report.findElements(name)) {
        e->setText(text);
    }
}

}  // namespace

QVariant reportDateValue(const QVariant& stored) {
    if (stored.isNull() || !stored.isValid()) {
        return {};
    }
    QDate date;
    if (stored.typeId() == QMetaType::QDateTime || stored.typeId() == QMetaType::QDate) {
        date = stored.toDate();
    } else {
        const QString text = stored.toString().trimmed();
        date = QDateTime::fromString(text, Qt::ISODate).date();
        if (!date.isValid()) {
            date = QDate::fromString(text.left(10), Qt::ISODate);
        }
    }
    // The zero date is what an empty date box stores: no date.
    return date.isValid() && date != DateEdit::zeroDate() ? QVariant(date) : QVariant();
}

RunTimeTexts runTimeTexts(const QString& reportYear, const Dataset& org) {
    auto text = [&org](const char* column) { return columnText(org, QString::fromLatin1(column)); };
    RunTimeTexts t;
    t.yearLine = yearLine(reportYear);
    t.postalAddress =
        postalAddress(text("L1_TXT"), text("L2_TXT"), text("L3_TXT"), text("POST_INDX"), text("POST_ADR"));
    t.territory = territoryText(text("L1T_TXT"), text("L2T_TXT"));
    t.contact = contactText(text("FIO"), text("EMAIL_PHONE"));
    t.reportDate = reportDateText(reportDateValue(org.value(QStringLiteral("REPORT_DATE"))));
    return t;
}

void setRunTimeTexts(rpt::Report& report, const RunTimeTexts& texts) {
    setLabel(report, report1::kYearLine, texts.yearLine);
    setLabel(report, report1::kPostalAddress, texts.postalAddress);
    setLabel(report, report1::kTerritory, texts.territory);
    setLabel(report, report1::kContact, texts.contact);
    setLabel(report, report1::kReportDate, texts.reportDate);
}

QString defaultReportFileName(const QString& identifier, const QString& reportYear) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that is not there yet is made; where it cannot be,
    // the home folder takes the file.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        folder = QDir::homePath();
    }
    return QDir(folder).filePath(fileNameSafe(identifier + QLatin1Char('_') + reportYear) +
                                 QStringLiteral(".pdf"));
}

QString reportPreviewTitle(const QString& reportYear, const QString& orgName, const QString& subOrgName) {
    QString title = QStringLiteral("Отчет за %1 год: %2").arg(reportYear, orgName.trimmed());
    if (!subOrgName.trimmed().isEmpty()) {
        title += QStringLiteral(", ") + subOrgName.trimmed();
    }
    return title;
}

void configureReportPreview(rpt::ReportPreview& preview, const QString& identifier,
                            const QString& reportYear) {
    preview.setDocName(kReportDocName);
    preview.setSuggestedFileName(defaultReportFileName(identifier, reportYear));
    preview.setMaximized(false);
    preview.setFitToWidth(false);
}

void PrintPage::btPrintReportClick() {
    // An edit still open is stored first, so that the checks and the print
    // read it with its totals.
    if (!session().window().finishEdits()) {
        return;
    }
    // 1. The details of the page are stored even when the checks below fail.
    //    The handler is called directly, so that a failed store stops printing.
    onSaveSignatoryClicked();
    // 2. The checks show their own message.
    if (!checkBeforeOutput()) {
        return;
    }
    // 3.-7. The run-time texts, from the row as just stored.
    setRunTimeTexts(printedReport, runTimeTexts(session().context.year, dm().orgTable));
    // 8. The preview, modal; printing and saving a PDF are offered there.
    rpt::ReportPreview preview(rpt::layoutReport(printedReport));
    configureReportPreview(preview, dm().orgTable.text(QStringLiteral("ORG_IDENTIF")),
                           session().context.year);
    preview.setOnCreated([this](QPrintPreviewDialog& dialog) { preparePreview(dialog); });
    preview.exec(sheet().window());
}

void PrintPage::preparePreview(QPrintPreviewDialog& preview) {
    preview.setWindowTitle(reportPreviewTitle(session().context.year,
                                              columnText(dm().orgTable, QStringLiteral("ORG_NAME")),
                                              columnText(dm().orgTable, QStringLiteral("SUB_ORG_NAME"))));
    if (auto* print = preview.findChild<QAction*>(QStringLiteral("printAction"))) {
        print->setShortcut(QKeySequence::Print);
    }
    rpt::ReportPreview::maximize(preview);
    rpt::ReportPreview::fitToWidth(preview);
}

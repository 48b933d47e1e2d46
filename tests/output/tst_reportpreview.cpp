// The print preview of a report and printing through a QPrinter, checked
// without opening a modal window.

#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "pdftext.h"
#include "ui/reportengine.h"

using namespace rpt;

namespace {

// Three sections of one page each, "Section N" on page N.
LaidOutReport threePages() {
    Report report;
    report.name = QStringLiteral("Report");
    for (int i = 1; i <= 3; ++i) {
        Section& s = report.addSection();
        s.title.height(10).add(
            Element::label({0, 0, -1, 10}, QStringLiteral("Section %1, page {page}").arg(i)));
    }
    return layoutReport(report);
}

// The dialog's page number box (its other line edit holds the zoom).
bool pageBoxShows(QPrintPreviewDialog& dialog, int page) {
    const auto edits = dialog.findChildren<QLineEdit*>();
    return std::any_of(edits.begin(), edits.end(),
                       [&](const QLineEdit* e) { return e->text() == QString::number(page); });
}

QListWidget* thumbnails(QPrintPreviewDialog& dialog) {
    return dialog.findChild<QListWidget*>(QStringLiteral("previewThumbnails"));
}

// The preview's print button, by the text Qt gives it.
QAction* printButton(QPrintPreviewDialog& dialog) {
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : dialog.findChildren<QAction*>()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

// Presses the preview's print button and hands the print dialog it opens
// to `answer`, which accepts or rejects it. False when no dialog came.
bool pressPrint(QPrintPreviewDialog& preview, const std::function<void(QPrintDialog&)>& answer) {
    bool seen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            timer.stop();
            answer(*dialog);
        }
    });
    timer.start(20);
    QTimer::singleShot(5000, &timer, &QTimer::stop);
    QAction* print = printButton(preview);
    if (print == nullptr) {
        return false;
    }
    print->trigger();
    return seen;
}

// What the print dialog offers: the printer chosen, the file name box.
struct PrintDialogState {
    QString printer;
    int printerIndex = -1;
    int printerCount = 0;
    QString fileName;
};
PrintDialogState stateOf(QPrintDialog& dialog) {
    PrintDialogState s;
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
        s.printer = printers->currentText();
        s.printerIndex = printers->currentIndex();
        s.printerCount = printers->count();
    }
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        s.fileName = file->text();
    }
    return s;
}

}  // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogIsConfiguredBeforeItShows() {
        ReportPreview preview(threePages());
        preview.setDocName(QStringLiteral("Report"));
        preview.setSuggestedFileName(QDir::homePath() + QStringLiteral("/Documents/Report.pdf"));
        int hookCalls = 0;
        bool visibleInHook = true;
        preview.setOnCreated([&](QPrintPreviewDialog& dialog) {
            ++hookCalls;
            visibleInHook = dialog.isVisible();
        });

        const auto dialog = preview.createDialog(nullptr);
        QCOMPARE(hookCalls, 1);
        QVERIFY(!visibleInHook);
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        QPrintPreviewWidget* widget = ReportPreview::previewWidget(*dialog);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->zoomMode(), QPrintPreviewWidget::FitToWidth);

        QPrinter& printer = preview.printer();
        QCOMPARE(printer.docName(), QStringLiteral("Report"));
        // The system's default printer is the destination; the file name is
        // only offered for printing to a file.
        QCOMPARE(printer.outputFileName(), QString());
        QCOMPARE(printer.printerName(), QPrinterInfo::defaultPrinterName());
        QCOMPARE(printer.outputFormat(),
                 QPrinterInfo::defaultPrinter().isNull() ? QPrinter::PdfFormat : QPrinter::NativeFormat);
        QVERIFY(printer.fullPage());
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);

        // The preview draws the report's pages.
        widget->updatePreview();
        QCOMPARE(widget->pageCount(), 3);
    }

    // The print button opens the print dialog on the default printer, with
    // the suggested name in its file box; choosing the file writes it there.
    void printDialogOffersTheFileName() {
        if (!havePdfToText()) {
            QSKIP("pdftotext (poppler-utils) is missing");
        }
        QTemporaryDir dir;
        const QString suggested = dir.filePath(QStringLiteral("Report.pdf"));
        ReportPreview preview(threePages());
        preview.setSuggestedFileName(suggested);
        const auto dialog = preview.createDialog(nullptr);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        PrintDialogState offered;
        QVERIFY(pressPrint(*dialog, [&](QPrintDialog& d) {
            offered = stateOf(d);
            d.reject();
        }));
        QCOMPARE(offered.fileName, suggested);
        const QPrinterInfo system = QPrinterInfo::defaultPrinter();
        if (!system.isNull()) {
            QCOMPARE(offered.printer, system.printerName());
        }
        QVERIFY(dialog->isVisible());  // a cancelled print leaves the preview open
        QVERIFY(!QFileInfo::exists(suggested));

        // The user chooses the file, the last entry of the printer list.
        QVERIFY(pressPrint(*dialog, [&](QPrintDialog& d) {
            auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->count() - 1);
            d.accept();
        }));
        QTRY_VERIFY(!dialog->isVisible());  // printed: the preview closes
        QCOMPARE(preview.printer().outputFileName(), suggested);
        const QStringList pages = pdfPages(suggested);
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[1].trimmed(), QStringLiteral("Section 2, page 2"));
    }

    // Also where the window system does not maximise it, the preview takes
    // the screen's free area.
    void previewFillsTheScreen() {
        ReportPreview preview(threePages());
        const auto dialog = preview.createDialog(nullptr);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(dialog->geometry(), area);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY2(dialog->frameGeometry().contains(area),
                 qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
    }

    void thumbnailsShowEveryPageLeftOfThePreview() {
        ReportPreview preview(threePages());
        const auto dialog = preview.createDialog(nullptr);
        QListWidget* list = thumbnails(*dialog);
        QVERIFY(list != nullptr);
        QCOMPARE(list->viewMode(), QListView::IconMode);
        QCOMPARE(list->flow(), QListView::TopToBottom);
        QCOMPARE(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list->item(i)->text(), QString::number(i + 1));
            QVERIFY(!list->item(i)->icon().isNull());
        }
        QCOMPARE(list->currentRow(), 0);

        dialog->resize(1200, 800);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QPrintPreviewWidget* widget = ReportPreview::previewWidget(*dialog);
        QVERIFY(list->isVisible());
        QVERIFY(widget->isVisible());
        const QPoint listAt = list->mapTo(dialog.get(), QPoint(0, 0));
        const QPoint widgetAt = widget->mapTo(dialog.get(), QPoint(0, 0));
        // The strip keeps its width; the preview takes the rest, zoomed to
        // the page width.
        QCOMPARE(list->width(), 160);
        QCOMPARE(listAt.x() + list->width(), widgetAt.x());
        QCOMPARE(list->width() + widget->width(), dialog->width());
        QCOMPARE(widget->zoomMode(), QPrintPreviewWidget::FitToWidth);
    }

    void thumbnailsAndPreviewFollowEachOther() {
        ReportPreview preview(threePages());
        preview.setMaximized(false);
        const auto dialog = preview.createDialog(nullptr);
        dialog->resize(1200, 800);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QListWidget* list = thumbnails(*dialog);
        QPrintPreviewWidget* widget = ReportPreview::previewWidget(*dialog);
        QCOMPARE(widget->pageCount(), 3);

        // Choosing a thumbnail shows its page, zoom kept, and the dialog's
        // page box says so.
        list->setCurrentRow(2);
        QCOMPARE(widget->currentPage(), 3);
        QCOMPARE(widget->zoomMode(), QPrintPreviewWidget::FitToWidth);
        QVERIFY(pageBoxShows(*dialog, 3));
        // The keyboard moves through the thumbnails.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(widget->currentPage(), 2);

        // The dialog's page buttons and its page box go through
        // setCurrentPage(); the thumbnail follows.
        widget->setCurrentPage(1);
        QCOMPARE(list->currentRow(), 0);
        widget->setCurrentPage(3);
        QCOMPARE(list->currentRow(), 2);
        // So it does when the user scrolls the preview.
        QScrollBar* scroll = widget->findChild<QGraphicsView*>()->verticalScrollBar();
        scroll->setValue(scroll->minimum());
        QCOMPARE(widget->currentPage(), 1);
        QCOMPARE(list->currentRow(), 0);
    }

    void zoomAndWindowStateCanBeLeftAlone() {
        ReportPreview preview(threePages());
        preview.setMaximized(false);
        preview.setFitToWidth(false);
        const auto dialog = preview.createDialog(nullptr);
        QVERIFY(!(dialog->windowState() & Qt::WindowMaximized));
        QVERIFY(ReportPreview::previewWidget(*dialog)->zoomMode() != QPrintPreviewWidget::FitToWidth);
    }

    void printsTheRequestedPageRange_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << 0 << 0
                             << QStringList{QStringLiteral("Section 1, page 1"),
                                            QStringLiteral("Section 2, page 2"),
                                            QStringLiteral("Section 3, page 3")};
        QTest::newRow("second only") << 2 << 2 << QStringList{QStringLiteral("Section 2, page 2")};
        QTest::newRow("from two on") << 2 << 9
                                     << QStringList{QStringLiteral("Section 2, page 2"),
                                                    QStringLiteral("Section 3, page 3")};
    }
    void printsTheRequestedPageRange() {
        if (!havePdfToText()) {
            QSKIP("pdftotext (poppler-utils) is missing");
        }
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const LaidOutReport report = threePages();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        configurePrinter(printer, report);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printReport(report, printer);

        const QStringList pages = pdfPages(printer.outputFileName());
        QCOMPARE(pages.size(), expected.size());
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(pages[i].trimmed(), expected[i]);
        }
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"

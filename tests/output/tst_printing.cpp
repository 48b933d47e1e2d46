// Printing the report: the run-time texts, the preview's output settings
// and window, and the print button's steps.

#include <pwd.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/printing.h"
#include "output/printpage.h"
#include "pdftext.h"
#include "report/reportlayout.h"
#include "reportfixture.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"
#include "ui/reportengine.h"

using namespace reportfixture;

namespace {

// The do/while wrapper makes the macro a single statement, so it can be followed by a semicolon
// anywhere a call could stand. QSKIP leaves the function it is expanded in, so this belongs
// directly in a test body; inside a helper it would end only the helper.
#define REQUIRE_PDFTOTEXT_OR_SKIP()                        \
    do {                                                   \
        if (!havePdfToText()) {                            \
            QSKIP("pdftotext (poppler-utils) is missing"); \
        }                                                  \
    } while (false)

// The SELECT in printButtonStoresDetailsAndOpensThePreview spells this identifier out again as a
// literal, so the two must change together. It is also the first half of the file name the tests
// expect, "1234567890120001_2021.pdf".
const QString kIdent = QStringLiteral("1234567890120001");

// Expected texts go through here as well as the text read from a PDF, so padding and no-break
// spaces never decide a comparison. It also drops the trailing blank that remains when a caption
// is joined to an empty value.
QString collapsed(QString s) {
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    return s.simplified();
}

// The first line of a PDF page that starts with `start`, blanks collapsed.
QString lineStarting(const QString& page, const QString& start) {
    // Only the line is collapsed, not `start`, so callers must pass a start that already has
    // single ordinary blanks. The first match wins. Without a match the result is empty, which
    // fails a comparison with a text that includes the caption.
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString c = collapsed(line);
        if (c.startsWith(start)) {
            return c;
        }
    }
    return {};
}

// An absent element gives "<missing>" rather than an empty string, because several tests expect a
// label to be empty and a renamed or lost label would otherwise pass them.
QString labelText(rpt::Report& report, const QString& name) {
    const rpt::Element* e = report.findElement(name);
    return e ? e->plainText() : QStringLiteral("<missing>");
}

// The checks before output are built when, for a report that passes them,
// they answer true; an unbuilt check answers false without a message.
bool checksBuilt(MainFixture& f) {
    // The count is compared with its earlier value because messages may already be waiting from
    // the setup. The call can add messages of its own, so callers that count messages later clear
    // the list after it.
    const int before = f.messages().count();
    const bool passed = f.main().print().checkBeforeOutput();
    return passed || f.messages().count() > before;
}

// A report that passes the checks before output: Table 1 filled, a date.
void makePrintable(MainFixture& f) {
    setRow(f, 1, 101, {{"COL1", 2.0}, {"COL6", 2.0}});
    setRow(f, 1, 104, {{"COL1", 2.0}, {"COL6", 2.0}});
    // The date goes into the page's edit box, not into the orgTable row. Pressing the print button
    // stores it, and the run-time texts are then composed from the stored row.
    f.main().print().deReportDate->setDate(QDate(2022, 3, 5));
}

// Watches for print previews while it lives: records each and closes it.
class PreviewWatcher {
public:
    // A click on the print button does not return while the preview is open, so the test cannot
    // look at the dialog itself. This timer keeps firing inside the dialog's own event loop, which
    // means the watcher must exist before the click.
    PreviewWatcher() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Any other modal widget, or none, gives null here, and the timer simply tries again
            // on its next tick.
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            Seen s;
            s.maximized = dialog->windowState() & Qt::WindowMaximized;
            // If the dialog has no preview widget, `fitToWidth` and `pages` keep their defaults of
            // false and 0, so the tests that check them fail instead of passing on unread values.
            if (QPrintPreviewWidget* w = rpt::ReportPreview::previewWidget(*dialog)) {
                s.fitToWidth = w->zoomMode() == QPrintPreviewWidget::FitToWidth;
                // The page count is known only once the preview has been generated, so that is
                // forced here instead of relying on the dialog having painted already.
                w->updatePreview();
                s.pages = w->pageCount();
            }
            m_seen.append(s);
            // Rejecting ends the modal loop and lets the click return. It also keeps the next tick
            // from recording the same dialog again, so the length of `m_seen` can be read as the
            // number of previews opened.
            dialog->reject();
        });
        // At 20 ms a tick, the 60 ms waits in the tests that expect no preview leave room for
        // about three looks after the click has returned.
        m_timer.start(20);
    }
    struct Seen {
        bool maximized = false;
        bool fitToWidth = false;
        int pages = 0;
    };
    const QList<Seen>& seen() const { return m_seen; }

private:
    QTimer m_timer;
    QList<Seen> m_seen;
};

// Answers the print preview by pressing its print button (or Ctrl+P), and
// the print dialog that opens by pressing "Print": the path a user takes to
// paper. Records the destination the dialog leaves on the printer.
class PrintPresser {
public:
    enum class Press { Button, CtrlP };
    // With `printIt` false the print dialog is cancelled once looked at.
    explicit PrintPresser(bool printIt = true, Press press = Press::Button) {
        // Each tick acts on whichever dialog is on top. A tick that finds the preview queues the
        // press and sets `m_pressed`; a later tick finds the print dialog above it and answers
        // that. As with PreviewWatcher, the object must exist before the click that opens the
        // preview.
        QObject::connect(&m_timer, &QTimer::timeout, [this, printIt, press] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
                m_printer = dialog->printer();
                // The box is found by the object name it has inside Qt's print dialog. If no such
                // box exists, `m_fileBox` stays empty and a test that compares it fails.
                if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
                    m_fileBox = file->text();
                }
                if (!printIt) {
                    // Cancelling leaves the format, printer name and file name at their initial
                    // values; only the file box and the count mean anything on this path.
                    ++m_printDialogs;
                    dialog->reject();
                    return;
                }
                // Accepting is what transfers the dialog's choices to the printer, so the format,
                // printer name and file name are read after it. Read earlier, they would show the
                // printer's settings from before the dialog was answered.
                dialog->accept();
                m_format = m_printer->outputFormat();
                m_printerName = m_printer->printerName();
                m_fileName = m_printer->outputFileName();
                ++m_printDialogs;
            } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
                // Reaching the preview again after the press means that no print dialog is on top.
                // Besides the case named below, this closes a preview that is still open after its
                // print dialog was cancelled, so the click in the test can return.
                if (m_pressed) {
                    preview->reject();  // the print dialog never came
                    return;
                }
                if (press == Press::CtrlP) {
                    // `m_pressed` is still false here, so the next tick tries again until the
                    // window has become active.
                    if (!preview->isActiveWindow()) {
                        return;  // keys go to the active window only
                    }
                    // This is set before the key press is queued, so a tick that comes before the
                    // print dialog opens cannot queue a second one. The call is queued because the
                    // key press may not return until the print dialog has closed, and this slot
                    // has to be free to answer that dialog.
                    m_pressed = true;
                    QMetaObject::invokeMethod(
                        preview, [preview] { QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier); },
                        Qt::QueuedConnection);
                    return;
                }
                // The action is found by the name Qt gives it inside the preview dialog. Without
                // it the preview is closed at once, so the test fails on a count of 0 print
                // dialogs instead of hanging in the modal loop.
                auto* print = preview->findChild<QAction*>(QStringLiteral("printAction"));
                if (print == nullptr) {
                    preview->reject();
                    return;
                }
                m_pressed = true;
                // Queued: the print dialog's own loop must not run inside this slot.
                QMetaObject::invokeMethod(print, &QAction::trigger, Qt::QueuedConnection);
            }
        });
        m_timer.start(50);
    }
    int printDialogs() const { return m_printDialogs; }
    QPrinter::OutputFormat format() const { return m_format; }
    const QString& printerName() const { return m_printerName; }
    const QString& fileName() const { return m_fileName; }
    // What the dialog's file box held when it was shown.
    const QString& fileBox() const { return m_fileBox; }

private:
    QTimer m_timer;
    bool m_pressed = false;
    int m_printDialogs = 0;
    // This is borrowed from the dialog and not owned. It is set again for each print dialog and
    // used only within that same tick.
    QPrinter* m_printer = nullptr;
    // It starts as a value that the test of real printing does not expect, so NativeFormat can
    // only come from a print dialog that was actually accepted.
    QPrinter::OutputFormat m_format = QPrinter::PdfFormat;
    QString m_printerName;
    QString m_fileName;
    QString m_fileBox;
};

// The folders cups-pdf writes into for this user: its "Out" setting
// (${HOME} and ${USER} as it reads them), its folder for anonymous jobs and
// the defaults of both.
QStringList cupsPdfFolders() {
    // getpwuid returns a pointer to storage it may reuse, so the name and home folder are copied
    // into strings straight away. Only a user without an entry falls back to the environment.
    const passwd* pw = getpwuid(getuid());
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
    const QString home = pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
    // For a user "anna", "/var/spool/cups-pdf/${USER}" becomes "/var/spool/cups-pdf/anna".
    // Cleaning the path gives equal folders equal spelling, which the removal of duplicates below
    // relies on.
    auto expand = [&](QString path) {
        path.replace(QStringLiteral("${HOME}"), home);
        path.replace(QStringLiteral("${USER}"), user);
        return QDir::cleanPath(path);
    };
    QStringList folders;
    // These two values stand when the configuration cannot be opened or has no matching line.
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QString anonymous = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromLocal8Bit(conf.readAll()).split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            // The blank is part of the key, so 4 characters are cut off here and 12 for
            // "AnonDirName ". A line that is commented out starts with "#" and does not match. If
            // a key is repeated, its last line counts.
            if (l.startsWith(QLatin1String("Out "))) {
                out = l.mid(4).trimmed();
            } else if (l.startsWith(QLatin1String("AnonDirName "))) {
                anonymous = l.mid(12).trimmed();
            }
        }
    }
    folders << expand(out) << expand(anonymous) << expand(QStringLiteral("${HOME}/PDF"))
            << expand(QStringLiteral("/var/spool/cups-pdf/${USER}"));
    // A folder listed twice would report its one new file twice, and the printing test, which
    // waits for exactly one file, would then run into its deadline.
    folders.removeDuplicates();
    return folders;
}

// The pages of a PDF as grey images at `dpi` (pdftoppm); empty when the
// tool fails.
QList<QImage> pageImages(const QString& pdf, int dpi) {
    // The page files disappear with this folder when the function returns, so the images have to
    // be loaded into memory before that.
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
    QList<QImage> images;
    // waitForFinished also answers false when the program could not be started or took longer than
    // a minute, so those cases give an empty list too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return images;
    }
    // Sorting by name gives the page order: the six pages of the report are numbered with a single
    // digit each.
    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        // One byte per pixel is what pageDifference assumes when it walks the scan lines.
        images << QImage(dir.filePath(f)).convertToFormat(QImage::Format_Grayscale8);
    }
    return images;
}

// Mean difference of two grey pages (0 same, 255 opposite), the printed one
// turned to the orientation of the other when the printer put it on
// portrait paper.
double pageDifference(const QImage& expected, QImage printed) {
    // The candidate is first stretched to the size of the expected page, so both images share the
    // same bounds and the loops need to check only one of them.
    auto difference = [&expected](const QImage& candidate) {
        const QImage c = candidate.scaled(expected.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double sum = 0;
        for (int y = 0; y < expected.height(); ++y) {
            // Each row is fetched by itself because scan lines may be padded and need not follow
            // one another without a gap.
            const uchar* a = expected.constScanLine(y);
            const uchar* b = c.constScanLine(y);
            for (int x = 0; x < expected.width(); ++x) {
                sum += std::abs(int(a[x]) - int(b[x]));
            }
        }
        // Two pixels that differ by 10 and 30 give 20. The width is turned into a double before
        // the multiplication, so the pixel count cannot overflow an int.
        return sum / (double(expected.width()) * expected.height());
    };
    // Two landscape or two portrait pages are compared as they are. Otherwise the printed page was
    // turned by a quarter, in an unknown direction, so both turns are tried and the closer one
    // counts; the wrong one would be upside down.
    if ((printed.width() > printed.height()) == (expected.width() > expected.height())) {
        return difference(printed);
    }
    return std::min(difference(printed.transformed(QTransform().rotate(90))),
                    difference(printed.transformed(QTransform().rotate(-90))));
}

// The PDF files in those folders written since `since`.
QStringList pdfFilesSince(const QStringList& folders, const QDateTime& since) {
    QStringList found;
    for (const QString& folder : folders) {
        // A folder that does not exist just gives an empty list, so the candidate folders need no
        // check beforehand.
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QFileInfo& file : files) {
            if (file.lastModified() >= since) {
                found << file.absoluteFilePath();
            }
        }
    }
    return found;
}

}  // namespace

// This lets the enum be stored in a QVariant, which the typed data column of
// printDialogOffersTheDocumentsFile needs. The macro has to stand at global scope and before that
// use.
Q_DECLARE_METATYPE(PrintPresser::Press)

class TestPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The default locale belongs to the whole process, so the old one is kept for
        // cleanupTestCase. The new one is set before the first fixture is made, because the
        // expected texts are in Russian and their numbers use a decimal comma.
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
        QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase() { QLocale::setDefault(m_saved); }

    void runTimeTexts_data() {
        QTest::addColumn<QVariantList>(
            "columns");  // L1, L2, L3, POST_INDX, POST_ADR, L1T, L2T, FIO, EMAIL_PHONE
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("territory");
        QTest::addColumn<QString>("contact");

        // An invalid QVariant stands for a column with no value. The rows mix it with empty
        // strings because both must drop out together with their comma: an empty locality and no
        // postal code give "Минская область, Минский район, ул. Полевая, 1".
        const QVariant n;
        const QString region = QStringLiteral("Минская область");
        const QString district = QStringLiteral("Минский район");
        const QString locality = QStringLiteral("аг. Ждановичи");
        const QString street = QStringLiteral("ул. Полевая, 1");
        const QString fio = QStringLiteral("Петров Петр Петрович");
        const QString phone = QStringLiteral("+375 17 1234567");
        QTest::newRow("everything")
            << QVariantList{region, district, locality, "223028", street, region, district, fio, phone}
            << QStringLiteral("223028, Минская область, Минский район, аг. Ждановичи, ул. Полевая, 1")
            << QStringLiteral("Минская область, Минский район")
            << QStringLiteral("Петров Петр Петрович, +375 17 1234567");
        QTest::newRow("no locality") << QVariantList{region, district, n, "223028", street, region, n, fio, n}
                                     << QStringLiteral(
                                            "223028, Минская область, Минский район, ул. Полевая, 1")
                                     << region << fio;
        QTest::newRow("no postal code, empty locality")
            << QVariantList{region, district, "", n, street, n, district, n, phone}
            << QStringLiteral("Минская область, Минский район, ул. Полевая, 1") << district << phone;
        QTest::newRow("region and street")
            << QVariantList{region, n, n, "", street, "", "", "", ""}
            << QStringLiteral("Минская область, ул. Полевая, 1") << QString() << QString();
        QTest::newRow("postal code alone") << QVariantList{n, n, n, "220000", n, n, n, n, n}
                                           << QStringLiteral("220000") << QString() << QString();
        QTest::newRow("nothing") << QVariantList{n, n, n, n, n, n, n, n, n} << QString() << QString()
                                 << QString();
    }
    void runTimeTexts() {
        REQUIRE_PDFTOTEXT_OR_SKIP();
        QFETCH(QVariantList, columns);
        QFETCH(QString, address);
        QFETCH(QString, territory);
        QFETCH(QString, contact);
        MainFixture f;
        f.openReport(kIdent);
        // The order must match the value lists in runTimeTexts_data, since names and values are
        // paired by index. A tenth value in a row would read past the end of this array.
        const char* names[] = {"L1_TXT",  "L2_TXT",  "L3_TXT", "POST_INDX",  "POST_ADR",
                               "L1T_TXT", "L2T_TXT", "FIO",    "EMAIL_PHONE"};
        Values values;
        for (int i = 0; i < columns.size(); ++i) {
            values.append({QString::fromLatin1(names[i]), columns[i]});
        }
        setRespondent(f, values);

        // The leading :: selects the free function; without it the name would mean this test slot.
        const RunTimeTexts t = ::runTimeTexts(f.main().context.year, f.dm().orgTable);
        QCOMPARE(t.postalAddress, address);
        QCOMPARE(t.territory, territory);
        QCOMPARE(t.contact, contact);
        QCOMPARE(t.yearLine, QStringLiteral("за 2021 год"));

        // On paper: each text stands on its rule after its caption.
        enterPrintPage(f);
        // value() is used on the page list because it gives an empty string for a missing page, so
        // an empty PDF fails a comparison instead of stopping the program.
        const QStringList pages = pdfPages(writeReportPdf(layout(f), m_dir.path(), QStringLiteral("texts")));
        QCOMPARE(lineStarting(pages.value(0), QStringLiteral("Почтовый адрес")),
                 collapsed(QStringLiteral("Почтовый адрес (фактический) ") + address));
        QCOMPARE(lineStarting(pages.value(0), QStringLiteral("Территория нахождения")),
                 collapsed(QStringLiteral("Территория нахождения структурного подразделения ") + territory));
        // No e-mail: an empty rule.
        QCOMPARE(lineStarting(pages.value(0), QStringLiteral("Электронный адрес")),
                 QStringLiteral("Электронный адрес (www, e-mail)"));
        const QString last = pages.value(pages.size() - 1);
        // This line of captions is checked first because it becomes the expected text below when
        // there is no contact.
        const QString contactLine = lineStarting(last, QStringLiteral("(должность)"));
        QVERIFY(!contactLine.isEmpty());
        const QStringList lines = last.split(QLatin1Char('\n'));
        QString before;  // the printed line above the contact's caption
        for (const QString& l : lines) {
            if (collapsed(l).startsWith(QStringLiteral("(фамилия, собственное имя"))) {
                break;
            }
            // Blank lines are passed over, so `before` ends up as the last line with text above
            // the caption, however much space the PDF leaves between them.
            if (!collapsed(l).isEmpty()) {
                before = collapsed(l);
            }
        }
        // With no contact, nothing may be printed on the rule, so the nearest text above the
        // caption is the row of signature captions.
        QCOMPARE(before,
                 contact.isEmpty() ? QStringLiteral("(должность) (подпись) (инициалы, фамилия)") : contact);
    }

    void reportDateInWords_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("printed");
        QTest::newRow("5 March 2022")
            << QVariant(QStringLiteral("2022-03-05T00:00:00")) << QStringLiteral("5 марта 2022 г.");
        QTest::newRow("time of day ignored")
            << QVariant(QStringLiteral("2021-01-01T23:59:59")) << QStringLiteral("1 января 2021 г.");
        QTest::newRow("last day") << QVariant(QStringLiteral("2030-12-31T00:00:00"))
                                  << QStringLiteral("31 декабря 2030 г.");
        QTest::newRow("no date stored") << QVariant() << QString();
        // The zero date stands for "no date": never printed as a day of 1899.
        QTest::newRow("zero date") << QVariant(QStringLiteral("1899-12-30T00:00:00")) << QString();
    }
    void reportDateInWords() {
        QFETCH(QVariant, stored);
        QFETCH(QString, printed);
        MainFixture f;
        f.openReport(kIdent);
        setRespondent(f, {{"REPORT_DATE", stored}});
        QCOMPARE(::runTimeTexts(f.main().context.year, f.dm().orgTable).reportDate, printed);
        // Read as a date value too, as a date field gives it.
        QCOMPARE(reportDateValue(QDateTime(QDate(2022, 3, 5), QTime(10, 0))).toDate(), QDate(2022, 3, 5));
        // Text that cannot be read as a date gives a null value, not some default day.
        QVERIFY(reportDateValue(QStringLiteral("kein Datum")).isNull());
    }

    void labelsTakeTheTextsOfEachPrint() {
        MainFixture f;
        f.openReport(kIdent, QStringLiteral("2023"));
        setRespondent(f,
                      {{"L1_TXT", QStringLiteral("Гомельская область")}, {"FIO", QStringLiteral("Сидоров")}});
        rpt::Report& report = f.main().print().printedReport;
        // The labels still hold the placeholder texts of the report's design. Checking them first
        // proves that the later texts come from setRunTimeTexts; refusedPrintOpensNoPreview uses
        // the same year placeholder to show that nothing was set.
        QCOMPARE(labelText(report, report1::kYearLine), QStringLiteral("за 20___ год"));
        QCOMPARE(labelText(report, report1::kPostalAddress), QStringLiteral("Label47"));
        setRunTimeTexts(report, ::runTimeTexts(f.main().context.year, f.dm().orgTable));
        QCOMPARE(labelText(report, report1::kYearLine), QStringLiteral("за 2023 год"));
        QCOMPARE(labelText(report, report1::kPostalAddress), QStringLiteral("Гомельская область"));
        // Only L1_TXT was given, and it feeds the postal address. The territory is composed from
        // L1T_TXT and L2T_TXT, so it stays empty.
        QCOMPARE(labelText(report, report1::kTerritory), QString());
        QCOMPARE(labelText(report, report1::kContact), QStringLiteral("Сидоров"));
        QCOMPARE(labelText(report, report1::kReportDate), QString());
        // The next print recomposes every text.
        setRespondent(f,
                      {{"L1_TXT", QVariant()}, {"FIO", QVariant()}, {"REPORT_DATE", "2022-03-05T00:00:00"}});
        // The same report object is filled a second time. Values that are now missing must
        // overwrite the earlier texts, or the region and contact of the first print would appear
        // on the second.
        setRunTimeTexts(report, ::runTimeTexts(f.main().context.year, f.dm().orgTable));
        QCOMPARE(labelText(report, report1::kPostalAddress), QString());
        QCOMPARE(labelText(report, report1::kContact), QString());
        QCOMPARE(labelText(report, report1::kReportDate), QStringLiteral("5 марта 2022 г."));
    }

    void previewOutputSettings() {
        MainFixture f;
        f.openReport(kIdent);
        enterPrintPage(f);
        PrintPage& page = f.main().print();
        rpt::ReportPreview preview(layout(f));
        configureReportPreview(preview, kIdent, f.main().context.year);
        int created = 0;
        // The handler has to be in place before createDialog, which calls it while the dialog is
        // being built and still hidden.
        preview.setOnCreated([&](QPrintPreviewDialog& d) {
            ++created;
            // A failed check in here leaves only the lambda: the test is marked as failed but
            // carries on, without preparePreview having run.
            QVERIFY(!d.isVisible());
            page.preparePreview(d);
        });
        const auto dialog = preview.createDialog(&f.main());
        QCOMPARE(created, 1);
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        QPrintPreviewWidget* widget = rpt::ReportPreview::previewWidget(*dialog);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // The dialog is never shown in this test, so the pages must be generated explicitly before
        // they can be counted.
        widget->updatePreview();
        QCOMPARE(widget->pageCount(), 6);

        QCOMPARE(dialog->geometry(), f.main().screen()->availableGeometry());

        QPrinter& printer = preview.printer();
        QCOMPARE(printer.docName(), QStringLiteral("Report"));
        // The default printer, not a file; "<identifier>_<year>.pdf" in the
        // documents folder is what the print dialog offers for printing to a file.
        QCOMPARE(printer.outputFileName(), QString());
        QCOMPARE(printer.printerName(), QPrinterInfo::defaultPrinterName());
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(preview.suggestedFileName(), QDir(documents).filePath(kIdent + QStringLiteral("_2021.pdf")));
        // The window names the report.
        QCOMPARE(dialog->windowTitle(),
                 QStringLiteral("Отчет за 2021 год: ") + f.dm().orgTable.text(QStringLiteral("ORG_NAME")));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    }

    // The documents folder is made when it is missing; where it cannot be,
    // the file is offered in the home folder.
    void suggestedFileName_data() {
        QTest::addColumn<QString>("documents");  // what stands at ~/Documents
        QTest::addColumn<QString>("folder");     // where Report.pdf is offered
        QTest::newRow("folder there") << QStringLiteral("folder") << QStringLiteral("Documents");
        QTest::newRow("folder missing") << QString() << QStringLiteral("Documents");
        QTest::newRow("a file in its place") << QStringLiteral("file") << QString();
    }
    void suggestedFileName() {
        QFETCH(QString, documents);
        QFETCH(QString, folder);
        QTemporaryDir home;
        const QString docs = home.filePath(QStringLiteral("Documents"));
        if (documents == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(docs));
        } else if (documents == QLatin1String("file")) {
            // Creating an empty file takes the name "Documents", so no folder can be made there
            // and the home folder has to be offered instead.
            QFile f(docs);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // QStandardPaths works out the documents folder from these variables at the time of the
        // call. With XDG_CONFIG_HOME unset, the user's folder settings are looked for under the
        // temporary home, which has none, so the answer is its "Documents" folder.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const QString offered = defaultReportFileName(kIdent, QStringLiteral("2021"));
        // The environment is put back before the first comparison, because a failing QCOMPARE
        // returns at once and would leave later tests with a home folder that has been deleted.
        qputenv("HOME", savedHome);
        if (!savedConfig.isEmpty()) {
            qputenv("XDG_CONFIG_HOME", savedConfig);
        }
        const QString file = kIdent + QStringLiteral("_2021.pdf");
        QCOMPARE(offered,
                 QDir(home.path()).filePath(folder.isEmpty() ? file : folder + QLatin1Char('/') + file));
        // For the "folder missing" row this shows that the call created the folder and did not
        // just name it.
        QVERIFY(QFileInfo(offered).dir().exists());
    }

    // The report through the system's printing, as the preview's print
    // button sends it: to the default printer (a cups-pdf queue where the
    // test setup made one), read back from the file that queue writes and
    // compared with the report written as a PDF file.
    //
    // cups-pdf makes its file from PostScript; on the way most fonts lose
    // their character codes (Cyrillic letters, and digits that share a font
    // with them), so pdftotext reads back only part of the text. The typed
    // values below are Latin letters and digits, and every page is compared
    // as a picture.
    void printsThroughTheDefaultPrinter() {
        REQUIRE_PDFTOTEXT_OR_SKIP();
        const QPrinterInfo system = QPrinterInfo::defaultPrinter();
        if (system.isNull()) {
            QSKIP(
                "no default printer: the print service with its PDF printer is not set up "
                "(scripts/pdf-printer.sh)");
        }
        if (!system.makeAndModel().contains(QLatin1String("CUPS-PDF"), Qt::CaseInsensitive)) {
            QSKIP(qPrintable(
                QStringLiteral("the default printer %1 is no cups-pdf queue").arg(system.printerName())));
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
            QSKIP("pdftoppm (poppler-utils) is missing");
        }
        MainFixture f;
        f.openReport(kIdent);
        setRespondent(f, {{"ORG_NAME", QStringLiteral("ОАО «Печатный двор»")},
                          {"L1_TXT", QStringLiteral("Гродненская область")}});
        // 1234.5678 is printed as "1 234,568", rounded to three decimals and grouped, and 5098.5
        // as "5 098,5". These are the texts looked for in the printed file further down.
        setRow(f, 1, 101, {{"COL1", 1234.5678}, {"COL6", 5098.5}});
        setRow(f, 1, 104, {{"COL1", 1234.5678}, {"COL6", 5098.5}});
        enterPrintPage(f);
        f.main().print().deReportDate->setDate(QDate(2022, 3, 5));
        f.main().print().contactPersonEdit->setText(QStringLiteral("Petrov P. P."));
        f.main().print().contactDetailsEdit->setText(QStringLiteral("+375 17 1234567"));
        if (!checksBuilt(f)) {
            QSKIP("the checks before output are not built in this tree");
        }
        f.messages().clear();
        // File times have whole seconds on some file systems.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        {
            PrintPresser presser;
            // The click returns only after the presser has answered both dialogs, so its records
            // are complete on the next line.
            f.main().print().btPrintReport->click();
            QCOMPARE(presser.printDialogs(), 1);
            QCOMPARE(presser.format(), QPrinter::NativeFormat);
            QCOMPARE(presser.printerName(), system.printerName());
            // An empty file name together with the native format means that the job went to the
            // queue and not straight into a file.
            QCOMPARE(presser.fileName(), QString());
        }
        QCOMPARE(f.messages().count(), 0);

        const QString expectedFile = writeReportPdf(layout(f), m_dir.path(), QStringLiteral("file"));
        const QStringList expected = pdfPages(expectedFile);
        QCOMPARE(expected.size(), 6);
        const QStringList folders = cupsPdfFolders();
        QString printed;
        QStringList pages;
        QDeadlineTimer deadline(60000);
        // The queue writes its file in its own time, so the file may be absent or incomplete at
        // first. The loop ends early only when there is exactly one new PDF with the full number
        // of pages; with two new files it could not tell which is the right one and keeps waiting.
        while (!deadline.hasExpired()) {
            const QStringList files = pdfFilesSince(folders, started);
            if (files.size() == 1) {
                printed = files.first();
                pages = pdfPages(printed);
                if (pages.size() == expected.size()) {
                    break;
                }
            }
            QTest::qWait(200);
        }
        // The printed file is ours to remove, whatever the checks say.
        const auto removePrinted = qScopeGuard([&printed] {
            if (!printed.isEmpty()) {
                // Setting KEEP_PRINTED to any text leaves the file in place for a closer look. The
                // guard holds `printed` by reference and is made before the checks below, so the
                // file is also removed when one of them fails and returns.
                if (qEnvironmentVariableIsEmpty("KEEP_PRINTED"))
                    QFile::remove(printed);
            }
        });
        QVERIFY2(pages.size() == expected.size(),
                 qPrintable(QStringLiteral("no printed file of %1 pages in %2 (found %3)")
                                .arg(expected.size())
                                .arg(folders.join(QStringLiteral(", ")), printed)));

        // What was typed, in Latin letters and digits, read back from the
        // printed file as from the PDF file.
        const QString all = collapsed(pages.join(QLatin1Char(' ')));
        for (const QString& typed : {QStringLiteral("Petrov P. P., +375 17 1234567"),
                                     QStringLiteral("1 234,568"), QStringLiteral("5 098,5")}) {
            // The report's own PDF is checked first, so a failure shows whether the text was
            // missing from the report or was lost on its way through the printer.
            QVERIFY2(collapsed(expected.join(QLatin1Char(' '))).contains(typed), qPrintable(typed));
            QVERIFY2(all.contains(typed), qPrintable(QStringLiteral("not read back: ") + typed));
        }
        // Both files are drawn at the same low resolution, where an A4 landscape page is about 468
        // by 331 pixels. That keeps comparing every page with every other quick.
        const QList<QImage> expectedImages = pageImages(expectedFile, 40);
        const QList<QImage> printedImages = pageImages(printed, 40);
        QCOMPARE(printedImages.size(), expectedImages.size());
        for (int i = 0; i < expected.size(); ++i) {
            // The picture: close to its own page, far from every other.
            const double own = pageDifference(expectedImages[i], printedImages[i]);
            // 15 is about 6 percent of the full range of 255, which leaves room for small
            // differences in how the two files draw letters and lines.
            QVERIFY2(own < 15, qPrintable(QStringLiteral("page %1 differs by %2").arg(i + 1).arg(own)));
            for (int j = 0; j < expected.size(); ++j) {
                if (j != i) {
                    const double other = pageDifference(expectedImages[i], printedImages[j]);
                    // The limit above alone would not reveal swapped pages, since pages with much
                    // white resemble each other. With an own difference of 9, another page at 20
                    // passes, as 9 is below 12, but one at 14 fails, as 9 is above 8.4.
                    QVERIFY2(own < other * 0.6,
                             qPrintable(QStringLiteral("page %1 looks like page %2 (%3, %4)")
                                            .arg(i + 1)
                                            .arg(j + 1)
                                            .arg(own)
                                            .arg(other)));
                }
            }
        }
    }

    // The print dialog behind the preview's print button, and behind Ctrl+P
    // there, offers "<identifier>_<year>.pdf" in the documents folder for
    // printing to a file.
    void printDialogOffersTheDocumentsFile_data() {
        QTest::addColumn<PrintPresser::Press>("press");
        QTest::newRow("print button") << PrintPresser::Press::Button;
        QTest::newRow("Ctrl+P") << PrintPresser::Press::CtrlP;
    }
    void printDialogOffersTheDocumentsFile() {
        QFETCH(PrintPresser::Press, press);
        MainFixture f;
        f.openReport(kIdent);
        enterPrintPage(f);
        makePrintable(f);
        if (!checksBuilt(f)) {
            QSKIP("the checks before output are not built in this tree");
        }
        f.messages().clear();
        // False cancels the print dialog once its file box has been read, so this test sends
        // nothing to a printer.
        PrintPresser presser(false, press);
        f.main().print().btPrintReport->click();
        QCOMPARE(presser.printDialogs(), 1);
        // The dialog shows the path with the separators of the platform, so they are turned back
        // to "/" before the comparison.
        QCOMPARE(QDir::fromNativeSeparators(presser.fileBox()), defaultReportFileName(kIdent, "2021"));
        QVERIFY(presser.fileBox().endsWith(kIdent + QStringLiteral("_2021.pdf")));
        QCOMPARE(f.messages().count(), 0);
    }

    void previewTitle_data() {
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("title");
        QTest::newRow("organisation") << "ОАО «Завод»"
                                      << ""
                                      << "Отчет за 2021 год: ОАО «Завод»";
        QTest::newRow("subdivision") << "ОАО «Завод»"
                                     << "Цех № 2"
                                     << "Отчет за 2021 год: ОАО «Завод», Цех № 2";
    }
    void previewTitle() {
        QFETCH(QString, org);
        QFETCH(QString, sub);
        QFETCH(QString, title);
        // The "organisation" row has an empty subdivision and must end without a comma.
        QCOMPARE(reportPreviewTitle(QStringLiteral("2021"), org, sub), title);
    }

    void printButtonStoresDetailsAndOpensThePreview() {
        MainFixture f;
        f.openReport(kIdent);
        enterPrintPage(f);
        makePrintable(f);
        if (!checksBuilt(f)) {
            QSKIP("the checks before output are not built in this tree");
        }
        f.messages().clear();
        PrintPage& page = f.main().print();
        // The text is typed into the box, not chosen from its list, so the position need not be
        // one of the entries.
        page.signatoryPositionCombo->setEditText(QStringLiteral("Главный инженер"));
        page.contactPersonEdit->setText(QStringLiteral("Петров Петр Петрович"));
        {
            PreviewWatcher watcher;
            page.btPrintReport->click();
            QCOMPARE(watcher.seen().size(), 1);
            QVERIFY(watcher.seen()[0].maximized);
            QVERIFY(watcher.seen()[0].fitToWidth);
            QCOMPARE(watcher.seen()[0].pages, 6);
        }
        QCOMPARE(f.messages().count(), 0);
        // Step 1 stored the page's details; the run-time texts come from the row as stored.
        QCOMPARE(f.scalar(QStringLiteral("SELECT MAJOR FROM orgTable WHERE ORG_IDENTIF='1234567890120001'"))
                     .toString(),
                 QStringLiteral("Главный инженер"));
        rpt::Report& report = page.printedReport;
        QCOMPARE(labelText(report, report1::kYearLine), QStringLiteral("за 2021 год"));
        QCOMPARE(labelText(report, report1::kContact), QStringLiteral("Петров Петр Петрович"));
        QCOMPARE(labelText(report, report1::kReportDate), QStringLiteral("5 марта 2022 г."));
        // The report is laid out again from the state the click left behind; the position of the
        // signatory belongs on its last page.
        const rpt::LaidOutReport laid = rpt::layoutReport(report);
        QVERIFY(laid.pages.back().plainText().contains(QStringLiteral("Главный инженер")));
    }

    void refusedPrintOpensNoPreview_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString notGiven = QStringLiteral("Не указана дата составления отчета!");
        QTest::newRow("empty box") << QString() << notGiven;
        QTest::newRow("the zero date typed") << QStringLiteral("30121899") << notGiven;
        // Refused as it is stored, before the checks.
        QTest::newRow("no such day") << QStringLiteral("31022022")
                                     << QStringLiteral("Неверная дата составления отчета: 31.02.2022");
    }
    void refusedPrintOpensNoPreview() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MainFixture f;
        f.openReport(kIdent);
        enterPrintPage(f);
        makePrintable(f);
        // This is asked while the report is still printable, before the date is cleared. The
        // answer only decides whether the message is compared; in either case no preview may open.
        const bool built = checksBuilt(f);
        f.messages().clear();
        PrintPage& page = f.main().print();
        page.deReportDate->clear();
        // Clearing may leave the cursor elsewhere, and the digits have to fill the date from its
        // first position: "31022022" is to read as 31.02.2022. Typing is needed because a QDate
        // cannot hold such a day.
        page.deReportDate->setCursorPosition(0);
        QTest::keyClicks(page.deReportDate, typed);
        PreviewWatcher watcher;
        page.btPrintReport->click();
        QTest::qWait(60);
        QCOMPARE(watcher.seen().size(), 0);
        if (built) {
            // Comparing the whole list also proves that there was just one message, so a bad date
            // is not reported a second time by the checks.
            QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("Ошибка!|") + message});
        }
        // The placeholder is still there, so the refused print stopped before the run-time texts
        // were set.
        QCOMPARE(labelText(page.printedReport, report1::kYearLine), QStringLiteral("за 20___ год"));
    }

    void failedStoreStopsPrinting() {
        MainFixture f;
        f.openReport(kIdent);
        enterPrintPage(f);
        makePrintable(f);
        const bool built = checksBuilt(f);
        f.messages().clear();
        // The trigger makes any later UPDATE of orgTable fail with this text. It is created last,
        // so the setup above can still write its rows and only the storing step of the click runs
        // into it.
        f.exec(
            QStringLiteral("CREATE TRIGGER lockOrg BEFORE UPDATE ON orgTable "
                           "BEGIN SELECT RAISE(ABORT, 'запись заблокирована'); END"));
        PreviewWatcher watcher;
        f.main().print().btPrintReport->click();
        QTest::qWait(60);
        QCOMPARE(watcher.seen().size(), 0);
        if (built) {
            // The store's error alone: the checks and the preview never ran.
            QCOMPARE(f.messages().count(), 1);
            QVERIFY2(f.messages().last().text.contains(QStringLiteral("заблокирована")),
                     qPrintable(f.messages().texts().join(QLatin1Char('\n'))));
        }
    }

private:
    QLocale m_saved;
    // It is shared by all the tests and removed together with the object. The tests that write
    // reports here use different base names, "texts" and "file", so neither overwrites the
    // other's.
    QTemporaryDir m_dir;
};

// The macro creates the QApplication that the widgets need. The moc output is included at the end
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"

/*
 * Prints a saved report to a PDF by driving the main window's own objects without showing it.
 * run() checks the arguments and calls printToPdf(), which starts the database and the window,
 * then loadReport() and printLoaded(). The last two work on any started window, and the batch mode
 * calls them in turn for one respondent after another. loadReport() must succeed first, since
 * printLoaded() takes the year and the respondent's row from the state it leaves in the window.
 * Problems are shown as message boxes, which StderrMessages turns into lines on standard error.
 */
#include "app/cliprint.h"
#include "app/clicommon.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstring>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "output/printing.h"
#include "output/printpage.h"
#include "respondent/respondentpage.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"
#include "ui/reportengine.h"

namespace cliprint {

namespace {

void writeError(const QString& text) {
    clicommon::writeLine(stderr, text);
}

// Message boxes of this mode: their texts go to standard error; a question
// is answered No.
class StderrMessages final : public MessageSink {
public:
    StderrMessages() : m_previous(Messages::sink()) { Messages::setSink(this); }
    // Restores the earlier sink, or sets none if that pointer is this object, which is about to
    // go.
    ~StderrMessages() override { Messages::setSink(m_previous == this ? nullptr : m_previous); }
    StderrMessages(const StderrMessages&) = delete;
    StderrMessages& operator=(const StderrMessages&) = delete;

    MsgResult show(const MessageRequest& r) override {
        ++m_count;
        writeError(r.caption.isEmpty() ? r.text : r.caption + QStringLiteral(" ") + r.text);
        return r.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
    int count() const { return m_count; }

private:
    MessageSink* m_previous;
    int m_count = 0;
};

struct Options {
    QString pdf;
    QString ident;
    QString year;
};

int printToPdf(const Options& o) {
    // Declared before the window that is built on it, so it is destroyed after the window.
    WorkDatabase dm;
    TfMain window(dm);
    if (!window.FormCreate()) {
        return StartupFailed;
    }
    if (!loadReport(window, o.ident, o.year)) {
        return NotFound;
    }
    return printLoaded(window, o.pdf);
}

}  // namespace

// As a chosen respondent with its saved report.
bool loadReport(TfMain& window, const QString& ident, const QString& year) {
    WorkDatabase& dm = window.database;
    // The filter leaves the chosen respondent's row as the current one for the later steps. In a
    // batch the table is already open from the second call on, and changing the filter is enough.
    dm.orgTable.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, ident}});
    if (!dm.orgTable.active()) {
        dm.orgTable.open();
    }
    dm.orgTable.first();
    if (dm.orgTable.isEmpty()) {
        ShowErrorBox(QStringLiteral("Респондент с идентификатором %1 не найден.").arg(ident));
        return false;
    }
    // Set before the count below, which takes its parameters from the context. If the report is
    // missing, the context stays on this respondent until the next call overwrites it.
    window.context.ident = ident;
    window.context.year = year;
    const int rows = dm.sharedQuery
                         .scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=:y AND "
                                                "ORG_IDENTIF=:id AND TBL=1"),
                                 {{":y", window.context.yearValue()}, {":id", window.context.identValue()}})
                         .toInt();
    if (rows == 0) {
        ShowErrorBox(QStringLiteral("Отчет респондента %1 за %2 год не найден.").arg(ident, year));
        return false;
    }
    window.respondent().loadPrintFields();
    // The window shows today for a date never stored and stores it before
    // printing; nothing is stored here, so the box shows what is stored and
    // the checks refuse a report without a date.
    window.print().deReportDate->setStoredValue(dm.orgTable.value(QStringLiteral("REPORT_DATE")));
    window.filterReportViews();
    window.setPageLock(1);
    window.PageControl->setActivePage(window.printSheet);
    window.PageControlChange();
    return true;
}

int printLoaded(TfMain& window, const QString& pdf) {
    PrintPage& page = window.print();
    // Comes before the layout, so a refused report leaves no file behind and does not touch one
    // already there.
    if (!page.checkBeforeOutput()) {
        return Refused;
    }
    // Must come before layoutReport, which reads the same printedReport. That object is reused
    // through a batch, so without this step the texts of the previous respondent would remain in
    // it.
    setRunTimeTexts(page.printedReport, runTimeTexts(window.context.year, window.database.orgTable));
    if (!rpt::writePdf(rpt::layoutReport(page.printedReport), pdf)) {
        ShowErrorBox(QStringLiteral("Не удалось записать файл %1.").arg(pdf));
        return WriteFailed;
    }
    return Success;
}

// Accepts "--pdf FILE" and "--pdf=FILE"; the 6 is the length of "--pdf=", so a longer option name
// such as "--pdfx" does not match.
bool requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0) {
            return true;
        }
    }
    return false;
}

void preparePlatform(int argc, char** argv) {
    // A variable that is set but empty counts as no choice. Qt reads the variable when the
    // application object is created, so a later call would have no effect.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

int run(const QStringList& arguments) {
    StderrMessages messages;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Печать отчета сохраненного респондента за год в файл PDF без окна программы. "
                       "Запускается в папке с файлом tavrel.accdb."));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Файл PDF, который будет записан."),
                                 QStringLiteral("file"));
    const QCommandLineOption respondent = clicommon::respondentOption();
    const QCommandLineOption year = clicommon::yearOption();
    const QCommandLineOption help = clicommon::helpOption();
    parser.addOptions({pdf, respondent, year, help});

    auto usage = [&](const QString& error) {
        clicommon::writeUsage(parser, error);
        return UsageError;
    };
    switch (clicommon::parse(parser, arguments, help)) {
        case clicommon::Parsed::Refused:
            return UsageError;
        case clicommon::Parsed::HelpShown:
            return Success;
        case clicommon::Parsed::Go:
            break;
    }
    // The file name is taken as typed, while spaces around the identifier and the year are
    // dropped. An empty value such as "--pdf=" is refused below like a missing option.
    Options o{parser.value(pdf), parser.value(respondent).trimmed(), parser.value(year).trimmed()};
    if (o.pdf.isEmpty() || o.ident.isEmpty() || o.year.isEmpty()) {
        return usage(QStringLiteral("Нужны --pdf, --respondent и --year."));
    }
    bool isNumber = false;
    const int y = o.year.toInt(&isNumber);
    // The length is tested too, since "02021" converts to a year within the range.
    if (!isNumber || y < 2020 || y > 2030 || o.year.size() != 4) {
        return usage(QStringLiteral("Отчетный год должен быть от 2020 до 2030: %1").arg(o.year));
    }

    // Remains the result if printToPdf ends by an exception instead of returning a code.
    int code = Failed;
    guarded([&] { code = printToPdf(o); });
    return code;
}

}  // namespace cliprint

/*
 * Produces one report file per respondent, an export package or a PDF, and accounts for each
 * respondent in a line on standard output. run() turns the arguments into Options, runBatch()
 * starts a single database and window and picks the identifiers, and doOne() loads a respondent
 * into that window and writes its file. A failure travels two ways: its code as a return value,
 * its text through the message boxes that RecordedMessages collects. The sink must therefore be in
 * place before the window starts, and recording must be restarted before each respondent.
 */
#include "app/clibatch.h"
#include "app/clicommon.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "app/cliprint.h"
#include "app/tfmain.h"
#include "output/exporter.h"
#include "output/printpage.h"
#include "report/exportname.h"
#include "store/workdatabase.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"

namespace clibatch {

namespace {

using cliprint::ExitCode;

QString oneLine(QString text) {
    // The pair goes first: replacing "\n" alone would leave the "\r" in the text. "a\r\nb" becomes
    // "a b", with one space.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

using clicommon::writeLine;

// Message boxes of this mode: kept for the line of the respondent being
// done; outside a respondent (start-up) they go to standard error. A
// question is answered No.
class RecordedMessages final : public MessageSink {
public:
    RecordedMessages() : m_previous(Messages::sink()) { Messages::setSink(this); }
    // Puts back the sink found at construction. Should that pointer equal this object, nullptr is
    // set instead, so that no pointer to the destroyed object stays installed.
    ~RecordedMessages() override { Messages::setSink(m_previous == this ? nullptr : m_previous); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    MsgResult show(const MessageRequest& r) override {
        if (m_recording) {
            // Texts with another icon are dropped while recording, so a warning or a question
            // leaves no trace in the respondent's line.
            if (r.icon == MsgIcon::Error) {
                m_errors << oneLine(r.text);
            }
        } else {
            writeLine(stderr, r.caption.isEmpty() ? r.text : r.caption + QStringLiteral(" ") + r.text);
        }
        return r.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
    // Clearing keeps the errors of one respondent out of the next one's line. Recording is not
    // switched off again; start-up texts reach standard error because they come before the first
    // call.
    void startRecording() {
        m_recording = true;
        m_errors.clear();
    }
    QString errors() const { return m_errors.join(QStringLiteral(" ")); }

private:
    MessageSink* m_previous;
    bool m_recording = false;
    QStringList m_errors;
};

enum class Output { Pdf, Export };

struct Options {
    Output output = Output::Export;
    QString folder;  // where the files go; empty: the export's own choice
    QString ident;   // an identifier, or "all"
    QString year;
};

bool isAll(const QString& ident) {
    return ident.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0;
}

// The respondents of the register with a report for the year.
QStringList respondentsWithYear(WorkDatabase& dm, const QString& year) {
    Query& q = dm.sharedQuery;
    // EXISTS yields a respondent once however many rows of mainTable match, where a join could
    // repeat it. TBL = 1 is also the condition loadReport uses, so both agree on which reports
    // exist.
    q.open(QStringLiteral("SELECT o.ORG_IDENTIF FROM orgTable o WHERE EXISTS (SELECT 1 FROM mainTable m "
                          "WHERE m.CURR_YEAR = :y AND m.ORG_IDENTIF = o.ORG_IDENTIF AND m.TBL = 1) "
                          "ORDER BY o.ORG_IDENTIF"),
           {{":y", year.toInt()}});
    // The identifiers are copied out and the query is closed before a report is loaded, because
    // loadReport runs its own statement on the same sharedQuery.
    QStringList idents;
    for (q.first(); !q.eof(); q.next()) {
        idents << q.value(0).toString();
    }
    q.close();
    return idents;
}

// One respondent: load, the checks, the file. `file` gets what was written.
int doOne(TfMain& window, const Options& o, const QString& ident, QString& file) {
    if (!cliprint::loadReport(window, ident, o.year)) {
        return cliprint::NotFound;
    }
    if (o.output == Output::Pdf) {
        const QString pdf = fileInside(o.folder, pdfFileName(ident, o.year));
        if (pdf.isEmpty()) {
            ShowErrorBox(QStringLiteral("Из идентификатора %1 не получается имя файла в папке %2.")
                             .arg(ident, o.folder));
            return cliprint::WriteFailed;
        }
        const int code = cliprint::printLoaded(window, pdf);
        if (code == cliprint::Success) {
            file = QDir::toNativeSeparators(pdf);
        }
        return code;
    }
    // As the button "Выгрузить отчет": the checks, then the export.
    PrintPage& page = window.print();
    // The PDF branch above has no such call, as printLoaded makes these checks itself.
    if (!page.checkBeforeOutput()) {
        return cliprint::Refused;
    }
    Exporter& exporter = page.exporter();
    exporter.setOutputDir(o.folder);
    if (!exporter.exportReport()) {
        return cliprint::WriteFailed;
    }
    file = QDir::toNativeSeparators(exporter.lastPackage());
    return cliprint::Success;
}

int runBatch(const Options& o, RecordedMessages& messages) {
    WorkDatabase dm;
    TfMain window(dm);
    if (!window.FormCreate()) {
        return cliprint::StartupFailed;
    }
    // A single identifier is not looked up here; loadReport shows the message if it is unknown.
    // The list can thus be empty for "all" alone.
    const QStringList idents = isAll(o.ident) ? respondentsWithYear(dm, o.year) : QStringList{o.ident};
    if (idents.isEmpty()) {
        ShowErrorBox(QStringLiteral("Нет отчетов за %1 год.").arg(o.year));
        return cliprint::NotFound;
    }
    // Five respondents give no progress lines; six give "1 из 6…" up to "6 из 6…".
    const bool progress = idents.size() > 5;
    int exitCode = cliprint::Success;
    for (int i = 0; i < idents.size(); ++i) {
        const QString& ident = idents.at(i);
        if (progress) {
            writeLine(stderr, QStringLiteral("%1 из %2…").arg(i + 1).arg(idents.size()));
        }
        messages.startRecording();
        QString file;
        // Stays Failed unless doOne returns a code, so an exception inside guarded counts as an
        // error of this respondent.
        int code = cliprint::Failed;
        guarded([&] { code = doOne(window, o, ident, file); });
        if (code == cliprint::Success) {
            writeLine(stdout, QStringLiteral("%1: готово: %2").arg(ident, file));
            continue;
        }
        const QString why = messages.errors();
        // This form of arg() fills its places in one pass, so a "%2" inside an identifier or a
        // message is not taken for a place.
        writeLine(
            stdout,
            QStringLiteral("%1: %2: %3")
                .arg(ident, code == cliprint::Refused ? QStringLiteral("отказ") : QStringLiteral("ошибка"),
                     why.isEmpty() ? QStringLiteral("не выполнено") : why));
        // A refusal replaces whatever is there; another failure counts if nothing failed before
        // it. The codes 3, 4 and 5 in turn give 3, then 4, and the 5 changes nothing, so the batch
        // returns 4.
        if (code == cliprint::Refused || exitCode == cliprint::Success) {
            exitCode = code;
        }
    }
    return exitCode;
}

}  // namespace

QString pdfFileName(const QString& ident, const QString& year) {
    QString name = fileNameSafe(ident + QLatin1Char('_') + year + QStringLiteral(".pdf"));
    // Leading dots would hide the file (and make "." or ".." of a name).
    for (int i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i) {
        // The loop ends at the first other character, so the dot of ".pdf" stays: "..7_2021.pdf"
        // becomes "__7_2021.pdf".
        name[i] = QLatin1Char('_');
    }
    return name;
}

// Builds the path first and then compares it with its parts; nothing is read from or written to
// the folder. Both separators are refused on every platform. A name that cleanPath resolves away
// fails the comparison: ".." in "/a/b" gives "/a", whose folder is "/" and not "/a/b".
QString fileInside(const QString& dir, const QString& name) {
    const QString folder = QDir(dir).absolutePath();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    const QFileInfo info(path);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        info.absolutePath() != folder || info.fileName() != name) {
        return QString();
    }
    return path;
}

// Works on the raw arguments, so it needs no application object. cliprint::requested is also true
// for "--pdf DIR --respondent all", so this function has to be asked first. Option names must
// match exactly, while "all" is taken in either case, as in isAll().
bool requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--export") == 0 || qstricmp(argv[i], "--respondent=all") == 0 ||
            (std::strcmp(argv[i], "--respondent") == 0 && i + 1 < argc &&
             qstricmp(argv[i + 1], "all") == 0)) {
            return true;
        }
    }
    return false;
}

int run(const QStringList& arguments) {
    RecordedMessages messages;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Выгрузка отчета или печать в PDF отчетов всех респондентов за год без окна программы. "
        "Запускается в папке с файлом tavrel.accdb."));
    const QCommandLineOption exportOption(
        QStringLiteral("export"),
        QStringLiteral("Выгрузить отчет (файл .zip, как кнопка «Выгрузить отчет»)."));
    const QCommandLineOption pdf(
        QStringLiteral("pdf"),
        QStringLiteral("Папка, в которую будут записаны файлы PDF (с --respondent all)."),
        QStringLiteral("folder"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Папка для выгрузки (с --export)."),
                                 QStringLiteral("folder"));
    const QCommandLineOption respondent(
        QStringLiteral("respondent"),
        QStringLiteral("Идентификатор респондента (ORG_IDENTIF) или all — все респонденты."),
        QStringLiteral("ident"));
    const QCommandLineOption year = clicommon::yearOption();
    const QCommandLineOption help = clicommon::helpOption();
    parser.addOptions({exportOption, pdf, out, respondent, year, help});

    auto usage = [&](const QString& error) {
        clicommon::writeUsage(parser, error);
        return cliprint::UsageError;
    };
    switch (clicommon::parse(parser, arguments, help)) {
        case clicommon::Parsed::Refused:
            return cliprint::UsageError;
        case clicommon::Parsed::HelpShown:
            return cliprint::Success;
        case clicommon::Parsed::Go:
            break;
    }
    Options o;
    o.ident = parser.value(respondent).trimmed();
    o.year = parser.value(year).trimmed();
    // Equal flags mean that both options were given or neither was.
    if (parser.isSet(exportOption) == parser.isSet(pdf)) {
        return usage(QStringLiteral("Нужен один из параметров --export и --pdf."));
    }
    if (o.ident.isEmpty() || o.year.isEmpty()) {
        return usage(QStringLiteral("Нужны --respondent и --year."));
    }
    bool isNumber = false;
    const int y = o.year.toInt(&isNumber);
    // The length test refuses spellings that convert to a valid year, such as "02021"; the text
    // itself goes into the file name.
    if (!isNumber || y < 2020 || y > 2030 || o.year.size() != 4) {
        return usage(QStringLiteral("Отчетный год должен быть от 2020 до 2030: %1").arg(o.year));
    }
    if (parser.isSet(pdf)) {
        if (parser.isSet(out)) {
            return usage(QStringLiteral("С --pdf папка указывается в самом --pdf, без --out."));
        }
        o.output = Output::Pdf;
        o.folder = parser.value(pdf);
        // Catches the single-report form "--pdf out.pdf" used with all respondents. A folder that
        // exists under such a name is still accepted.
        if (o.folder.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !QFileInfo(o.folder).isDir()) {
            return usage(QStringLiteral("С --respondent all в --pdf указывается папка: %1").arg(o.folder));
        }
    } else {
        o.output = Output::Export;
        o.folder = parser.value(out);
    }
    if (!o.folder.isEmpty()) {
        const QFileInfo folder(o.folder);
        if (folder.exists() && !folder.isDir()) {
            return usage(QStringLiteral("%1 — не папка.").arg(o.folder));
        }
        // mkpath also creates missing parents and succeeds for an existing folder. An empty folder
        // skips this block; for PDF files fileInside() then resolves it to the current directory.
        if (!QDir().mkpath(o.folder)) {
            writeLine(stderr, QStringLiteral("Не удалось создать папку %1.").arg(o.folder));
            return cliprint::WriteFailed;
        }
    }

    int code = cliprint::Failed;
    guarded([&] { code = runBatch(o, messages); });
    return code;
}

}  // namespace clibatch

#include "app/application.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTimer>
#include <cstdio>

#include "app/clibatch.h"
#include "app/clicheck.h"
#include "app/cliprint.h"
#include "app/cliverify.h"
#include "app/dailybackup.h"
#include "app/datafolder.h"
#include "app/programinfo.h"
#include "app/supportlog.h"
#include "app/tfmain.h"
#include "app/translations.h"
#include "app/warmup.h"
#include "output/exporter.h"
#include "app/windowstate.h"
#include "report/fontfamilies.h"
#include "store/workdatabase.h"
#include "ui/errorhandler.h"

namespace {

// The application object: an error that escapes an event handler goes to
// the application-wide handler and the program runs on.
class TavrelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            reportError(e);
        }
        return false;
    }
};

// Leaves the message loop once the window it watches has been painted and,
// when asked to wait for it, the window takes input. The window's own paint
// event comes first in a paint: its pages and fields are painted after it,
// and the whole is flushed to the screen, before the event loop turns again.
class QuitAfterFirstPaint : public QObject {
public:
    explicit QuitAfterFirstPaint(bool waitForInput) : m_ready(!waitForInput) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_paintStarted) {
            m_paintStarted = true;
            QTimer::singleShot(0, this, [this] {
                m_painted = true;
                quitWhenDone();
            });
        }
        return QObject::eventFilter(watched, event);
    }
    void takesInput() {
        m_ready = true;
        quitWhenDone();
    }

private:
    void quitWhenDone() {
        if (m_painted && m_ready && !m_done) {
            m_done = true;
            // The measurement ends here, not at the process's end: what the
            // program does while it closes is no part of its start-up.
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    }
    bool m_paintStarted = false;
    bool m_painted = false;
    bool m_ready = false;
    bool m_done = false;
};

// The end of the run in the log.
int finished(int code) {
    qCInfo(supportLog).noquote() << QStringLiteral("Завершение работы, код %1").arg(code);
    return code;
}

}  // namespace

void applyFont() {
    // Tahoma where installed; otherwise Liberation Sans, which runs about as
    // wide (with the wider DejaVu Sans the nine tabs no longer fit the
    // window). One family that is there: the font machinery then looks for
    // no family that is missing (the list of installed fonts is made ahead
    // on the font thread).
    QFont font;
    const QString family = firstInstalledFamily({"Tahoma", "Liberation Sans", "DejaVu Sans"});
    if (!family.isEmpty()) {
        font.setFamily(family);
    }
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

int runTavrelClient(int argc, char** argv) {
    // Without a display and without an application object.
    if (programinfo::requested(argc, argv)) {
        return programinfo::run(argc, argv);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrel"));
    QCoreApplication::setApplicationName(QStringLiteral("TavrelClient"));
    const SupportLog log(SupportLog::defaultFile());
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    qCInfo(supportLog).noquote() << QStringLiteral("Запуск %1 (%2), папка %3%4")
                                        .arg(programinfo::versionLine(),
                                             programinfo::buildLines().join(QStringLiteral(", ")),
                                             QDir::toNativeSeparators(QDir::currentPath()),
                                             arguments.isEmpty() ? QString()
                                                                 : QStringLiteral(", аргументы: ") +
                                                                       arguments.join(QLatin1Char(' ')));
    if (cliverify::requested(argc, argv)) {
        return finished(cliverify::run(argc, argv));
    }
    const bool batch = clibatch::requested(argc, argv);
    const bool check = clicheck::requested(argc, argv);
    const bool commandLine = batch || check || cliprint::requested(argc, argv);
    if (commandLine) {
        cliprint::preparePlatform(argc, argv);
    }
    WarmUp warmUp;
    TavrelApplication app(argc, argv);
    const WarmUp::Listing warmedUp = warmUp.applicationCreated();
    loadQtTranslations();
    applyFont();
    // The desktop groups the window under its menu entry (tavrelclient.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrelclient"));
    if (commandLine) {
        if (batch) {
            return finished(clibatch::run(QCoreApplication::arguments()));
        }
        return finished(check ? clicheck::run(QCoreApplication::arguments())
                              : cliprint::run(QCoreApplication::arguments()));
    }
    if (!enterWorkingFolder()) {
        return finished(1);
    }
    Exporter::removeLeftovers({QCoreApplication::applicationDirPath(), QDir::currentPath()});
    qCInfo(supportLog).noquote() << QStringLiteral("Рабочая база: %1")
                                        .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(
                                            QStringLiteral("tavrel.accdb"))));
    // Every message box goes to the log with its text and answer.
    const LoggedMessages loggedMessages;

    WorkDatabase dm;
    TfMain window(dm);
    // The window is shown at once; the check of every page of the file runs
    // meanwhile, and a damaged file ends the program as at start-up.
    if (!window.FormCreate(TfMain::FileCheck::InBackground)) {
        return finished(1);
    }
    QObject::connect(
        &window, &TfMain::fileCheckFailed, &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    // Where the window was last time, and the last respondent and year.
    auto* state = new WindowState(window);
    state->restoreGeometry();
    state->offerLastChoice();
    // Start-up measurement (the benchmark): leave the message loop right
    // after the window's first paint, without the closing question; with
    // TAVREL_QUIT_WHEN_READY once it also takes input.
    const bool whenReady = qEnvironmentVariableIsSet("TAVREL_QUIT_WHEN_READY");
    QuitAfterFirstPaint quit(whenReady);
    if (whenReady || qEnvironmentVariableIsSet("TAVREL_QUIT_AFTER_SHOW")) {
        window.installEventFilter(&quit);
        if (!window.fileCheckRunning()) {
            quit.takesInput();
        }
        QObject::connect(&window, &TfMain::fileCheckPassed, &quit, [&quit] { quit.takesInput(); });
    }
    window.show();
    DailyBackup daily;
    daily.startWhenChecked(window, QFileInfo(dm.workConnection.fileName()).absoluteFilePath(),
                           QDate::currentDate());
    const int code = app.exec();
    state->save();
    // A failed check closed the connection (its message box may have ended
    // the loop as the last window closed).
    return finished(dm.workConnection.connected() ? code : 1);
}

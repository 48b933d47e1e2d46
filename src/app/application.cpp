#include "app/application.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/cliprint.h"
#include "app/datafolder.h"
#include "app/errorhandler.h"
#include "app/tfmain.h"
#include "app/translations.h"
#include "store/tdm.h"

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

}  // namespace

void applyFont() {
    const QStringList families = QFontDatabase::families();
    QString family = QStringLiteral("Tahoma");
    if (!families.contains(family)) {
        // Liberation Sans runs about as wide as Tahoma; with the wider
        // DejaVu Sans the nine tabs no longer fit the window.
        for (const QString& f : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}) {
            if (families.contains(f)) {
                family = f;
                break;
            }
        }
    }
    QFont font(family);
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

int runTavrelClient(int argc, char** argv) {
    const bool commandLine = cliprint::requested(argc, argv);
    if (commandLine) {
        cliprint::preparePlatform(argc, argv);
    }
    TavrelApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrel"));
    QCoreApplication::setApplicationName(QStringLiteral("TavrelClient"));
    loadQtTranslations();
    applyFont();
    if (commandLine) {
        return cliprint::run(QCoreApplication::arguments());
    }
    if (!enterWorkingFolder()) {
        return 1;
    }

    TDM dm;
    TfMain window(dm);
    if (!window.FormCreate()) {
        return 1;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
    }
    window.show();
    // Start-up measurement (the benchmark): leave the message loop as soon
    // as the window is up, without the closing question.
    if (qEnvironmentVariableIsSet("TAVREL_QUIT_AFTER_SHOW")) {
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    }
    return app.exec();
}

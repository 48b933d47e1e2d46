// The yardstick of the start-up figure: a bare Qt Widgets window of the
// main window's size, shown, and left right after its first paint (done
// and flushed) when TAVREL_QUIT_AFTER_SHOW is set, as the program does.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Once the whole paint is done and flushed, as the program does.
            QTimer::singleShot(0, this, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(904, 540);
    QuitAfterPaint quit;
    if (qEnvironmentVariableIsSet("TAVREL_QUIT_AFTER_SHOW")) {
        window.installEventFilter(&quit);
    }
    window.show();
    return app.exec();
}

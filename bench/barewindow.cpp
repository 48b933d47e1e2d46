// The yardstick of the start-up figure: a bare Qt Widgets window of the
// main window's size, shown and left at once when TAVREL_QUIT_AFTER_SHOW is
// set, as the program does.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(904, 540);
    window.show();
    if (qEnvironmentVariableIsSet("TAVREL_QUIT_AFTER_SHOW")) {
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    }
    return app.exec();
}

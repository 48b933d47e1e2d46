// The yardstick of the start-up figure: a bare Qt Widgets window of the
// main window's size, shown, and left right after its first paint (done
// and flushed) when TAVREL_QUIT_AFTER_SHOW is set, as the program does.
#include <QApplication>
#include <QWidget>

#include "quitafterpaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(904, 540);
    QuitAfterPaint quit(window);
    window.show();
    return app.exec();
}

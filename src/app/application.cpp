#include "app/application.h"

#include <QApplication>
#include <QWidget>

int runTavrelClient(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.show();
    return app.exec();
}

// The end point of the start-up benchmark for its yardsticks, as the
// program has it: with TAVREL_QUIT_AFTER_SHOW set, "painted" is written and
// the message loop left right after the window's first paint, once the
// whole paint is done and flushed.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

class QuitAfterPaint : public QObject {
public:
    // Watches the window when the benchmark asks for it.
    explicit QuitAfterPaint(QWidget& window) {
        if (qEnvironmentVariableIsSet("TAVREL_QUIT_AFTER_SHOW")) {
            window.installEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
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

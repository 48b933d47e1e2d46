/*
 * Starts the program's main window for the benchmarks and tells them when a widget has been
 * painted. Window creates the database object and the main form over it, then show and openReport
 * bring the form to the screen and to a given report. PaintWatch sees paint events through an
 * event filter while its wait runs the event loop.
 */
#include "benchwindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <stdexcept>

#include "app/tfmain.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"

namespace benchwindow {

ScriptedMessages& messages() {
    static ScriptedMessages sink;
    return sink;
}

class PaintWatch::Filter : public QObject {
public:
    // The QPointer turns null if the widget dies first, so the destructor does not touch a deleted
    // widget.
    explicit Filter(QWidget* w) : widget(w) { w->installEventFilter(this); }
    ~Filter() override {
        if (widget) {
            widget->removeEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget && event->type() == QEvent::Paint) {
            painted = true;
        }
        // Returning false lets the event go on to the widget. The flag is therefore set just
        // before the painting itself, not after it.
        return false;
    }
    QPointer<QWidget> widget;
    bool painted = false;
};

PaintWatch::PaintWatch(QWidget* widget) : m_filter(std::make_unique<Filter>(widget)) {}

PaintWatch::~PaintWatch() = default;

// The loop handles events in slices of about 5 ms so that the deadline is checked in between. A
// paint seen since construction counts, even one before this call.
bool PaintWatch::wait(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_filter->painted && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The rest of the same repaint (the other widgets of the window) and its
    // flush to the screen.
    QCoreApplication::processEvents();
    return m_filter->painted;
}

Window::Window(const QString& folder) {
    // Creates the sink before the form, so that it is there for messages raised during the start.
    messages();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    m_dm = std::make_unique<WorkDatabase>();
    m_main = std::make_unique<TfMain>(*m_dm);
    const bool started = m_main->FormCreate();
    // Restored before the result is checked, so a refused start does not leave the process in the
    // folder.
    QDir::setCurrent(previous);
    if (!started) {
        throw std::runtime_error("the main window did not start");
    }
    messages().clear();
}

Window::~Window() {
    // The form was built on a reference to the database object, so it must go first.
    m_main.reset();
    m_dm.reset();
}

void Window::show() {
    PaintWatch painted(m_main.get());
    m_main->show();
    if (!painted.wait(10000)) {
        throw std::runtime_error("the main window was not painted");
    }
}

void Window::openReport(const QString& ident, const QString& year) {
    Query& q = m_dm->sharedQuery;
    if (q.scalar(QStringLiteral("SELECT count(*) FROM orgTable WHERE ORG_IDENTIF=:id"), {{":id", ident}})
            .toInt() == 0) {
        q.exec(QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, ORG_OKPO, ORG_UNP, CURR_YEAR) "
                              "VALUES (:id, 'ОАО \"Предприятие\"', :okpo, '123456789', :y)"),
               {{":id", ident}, {":okpo", ident.left(12)}, {":y", year.toInt()}});
    }
    // The filter and the context are set first because openReportContext takes no arguments.
    m_dm->orgTable.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, ident}});
    m_main->context.ident = ident;
    m_main->context.year = year;
    m_main->openReportContext();
}

}  // namespace benchwindow

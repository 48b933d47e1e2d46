#pragma once
// A started main window over the "tavrel.accdb" of a folder, as the program
// starts in that folder, with every message box answered and recorded by
// one ScriptedMessages for the whole run.

#include <QString>
#include <memory>

class QWidget;
class ScriptedMessages;
class WorkDatabase;
class TfMain;

namespace benchwindow {

// The sink of every message box of the benchmark.
ScriptedMessages& messages();

class Window {
public:
    // Starts the window in the folder (the working directory is moved there
    // for the start only); throws when the start fails.
    explicit Window(const QString& folder);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WorkDatabase& dm() { return *m_dm; }
    TfMain& main() { return *m_main; }

    // Shows the window on the screen and waits until it is painted.
    void show();

    // Fixes the report context to the respondent (added to the register when
    // missing) and the year, seeds the year's rows when they are missing and
    // opens the views: the state a save of the title block leaves.
    void openReport(const QString& ident, const QString& year);

private:
    std::unique_ptr<WorkDatabase> m_dm;
    std::unique_ptr<TfMain> m_main;
};

// Runs the event loop until the widget has been painted after this call
// (what the user sees has reached the screen); false after the timeout.
// Starts watching at once, so call it right before the action whose
// repaint is waited for, and wait() after it.
class PaintWatch {
public:
    explicit PaintWatch(QWidget* widget);
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;
    bool wait(int timeoutMs = 5000);

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

}  // namespace benchwindow

#pragma once
// A started main window over the "tavrel.accdb" of a folder, as the program
// starts in that folder, with every message box answered and recorded by
// one ScriptedMessages for the whole run.

#include <QString>
#include <memory>

class ScriptedMessages;
class TDM;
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

    TDM& dm() { return *m_dm; }
    TfMain& main() { return *m_main; }

    // Fixes the report context to the respondent (added to the register when
    // missing) and the year, seeds the year's rows when they are missing and
    // opens the views: the state a save of the title block leaves.
    void openReport(const QString& ident, const QString& year);

private:
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TfMain> m_main;
};

}  // namespace benchwindow

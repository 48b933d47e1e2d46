#pragma once
// A started main window over a fresh copy of the working database, with
// every message box answered by a ScriptedMessages. openReport() puts the
// window into the state a successful save of the title block leaves.

#include <QString>
#include <memory>

#include "scriptedmessages.h"
#include "workdir.h"

class WorkDatabase;
class TfMain;

class MainFixture {
public:
    MainFixture();
    ~MainFixture();
    MainFixture(const MainFixture&) = delete;
    MainFixture& operator=(const MainFixture&) = delete;

    WorkDir& dir() { return m_dir; }
    WorkDatabase& dm() { return *m_dm; }
    TfMain& main() { return *m_main; }
    ScriptedMessages& messages() { return m_messages; }

    // Adds a register row, fixes the report context to it and the year,
    // seeds the year's rows and opens the views, as a save would.
    void openReport(const QString& ident = QStringLiteral("1234567890120001"),
                    const QString& year = QStringLiteral("2021"));

    // Runs one statement on the working database (test set-up and checks).
    void exec(const QString& sql);
    // First column of the first row of a query.
    QVariant scalar(const QString& sql);

private:
    WorkDir m_dir;
    ScriptedMessages m_messages;
    std::unique_ptr<WorkDatabase> m_dm;
    std::unique_ptr<TfMain> m_main;
};

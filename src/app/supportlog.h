#pragma once
// The log for support: every message of the program (Qt's qInfo, qWarning,
// qCritical and those of Qt itself) is written, with its time and level, to
// "TavrelClient.log" in the user's data folder, besides going where it went
// before (standard error). What the program does that a support call asks
// about is logged: the start and the end, the working database, every
// message box with its text and the answer, every error with its text, the
// checks, exports and imports (their message boxes). The export password
// is never logged: nothing that logs is ever given it.
//
// The lines the program writes for the log (supportLog(), errorhandler.h)
// go to the log only; Qt's own messages also go where they went before.
// The file is written once the data folder exists (the program that works
// there makes it); the log never makes it by itself.
//
// When the file would grow past its limit it becomes "TavrelClient.1.log"
// (the one before becomes "TavrelClient.2.log"; older ones go), so the
// log never takes more than a few megabytes.

#include <QString>

#include "ui/messages.h"

class SupportLog {
public:
    // Logs to `file` from now on; the folder is made when missing.
    explicit SupportLog(const QString& file, qint64 limitBytes = 1024 * 1024, int files = 3);
    // Logs no longer (the previous handler comes back).
    ~SupportLog();
    SupportLog(const SupportLog&) = delete;
    SupportLog& operator=(const SupportLog&) = delete;

    // <the user's data folder>/TavrelClient.log.
    static QString defaultFile();
    // The file of the log at work, or empty when there is none.
    static QString currentFile();
};

// Logs every message box, its text and the button pressed, and passes it
// on to the boxes shown before (the dialogs, or a test's answers).
class LoggedMessages final : public MessageSink {
public:
    LoggedMessages();
    ~LoggedMessages() override;
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;

    MsgResult show(const MessageRequest& request) override;

private:
    MessageSink* m_next;
};

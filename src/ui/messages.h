#pragma once
// Every message box of the program goes through this one interface, so that
// tests can answer it and read its caption, text and icon. Boxes are modal
// and top-most, and show their text as plain text (never as markup).

#include <QString>

enum class MsgIcon { Error, Question, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

struct MessageRequest {
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    // The button Enter presses in a Yes/No box.
    MsgResult defaultAnswer = MsgResult::Yes;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MsgResult show(const MessageRequest& request) = 0;
};

namespace Messages {
// Shows a box through the current sink (the real dialogs unless a test set
// its own). Returns the button pressed.
MsgResult show(const MessageRequest& request);
// nullptr restores the real dialogs. The caller keeps ownership.
void setSink(MessageSink* sink);
MessageSink* sink();

// Question with Yes and No; true on Yes.
bool ask(const QString& caption, const QString& text);
// The same with No as the default, for a question that deletes or replaces
// data: Enter and Escape answer No.
bool askDefaultNo(const QString& caption, const QString& text);
void info(const QString& caption, const QString& text);
void error(const QString& caption, const QString& text);
}  // namespace Messages

// Error box with caption "Ошибка!", error icon and OK.
void ShowErrorBox(const QString& text);

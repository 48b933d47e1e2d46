#pragma once
// A message sink for tests: records every box and answers questions from a
// queue (an unscripted question is answered No, so a test never hangs).

#include <QList>
#include <functional>

#include "ui/messages.h"

class ScriptedMessages final : public MessageSink {
public:
    ScriptedMessages() { Messages::setSink(this); }
    ~ScriptedMessages() override { Messages::setSink(nullptr); }
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    MsgResult show(const MessageRequest& request) override;

    // Answers for the next questions, in order.
    void answer(MsgResult r) { m_answers.append(r); }
    void answerYes() { answer(MsgResult::Yes); }
    void answerNo() { answer(MsgResult::No); }
    // Runs while the next question is open (as if the user did something
    // elsewhere before answering it).
    void whileNextQuestion(std::function<void()> action) { m_whileAsked = std::move(action); }

    const QList<MessageRequest>& shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    const MessageRequest& last() const { return m_shown.last(); }
    void clear() {
        m_shown.clear();
        m_answers.clear();
    }
    // "caption|text" of every box, for readable failure output.
    QStringList texts() const;

private:
    QList<MessageRequest> m_shown;
    QList<MsgResult> m_answers;
    std::function<void()> m_whileAsked;
};

/*
 * Records each request first, then answers it; boxes with only an OK button use up no scripted
 * answer.
 */
#include "scriptedmessages.h"

#include <QStringList>

MsgResult ScriptedMessages::show(const MessageRequest& request) {
    m_shown.append(request);
    if (request.buttons == MsgButtons::Ok) {
        return MsgResult::Ok;
    }
    if (m_whileAsked) {
        // Emptied before it runs, so a question asked inside the action does not start it again.
        const std::function<void()> action = std::move(m_whileAsked);
        m_whileAsked = nullptr;
        action();
    }
    return m_answers.isEmpty() ? MsgResult::No : m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const auto& r : m_shown) {
        out << r.caption + QLatin1Char('|') + r.text;
    }
    return out;
}

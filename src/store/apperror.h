#pragma once
// The one error type of the program: it carries the text the user sees.

#include <QByteArray>
#include <QString>
#include <exception>

class AppError : public std::exception {
public:
    explicit AppError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// The user-facing text of any error that reaches a handler.
inline QString errorText(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e)) {
        return app->text();
    }
    return QString::fromUtf8(e.what());
}

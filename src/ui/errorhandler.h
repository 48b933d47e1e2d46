#pragma once
// The application-wide error handler: an error that a handler does not
// catch itself is shown with its own text and an error icon, the rest of
// that handler is abandoned and the program runs on.

#include <exception>
#include <type_traits>
#include <utility>

#include <QLoggingCategory>

// The category of the lines the program writes for its log for support.
Q_DECLARE_LOGGING_CATEGORY(supportLog)

void reportError(const std::exception& e);

// Runs f; an error escaping it goes to the application-wide handler.
// Every event handler runs through this (see connectGuarded).
template <typename F>
bool guarded(F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        reportError(e);
    }
    return false;
}

// connect() whose slot runs under guarded(). The slot takes either all of
// the signal's arguments or none.
#include <QObject>
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, const QObject* context, F f) {
    return QObject::connect(sender, signal, context, [f](auto&&... args) {
        guarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>) {
                f(std::forward<decltype(args)>(args)...);
            } else {
                f();
            }
        });
    });
}

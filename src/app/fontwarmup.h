#pragma once
// What the first text of the window waits for, read ahead on a second
// thread: the font configuration (its files and the cache of the installed
// fonts, about ten milliseconds), read while the application object
// connects to the display, and then the list of installed fonts, made
// while the window's first widgets are created. The first text finds both
// done.

#include <future>
#include <thread>

class FontWarmUp {
public:
    // Starts reading the configuration where the platform keeps one
    // (fontconfig); a no-op elsewhere.
    FontWarmUp();
    // Waits for the thread.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the thread when it goes: to be made right after the
    // application object, so that it goes before that object does (the
    // list of fonts belongs to it).
    class Listing {
    public:
        explicit Listing(FontWarmUp& owner) : m_owner(owner) {}
        ~Listing() { m_owner.finish(); }
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;

    private:
        FontWarmUp& m_owner;
    };

    // The application object exists: waits for the configuration (so that
    // the two threads never both read it) and lets the thread go on to
    // the list of fonts, which the GUI library guards for use from any
    // thread.
    [[nodiscard]] Listing applicationCreated();

private:
    void finish();

    std::thread m_thread;
    std::promise<bool> m_goOn;
    std::future<void> m_configured;
    bool m_told = false;
};

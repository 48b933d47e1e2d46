#pragma once
// What the first picture of the window waits for, made ahead on a second
// thread:
// - the font configuration (its files and the cache of the installed
//   fonts, about ten milliseconds), read while the application object
//   connects to the display;
// - then the list of installed fonts, made while the window's first
//   widgets are created;
// - then the image readers' plugins: the first picture read (the frame of
//   the style's group boxes) makes the GUI library load every one of them,
//   with the JPEG library, to ask whether it reads PNG.
// The first text and the first paint find them done.

#include <future>
#include <thread>

class WarmUp {
public:
    // Starts reading the configuration where the platform keeps one
    // (fontconfig); a no-op elsewhere.
    WarmUp();
    // Waits for the thread.
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

    // Waits for the thread when it goes: to be made right after the
    // application object, so that it goes before that object does (the
    // list of fonts and the plugins belong to it).
    class Listing {
    public:
        explicit Listing(WarmUp& owner) : m_owner(owner) {}
        ~Listing() { m_owner.finish(); }
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;

    private:
        WarmUp& m_owner;
    };

    // The application object exists: waits for the configuration (so that
    // the two threads never both read it) and lets the thread go on to
    // the list of fonts and the plugins, which the GUI library guards for
    // use from any thread.
    [[nodiscard]] Listing applicationCreated();

private:
    void finish();

    std::thread m_thread;
    std::promise<bool> m_goOn;
    std::future<void> m_configured;
    bool m_told = false;
};

#include "app/warmup.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QStringList>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dlfcn.h>
#define TAVREL_FONTCONFIG_WARMUP 1
#endif

WarmUp::WarmUp() {
#ifdef TAVREL_FONTCONFIG_WARMUP
    // The GUI library has loaded fontconfig already; it is looked up rather
    // than linked, so a build of the library without it just skips this.
    // FcInit reads the default configuration, the one the GUI library's
    // font database asks for later (and then finds made).
    using Init = int (*)();
    void* symbol = dlsym(RTLD_DEFAULT, "FcInit");
    if (!symbol) {
        return;
    }
    const Init init = reinterpret_cast<Init>(symbol);
    std::promise<void> configured;
    m_configured = configured.get_future();
    m_thread = std::thread([init, done = std::move(configured), goOn = m_goOn.get_future()]() mutable {
        init();
        done.set_value();
        if (goOn.get()) {
            QFontDatabase::families();
            // Asking for a reader of PNG loads the plugins, as the first
            // picture would.
            QBuffer empty;
            empty.open(QIODevice::ReadOnly);
            QImageReader(&empty, "png").canRead();
        }
    });
#endif
}

WarmUp::~WarmUp() {
    finish();
}

void WarmUp::finish() {
    if (!m_thread.joinable()) {
        return;
    }
    if (!m_told) {
        m_told = true;
        m_goOn.set_value(false);
    }
    m_thread.join();
}

WarmUp::Listing WarmUp::applicationCreated() {
    if (m_thread.joinable() && !m_told) {
        m_configured.wait();
        m_told = true;
        m_goOn.set_value(true);
    }
    return Listing(*this);
}

#include "report/libzipcalls.h"

#include <QString>

#include "store/apperror.h"

#ifdef TAVREL_LIBZIP_SONAME
#include <dlfcn.h>
#endif

#include <atomic>

namespace libzip {

namespace {

// Its version, once the library is loaded.
std::atomic<const char*> g_version{nullptr};

Functions load() {
    Functions f;
#ifdef TAVREL_LIBZIP_SONAME
    // Never unloaded: the functions stay valid for the program's life.
    void* library = dlopen(TAVREL_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        throw AppError(
            QStringLiteral("Не удалось загрузить библиотеку архивов %1, без которой пакет нельзя "
                           "записать или прочитать.\r\n%2")
                .arg(QStringLiteral(TAVREL_LIBZIP_SONAME), QString::fromLocal8Bit(why ? why : "")));
    }
#define TAVREL_LIBZIP_RESOLVE(name)                                                                \
    f.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                           \
    if (!f.name) {                                                                                 \
        throw AppError(                                                                            \
            QStringLiteral("В библиотеке архивов %1 нет функции %2: установлена не та её версия.") \
                .arg(QStringLiteral(TAVREL_LIBZIP_SONAME), QStringLiteral(#name)));                \
    }
    TAVREL_LIBZIP_FUNCTIONS(TAVREL_LIBZIP_RESOLVE)
#undef TAVREL_LIBZIP_RESOLVE
    // Asked only for the program's information: an old library without it
    // still writes packages.
    const auto version =
        reinterpret_cast<decltype(&::zip_libzip_version)>(dlsym(library, "zip_libzip_version"));
    g_version = version ? version() : "?";
#else
#define TAVREL_LIBZIP_LINKED(name) f.name = &::name;
    TAVREL_LIBZIP_FUNCTIONS(TAVREL_LIBZIP_LINKED)
#undef TAVREL_LIBZIP_LINKED
    g_version = ::zip_libzip_version();
#endif
    return f;
}

}  // namespace

const Functions& fn() {
    static const Functions functions = load();
    return functions;
}

const char* loadedVersion() {
#ifndef TAVREL_LIBZIP_SONAME
    // Linked with the program: loaded already.
    if (!g_version) {
        fn();
    }
#endif
    return g_version;
}

}  // namespace libzip

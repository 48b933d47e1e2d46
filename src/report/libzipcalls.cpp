/*
 * Fills a table of libzip function pointers once, either through the dynamic loader or from the
 * linked library, as chosen at build time. One macro list drives both branches and the members of
 * the struct, so a function added to the list is declared and resolved together.
 */
#include "report/libzipcalls.h"

#include <QString>

#include "store/apperror.h"

#ifdef TAVREL_LIBZIP_SONAME
#include <dlfcn.h>
#endif

namespace libzip {

namespace {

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
// The pointer type comes from the declaration in zip.h. A missing symbol throws here, at load
// time, instead of leaving a null pointer to be called later.
#define TAVREL_LIBZIP_RESOLVE(name)                                                                \
    f.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                           \
    if (!f.name) {                                                                                 \
        throw AppError(                                                                            \
            QStringLiteral("В библиотеке архивов %1 нет функции %2: установлена не та её версия.") \
                .arg(QStringLiteral(TAVREL_LIBZIP_SONAME), QStringLiteral(#name)));                \
    }
    TAVREL_LIBZIP_FUNCTIONS(TAVREL_LIBZIP_RESOLVE)
#undef TAVREL_LIBZIP_RESOLVE
#else
#define TAVREL_LIBZIP_LINKED(name) f.name = &::name;
    TAVREL_LIBZIP_FUNCTIONS(TAVREL_LIBZIP_LINKED)
#undef TAVREL_LIBZIP_LINKED
#endif
    return f;
}

}  // namespace

const Functions& fn() {
    // Initialisation of a local static runs once even when several threads arrive together; if
    // load() throws, the static stays uninitialised.
    static const Functions functions = load();
    return functions;
}

}  // namespace libzip

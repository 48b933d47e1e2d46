/*
 * Fills one table of libzip function pointers and turns libzip errors into Russian clauses. With
 * TAVREL_LIBZIP_SONAME defined, load opens the library with dlopen and looks up each name;
 * otherwise it takes the addresses of the linked functions. Both ways walk the list
 * TAVREL_LIBZIP_FUNCTIONS. Callers reach the table through fn, which runs load on first use; load
 * also records the version, which loadedVersion can then read without causing a dlopen.
 */
#include "report/libzipcalls.h"

#include <QString>
#include <cerrno>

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
// The pointer type comes from the declaration in zip.h, since dlsym returns an untyped address.
// One missing name refuses the whole library, so code that got the table need not test its
// pointers for null.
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
    // Reached only after the whole list has resolved, so a failed load leaves the version null;
    // "?" means loaded but unable to tell its version.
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
    // A throw from load leaves the static uninitialized, which is why the next call tries again.
    // Once it succeeds, threads share the one table, and the language makes concurrent first calls
    // wait for each other.
    static const Functions functions = load();
    return functions;
}

QString errorWords(zip_error_t* error) {
    switch (fn().zip_error_code_zip(error)) {
        case ZIP_ER_NOZIP:
            return QStringLiteral("это не архив ZIP");
        case ZIP_ER_INCONS:
            return QStringLiteral("записи архива противоречат друг другу");
        case ZIP_ER_MULTIDISK:
            return QStringLiteral("это часть многотомного архива, а пакет - всегда один файл");
        case ZIP_ER_CRC:
            return QStringLiteral("контрольная сумма не совпадает с содержимым");
        case ZIP_ER_COMPNOTSUPP:
            return QStringLiteral("файл в архиве сжат неизвестным методом");
        case ZIP_ER_ENCRNOTSUPP:
            return QStringLiteral("файл в архиве зашифрован неизвестным методом");
        case ZIP_ER_EOF:
            return QStringLiteral("архив обрывается раньше, чем кончаются его записи");
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            return QStringLiteral("архив не читается");
        case ZIP_ER_WRITE:
        case ZIP_ER_CLOSE:
        case ZIP_ER_RENAME:
        case ZIP_ER_TMPOPEN:
            // These codes only say which step failed; the system error kept beside them tells a
            // full disk (ENOSPC) from other causes.
            if (fn().zip_error_code_system(error) == ENOSPC) {
                return QStringLiteral("недостаточно места на диске");
            }
            return QStringLiteral("файл архива не записывается (%1)")
                .arg(QString::fromLocal8Bit(fn().zip_error_strerror(error)));
        case ZIP_ER_MEMORY:
            return QStringLiteral("недостаточно памяти");
        case ZIP_ER_WRONGPASSWD:
            return QStringLiteral("пароль неверен");
        case ZIP_ER_NOPASSWD:
            return QStringLiteral("файл в архиве зашифрован, а пароль не задан");
        default:
            return QStringLiteral("ошибка библиотеки архивов (%1)")
                .arg(QString::fromLocal8Bit(fn().zip_error_strerror(error)));
    }
}

const char* loadedVersion() {
#ifndef TAVREL_LIBZIP_SONAME
    // Linked with the program: loaded already.
    if (!g_version) {
        // Called for its side effect: load sets g_version.
        fn();
    }
#endif
    return g_version;
}

}  // namespace libzip

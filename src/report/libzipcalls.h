#pragma once
// libzip's functions as the package code calls them:
// libzip::fn().zip_close(archive).
//
// Where the build says so (TAVREL_LIBZIP_SONAME, on Linux), the library is
// loaded the first time a package is written or read rather than with the
// program: it brings libcrypto, whose thousands of symbols the loader
// would otherwise bind before the window could appear. Elsewhere these are
// the linked functions.

#include <zip.h>

#include <QString>

// clang-format off
#define TAVREL_LIBZIP_FUNCTIONS(X) \
    X(zip_close) \
    X(zip_delete) \
    X(zip_discard) \
    X(zip_error_code_system) \
    X(zip_error_code_zip) \
    X(zip_error_fini) \
    X(zip_error_init) \
    X(zip_error_strerror) \
    X(zip_fclose) \
    X(zip_file_add) \
    X(zip_file_get_error) \
    X(zip_file_set_encryption) \
    X(zip_fopen_index_encrypted) \
    X(zip_fread) \
    X(zip_get_error) \
    X(zip_get_num_entries) \
    X(zip_open_from_source) \
    X(zip_set_file_compression) \
    X(zip_source_buffer_create) \
    X(zip_source_close) \
    X(zip_source_error) \
    X(zip_source_file_create) \
    X(zip_source_free) \
    X(zip_source_keep) \
    X(zip_source_open) \
    X(zip_source_read) \
    X(zip_stat_index) \
    X(zip_stat_init) \
    X(zip_strerror)
// clang-format on

namespace libzip {

struct Functions {
#define TAVREL_LIBZIP_MEMBER(name) decltype(&::name) name = nullptr;
    TAVREL_LIBZIP_FUNCTIONS(TAVREL_LIBZIP_MEMBER)
#undef TAVREL_LIBZIP_MEMBER
};

// The functions, the library loaded on the first call; throws AppError
// when it cannot be loaded (the next call tries again).
const Functions& fn();

// What a libzip error means, in Russian, as a clause ("записи архива
// противоречат друг другу"); the library's own text follows only where no
// Russian one is known, after a Russian explanation.
QString errorWords(zip_error_t* error);
// The version of the library as it reports it, or null while it has not
// been loaded yet (asking never loads it).
const char* loadedVersion();

}  // namespace libzip

/*
 * Moves a file to its final name with the platform's rename call, then flushes the folder that
 * holds the new name. A failed rename returns before the flush, so the hook hears only of folders
 * whose flush was attempted.
 */
#include "store/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace durable {

namespace {

std::mutex g_hookMutex;
std::function<void(const QString&)> g_hook;

bool renameOnly(const QString& from, const QString& to, Replace replace) {
#ifdef Q_OS_WIN
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of becoming a copy.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace == Replace::Yes ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()), flags) != 0;
#else
    if (replace == Replace::No) {
        // Qt's rename never replaces: it refuses an existing target (in
        // one step where the system offers that).
        return QFile::rename(from, to);
    }
    // POSIX rename swaps out an existing target atomically, where QFile::rename would refuse it.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

}  // namespace

void syncFolder(const QString& folder) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
    std::function<void(const QString&)> hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied under the lock but called after its release, so a hook may call setSyncHook
        // without deadlocking on this non-recursive mutex.
        hook = g_hook;
    }
    if (hook) {
        hook(folder);
    }
}

bool renameFile(const QString& from, const QString& to, Replace replace) {
    if (!renameOnly(from, to, replace)) {
        return false;
    }
    // For "/a/b.db" this flushes "/a"; a relative name resolves against the current directory.
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

void setSyncHook(std::function<void(const QString&)> hook) {
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace durable

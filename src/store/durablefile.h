#pragma once
// Moving a finished file into place so that its new name survives a power
// loss: the rename, then the folder's entry written through to the disk.

#include <QString>
#include <functional>

namespace durable {

enum class Replace { Yes, No };

// Renames `from` to `to` in one step (Replace::No: never over an existing
// file, which then fails) and makes the folder of `to` durable. False when
// the rename failed (the folder is not synced then).
bool renameFile(const QString& from, const QString& to, Replace replace);

// Writes the entries of a folder through to the disk where the system
// needs that separately (POSIX: fsync of the folder); nothing where the
// rename itself writes through (Windows, MOVEFILE_WRITE_THROUGH).
void syncFolder(const QString& folder);

// For tests: called with each folder synced; an empty function removes it.
void setSyncHook(std::function<void(const QString& folder)> hook);

}  // namespace durable

#pragma once
// The fixed numbers of the ZIP format and of WinZip's AES entries that the
// archive writer and the package reader both look for.

#include <QtGlobal>

namespace zipformat {

constexpr quint32 kLocalHeaderSig = 0x04034b50;
constexpr quint32 kCentralHeaderSig = 0x02014b50;
constexpr quint32 kEndOfDirSig = 0x06054b50;
constexpr qsizetype kEndOfDirSize = 22;
constexpr quint16 kAesMethod = 99;
constexpr quint16 kAesExtraId = 0x9901;

}  // namespace zipformat

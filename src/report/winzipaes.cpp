/*
 * Rewrites the AES headers of a finished ZIP archive held in memory, without moving its data or
 * changing its length. makeWinZipAe2 starts from the end record, goes on to the central directory
 * and, for each record there, also visits the local header it points at. Both headers pass through
 * aesExtra, which finds the AES field, and then correctHeader, which changes the version and the
 * CRC. The bytes are reached through Bytes, so an offset outside the archive ends in an AppError.
 */
#include "report/winzipaes.h"

#include "report/zipformat.h"
#include "store/apperror.h"

namespace {

using namespace zipformat;

constexpr quint32 kZip64LocatorSig = 0x07064b50;
constexpr quint16 kAesExtraSize = 7;
constexpr quint16 kZip64ExtraId = 0x0001;
constexpr quint16 kAesVendorId = 0x4541;  // "AE"
constexpr quint16 kAe2 = 2;
constexpr quint16 kDataDescriptorFlag = 0x0008;
constexpr qsizetype kZip64LocatorSize = 20;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr qsizetype kCentralHeaderSize = 46;

[[noreturn]] void unexpected(const QString& what) {
    throw AppError(QStringLiteral("Архив записан в неожиданном виде: %1.").arg(what));
}

[[noreturn]] void needsZip64() {
    throw AppError(QStringLiteral("Архив слишком велик: для него нужны записи ZIP64."));
}

// Bounds-checked little-endian access to the archive bytes.
class Bytes {
public:
    explicit Bytes(QByteArray& data) : m_data(data) {}
    qsizetype size() const { return m_data.size(); }
    quint16 u16(qsizetype at) const {
        need(at, 2);
        return quint16(byte(at) | byte(at + 1) << 8);
    }
    quint32 u32(qsizetype at) const {
        need(at, 4);
        return quint32(u16(at)) | quint32(u16(at + 2)) << 16;
    }
    void put16(qsizetype at, quint16 v) {
        need(at, 2);
        m_data[at] = char(v & 0xFF);
        m_data[at + 1] = char(v >> 8);
    }
    void put32(qsizetype at, quint32 v) {
        put16(at, quint16(v & 0xFFFF));
        put16(at + 2, quint16(v >> 16));
    }

private:
    uint byte(qsizetype at) const { return uchar(m_data.at(at)); }
    // Compares n with the bytes left rather than adding it to the offset, which could overflow. In
    // 22 bytes a 4-byte read at 20 finds 2 left and throws.
    void need(qsizetype at, qsizetype n) const {
        if (at < 0 || n > m_data.size() - at) {
            unexpected(QStringLiteral("запись выходит за конец файла"));
        }
    }
    QByteArray& m_data;
};

// Walks the extra fields of one header; returns the offset of the AES
// field's data, or -1 when there is none.
qsizetype aesExtra(const Bytes& b, qsizetype from, qsizetype length) {
    qsizetype aes = -1;
    const qsizetype end = from + length;
    // A field is a 2-byte id, a 2-byte size and the data. An AES field at 0 with its 7 bytes of
    // data gives aes = 4, and the walk goes on at 11.
    for (qsizetype at = from; at < end;) {
        if (end - at < 4) {
            unexpected(QStringLiteral("поврежденное дополнительное поле"));
        }
        const quint16 id = b.u16(at);
        const quint16 size = b.u16(at + 2);
        if (size > end - at - 4) {
            unexpected(QStringLiteral("поврежденное дополнительное поле"));
        }
        if (id == kZip64ExtraId) {
            needsZip64();
        }
        if (id == kAesExtraId) {
            // The size is tested first, so the vendor id is read only from a field long enough to
            // hold it. It follows the 2-byte version that correctHeader rewrites.
            if (size != kAesExtraSize || b.u16(at + 6) != kAesVendorId) {
                unexpected(QStringLiteral("неизвестное поле шифрования AES"));
            }
            aes = at + 4;
        }
        at += 4 + size;
    }
    return aes;
}

// Local and central headers hold the flags, the method and the CRC at
// different offsets; the correction is the same.
void correctHeader(Bytes& b, qsizetype flagsAt, qsizetype methodAt, qsizetype crcAt, qsizetype aes) {
    const bool aesMethod = b.u16(methodAt) == kAesMethod;
    if (aesMethod != (aes >= 0)) {
        unexpected(QStringLiteral("метод сжатия не согласован с полем шифрования AES"));
    }
    if (!aesMethod) {
        return;
    }
    // A data descriptor would hold another copy of the CRC behind the entry data, which the change
    // below does not reach.
    if (b.u16(flagsAt) & kDataDescriptorFlag) {
        unexpected(QStringLiteral("дескриптор данных у зашифрованного файла"));
    }
    b.put16(aes, kAe2);
    b.put32(crcAt, 0);
}

}  // namespace

// Headers are changed during the walk, so after an exception some entries may already be corrected
// and the caller must drop the array.
void makeWinZipAe2(QByteArray& archive) {
    Bytes b(archive);
    // No archive comment is written, so the end record closes the file.
    const qsizetype endAt = b.size() - kEndOfDirSize;
    if (endAt < 0 || b.u32(endAt) != kEndOfDirSig || b.u16(endAt + 20) != 0) {
        unexpected(QStringLiteral("нет записи конца каталога"));
    }
    if (endAt >= kZip64LocatorSize && b.u32(endAt - kZip64LocatorSize) == kZip64LocatorSig) {
        needsZip64();
    }
    const quint16 entries = b.u16(endAt + 10);
    const quint32 dirSize = b.u32(endAt + 12);
    const quint32 dirAt = b.u32(endAt + 16);
    if (entries == 0xFFFF || dirSize == 0xFFFFFFFF || dirAt == 0xFFFFFFFF) {
        needsZip64();
    }
    // The directory must end exactly where the end record starts: offset 1000 and size 200 need
    // endAt 1200. The sum is made in 64 bits because 32 could wrap.
    if (b.u16(endAt + 4) != 0 || b.u16(endAt + 6) != 0 || b.u16(endAt + 8) != entries ||
        qint64(dirAt) + qint64(dirSize) != qint64(endAt)) {
        unexpected(QStringLiteral("каталог архива не на своем месте"));
    }

    qsizetype at = dirAt;
    for (int i = 0; i < entries; ++i) {
        if (b.u32(at) != kCentralHeaderSig) {
            unexpected(QStringLiteral("поврежденный каталог архива"));
        }
        const qsizetype nameLen = b.u16(at + 28);
        const qsizetype extraLen = b.u16(at + 30);
        const qsizetype commentLen = b.u16(at + 32);
        const quint32 localAt = b.u32(at + 42);
        if (localAt == 0xFFFFFFFF || b.u32(at + 20) == 0xFFFFFFFF || b.u32(at + 24) == 0xFFFFFFFF) {
            needsZip64();
        }
        correctHeader(b, at + 8, at + 10, at + 16, aesExtra(b, at + kCentralHeaderSize + nameLen, extraLen));

        if (b.u32(localAt) != kLocalHeaderSig) {
            unexpected(QStringLiteral("нет заголовка файла"));
        }
        const qsizetype localNameLen = b.u16(localAt + 26);
        const qsizetype localExtraLen = b.u16(localAt + 28);
        correctHeader(b, localAt + 6, localAt + 8, localAt + 14,
                      aesExtra(b, localAt + kLocalHeaderSize + localNameLen, localExtraLen));

        // With an 8-byte name, an 11-byte extra field and no comment, the next record starts 65
        // bytes on.
        at += kCentralHeaderSize + nameLen + extraLen + commentLen;
    }
    // Stopping anywhere else means that the entry count or one of the lengths is wrong.
    if (at != endAt) {
        unexpected(QStringLiteral("поврежденный каталог архива"));
    }
}

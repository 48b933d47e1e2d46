#pragma once
// What the archive tests share: reading header fields, whole files, the
// independent reader 7-Zip, and a folder the program cannot write to.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ziptest {

// Little-endian header fields at a byte offset.
quint16 u16(const QByteArray& b, qsizetype at);
quint32 u32(const QByteArray& b, qsizetype at);

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the bytes, failing the running test when it cannot.
void writeFile(const QString& path, const QByteArray& data);

// One run of 7-Zip with its merged output; exitCode -1 when it did not end
// normally.
struct Run {
    int exitCode = -1;
    QString out;
};
Run sevenZip(const QStringList& args);
bool have7z();

// Makes a folder unwritable for the running user: by mode bits, or, for
// root, by the immutable attribute. Undone on destruction.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& dir);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool writable() const;

private:
    QString m_dir;
    bool m_immutable = false;
};

}  // namespace ziptest

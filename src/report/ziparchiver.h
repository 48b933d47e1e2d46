#pragma once
// The ZIP archiver of the export package, a thin layer over libzip.
//
// Used in this order: setFileName, setPassword, setEncryption,
// setCompressionLevel, openCreate, setBaseDir, addFiles (once or more),
// close. Every failing step throws AppError with the reason.
//
// The archive is built in memory and written on close to a temporary file
// beside the target, which then replaces the target in one rename. A failed
// or abandoned archive therefore never appears under the target name, an
// earlier file of that name stays as it was, and no temporary file is left.

#include <QByteArray>
#include <QString>
#include <memory>

struct zip;
struct zip_source;
class QSaveFile;

class ZipArchiver {
public:
    enum class Encryption { None, Aes128 };  // Aes128: WinZip AE-2
    static constexpr int MaxCompression = 9;

    ZipArchiver();
    ~ZipArchiver();  // an archive not closed is discarded
    ZipArchiver(const ZipArchiver&) = delete;
    ZipArchiver& operator=(const ZipArchiver&) = delete;

    // Settings of the archive; they may change only while it is not open.
    void setFileName(const QString& path);
    // 8-bit characters only (Latin-1); never stored anywhere but in the
    // archive's encryption.
    void setPassword(const QString& password);
    void setEncryption(Encryption method);
    // 0 stores the files, 1 to 9 deflate them at that level.
    void setCompressionLevel(int level);

    // Starts a new archive that will replace any file of that name on close.
    void openCreate();
    // Entries are named by their path relative to this folder.
    void setBaseDir(const QString& dir);
    // Adds every file that matches the mask: a path (relative ones to the
    // base directory) whose last part may hold the wildcards * ? [...].
    // Hidden files are included. Throws when nothing matches.
    void addFiles(const QString& mask);
    // Adds one file (a relative path is taken from the base directory) under
    // the given entry name, a relative path inside the archive.
    void addFileAs(const QString& path, const QString& entryName);
    // Writes the archive and its central directory under the file name.
    void close();

    bool isOpen() const { return m_zip != nullptr; }

private:
    struct ZipDiscard {
        void operator()(zip* archive) const;
    };
    struct SourceFree {
        void operator()(zip_source* source) const;
    };

    void requireClosed() const;
    void requireOpen() const;
    void addFile(const QString& path, const QString& name);
    QString entryName(const QString& path, const QString& maskDir) const;
    QByteArray takeWrittenBytes();
    void discard();

    QString m_fileName;
    QByteArray m_password;
    Encryption m_encryption = Encryption::None;
    int m_level = 6;
    QString m_baseDir;

    std::unique_ptr<QSaveFile> m_out;
    std::unique_ptr<zip_source, SourceFree> m_buffer;
    std::unique_ptr<zip, ZipDiscard> m_zip;
    int m_entries = 0;
};

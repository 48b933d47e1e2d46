/*
 * Builds a ZIP archive through libzip in a memory buffer and puts it on disk only when it is
 * complete. openCreate makes the temporary output file, the buffer and the libzip archive;
 * addFiles and addFileAs check paths and names and hand each file to addFile. close lets libzip
 * write into the buffer, reads the bytes back, has makeWinZipAe2 correct them and commits the
 * output file. The open state is m_zip itself: settings need it null, adding and closing need it
 * set. discard returns the object to the closed state after success and failure alike.
 */
#include "report/ziparchiver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "report/libzipcalls.h"
#include "report/winzipaes.h"
#include "store/apperror.h"

namespace {

// Entries must fit the 32-bit size fields: the archive has no ZIP64 records.
constexpr qint64 kMaxEntrySize = 0xFFFFFFFFLL;

QString libzipText(zip_error_t* error) {
    return libzip::errorWords(error);
}

// Owns a zip_error_t for the calls that report through one.
class ZipError {
public:
    // The init and fini calls must pair up, once for each object. A copy would release the same
    // error contents twice, so copying is deleted.
    ZipError() { libzip::fn().zip_error_init(&m_error); }
    ~ZipError() { libzip::fn().zip_error_fini(&m_error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;
    zip_error_t* get() { return &m_error; }
    QString text() { return libzipText(&m_error); }

private:
    zip_error_t m_error;
};

bool hasWildcards(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) ||
           name.contains(QLatin1Char('['));
}

}  // namespace

void ZipArchiver::ZipDiscard::operator()(zip* archive) const {
    libzip::fn().zip_discard(archive);
}
// Gives up one reference; libzip frees the source itself when the last reference goes.
void ZipArchiver::SourceFree::operator()(zip_source* source) const {
    libzip::fn().zip_source_free(source);
}

ZipArchiver::ZipArchiver() = default;

ZipArchiver::~ZipArchiver() {
    discard();
    m_password.fill('\0');
}

void ZipArchiver::requireClosed() const {
    if (isOpen()) {
        throw AppError(QStringLiteral("Архив уже открыт."));
    }
}

void ZipArchiver::requireOpen() const {
    if (!isOpen()) {
        throw AppError(QStringLiteral("Архив не открыт."));
    }
}

void ZipArchiver::setFileName(const QString& path) {
    requireClosed();
    m_fileName = path;
}

// All characters are checked before the old password is cleared, so a refused one changes nothing.
// Zero is refused because libzip takes the password as a C string and would stop there; above 0xFF
// a character has no Latin-1 byte. An empty password passes here, but openCreate refuses it when
// encryption is on.
void ZipArchiver::setPassword(const QString& password) {
    requireClosed();
    for (const QChar c : password) {
        if (c.unicode() == 0 || c.unicode() > 0xFF) {
            throw AppError(QStringLiteral("Пароль архива содержит недопустимые символы."));
        }
    }
    m_password.fill('\0');
    m_password = password.toLatin1();
}

void ZipArchiver::setEncryption(Encryption method) {
    requireClosed();
    m_encryption = method;
}

void ZipArchiver::setCompressionLevel(int level) {
    requireClosed();
    if (level < 0 || level > MaxCompression) {
        throw AppError(QStringLiteral("Недопустимая степень сжатия %1.").arg(level));
    }
    m_level = level;
}

void ZipArchiver::openCreate() {
    requireClosed();
    if (m_fileName.isEmpty()) {
        throw AppError(QStringLiteral("Не задано имя файла архива."));
    }
    if (m_encryption != Encryption::None && m_password.isEmpty()) {
        throw AppError(QStringLiteral("Не задан пароль архива."));
    }
    const QString target = QFileInfo(m_fileName).absoluteFilePath();
    // The temporary file beside the target is made now, so that a folder that
    // cannot take the archive fails here rather than after the work.
    auto out = std::make_unique<QSaveFile>(target);
    if (!out->open(QIODevice::WriteOnly)) {
        throw AppError(QStringLiteral("Не удалось создать файл архива \"%1\": %2.")
                           .arg(QDir::toNativeSeparators(target), out->errorString()));
    }

    ZipError error;
    zip_source_t* buffer = libzip::fn().zip_source_buffer_create(nullptr, 0, 0, error.get());
    if (buffer == nullptr) {
        throw AppError(QStringLiteral("Не удалось создать архив: %1.").arg(error.text()));
    }
    // On success the archive takes over the reference to the buffer; on failure it stays with the
    // caller, hence the free below.
    zip_t* archive = libzip::fn().zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, error.get());
    if (archive == nullptr) {
        libzip::fn().zip_source_free(buffer);
        throw AppError(QStringLiteral("Не удалось создать архив: %1.").arg(error.text()));
    }
    // Our own reference: the written bytes are read from it after close.
    libzip::fn().zip_source_keep(buffer);
    // The members are set after the last step that can fail. An exception before this leaves the
    // object closed, and the local QSaveFile removes its temporary file.
    m_buffer.reset(buffer);
    m_zip.reset(archive);
    m_out = std::move(out);
    m_entries = 0;
}

// The folder is made absolute at once, so a later change of the current directory does not move
// it. It may change between additions, and an empty value makes addFiles name entries relative to
// each file's own folder.
void ZipArchiver::setBaseDir(const QString& dir) {
    m_baseDir = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

void ZipArchiver::addFiles(const QString& mask) {
    requireOpen();
    const QFileInfo info = QDir::isRelativePath(mask) && !m_baseDir.isEmpty()
                               ? QFileInfo(QDir(m_baseDir), mask)
                               : QFileInfo(mask);
    const QString pattern = info.fileName();
    QStringList paths;
    if (hasWildcards(pattern)) {
        const QDir dir(info.absolutePath());
        // Sorting by name gives the entries a repeatable order.
        const auto found =
            dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& f : found) {
            paths << f.absoluteFilePath();
        }
    } else if (info.isFile()) {
        paths << info.absoluteFilePath();
    }
    if (paths.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
        throw AppError(hasWildcards(pattern) ? QStringLiteral("Нет файлов по маске \"%1\".").arg(shown)
                                             : QStringLiteral("Файл \"%1\" не найден.").arg(shown));
    }
    // When one file fails, those added before it stay in the open archive; the caller decides
    // whether to go on or drop it.
    for (const QString& path : std::as_const(paths)) {
        addFile(path, entryName(path, QFileInfo(path).absolutePath()));
    }
}

// The comparison with cleanPath refuses names that are not in their simplest form: "docs/a.txt"
// passes, "docs//a.txt" and "docs/../a.txt" do not.
void ZipArchiver::addFileAs(const QString& path, const QString& entryName) {
    requireOpen();
    const QFileInfo info = QDir::isRelativePath(path) && !m_baseDir.isEmpty()
                               ? QFileInfo(QDir(m_baseDir), path)
                               : QFileInfo(path);
    if (!info.isFile()) {
        throw AppError(
            QStringLiteral("Файл \"%1\" не найден.").arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    }
    // Only a plain relative name: nothing an unpacking reader would place
    // outside its target folder.
    if (entryName.isEmpty() || QDir::isAbsolutePath(entryName) || entryName.contains(QLatin1Char('\\')) ||
        QDir::cleanPath(entryName) != entryName || entryName == QLatin1String("..") ||
        entryName.startsWith(QLatin1String("../"))) {
        throw AppError(QStringLiteral("Недопустимое имя файла в архиве: \"%1\".").arg(entryName));
    }
    addFile(info.absoluteFilePath(), entryName);
}

// With base "C:/out" the file "C:/out/xml/a.xml" becomes "xml/a.xml", while "C:/other/a.xml" gives
// "../other/a.xml" and is refused. A file on another drive has no relative path and comes back
// absolute, which is refused too.
QString ZipArchiver::entryName(const QString& path, const QString& maskDir) const {
    const QString base = m_baseDir.isEmpty() ? maskDir : m_baseDir;
    const QString name = QDir(base).relativeFilePath(path);
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name == QLatin1String("..") ||
        name.startsWith(QLatin1String("../"))) {
        throw AppError(QStringLiteral("Файл \"%1\" лежит вне базовой папки архива \"%2\".")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(base)));
    }
    return name;
}

void ZipArchiver::addFile(const QString& path, const QString& name) {
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (info.size() > kMaxEntrySize) {
        throw AppError(QStringLiteral("Файл \"%1\" слишком велик для архива.").arg(shown));
    }

    ZipError error;
    // Start 0 and length -1 mean the whole file. libzip reads the contents only in zip_close, so
    // the file must stay in place and readable until close().
    zip_source_t* source =
        libzip::fn().zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, error.get());
    if (source == nullptr) {
        throw AppError(QStringLiteral("Не удалось прочитать файл \"%1\": %2.").arg(shown, error.text()));
    }
    zip_t* archive = m_zip.get();
    // Without the overwrite flag a name already in the archive is an error. The archive owns the
    // source only after success, so the failure branch frees it.
    const zip_int64_t index =
        libzip::fn().zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        libzip::fn().zip_source_free(source);
        throw AppError(QStringLiteral("Не удалось добавить файл \"%1\" в архив: %2.")
                           .arg(shown, libzipText(libzip::fn().zip_get_error(archive))));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Level 0 needs the store method, because libzip takes 0 with deflate as its default level.
    const bool stored = m_level == 0;
    int failed = libzip::fn().zip_set_file_compression(archive, entry, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                                       static_cast<zip_uint32_t>(m_level));
    if (failed == 0 && m_encryption == Encryption::Aes128) {
        failed = libzip::fn().zip_file_set_encryption(archive, entry, ZIP_EM_AES_128, m_password.constData());
    }
    if (failed != 0) {
        // The reason is read before zip_delete, which may set an error of its own. The entry is
        // removed because a later close() would otherwise write it without the requested
        // compression or encryption.
        const QString reason = libzipText(libzip::fn().zip_get_error(archive));
        libzip::fn().zip_delete(archive, entry);
        throw AppError(QStringLiteral("Не удалось добавить файл \"%1\" в архив: %2.").arg(shown, reason));
    }
    ++m_entries;
}

void ZipArchiver::close() {
    requireOpen();
    const QString target = QDir::toNativeSeparators(m_out->fileName());
    try {
        if (m_entries == 0) {
            throw AppError(QStringLiteral("В архив \"%1\" не добавлено ни одного файла.").arg(target));
        }
        zip_t* archive = m_zip.get();
        // A failed zip_close leaves the handle valid, so m_zip keeps it for discard() to free.
        // After success the handle is gone and must be released without calling the deleter.
        if (libzip::fn().zip_close(archive) != 0) {
            throw AppError(QStringLiteral("Не удалось записать архив \"%1\": %2.")
                               .arg(target, libzipText(libzip::fn().zip_get_error(archive))));
        }
        (void)m_zip.release();  // zip_close freed it
        QByteArray bytes = takeWrittenBytes();
        makeWinZipAe2(bytes);
        // A short write counts as a failure. The target name is touched only by commit, after the
        // corrected bytes have been written in full.
        if (m_out->write(bytes) != bytes.size() || !m_out->commit()) {
            throw AppError(
                QStringLiteral("Не удалось записать архив \"%1\": %2.").arg(target, m_out->errorString()));
        }
    } catch (...) {
        discard();
        throw;
    }
    // After a commit the output file is closed, so the cancelWriting call in discard() has no
    // effect on the new archive.
    discard();
}

// Works only after zip_close has succeeded, and relies on the extra reference taken in openCreate:
// the archive has given up its own by then.
QByteArray ZipArchiver::takeWrittenBytes() {
    zip_source_t* buffer = m_buffer.get();
    if (libzip::fn().zip_source_open(buffer) != 0) {
        throw AppError(QStringLiteral("Не удалось прочитать созданный архив: %1.")
                           .arg(libzipText(libzip::fn().zip_source_error(buffer))));
    }
    QByteArray bytes;
    char chunk[64 * 1024];
    zip_int64_t n = 0;
    while ((n = libzip::fn().zip_source_read(buffer, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    // The error text is fetched before the source is closed, and the source is closed before the
    // exception, so a failed read does not leave it open.
    const QString reason = n < 0 ? libzipText(libzip::fn().zip_source_error(buffer)) : QString();
    libzip::fn().zip_source_close(buffer);
    if (n < 0) {
        throw AppError(QStringLiteral("Не удалось прочитать созданный архив: %1.").arg(reason));
    }
    return bytes;
}

// May be called in any state, as empty pointers are skipped. File name, password, level and base
// folder are kept for the next openCreate.
void ZipArchiver::discard() {
    m_zip.reset();
    m_buffer.reset();
    if (m_out) {
        m_out->cancelWriting();
        m_out.reset();
    }
    m_entries = 0;
}

#include "report/packagereader.h"

#include <sqlite3.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryFile>
#include <optional>

#include "report/fieldlimits.h"
#include "report/libzipcalls.h"
#include "report/plaintext.h"
#include "report/reportshape.h"
#include "report/zipformat.h"
#include "store/numbertext.h"
#include "store/sqlite.h"

namespace {

using Kind = PackageError::Kind;

// A package holds one small database; anything far larger is no package
// of ours and is not read into memory.
constexpr qint64 kMaxArchiveSize = 256LL * 1024 * 1024;
// Applied twice in unpack(): to the size the entry declares, and to the bytes really produced,
// because the declared size may be absent or untrue.
constexpr qint64 kMaxDatabaseSize = 1024LL * 1024 * 1024;

using namespace zipformat;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Marked noreturn, as are the two helpers below, so callers can use a checked value right after
// the test without a return or an else branch.
[[noreturn]] void refuse(Kind kind, const QString& text) {
    throw PackageError(kind, text);
}

// The reason is set after a colon and closed with a full stop here, so callers pass a lower-case
// phrase without final punctuation.
[[noreturn]] void foreign(const QString& why) {
    refuse(Kind::Foreign, QStringLiteral("Файл не является пакетом выгрузки отчета: %1.").arg(why));
}

[[noreturn]] void damaged(const QString& file, const QString& why) {
    refuse(Kind::Damaged,
           QStringLiteral("Архив \"%1\" поврежден: %2. Получите пакет заново.").arg(native(file), why));
}

// Little-endian fields of the archive bytes; -1 past the end. Offsets come
// from the file (up to 32 bits, sums of them more) and are taken as 64-bit
// numbers: the bound is compared without adding to the offset, so that no
// offset near the top of a 32-bit size can wrap round past the check.
qint64 u16(const QByteArray& b, qint64 at) {
    if (at < 0 || at > qint64(b.size()) - 2) {
        return -1;
    }
    const auto i = qsizetype(at);
    return qint64(uchar(b.at(i))) | qint64(uchar(b.at(i + 1))) << 8;
}
qint64 u32(const QByteArray& b, qint64 at) {
    const qint64 lo = u16(b, at);
    const qint64 hi = u16(b, at + 2);
    return lo < 0 || hi < 0 ? -1 : lo | hi << 16;
}

// The data of the AES extra field among the extra fields at [from, from+length).
QByteArray aesField(const QByteArray& b, qint64 from, qint64 length) {
    if (from < 0 || length < 0 || length > qint64(b.size()) - from) {
        return {};
    }
    const qint64 end = from + length;
    for (qint64 at = from; end - at >= 4;) {
        const qint64 id = u16(b, at);
        const qint64 size = u16(b, at + 2);
        if (id < 0 || size < 0 || size > end - at - 4) {
            return {};
        }
        if (id == kAesExtraId) {
            return b.mid(qsizetype(at + 4), qsizetype(size));
        }
        at += 4 + size;
    }
    return {};
}

// WinZip AE-2 with a 128-bit key: vendor version 2, vendor "AE", strength 1.
bool isAe2Aes128(const QByteArray& field) {
    // The size test comes first because at(4) needs the byte to exist; an empty result from
    // aesField() fails here. The last two bytes, the real compression method, are not looked at:
    // unpack() asks libzip for it.
    return field.size() == 7 && u16(field, 0) == 2 && field.mid(2, 2) == QByteArray("AE") && field.at(4) == 1;
}

// The end record of the archive, or -1: searched from the end, over an
// archive comment if there is one.
qsizetype endOfDirectory(const QByteArray& b) {
    const qsizetype last = b.size() - kEndOfDirSize;
    // A comment's length is a 16-bit number, so the record starts at most 0xFFFF bytes before its
    // last possible place. The signature alone could also occur inside a comment, hence the demand
    // that record and comment together end exactly at the end of the file. With a 10-byte comment
    // the match is at last - 10. A file shorter than the record makes last negative and the loop
    // does not run.
    for (qsizetype at = last; at >= 0 && at >= last - 0xFFFF; --at) {
        if (u32(b, at) == kEndOfDirSig && at + kEndOfDirSize + u16(b, at + 20) == b.size()) {
            return at;
        }
    }
    return -1;
}

// The archive's own structure, before libzip reads it: cut-short files are
// told from files that are no archive at all, and the one entry's headers
// must carry the AE-2 field. Returns nothing; refuses.
void checkLayout(const QByteArray& b, const QString& file) {
    const qsizetype end = endOfDirectory(b);
    if (end < 0) {
        // A file that starts like an archive but lacks the end record was cut short; anything
        // else, an empty file included, is called no archive. Both carry Kind::Damaged and differ
        // only in the text.
        if (u32(b, 0) == kLocalHeaderSig) {
            damaged(file, QStringLiteral("файл обрезан или испорчен, нет каталога архива"));
        }
        refuse(Kind::Damaged, QStringLiteral("Файл \"%1\" не является архивом ZIP.").arg(native(file)));
    }
    const qint64 entries = u16(b, end + 10);
    if (entries != 1) {
        foreign(QStringLiteral("в архиве %1 файлов, а в пакете должен быть ровно один файл базы данных")
                    .arg(entries));
    }
    const qint64 central = u32(b, end + 16);
    // Offsets taken from the file need no range check of their own: one that points outside the
    // bytes makes u32() return -1, which equals no signature.
    if (u32(b, central) != kCentralHeaderSig) {
        damaged(file, QStringLiteral("каталог архива испорчен"));
    }
    const qint64 localAt = u32(b, central + 42);
    // The method is stored in both the central and the local header, and both must name AES, so
    // that the two descriptions of the entry cannot disagree.
    if (u16(b, central + 10) != kAesMethod || u32(b, localAt) != kLocalHeaderSig ||
        u16(b, localAt + 8) != kAesMethod) {
        foreign(QStringLiteral("файл в архиве не зашифрован по методу WinZip AES"));
    }
    // The extra fields follow the fixed header and the file name. In the central header that is 46
    // bytes plus the name, so a 10-byte name puts them at central + 56; the local header has 30
    // fixed bytes and its own lengths, which may differ.
    const QByteArray centralAes = aesField(b, central + 46 + u16(b, central + 28), u16(b, central + 30));
    const QByteArray localAes = aesField(b, localAt + 30 + u16(b, localAt + 26), u16(b, localAt + 28));
    if (!isAe2Aes128(centralAes) || !isAe2Aes128(localAes)) {
        foreign(QStringLiteral("файл в архиве зашифрован не в виде WinZip AE-2 с ключом AES-128"));
    }
}

// A stored entry's CRC, once its contents are known: AE-2 leaves the
// CRC zero (its authentication code stands for it), but libzip checks the
// CRC of stored data all the same. The bytes with the CRC written into
// the entry's headers (and its data descriptor, when there is one); the
// authentication code is still checked on the second reading. Called
// only after checkLayout.
QByteArray withStoredCrc(QByteArray b, quint32 crc) {
    const auto put32 = [&b](qint64 at, quint32 v) {
        if (at >= 0 && at <= qint64(b.size()) - 4) {
            for (int i = 0; i < 4; ++i) {
                b[qsizetype(at + i)] = char((v >> (8 * i)) & 0xFF);
            }
        }
    };
    const qint64 central = u32(b, endOfDirectory(b) + 16);
    const qint64 localAt = u32(b, central + 42);
    put32(central + 16, crc);
    put32(localAt + 14, crc);
    if (u16(b, localAt + 6) & 0x08) {
        qint64 at = localAt + 30 + u16(b, localAt + 26) + u16(b, localAt + 28) + u32(b, central + 20);
        if (u32(b, at) == 0x08074b50) {
            at += 4;
        }
        put32(at, crc);
    }
    return b;
}

// The archive's bytes. Only a regular file is opened (a device such as
// /dev/zero never ends, a pipe waits for a writer), and it is read up to
// the limit as it is read, whatever size the file system reports.
QByteArray readArchive(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && info.isDir()) {
        refuse(Kind::Unreadable,
               QStringLiteral("\"%1\" - это папка, а не файл пакета выгрузки.").arg(native(path)));
    }
    if (info.exists() && !info.isFile()) {
        refuse(Kind::Unreadable,
               QStringLiteral("\"%1\" - не обычный файл (устройство, канал или сокет), а пакет выгрузки "
                              "читается только из обычного файла.")
                   .arg(native(path)));
    }
    const auto tooLarge = [&path] {
        foreign(QStringLiteral("файл \"%1\" больше %2 МБ, слишком велик для пакета")
                    .arg(native(path))
                    .arg(kMaxArchiveSize / (1024 * 1024)));
    };
    // A regular file's size is known before it is read; the limit still
    // holds as it is read, should the file grow meanwhile.
    if (info.size() > kMaxArchiveSize) {
        tooLarge();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        refuse(Kind::Unreadable,
               QStringLiteral("Не удалось открыть файл \"%1\": %2.").arg(native(path), in.errorString()));
    }
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0) {
            refuse(
                Kind::Unreadable,
                QStringLiteral("Не удалось прочитать файл \"%1\": %2.").arg(native(path), in.errorString()));
        }
        if (n == 0) {
            break;
        }
        if (qint64(bytes.size()) + n > kMaxArchiveSize) {
            tooLarge();
        }
        bytes.append(chunk, qsizetype(n));
    }
    return bytes;
}

// Discarding closes the archive without writing any change back, which suits an archive that is
// only read.
struct ZipCloser {
    void operator()(zip_t* z) const { libzip::fn().zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { libzip::fn().zip_fclose(f); }
};

QString zipText(zip_error_t* error) {
    return libzip::errorWords(error);
}

// Reads the one entry through libzip (decrypting it and checking its
// authentication code) and inflates it into the file. For a stored entry
// whose only fault is the CRC (AE-2 leaves it zero), returns the CRC of
// what was read instead of refusing, so that it can be read again with
// that CRC in place; otherwise returns nothing.
std::optional<quint32> unpackOnce(const QByteArray& bytes, const QString& file, const QString& password,
                                  QTemporaryFile& out, QString& entryName, bool crcInPlace) {
    zip_error_t error;
    libzip::fn().zip_error_init(&error);
    zip_source_t* source =
        libzip::fn().zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source == nullptr) {
        const QString why = zipText(&error);
        libzip::fn().zip_error_fini(&error);
        damaged(file, why);
    }
    std::unique_ptr<zip_t, ZipCloser> archive(
        libzip::fn().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        libzip::fn().zip_source_free(source);
        const QString why = zipText(&error);
        libzip::fn().zip_error_fini(&error);
        damaged(file, why);
    }
    libzip::fn().zip_error_fini(&error);
    if (libzip::fn().zip_get_num_entries(archive.get(), 0) != 1) {
        foreign(QStringLiteral("в архиве должен быть ровно один файл"));
    }
    zip_stat_t st;
    libzip::fn().zip_stat_init(&st);
    if (libzip::fn().zip_stat_index(archive.get(), 0, 0, &st) != 0) {
        damaged(file, zipText(libzip::fn().zip_get_error(archive.get())));
    }
    // Shown to the user, never used as a path.
    entryName = (st.valid & ZIP_STAT_NAME) ? QString::fromUtf8(st.name) : QString();
    if (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method != ZIP_EM_AES_128) {
        foreign(QStringLiteral("файл в архиве не зашифрован ключом AES-128"));
    }
    if (!(st.valid & ZIP_STAT_COMP_METHOD) ||
        (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE)) {
        foreign(QStringLiteral("файл в архиве сжат неизвестным методом"));
    }
    const bool deflated = st.comp_method == ZIP_CM_DEFLATE;
    const qint64 declared = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    if (declared > kMaxDatabaseSize) {
        foreign(QStringLiteral("файл в архиве слишком велик для пакета"));
    }

    // The compressed data as they are stored, decrypted: the entry's CRC is
    // not used (AE-2 leaves it zero), its authentication code is checked by
    // libzip when the end is read, and the data are inflated here.
    const QByteArray pass = password.toLatin1();
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(
        libzip::fn().zip_fopen_index_encrypted(archive.get(), 0, ZIP_FL_COMPRESSED, pass.constData()));
    if (!entry) {
        zip_error_t* e = libzip::fn().zip_get_error(archive.get());
        if (libzip::fn().zip_error_code_zip(e) == ZIP_ER_WRONGPASSWD) {
            refuse(Kind::WrongPassword,
                   QStringLiteral("Пакет \"%1\" не открывается паролем выгрузки, заданным в настройках "
                                  "программы: пароль неверен, или пакет создан с другим паролем.")
                       .arg(native(file)));
        }
        damaged(file, zipText(e));
    }

    z_stream z{};
    if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        damaged(file, QStringLiteral("не удалось начать распаковку"));
    }
    struct InflateEnd {
        z_stream* z;
        bool on;
        ~InflateEnd() {
            if (on) {
                inflateEnd(z);
            }
        }
    } inflateEnd{&z, deflated};

    char in[64 * 1024];
    char buf[64 * 1024];
    qint64 written = 0;
    bool ended = !deflated;
    uLong crc = crc32(0L, Z_NULL, 0);
    auto put = [&](const char* data, qint64 n) {
        written += n;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n));
        if (written > kMaxDatabaseSize || (declared >= 0 && written > declared)) {
            damaged(file, QStringLiteral("распакованный файл больше заявленного размера"));
        }
        if (out.write(data, n) != n) {
            throw AppError(QStringLiteral("Не удалось записать временный файл \"%1\": %2.")
                               .arg(native(out.fileName()), out.errorString()));
        }
    };
    for (;;) {
        const zip_int64_t n = libzip::fn().zip_fread(entry.get(), in, sizeof in);
        if (n < 0) {
            zip_error_t* e = libzip::fn().zip_file_get_error(entry.get());
            if (libzip::fn().zip_error_code_zip(e) == ZIP_ER_CRC) {
                if (!deflated && !crcInPlace && declared >= 0 && written == declared) {
                    return quint32(crc);
                }
                damaged(file, QStringLiteral("код проверки подлинности (HMAC) не совпадает с содержимым"));
            }
            damaged(file, zipText(e));
        }
        if (n == 0) {
            break;
        }
        if (!deflated) {
            put(in, n);
            continue;
        }
        if (ended) {
            damaged(file, QStringLiteral("лишние данные после сжатого файла"));
        }
        z.next_in = reinterpret_cast<Bytef*>(in);
        z.avail_in = uInt(n);
        while (z.avail_in > 0 && !ended) {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                damaged(file, QStringLiteral("сжатые данные испорчены"));
            }
            put(buf, qint64(sizeof buf - z.avail_out));
            ended = r == Z_STREAM_END;
            if (r == Z_BUF_ERROR && z.avail_out != 0) {
                break;
            }
        }
        if (ended && z.avail_in > 0) {
            damaged(file, QStringLiteral("лишние данные после сжатого файла"));
        }
    }
    if (!ended || (declared >= 0 && written != declared)) {
        damaged(file, QStringLiteral("сжатый файл обрывается"));
    }
    if (!out.flush()) {
        throw AppError(QStringLiteral("Не удалось записать временный файл \"%1\": %2.")
                           .arg(native(out.fileName()), out.errorString()));
    }
    return std::nullopt;
}

void unpack(const QByteArray& bytes, const QString& file, const QString& password, QTemporaryFile& out,
            QString& entryName) {
    const std::optional<quint32> crc = unpackOnce(bytes, file, password, out, entryName, false);
    if (!crc) {
        return;
    }
    if (!out.resize(0) || !out.seek(0)) {
        throw AppError(QStringLiteral("Не удалось записать временный файл \"%1\": %2.")
                           .arg(native(out.fileName()), out.errorString()));
    }
    unpackOnce(withStoredCrc(bytes, *crc), file, password, out, entryName, true);
}

// A database opened for reading only, nothing written beside it, its
// schema untrusted.
class ReadOnlyDb {
public:
    explicit ReadOnlyDb(const QString& path) { m_rc = sql::openOutside(path, &m_db, &m_error); }
    ~ReadOnlyDb() { sqlite3_close(m_db); }
    ReadOnlyDb(const ReadOnlyDb&) = delete;
    ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;
    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3* get() const { return m_db; }
    const QString& error() const { return m_error; }

    QList<QVariantList> rows(const QString& text, const QVariantList& params = {}) const {
        const sql::StmtPtr st = sql::prepare(m_db, text);
        // SQLite numbers parameters from 1, so params.at(0) fills ?1.
        for (int i = 0; i < params.size(); ++i) {
            sql::bind(m_db, st.get(), i + 1, params.at(i));
        }
        QList<QVariantList> out;
        const int n = sqlite3_column_count(st.get());
        while (sql::step(m_db, st.get())) {
            QVariantList row;
            for (int c = 0; c < n; ++c) {
                row << sql::column(st.get(), c);
            }
            out << row;
        }
        return out;
    }
    // Without a result row this gives an invalid QVariant, whose isNull() is true and whose
    // toInt() is 0.
    QVariant scalar(const QString& text, const QVariantList& params = {}) const {
        const QList<QVariantList> r = rows(text, params);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
    QString m_error;
};

// The user tables of a database, with their columns ("NAME TYPE", upper case), in order.
struct Table {
    QString name;
    QStringList columns;
};
// The underscore is a wildcard in LIKE, hence the escape: only names beginning with "sqlite_",
// SQLite's internal tables, are left out. A column declared "Col6 real" is recorded as "COL6
// REAL", so letter case does not count in the comparison, while the order of columns does.
QList<Table> tablesOf(const ReadOnlyDb& db) {
    QList<Table> out;
    for (const QVariantList& r : db.rows(QStringLiteral(
             "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
             "ORDER BY name"))) {
        Table t{r.value(0).toString(), {}};
        for (const QVariantList& c :
             db.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"), {t.name})) {
            t.columns << (c.value(0).toString() + QLatin1Char(' ') + c.value(1).toString()).toUpper();
        }
        out << t;
    }
    return out;
}

// SQLite table names ignore letter case, and so does this search. The pointer leads into the given
// list and is valid only while that list is unchanged.
const Table* findTable(const QList<Table>& tables, const QString& name) {
    for (const Table& t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

// Every object of the schema as its statement stands: the export copies
// the template file, so a package of ours has the template's schema to
// the letter (tables with their types, checks and STRICT, the index, no
// trigger, no view).
QStringList schemaOf(const ReadOnlyDb& db) {
    QStringList out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema "
                                                        "WHERE name NOT LIKE 'sqlite\\_autoindex\\_%' "
                                                        "ESCAPE '\\' ORDER BY type, name"))) {
        out << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString() + QLatin1Char(' ') +
                   r.value(2).toString() + QLatin1Char('\n') + r.value(3).toString();
    }
    return out;
}

// The objects of the package's schema that the template does not have, as
// the user reads them ("trigger \"name\"").
QString firstStrangeObject(const QStringList& found, const QStringList& expected) {
    for (const QString& f : found) {
        if (!expected.contains(f)) {
            const QStringList head = f.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
            return QStringLiteral("%1 \"%2\"").arg(head.value(0), head.value(1).left(64));
        }
    }
    return QString();
}

// The export template's tables and schema, which a package must have.
struct TemplateSchema {
    QString name;  // the template's file name, as messages show it
    QList<Table> tables;
    QStringList schema;
};

TemplateSchema readTemplate(const QString& templatePath) {
    if (!QFileInfo(templatePath).isFile()) {
        throw AppError(
            QStringLiteral("Файл \"%1\" не найден. Проверка пакета невозможна.").arg(native(templatePath)));
    }
    const ReadOnlyDb templ(templatePath);
    if (!templ.ok()) {
        throw AppError(
            QStringLiteral("Файл \"%1\" не открывается как база данных. Проверка пакета невозможна.")
                .arg(native(templatePath)));
    }
    return {QFileInfo(templatePath).fileName(), tablesOf(templ), schemaOf(templ)};
}

void checkSchema(const ReadOnlyDb& db, const TemplateSchema& templ) {
    QList<Table> found;
    try {
        found = tablesOf(db);
    } catch (const AppError&) {
        foreign(QStringLiteral("структура базы данных в архиве не читается"));
    }
    for (const Table& t : templ.tables) {
        const Table* f = findTable(found, t.name);
        if (f == nullptr) {
            foreign(QStringLiteral("в базе данных нет таблицы \"%1\"").arg(t.name));
        }
        if (f->columns != t.columns) {
            foreign(QStringLiteral("столбцы таблицы \"%1\" не совпадают со столбцами шаблона \"%2\"")
                        .arg(t.name, templ.name));
        }
    }
    for (const Table& f : found) {
        if (findTable(templ.tables, f.name) == nullptr) {
            foreign(QStringLiteral("в базе данных есть таблица \"%1\", которой нет в шаблоне")
                        .arg(f.name.left(64)));
        }
    }
    const QStringList foundSchema = schemaOf(db);
    if (const QString extra = firstStrangeObject(foundSchema, templ.schema); !extra.isEmpty()) {
        foreign(QStringLiteral("в базе данных есть объект %1, которого нет в шаблоне \"%2\" (или он описан "
                               "иначе)")
                    .arg(extra, templ.name));
    }
    if (const QString missing = firstStrangeObject(templ.schema, foundSchema); !missing.isEmpty()) {
        foreign(QStringLiteral("в базе данных нет объекта %1 шаблона \"%2\"").arg(missing, templ.name));
    }
}

// The most rows a report holds in a table without template rows (Tables
// 3, 6 and 7): far more than the dictionaries give, far fewer than would
// make the window or the printing slow.
constexpr int kMaxFreeRows = 10000;

// What a stored value of a column may be: what the program's own boxes
// and grids can store there.
enum class Form {
    Text,     // a text of at most `limit` characters, or empty
    Digits,   // digits only, at most `limit` of them, or empty
    Ident,    // exactly `limit` digits
    Integer,  // a whole number of 32 bits, or empty
    Year,     // a year the program allows, or empty
    Date,     // a date in the stored form, or empty
};
struct ColumnRule {
    const char* column;
    Form form;
    int limit = 0;
};

// The condition a value of the column meets; the limit, where the form
// has one, is bound as ?1.
QString conditionOf(Form form, const QString& c) {
    switch (form) {
        case Form::Text:
            return QStringLiteral("%1 IS NULL OR (typeof(%1) = 'text' AND length(%1) <= ?1)").arg(c);
        case Form::Digits:
            return QStringLiteral(
                       "%1 IS NULL OR (typeof(%1) = 'text' AND length(%1) <= ?1 AND %1 NOT GLOB '*[^0-9]*')")
                .arg(c);
        case Form::Ident:
            return QStringLiteral("typeof(%1) = 'text' AND length(%1) = ?1 AND %1 NOT GLOB '*[^0-9]*'")
                .arg(c);
        case Form::Integer:
            return QStringLiteral(
                       "%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN -2147483648 AND 2147483647)")
                .arg(c);
        case Form::Year:
            return QStringLiteral("%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN 2020 AND 2030)")
                .arg(c);
        case Form::Date:
            return QStringLiteral(
                       "%1 IS NULL OR (typeof(%1) = 'text' AND length(%1) <= ?1 AND datetime(%1) IS NOT "
                       "NULL)")
                .arg(c);
    }
    return QString();
}

bool hasLimit(Form form) {
    return form != Form::Integer && form != Form::Year;
}

QString formWords(const ColumnRule& r) {
    switch (r.form) {
        case Form::Text:
            return QStringLiteral("текст не длиннее %1 знаков").arg(r.limit);
        case Form::Digits:
            return QStringLiteral("не более %1 цифр").arg(r.limit);
        case Form::Ident:
            return QStringLiteral("ровно %1 цифр").arg(r.limit);
        case Form::Integer:
            return QStringLiteral("целое число");
        case Form::Year:
            return QStringLiteral("год из 2020-2030");
        case Form::Date:
            return QStringLiteral("дата");
    }
    return QString();
}

const QList<ColumnRule>& orgRules() {
    static const QList<ColumnRule> rules = [] {
        QList<ColumnRule> r{
            {"ORG_IDENTIF", Form::Ident, 16}, {"POST_INDX", Form::Digits, 6}, {"ORG_OKPO", Form::Digits, 12},
            {"ORG_UNP", Form::Digits, 9},     {"CURR_YEAR", Form::Year},      {"REPORT_DATE", Form::Date, 19},
        };
        for (const char* c :
             {"ORG_NAME", "SUB_ORG_NAME", "POST_ADR", "EMAIL", "MAJOR", "MAJOR_FIO", "FIO", "EMAIL_PHONE"}) {
            r.append({c, Form::Text, fieldlimits::maxLength(QString::fromLatin1(c))});
        }
        for (const char* c : {"L1_TXT", "L2_TXT", "L3_TXT", "L1T_TXT", "L2T_TXT"}) {
            r.append({c, Form::Text, fieldlimits::kOtherText});
        }
        for (const char* c : {"L1_ID", "L2_ID", "L3_ID", "L1T_ID", "L2T_ID"}) {
            r.append({c, Form::Integer});
        }
        return r;
    }();
    return rules;
}

const QList<ColumnRule>& mainRules() {
    static const QList<ColumnRule> rules{
        {"ORG_IDENTIF", Form::Ident, 16},
        {"TBL", Form::Integer},
        {"STR", Form::Integer},
        {"STR_B", Form::Text, 255},
        {"STR_TXT", Form::Text, fieldlimits::maxLength(QStringLiteral("STR_TXT"))},
        {"INDX", Form::Integer},
    };
    return rules;
}

// The row of a report row as the user finds it: "Таблица 3, строка 1234".
QString rowWords(const ReadOnlyDb& db, qint64 rowid) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral(
                    "SELECT TBL, CASE WHEN typeof(STR) = 'integer' THEN STR END, "
                    "CASE WHEN typeof(STR_B) = 'text' AND length(STR_B) <= 20 THEN STR_B END FROM mainTable "
                    "WHERE rowid = ?1"),
                {rowid});
    if (r.isEmpty()) {
        return QString();
    }
    const QVariantList& row = r.first();
    QString code = row.value(1).isNull() ? row.value(2).toString() : row.value(1).toString();
    QString words = QStringLiteral("Таблица %1").arg(row.value(0).toString().left(8));
    if (!code.isEmpty()) {
        words += QStringLiteral(", строка %1").arg(code);
    }
    return words;
}

// The first row of the table that breaks the rule, or -1.
qint64 firstBreaking(const ReadOnlyDb& db, const QString& table, const ColumnRule& rule) {
    const QString c = sql::quoted(QString::fromLatin1(rule.column));
    const QVariant id = db.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE NOT (%2) LIMIT 1")
                                      .arg(sql::quoted(table), conditionOf(rule.form, c)),
                                  hasLimit(rule.form) ? QVariantList{rule.limit} : QVariantList{});
    return id.isNull() ? -1 : id.toLongLong();
}

// Every stored value of the package as the program itself could have
// stored it; the first that is not is refused, naming its field.
void checkValues(const ReadOnlyDb& db) {
    for (const ColumnRule& rule : orgRules()) {
        if (firstBreaking(db, QStringLiteral("orgTable"), rule) >= 0) {
            foreign(QStringLiteral("в сведениях о респонденте поле \"%1\" хранит не то, что может записать "
                                   "программа (%2)")
                        .arg(QString::fromLatin1(rule.column), formWords(rule)));
        }
    }
    for (const ColumnRule& rule : mainRules()) {
        const qint64 row = firstBreaking(db, QStringLiteral("mainTable"), rule);
        if (row >= 0) {
            foreign(QStringLiteral("%1: поле \"%2\" хранит не то, что может записать программа (%3)")
                        .arg(rowWords(db, row), QString::fromLatin1(rule.column), formWords(rule)));
        }
    }
    // The graphs: a typed value stays below the entry limit; a total or a
    // derived graph (graph 6 and the total row of Table 1, the rows
    // without a code of Table 2, row 501 of Table 5) below the sum of a
    // table's entries.
    for (int g = 1; g <= 9; ++g) {
        const QString c = sql::quoted(QStringLiteral("COL%1").arg(g));
        const QVariant id = db.scalar(
            QStringLiteral(
                "SELECT rowid FROM mainTable WHERE NOT (%1 IS NULL OR (typeof(%1) IN ('integer', "
                "'real') AND abs(%1) < CASE WHEN (TBL = 1 AND (STR = 101 OR ?3)) OR (TBL = 2 AND STR "
                "IS NULL) OR (TBL = 5 AND STR = 501) THEN ?2 ELSE ?1 END)) LIMIT 1")
                .arg(c),
            {numbertext::kLimit, numbertext::kLimit * 1000, g == 6 ? 1 : 0});
        if (!id.isNull()) {
            foreign(QStringLiteral("%1, графа %2: значение не число или не меньше %3 по модулю")
                        .arg(rowWords(db, id.toLongLong()))
                        .arg(g)
                        .arg(QStringLiteral("1 000 000 000 000")));
        }
    }
}

// The report's rows against the template's: every row of Tables 1, 2, 4
// and 5 once, the other tables' codes of their form and each once.
void checkShape(const ReadOnlyDb& db, const QList<reportshape::RowKey>& templateRows) {
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT TBL, count(*) FROM mainTable GROUP BY TBL"))) {
        if (r.value(1).toLongLong() > kMaxFreeRows) {
            foreign(QStringLiteral("в Таблице %1 %2 строк, а в отчете их может быть не больше %3")
                        .arg(r.value(0).toString().left(8))
                        .arg(r.value(1).toLongLong())
                        .arg(kMaxFreeRows));
        }
    }
    QList<reportshape::RowKey> rows;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT TBL, STR, STR_B FROM mainTable ORDER BY TBL, rowid"))) {
        rows.append({r.value(0), r.value(1), r.value(2)});
    }
    const QString fault = reportshape::firstFault(templateRows, rows);
    if (!fault.isEmpty()) {
        refuse(Kind::Foreign,
               QStringLiteral("Пакет не принят: его отчет не совпадает с шаблоном отчета программы.\r\n") +
                   fault);
    }
}

void checkContents(const ReadOnlyDb& db, const QList<reportshape::RowKey>& templateRows, PackageSummary& s) {
    const QList<QVariantList> org =
        db.rows(QStringLiteral("SELECT ORG_IDENTIF, ORG_NAME, SUB_ORG_NAME, ORG_OKPO FROM orgTable LIMIT 2"));
    if (org.size() != 1) {
        foreign(org.isEmpty()
                    ? QStringLiteral("в нем нет сведений о респонденте")
                    : QStringLiteral("в нем сведения о %1 респондентах, а должны быть об одном")
                          .arg(db.scalar(QStringLiteral("SELECT count(*) FROM orgTable")).toLongLong()));
    }
    const QVariant ident = org.first().value(0);
    if (ident.isNull() || ident.toString().trimmed().isEmpty()) {
        foreign(QStringLiteral("у респондента нет идентификатора"));
    }

    const QList<QVariantList> years =
        db.rows(QStringLiteral("SELECT DISTINCT CURR_YEAR FROM mainTable ORDER BY CURR_YEAR LIMIT 10"));
    if (years.isEmpty()) {
        foreign(QStringLiteral("в нем нет строк отчета"));
    }
    if (years.size() > 1) {
        QStringList list;
        for (const QVariantList& y : years) {
            list << (y.value(0).isNull() ? QStringLiteral("без года") : y.value(0).toString().left(8));
        }
        foreign(QStringLiteral("строки отчета относятся к разным годам (%1)")
                    .arg(list.join(QStringLiteral(", "))));
    }
    const QVariant year = years.first().value(0);
    if (year.typeId() != QMetaType::LongLong || year.toLongLong() < 2020 || year.toLongLong() > 2030) {
        foreign(QStringLiteral("год отчета \"%1\" не из 2020-2030").arg(year.toString().left(8)));
    }
    if (db.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF IS NOT ?1"), {ident})
            .toInt() > 0) {
        foreign(QStringLiteral("строки отчета относятся к другому респонденту, чем сведения о респонденте"));
    }
    if (db.scalar(
              QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL IS NULL OR TBL NOT BETWEEN 1 AND 7"))
            .toInt() > 0) {
        foreign(QStringLiteral("в нем есть строки, не относящиеся ни к одной из таблиц 1-7"));
    }
    // Nothing is read into the summary before every value has passed.
    checkValues(db);
    checkShape(db, templateRows);

    s.ident = ident.toString();
    s.name = org.first().value(1).toString();
    s.subName = org.first().value(2).toString();
    s.okpo = org.first().value(3).toString();
    s.year = year.toInt();
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT TBL, count(*) FROM mainTable GROUP BY TBL"))) {
        s.rowCounts[std::size_t(r.value(0).toInt() - 1)] = r.value(1).toInt();
    }
    s.table1Total = db.scalar(QStringLiteral("SELECT COL6 FROM mainTable WHERE TBL = 1 AND STR = 101"));
}

void checkDatabase(const QString& path, const QString& templatePath,
                   const QList<reportshape::RowKey>& templateRows, PackageSummary& s) {
    QFile head(path);
    if (!head.open(QIODevice::ReadOnly) || head.read(16) != QByteArray("SQLite format 3\0", 16)) {
        foreign(QStringLiteral("файл \"%1\" в архиве не является базой данных программы").arg(s.entryName));
    }
    head.close();
    const ReadOnlyDb db(path);
    if (!db.ok()) {
        foreign(QStringLiteral("файл \"%1\" в архиве не открывается как база данных").arg(s.entryName));
    }
    const auto damagedDatabase = [&] {
        const QString engine = QString::fromUtf8(sqlite3_errmsg(db.get()));
        refuse(Kind::Damaged,
               QStringLiteral("База данных в пакете \"%1\" повреждена. Получите пакет заново.\r\n"
                              "Сообщение базы данных: %2")
                   .arg(native(s.fileName), engine));
    };
    QStringList check;
    try {
        for (const QVariantList& r : db.rows(QStringLiteral("PRAGMA quick_check(5)"))) {
            check << r.value(0).toString();
        }
    } catch (const AppError&) {
        check << QString();
    }
    if (check != QStringList{QStringLiteral("ok")}) {
        refuse(Kind::Damaged, QStringLiteral("База данных в пакете \"%1\" повреждена. Получите пакет заново.")
                                  .arg(native(s.fileName)));
    }
    // The template is ours: its errors are the check's own. An engine error
    // on the package's database means a damaged file, not the working
    // database's trouble.
    const TemplateSchema templ = readTemplate(templatePath);
    try {
        checkSchema(db, templ);
        checkContents(db, templateRows, s);
    } catch (const PackageError&) {
        throw;
    } catch (const AppError&) {
        damagedDatabase();
    }
}

}  // namespace

QList<reportshape::RowKey> templateRowsOf(sqlite3* db) {
    QList<reportshape::RowKey> rows;
    const sql::StmtPtr st = sql::prepare(db, QStringLiteral("SELECT TBL, STR, STR_B FROM templateTable"));
    while (sql::step(db, st.get())) {
        rows.append({sql::column(st.get(), 0), sql::column(st.get(), 1), sql::column(st.get(), 2)});
    }
    if (const QString fault = reportshape::templateFault(rows); !fault.isEmpty()) {
        throw AppError(
            QStringLiteral("Шаблон отчета рабочей базы данных испорчен, пакет проверить нельзя.\r\n") +
            fault);
    }
    return rows;
}

QList<reportshape::RowKey> templateRowsOfFile(const QString& path) {
    const ReadOnlyDb db(path);
    if (!db.ok()) {
        throw AppError(
            QStringLiteral("Не удалось открыть рабочую базу данных \"%1\", пакет проверить нельзя.\r\n"
                           "Сообщение базы данных: %2")
                .arg(native(path), db.error()));
    }
    return templateRowsOf(db.get());
}

int PackageSummary::rowCount() const {
    int n = 0;
    for (const int c : rowCounts) {
        n += c;
    }
    return n;
}

OpenedPackage::OpenedPackage(std::unique_ptr<QTemporaryFile> database, PackageSummary summary)
    : m_database(std::move(database)), m_summary(std::move(summary)) {}
// The destructor and the moves are defined here because the header only declares QTemporaryFile,
// and unique_ptr needs the complete type to delete it.
OpenedPackage::~OpenedPackage() = default;
OpenedPackage::OpenedPackage(OpenedPackage&&) noexcept = default;
OpenedPackage& OpenedPackage::operator=(OpenedPackage&&) noexcept = default;

// Empty for an object that has been moved from. The path stays the same across moves, since only
// the pointer to the temporary file changes hands.
QString OpenedPackage::database() const {
    return m_database ? m_database->fileName() : QString();
}

OpenedPackage openPackage(const QString& zipPath, const QString& password, const QString& templatePath,
                          const QList<reportshape::RowKey>& templateRows) {
    PackageSummary s;
    s.fileName = QFileInfo(zipPath).absoluteFilePath();
    const QByteArray bytes = readArchive(zipPath);
    checkLayout(bytes, s.fileName);

    // A name of our own in the temporary folder, readable by the owner alone.
    auto db =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tavrel-package-XXXXXX.accdb"));
    if (!db->open()) {
        throw AppError(QStringLiteral("Не удалось создать временный файл в папке \"%1\": %2.")
                           .arg(native(QDir::tempPath()), db->errorString()));
    }
    db->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    unpack(bytes, s.fileName, password, *db, s.entryName);
    db->close();
    checkDatabase(db->fileName(), templatePath, templateRows, s);
    return OpenedPackage(std::move(db), std::move(s));
}

QStringList summaryLines(const PackageSummary& s, const QLocale& locale) {
    // Each fact on its line: what the package holds is shown with its
    // controls (line feeds too) escaped.
    const auto shown = [](const QString& text) { return plaintext::escapeControls(text, false); };
    QString name = s.name;
    if (!s.subName.isEmpty()) {
        name += QStringLiteral(" - ") + s.subName;
    }
    QStringList lines{
        QStringLiteral("Пакет: %1").arg(shown(native(s.fileName))),
        QStringLiteral("Респондент: %1").arg(shown(name)),
        QStringLiteral("Идентификатор: %1").arg(shown(s.ident)),
        QStringLiteral("ОКПО: %1").arg(shown(s.okpo)),
        QStringLiteral("Отчетный год: %1").arg(s.year),
    };
    for (int t = 0; t < 7; ++t) {
        lines << QStringLiteral("Строк в Таблице %1: %2").arg(t + 1).arg(s.rowCounts[std::size_t(t)]);
    }
    const QString total = s.table1Total.isNull() ? QStringLiteral("не заполнено")
                                                 : numbertext::show(s.table1Total.toDouble(), locale);
    lines << QStringLiteral("Выброшено всего (Таблица 1, строка 101, графа 6), т: %1").arg(total);
    return lines;
}

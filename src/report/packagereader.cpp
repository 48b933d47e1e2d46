#include "report/packagereader.h"

#include <sqlite3.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

#include "report/libzipcalls.h"
#include "report/zipformat.h"
#include "store/numbertext.h"
#include "store/sqlite.h"

namespace {

using Kind = PackageError::Kind;

// A package holds one small database; anything far larger is no package
// of ours and is not read into memory.
constexpr qint64 kMaxArchiveSize = 256LL * 1024 * 1024;
constexpr qint64 kMaxDatabaseSize = 1024LL * 1024 * 1024;

using namespace zipformat;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void refuse(Kind kind, const QString& text) {
    throw PackageError(kind, text);
}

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
    return field.size() == 7 && u16(field, 0) == 2 && field.mid(2, 2) == QByteArray("AE") && field.at(4) == 1;
}

// The end record of the archive, or -1: searched from the end, over an
// archive comment if there is one.
qsizetype endOfDirectory(const QByteArray& b) {
    const qsizetype last = b.size() - kEndOfDirSize;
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
    if (u32(b, central) != kCentralHeaderSig) {
        damaged(file, QStringLiteral("каталог архива испорчен"));
    }
    const qint64 localAt = u32(b, central + 42);
    if (u16(b, central + 10) != kAesMethod || u32(b, localAt) != kLocalHeaderSig ||
        u16(b, localAt + 8) != kAesMethod) {
        foreign(QStringLiteral("файл в архиве не зашифрован по методу WinZip AES"));
    }
    const QByteArray centralAes = aesField(b, central + 46 + u16(b, central + 28), u16(b, central + 30));
    const QByteArray localAes = aesField(b, localAt + 30 + u16(b, localAt + 26), u16(b, localAt + 28));
    if (!isAe2Aes128(centralAes) || !isAe2Aes128(localAes)) {
        foreign(QStringLiteral("файл в архиве зашифрован не в виде WinZip AE-2 с ключом AES-128"));
    }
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
            refuse(Kind::Unreadable,
                   QStringLiteral("Не удалось прочитать файл \"%1\": %2.").arg(native(path), in.errorString()));
        }
        if (n == 0) {
            break;
        }
        if (qint64(bytes.size()) + n > kMaxArchiveSize) {
            foreign(QStringLiteral("файл \"%1\" больше %2 МБ, слишком велик для пакета")
                        .arg(native(path))
                        .arg(kMaxArchiveSize / (1024 * 1024)));
        }
        bytes.append(chunk, qsizetype(n));
    }
    return bytes;
}

struct ZipCloser {
    void operator()(zip_t* z) const { libzip::fn().zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { libzip::fn().zip_fclose(f); }
};

QString zipText(zip_error_t* error) {
    return QString::fromLocal8Bit(libzip::fn().zip_error_strerror(error));
}

// Reads the one entry through libzip (decrypting it and checking its
// authentication code) and inflates it into the file.
void unpack(const QByteArray& bytes, const QString& file, const QString& password, QTemporaryFile& out,
            QString& entryName) {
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
        damaged(file, QString::fromLocal8Bit(libzip::fn().zip_strerror(archive.get())));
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
    auto put = [&](const char* data, qint64 n) {
        written += n;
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
}

// A database opened for reading only, nothing written beside it.
class ReadOnlyDb {
public:
    explicit ReadOnlyDb(const QString& path) {
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        m_rc = sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    ~ReadOnlyDb() { sqlite3_close(m_db); }
    ReadOnlyDb(const ReadOnlyDb&) = delete;
    ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;
    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3* get() const { return m_db; }

    QList<QVariantList> rows(const QString& text, const QVariantList& params = {}) const {
        const sql::StmtPtr st = sql::prepare(m_db, text);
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
    QVariant scalar(const QString& text, const QVariantList& params = {}) const {
        const QList<QVariantList> r = rows(text, params);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// The user tables of a database, with their columns ("NAME TYPE", upper case), in order.
struct Table {
    QString name;
    QStringList columns;
};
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

const Table* findTable(const QList<Table>& tables, const QString& name) {
    for (const Table& t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

void checkDatabase(const QString& path, const QString& templatePath, PackageSummary& s) {
    QFile head(path);
    if (!head.open(QIODevice::ReadOnly) || head.read(16) != QByteArray("SQLite format 3\0", 16)) {
        foreign(QStringLiteral("файл \"%1\" в архиве не является базой данных программы").arg(s.entryName));
    }
    head.close();
    const ReadOnlyDb db(path);
    if (!db.ok()) {
        foreign(QStringLiteral("файл \"%1\" в архиве не открывается как база данных").arg(s.entryName));
    }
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
    const QList<Table> expected = tablesOf(templ);
    QList<Table> found;
    try {
        found = tablesOf(db);
    } catch (const AppError&) {
        foreign(QStringLiteral("структура базы данных в архиве не читается"));
    }
    for (const Table& t : expected) {
        const Table* f = findTable(found, t.name);
        if (f == nullptr) {
            foreign(QStringLiteral("в базе данных нет таблицы \"%1\"").arg(t.name));
        }
        if (f->columns != t.columns) {
            foreign(QStringLiteral("столбцы таблицы \"%1\" не совпадают со столбцами шаблона \"%2\"")
                        .arg(t.name, QFileInfo(templatePath).fileName()));
        }
    }
    for (const Table& f : found) {
        if (findTable(expected, f.name) == nullptr) {
            foreign(QStringLiteral("в базе данных есть таблица \"%1\", которой нет в шаблоне").arg(f.name));
        }
    }

    const QList<QVariantList> org =
        db.rows(QStringLiteral("SELECT ORG_IDENTIF, ORG_NAME, SUB_ORG_NAME, ORG_OKPO FROM orgTable"));
    if (org.size() != 1) {
        foreign(
            org.isEmpty()
                ? QStringLiteral("в нем нет сведений о респонденте")
                : QStringLiteral("в нем сведения о %1 респондентах, а должны быть об одном").arg(org.size()));
    }
    s.ident = org.first().value(0).toString();
    s.name = org.first().value(1).toString();
    s.subName = org.first().value(2).toString();
    s.okpo = org.first().value(3).toString();
    if (s.ident.trimmed().isEmpty()) {
        foreign(QStringLiteral("у респондента нет идентификатора"));
    }

    const QList<QVariantList> years =
        db.rows(QStringLiteral("SELECT DISTINCT CURR_YEAR FROM mainTable ORDER BY CURR_YEAR"));
    if (years.isEmpty()) {
        foreign(QStringLiteral("в нем нет строк отчета"));
    }
    if (years.size() > 1) {
        QStringList list;
        for (const QVariantList& y : years) {
            list << (y.value(0).isNull() ? QStringLiteral("без года") : y.value(0).toString());
        }
        foreign(QStringLiteral("строки отчета относятся к разным годам (%1)")
                    .arg(list.join(QStringLiteral(", "))));
    }
    const QVariant year = years.first().value(0);
    if (year.typeId() != QMetaType::LongLong || year.toLongLong() < 2020 || year.toLongLong() > 2030) {
        foreign(QStringLiteral("год отчета \"%1\" не из 2020-2030").arg(year.toString()));
    }
    s.year = year.toInt();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF IS NOT ?1"), {s.ident})
            .toInt() > 0) {
        foreign(QStringLiteral("строки отчета относятся к другому респонденту, чем сведения о респонденте"));
    }
    if (db.scalar(
              QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL IS NULL OR TBL NOT BETWEEN 1 AND 7"))
            .toInt() > 0) {
        foreign(QStringLiteral("в нем есть строки, не относящиеся ни к одной из таблиц 1-7"));
    }
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT TBL, count(*) FROM mainTable GROUP BY TBL"))) {
        s.rowCounts[std::size_t(r.value(0).toInt() - 1)] = r.value(1).toInt();
    }
    s.table1Total = db.scalar(QStringLiteral("SELECT COL6 FROM mainTable WHERE TBL = 1 AND STR = 101"));
}

}  // namespace

int PackageSummary::rowCount() const {
    int n = 0;
    for (const int c : rowCounts) {
        n += c;
    }
    return n;
}

OpenedPackage::OpenedPackage(std::unique_ptr<QTemporaryFile> database, PackageSummary summary)
    : m_database(std::move(database)), m_summary(std::move(summary)) {}
OpenedPackage::~OpenedPackage() = default;
OpenedPackage::OpenedPackage(OpenedPackage&&) noexcept = default;
OpenedPackage& OpenedPackage::operator=(OpenedPackage&&) noexcept = default;

QString OpenedPackage::database() const {
    return m_database ? m_database->fileName() : QString();
}

OpenedPackage openPackage(const QString& zipPath, const QString& password, const QString& templatePath) {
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
    checkDatabase(db->fileName(), templatePath, s);
    return OpenedPackage(std::move(db), std::move(s));
}

QStringList summaryLines(const PackageSummary& s, const QLocale& locale) {
    QString name = s.name;
    if (!s.subName.isEmpty()) {
        name += QStringLiteral(" - ") + s.subName;
    }
    QStringList lines{
        QStringLiteral("Пакет: %1").arg(native(s.fileName)), QStringLiteral("Респондент: %1").arg(name),
        QStringLiteral("Идентификатор: %1").arg(s.ident),    QStringLiteral("ОКПО: %1").arg(s.okpo),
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

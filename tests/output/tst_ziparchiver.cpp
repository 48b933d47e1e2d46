/*
 * Exercises ZipArchiver end to end: source files go into a fresh temporary folder, the archiver
 * packs them, and the resulting bytes are checked by a small header parser and, where 7z is
 * installed, by that program too. Most tests go through one helper that runs the archiver steps in
 * a fixed order; a test that must step in midway spells the steps out itself. Failures are
 * expected as AppError, which a wrapper turns into a string. After a failure the tests also
 * compare the folder listing, so a leftover or half-written file counts as an error.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "report/ziparchiver.h"
#include "store/apperror.h"
#include "ziptestkit.h"

namespace {

using namespace ziptest;

// The wrong-password check in opensWithThePasswordOnly uses a literal that differs from this only
// in the case of the last letter, so change both together.
const QString kPassword = QStringLiteral("Pw-1234z");
const QString kEntry = QStringLiteral("1234567890120001_31.03.2022.accdb");

// What the headers of one entry say, read straight from the archive bytes.
struct Header {
    // The order of the fields matters: readLayout fills them by position in a braced list.
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint32 packed = 0;
    quint32 size = 0;
    QString name;
    QList<QPair<quint16, QByteArray>> extras;
};

// Both lists grow together, so central[i] and local[i] describe the same entry. Empty lists mean
// that no end record was found or that no entry could be read.
struct Layout {
    QList<Header> central;
    QList<Header> local;
    QByteArray outsideData;  // every byte of the archive except the entry data
};

// Splits an extra area into (id, payload) pairs. Each record has a 2-byte id, a 2-byte payload
// length and the payload, so the 7-byte AES payload takes 11 bytes and the loop ends after one
// pass. Fewer than 4 remaining bytes cannot hold a record and are ignored.
QList<QPair<quint16, QByteArray>> extras(const QByteArray& b, qsizetype at, qsizetype len) {
    QList<QPair<quint16, QByteArray>> out;
    for (const qsizetype end = at + len; at + 4 <= end; at += 4 + u16(b, at + 2)) {
        out.append({u16(b, at), b.mid(at + 4, u16(b, at + 2))});
    }
    return out;
}

// A reader of its own: one disk, no archive comment, no data descriptors.
Layout readLayout(const QByteArray& b) {
    Layout l;
    // The end record has a fixed 22 bytes when no comment follows, so it must start exactly there;
    // anything else gives an empty layout.
    const qsizetype end = b.size() - 22;
    if (end < 0 || u32(b, end) != 0x06054b50) {
        return l;
    }
    // The central directory starts at the offset kept in the end record. Taking everything from
    // there to the end covers the directory and the end record in one piece; the local headers are
    // added in the loop.
    qsizetype at = u32(b, end + 16);
    l.outsideData = b.mid(at);
    // The entry count comes from the end record, but a wrong signature stops the loop early, so a
    // damaged directory shows up as a list that is too short.
    for (int i = 0; i < u16(b, end + 10) && u32(b, at) == 0x02014b50; ++i) {
        Header c{u16(b, at + 8),
                 u16(b, at + 10),
                 u32(b, at + 16),
                 u32(b, at + 20),
                 u32(b, at + 24),
                 QString::fromUtf8(b.mid(at + 46, u16(b, at + 28))),
                 extras(b, at + 46 + u16(b, at + 28), u16(b, at + 30))};
        // The local header is found through the offset in the central one. Its name and extra
        // lengths are read separately, because the two headers may carry different extra areas.
        const qsizetype lh = u32(b, at + 42);
        const qsizetype nameLen = u16(b, lh + 26);
        const qsizetype extraLen = u16(b, lh + 28);
        Header h{u16(b, lh + 6),
                 u16(b, lh + 8),
                 u32(b, lh + 14),
                 u32(b, lh + 18),
                 u32(b, lh + 22),
                 QString::fromUtf8(b.mid(lh + 30, nameLen)),
                 extras(b, lh + 30 + nameLen, extraLen)};
        l.outsideData += b.mid(lh, 30 + nameLen + extraLen);
        l.central << c;
        l.local << h;
        // Steps over the fixed 46 bytes plus name, extra area and entry comment. For kEntry (33
        // characters) with the 11-byte AES record and no comment that is 90 bytes.
        at += 46 + u16(b, at + 28) + u16(b, at + 30) + u16(b, at + 32);
    }
    return l;
}

// Size of the raw deflate stream of data at level 9 (zlib wrapper and the
// length prefix of qCompress taken off).
qsizetype deflatedSize(const QByteArray& data) {
    // For "12345" qCompress gives 17 bytes: 4 of length prefix, 2 of zlib header, 7 of deflate
    // data and 4 of checksum, so the result is 7.
    return qCompress(data, 9).size() - 4 - 2 - 4;
}

// Hidden and system files are included so that a forgotten temporary file cannot go unnoticed.
// Folders are left out, and the order by name lets the callers compare with a fixed list.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The export's sequence of archiver steps.
void archive(const QString& zipPath, const QString& baseDir, const QString& mask,
             const QString& password = kPassword) {
    ZipArchiver zip;
    zip.setFileName(zipPath);
    zip.setPassword(password);
    zip.setEncryption(ZipArchiver::Encryption::Aes128);
    zip.setCompressionLevel(ZipArchiver::MaxCompression);
    zip.openCreate();
    // Entry names are taken relative to this folder, so it is set before the files are added.
    zip.setBaseDir(baseDir);
    zip.addFiles(mask);
    zip.close();
}

// The text of the AppError that f throws; a null string when it throws none.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        // An error without text still has to differ from no error, since the callers test the
        // result with isNull(). Exceptions of other types pass through and fail the test.
        return e.text().isEmpty() ? QStringLiteral("(empty)") : e.text();
    }
    return {};
}

}  // namespace

// Slots ending in _data supply the rows for the test of the same name. The tests share no state,
// so they can run singly or in any order.
class TestZipArchiver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesOneWinZipAe2Entry_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("under 20 bytes") << QByteArray("12345");
        QByteArray text;
        for (int i = 0; i < 200; ++i) {
            text += "row " + QByteArray::number(i) + ";COL1=" + QByteArray::number(i * 37 % 101) + "\n";
        }
        QTest::newRow("text") << text;
        QByteArray noise(3000, '\0');
        for (auto& c : noise) {
            // Random bytes differ on each run, but the expected size is computed from the same
            // bytes, so the result does not depend on them.
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        }
        QTest::newRow("incompressible") << noise;
    }
    void writesOneWinZipAe2Entry() {
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        const QString source = dir.filePath(kEntry);
        const QString zipPath = dir.filePath(QStringLiteral("1234567890120001_31.03.2022.zip"));
        writeFile(source, data);
        archive(zipPath, dir.path(), source);

        QCOMPARE(filesIn(dir.path()),
                 QStringList({QFileInfo(source).fileName(), QFileInfo(zipPath).fileName()}));
        const QByteArray bytes = readFile(zipPath);
        const Layout l = readLayout(bytes);
        QCOMPARE(l.central.size(), 1);
        QCOMPARE(l.local.size(), 1);
        // The payload is version 2, vendor "AE", strength 1 for AES-128 and the real method 8,
        // deflate. The literal is split because "\x00AE" would be read as one long hex escape, and
        // the length is given because of the zero bytes inside.
        const QByteArray aesExtra(
            "\x02\x00"
            "AE"
            "\x01\x08\x00",
            7);
        for (const Header& h : {l.local.first(), l.central.first()}) {
            QCOMPARE(h.name, kEntry);
            // Method 99 only marks the entry as AES encrypted; the real compression method is in
            // the extra record.
            QCOMPARE(h.method, quint16(99));
            QCOMPARE(h.flags & 0x0009, 0x0001);  // encrypted, no data descriptor
            QCOMPARE(h.extras.size(), 1);
            QCOMPARE(h.extras.first().first, quint16(0x9901));
            QCOMPARE(h.extras.first().second, aesExtra);
            QCOMPARE(h.crc, quint32(0));  // AE-2: the HMAC stands for the CRC
            QCOMPARE(qsizetype(h.size), data.size());
            // Encryption adds an 8-byte salt, a 2-byte password check value and a 10-byte
            // authentication code, without padding. "12345" deflates to 7 bytes and so takes 27.
            QCOMPARE(qsizetype(h.packed), deflatedSize(data) + 8 + 2 + 10);
        }
        // These are the signatures of the ZIP64 end record and its locator. The search skips the
        // entry data, where the same four bytes could turn up by chance.
        QVERIFY(!l.outsideData.contains(QByteArray("PK\x06\x06", 4)));
        QVERIFY(!l.outsideData.contains(QByteArray("PK\x06\x07", 4)));
        // Nothing else in the file: local header, data, central directory, end record.
        QCOMPARE(l.outsideData.size() + qsizetype(l.local.first().packed), bytes.size());
    }

    void opensWithThePasswordOnly() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        QTemporaryDir dir;
        const QString source = dir.filePath(kEntry);
        const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
        QByteArray data;
        for (int i = 0; i < 500; ++i) {
            data += QByteArray::number(i * i) + ',';
        }
        writeFile(source, data);
        archive(zipPath, dir.path(), source);

        const Run list = sevenZip({QStringLiteral("l"), QStringLiteral("-slt"), zipPath});
        QCOMPARE(list.exitCode, 0);
        // 7z prints a "Path = " line for the archive itself too, above the dashes. Only the part
        // after them lists entries.
        const QStringList entries = list.out.section(QStringLiteral("----------\n"), 1)
                                        .split(QLatin1Char('\n'))
                                        .filter(QRegularExpression(QStringLiteral("^Path = ")));
        QCOMPARE(entries, QStringList{QStringLiteral("Path = ") + kEntry});
        QVERIFY2(list.out.contains(QStringLiteral("Method = AES-128 Deflate:Maximum")), qPrintable(list.out));

        const QString outDir = dir.filePath(QStringLiteral("x"));
        const Run extract = sevenZip({QStringLiteral("x"), QStringLiteral("-p") + kPassword,
                                      QStringLiteral("-o") + outDir, QStringLiteral("-y"), zipPath});
        QVERIFY2(extract.exitCode == 0, qPrintable(extract.out));
        QCOMPARE(readFile(outDir + QLatin1Char('/') + kEntry), data);

        // The command "t" decrypts and checks without writing files, so a non-zero exit code comes
        // from the password, which the extraction above has shown to matter.
        const Run wrong = sevenZip({QStringLiteral("t"), QStringLiteral("-pPw-1234Z"), zipPath});
        QVERIFY2(wrong.exitCode != 0, qPrintable(wrong.out));
    }

    void replacesAnEarlierArchive() {
        QTemporaryDir dir;
        const QString source = dir.filePath(kEntry);
        const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
        writeFile(source, "new data");
        writeFile(zipPath, "an earlier archive");
        archive(zipPath, dir.path(), source);
        QCOMPARE(readLayout(readFile(zipPath)).central.size(), 1);
        QCOMPARE(filesIn(dir.path()), QStringList({kEntry, QStringLiteral("out.zip")}));
    }

    void unwritableFolderKeepsTheEarlierArchive() {
        QTemporaryDir dir;
        const QString source = dir.filePath(kEntry);
        const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
        writeFile(source, "data");
        writeFile(zipPath, "an earlier archive");
        // Created after both files, which need a writable folder, and declared after dir, so it is
        // destroyed before dir removes the folder.
        ReadOnlyFolder readOnly(dir.path());
        if (readOnly.writable()) {
            QSKIP("the folder cannot be made unwritable for this user");
        }
        const QString error = errorOf([&] { archive(zipPath, dir.path(), source); });
        QVERIFY(!error.isNull());
        QVERIFY2(error.contains(QStringLiteral("out.zip")), qPrintable(error));
        QCOMPARE(readFile(zipPath), QByteArray("an earlier archive"));
        QCOMPARE(filesIn(dir.path()), QStringList({kEntry, QStringLiteral("out.zip")}));
    }

    void failedCloseKeepsTheEarlierArchive() {
        QTemporaryDir dir;
        const QString source = dir.filePath(kEntry);
        const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
        writeFile(source, "data");
        writeFile(zipPath, "an earlier archive");
        // The steps are written out because the source has to vanish between addFiles() and
        // close(), which archive() leaves no room for.
        ZipArchiver zip;
        zip.setFileName(zipPath);
        zip.setPassword(kPassword);
        zip.setEncryption(ZipArchiver::Encryption::Aes128);
        zip.openCreate();
        zip.setBaseDir(dir.path());
        zip.addFiles(source);
        QVERIFY(QFile::remove(source));  // gone before the data are read
        QVERIFY(!errorOf([&] { zip.close(); }).isNull());
        // A failed close must still end the session, not leave the archiver open.
        QVERIFY(!zip.isOpen());
        QCOMPARE(readFile(zipPath), QByteArray("an earlier archive"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("out.zip")});
    }

    void refusedFiles_data() {
        QTest::addColumn<QString>("mask");  // relative to the test folder
        QTest::addColumn<QString>("baseDir");
        QTest::newRow("missing file") << QStringLiteral("missing.accdb") << QString();
        QTest::newRow("mask matches nothing") << QStringLiteral("*.mdb") << QString();
        QTest::newRow("outside the base directory") << QStringLiteral("a.accdb") << QStringLiteral("sub");
    }
    void refusedFiles() {
        QFETCH(QString, mask);
        QFETCH(QString, baseDir);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        writeFile(dir.filePath(QStringLiteral("a.accdb")), "data");
        const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
        // The whole sequence is wrapped, so it does not matter which step refuses the file. An
        // empty baseDir stands for the test folder itself.
        const QString error = errorOf([&] { archive(zipPath, dir.filePath(baseDir), dir.filePath(mask)); });
        QVERIFY(!error.isNull());
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("a.accdb")});
    }

    void maskNamesEntriesFromTheBaseDirectory() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        // "b" is written before "a" to show that entries come out sorted by name. "c.dat" fails
        // the mask and "d.txt" lies outside the masked folder.
        for (const char* name : {"sub/b.txt", "sub/a.txt", "sub/c.dat", "d.txt"}) {
            writeFile(dir.filePath(QLatin1String(name)), name);
        }
        const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
        archive(zipPath, dir.path(), dir.filePath(QStringLiteral("sub/*.txt")));
        QStringList names;
        for (const Header& h : readLayout(readFile(zipPath)).central) {
            names << h.name;
        }
        QCOMPARE(names, QStringList({QStringLiteral("sub/a.txt"), QStringLiteral("sub/b.txt")}));
    }

    // A file packed under a name of the caller's choosing.
    void fileUnderAnEntryNameOfItsOwn() {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.Xy12Zq.accdb"));
        writeFile(source, "report rows");
        const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
        ZipArchiver zip;
        zip.setFileName(zipPath);
        zip.setPassword(kPassword);
        zip.setEncryption(ZipArchiver::Encryption::Aes128);
        zip.setCompressionLevel(ZipArchiver::MaxCompression);
        zip.openCreate();
        zip.setBaseDir(dir.path());
        zip.addFileAs(source, kEntry);
        zip.close();
        const Layout l = readLayout(readFile(zipPath));
        QCOMPARE(l.central.size(), 1);
        QCOMPARE(l.central.first().name, kEntry);
        QCOMPARE(l.local.size(), 1);
        // The name is stored twice in an archive, and both copies must carry the chosen one, not
        // that of the source file.
        QCOMPARE(l.local.first().name, kEntry);
        if (have7z()) {
            const Run run = sevenZip({QStringLiteral("x"), QStringLiteral("-p") + kPassword,
                                      QStringLiteral("-o") + dir.filePath(QStringLiteral("x")), zipPath});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(readFile(dir.filePath(QStringLiteral("x/")) + kEntry), QByteArray("report rows"));
        }
    }

    void refusedEntryNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("absolute") << QStringLiteral("/tmp/a.accdb");
        QTest::newRow("parent folder") << QStringLiteral("../a.accdb");
        // Starts inside the folder but ends above it: "sub", back to the base, then one level
        // higher. Checking only the start of the name would miss it.
        QTest::newRow("climbing back") << QStringLiteral("sub/../../a.accdb");
        QTest::newRow("backslash") << QStringLiteral("..\\a.accdb");
    }
    void refusedEntryNames() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.accdb"));
        writeFile(source, "data");
        ZipArchiver zip;
        zip.setFileName(dir.filePath(QStringLiteral("out.zip")));
        zip.openCreate();
        QVERIFY(!errorOf([&] { zip.addFileAs(source, name); }).isNull());
        // With its only entry refused, the archive has nothing to hold, so close() must fail as
        // well and leave no out.zip behind.
        QVERIFY(!errorOf([&] { zip.close(); }).isNull());
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("a.accdb")});
    }

    void passwordIsEightBit() {
        ZipArchiver zip;
        // These letters all lie within U+00FF, the last being exactly that, so each fits one byte.
        // The Cyrillic letters below start at U+043F and must be refused, not replaced.
        zip.setPassword(QStringLiteral("Ä-ß-ÿ"));
        QVERIFY(!errorOf([&] { zip.setPassword(QStringLiteral("пароль")); }).isNull());
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestZipArchiver)
#include "tst_ziparchiver.moc"

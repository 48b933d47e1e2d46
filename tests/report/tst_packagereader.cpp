#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "peerdb.h"
#include "runclient.h"
#include "report/packagereader.h"
#include "report/ziparchiver.h"
#include "ziptestkit.h"

namespace {

using namespace ziptest;
using Kind = PackageError::Kind;

const QString kIdent = QStringLiteral("1234567890120001");
const QString kPassword = QStringLiteral("K2039751");

// A package as the export writes it, made without the program's window: a
// copy of the export template holding one respondent and the template's
// rows of 2021, packed under the export password.
class SmallPackage {
public:
    SmallPackage() {
        db = m_dir.filePath(kIdent + QStringLiteral("_31.03.2022.accdb"));
        zip = m_dir.filePath(kIdent + QStringLiteral("_31.03.2022.zip"));
        templ = m_dir.filePath(QStringLiteral("emptyForm.accdb"));
        QFile::copy(QStringLiteral(TAVREL_TEST_EMPTY_DB), templ);
        QFile::setPermissions(templ, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::copy(templ, db);
        PeerDb peer(db);
        const QString attach =
            QStringLiteral("ATTACH DATABASE '%1' AS w").arg(QStringLiteral(TAVREL_TEST_WORK_DB));
        m_ok = peer.exec(attach.toUtf8().constData()) == SQLITE_OK &&
               peer.exec(
                   "INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, ORG_OKPO, CURR_YEAR) VALUES "
                   "('1234567890120001', 'ОАО Тест', '123456789012', 2021);"
                   "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, INDX) "
                   "SELECT 2021, '1234567890120001', TBL, STR, STR_B, STR_TXT, INDX FROM w.templateTable "
                   "ORDER BY TBL, INDX;"
                   "UPDATE mainTable SET COL6 = 12.5 WHERE TBL = 1 AND STR = 101;"
                   "DETACH DATABASE w;") == SQLITE_OK;
    }
    bool ok() const { return m_ok; }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Packs the database as the export does.
    void pack() const { packFile(db, zip); }
    void packFile(const QString& from, const QString& to) const {
        ZipArchiver z;
        z.setFileName(to);
        z.setPassword(kPassword);
        z.setEncryption(ZipArchiver::Encryption::Aes128);
        z.setCompressionLevel(ZipArchiver::MaxCompression);
        z.openCreate();
        z.addFileAs(from, QFileInfo(db).fileName());
        z.close();
    }

    QString db;
    QString zip;
    QString templ;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

}  // namespace

class TestPackageReader : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_temp;

private Q_SLOTS:
    void initTestCase() {
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCOMPARE(QDir::tempPath(), m_temp.path());
    }

    void theSmallPackageOpens() {
        SmallPackage p;
        QVERIFY(p.ok());
        p.pack();
        const OpenedPackage opened = openPackage(p.zip, kPassword, p.templ);
        QCOMPARE(opened.summary().ident, kIdent);
        QCOMPARE(opened.summary().year, 2021);
    }

    // Offsets of the archive's records near the top of a 32-bit size: on
    // a 32-bit build, an offset plus a field's length must not wrap round
    // past the bounds check. Each is refused as damaged or foreign.
    void offsetsNearTheTop_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<quint32>("offset");
        for (const quint32 at :
             {0x7FFFFFFCu, 0x7FFFFFFDu, 0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            QTest::addRow("directory at 0x%08X", at) << "directory" << at;
            QTest::addRow("local header at 0x%08X", at) << "local" << at;
            QTest::addRow("extra length 0x%04X of the local header", at & 0xFFFF) << "localExtra" << at;
        }
    }
    void offsetsNearTheTop() {
        QFETCH(QString, field);
        QFETCH(quint32, offset);
        SmallPackage p;
        QVERIFY(p.ok());
        p.pack();
        QByteArray b = readFile(p.zip);
        const qsizetype end = b.size() - 22;
        QCOMPARE(u32(b, end), quint32(0x06054b50));
        const auto put32 = [&b](qsizetype at, quint32 v) {
            for (int i = 0; i < 4; ++i) {
                b[at + i] = char((v >> (8 * i)) & 0xFF);
            }
        };
        const qsizetype central = qsizetype(u32(b, end + 16));
        if (field == QLatin1String("directory")) {
            put32(end + 16, offset);
        } else if (field == QLatin1String("local")) {
            put32(central + 42, offset);
        } else {
            b[26] = char(offset & 0xFF);
            b[27] = char(0xFF);
            b[28] = char((offset >> 8) & 0xFF);
            b[29] = char(0xFF);
        }
        const QString bad = p.file(QStringLiteral("bad.zip"));
        writeFile(bad, b);
        try {
            const OpenedPackage opened = openPackage(bad, kPassword, p.templ);
            QFAIL("the archive was accepted");
        } catch (const PackageError& e) {
            QVERIFY2(e.kind() == Kind::Damaged || e.kind() == Kind::Foreign, qPrintable(e.text()));
        }
    }

    // Only a regular file is read, and no more of it than a package can
    // be: a device that never ends, a pipe without a writer, a folder and
    // a file past the limit are refused at once, naming what they are,
    // in the reader and by --verify.
    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("words");
        QTest::newRow("folder") << "folder" << "это папка";
        QTest::newRow("larger than a package") << "large" << "слишком велик";
#ifdef Q_OS_UNIX
        if (QFileInfo(QStringLiteral("/dev/zero")).exists()) {
            QTest::newRow("/dev/zero") << "/dev/zero" << "не обычный файл";
        }
        QTest::newRow("FIFO") << "fifo" << "не обычный файл";
#endif
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, what);
        QFETCH(QString, words);
        SmallPackage p;
        QString path = what;
        if (what == QLatin1String("folder")) {
            path = p.file(QStringLiteral("folder.zip"));
            QVERIFY(QDir().mkpath(path));
        } else if (what == QLatin1String("large")) {
            // A sparse file: nothing of it is on the disk.
            path = p.file(QStringLiteral("large.zip"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(300LL * 1024 * 1024));
        } else if (what == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
            path = p.file(QStringLiteral("fifo.zip"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        try {
            const OpenedPackage opened = openPackage(path, kPassword, p.templ);
            QFAIL("the file was accepted");
        } catch (const PackageError& e) {
            QVERIFY2(e.text().contains(words), qPrintable(e.text()));
        }
        const ClientRun r = runClientIn(p.file(QString()), {QStringLiteral("--verify"), path});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(words), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestPackageReader)
#include "tst_packagereader.moc"

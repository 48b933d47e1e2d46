/*
 * Checks how password-protected report packages are opened, both through openPackage and through
 * the client run with --verify. A test builds an intact package in a temporary folder, then
 * changes either its database before packing or the bytes of the finished zip, and compares the
 * refusal's kind, text and exit code with what it expects. Database changes must come before
 * pack(), because the zip holds the file as it was at that moment. The temporary folder set once
 * at the start is shared by the tests, so files the reader leaves behind can be noticed there. A
 * closing fuzz run feeds in random damage and accepts just two outcomes: opened or refused.
 */
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "peerdb.h"
#include "report/packagereader.h"
#include "report/ziparchiver.h"
#include "runclient.h"
#include "store/apperror.h"
#include "store/sqlite.h"
#include "ziptestkit.h"

namespace {

using namespace ziptest;
using Kind = PackageError::Kind;

// The SQL texts below spell this identifier out again, so a change here has to be made there too.
// Its first character also opens the entry's name inside the zip, which one of the archive tests
// alters.
const QString kIdent = QStringLiteral("1234567890120001");
const QString kPassword = QStringLiteral("K2039751");

// A package as the export writes it, made without the program's window: a
// copy of the export template holding one respondent and the template's
// rows of 2021, packed under the export password.
class SmallPackage {
public:
    // Builds the folder in dependent steps: template copy, database copied from it, then rows
    // filled in from the attached working database. If the ATTACH fails, the && skips the inserts
    // and m_ok stays false, so tests ask ok() before relying on the content.
    SmallPackage() {
        db = m_dir.filePath(kIdent + QStringLiteral("_31.03.2022.accdb"));
        zip = m_dir.filePath(kIdent + QStringLiteral("_31.03.2022.zip"));
        templ = m_dir.filePath(QStringLiteral("emptyForm.accdb"));
        QFile::copy(QStringLiteral(TAVREL_TEST_EMPTY_DB), templ);
        // QFile::copy carries the source's permissions over, so a read-only template would give a
        // read-only copy. Setting them before the next copy makes db writable as well, which the
        // inserts need.
        QFile::setPermissions(templ, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::copy(templ, db);
        // The working database whose template the package follows, as
        // --verify finds it in its folder.
        QFile::copy(QStringLiteral(TAVREL_TEST_WORK_DB), m_dir.filePath(QStringLiteral("tavrel.accdb")));
        // The peer is local to the constructor, so it is destroyed before a test can call pack()
        // and read the database file.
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
    // Reads the expected rows from the same working database that filled mainTable, so an
    // unchanged package agrees with them and a mismatch comes from the damage a test made.
    QList<reportshape::RowKey> rows() const {
        return templateRowsOfFile(QStringLiteral(TAVREL_TEST_WORK_DB));
    }
    // Called with an empty name it gives the folder itself; the tests hand that to runClientIn, so
    // that the client finds the tavrel.accdb copied there.
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Packs the database as the export does.
    void pack() const { packFile(db, zip); }
    // The entry is named after db whatever file is packed, here 1234567890120001_31.03.2022.accdb.
    // A damaged copy from another folder therefore enters the archive under the usual name, and
    // only its content differs.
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
    // Removed with its content when the SmallPackage is destroyed. The tests declare an opened
    // package after the SmallPackage, so the opened one goes first, while the folder still exists.
    QTemporaryDir m_dir;
    bool m_ok = false;
};

}  // namespace

// Qt Test runs the private slots in turn, with initTestCase first. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row and reads its columns with
// QFETCH. Each run makes its own SmallPackage, so damage from one row can't reach the next.
class TestPackageReader : public QObject {
    Q_OBJECT
private:
    // Created before TMPDIR is changed, so it lies in the system's usual temporary folder and
    // outlives the single tests.
    QTemporaryDir m_temp;

private Q_SLOTS:
    void initTestCase() {
        // Must happen before the first package is opened, because the later checks for left-over
        // files list this folder. The packages' own temporary folders land here too, but those
        // checks list plain files of the top level, so folders don't count.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCOMPARE(QDir::tempPath(), m_temp.path());
    }

    // The baseline for the refusals below: if the undamaged package didn't open, a refusal
    // elsewhere would prove nothing about the damage.
    void theSmallPackageOpens() {
        SmallPackage p;
        QVERIFY(p.ok());
        p.pack();
        const OpenedPackage opened = openPackage(p.zip, kPassword, p.templ, p.rows());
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
        // The end record of a zip without a comment is 22 bytes long, so it starts that far from
        // the end. The signature check on the next line confirms it before offsets are counted
        // from there.
        const qsizetype end = b.size() - 22;
        QCOMPARE(u32(b, end), quint32(0x06054b50));
        // Zip numbers are little-endian: 0x7FFFFFFC is written as the bytes FC FF FF 7F.
        const auto put32 = [&b](qsizetype at, quint32 v) {
            for (int i = 0; i < 4; ++i) {
                b[at + i] = char((v >> (8 * i)) & 0xFF);
            }
        };
        // The end record stores the directory's offset at byte 16. An entry of the directory in
        // turn keeps the offset of its local header at byte 42, so both values to be damaged are
        // reached from here.
        const qsizetype central = qsizetype(u32(b, end + 16));
        if (field == QLatin1String("directory")) {
            put32(end + 16, offset);
        } else if (field == QLatin1String("local")) {
            put32(central + 42, offset);
        } else {
            // Bytes 26 to 29 of the local header hold the lengths of the name and of the extra
            // field, two bytes each. Both get 0xFF as their high byte, so 0x7FFFFFFC gives a name
            // length of 0xFFFC and an extra length of 0xFFFF, and 0x80000000 gives 0xFF00 for
            // both.
            b[26] = char(offset & 0xFF);
            b[27] = char(0xFF);
            b[28] = char((offset >> 8) & 0xFF);
            b[29] = char(0xFF);
        }
        const QString bad = p.file(QStringLiteral("bad.zip"));
        writeFile(bad, b);
        try {
            // QFAIL returns from the test when the archive opens. An exception of another type
            // than PackageError isn't caught here and fails the test as well, so the refusal has
            // to arrive as a package error.
            const OpenedPackage opened = openPackage(bad, kPassword, p.templ, p.rows());
            QFAIL("the archive was accepted");
        } catch (const PackageError& e) {
            QVERIFY2(e.kind() == Kind::Damaged || e.kind() == Kind::Foreign, qPrintable(e.text()));
        }
    }

    // Archives that only libzip finds wrong are refused in Russian, never
    // with the library's English text alone.
    void libraryRefusalsInRussian_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("words");
        QTest::newRow("multi-disk") << "disk"
                                    << "многотомного архива";
        QTest::newRow("entry name of the local header differs") << "localName"
                                                                << "противоречат друг другу";
        QTest::newRow("directory size wrong") << "dirSize"
                                              << "поврежден";
    }
    void libraryRefusalsInRussian() {
        QFETCH(QString, damage);
        QFETCH(QString, words);
        SmallPackage p;
        QVERIFY(p.ok());
        p.pack();
        QByteArray b = readFile(p.zip);
        const qsizetype end = b.size() - 22;
        if (damage == QLatin1String("disk")) {
            // The end record holds the number of its own disk at byte 4 and that of the disk where
            // the directory starts at byte 6. Setting both to 1 makes the file claim to be a later
            // part of a set.
            b[end + 4] = 1;
            b[end + 6] = 1;
        } else if (damage == QLatin1String("localName")) {
            // Byte 30 is the first character of the name in the local header. Flipping its lowest
            // bit turns '1' into '0' (0x31 to 0x30), while the directory's copy of the name keeps
            // the '1', so the two disagree.
            b[30] = char(b.at(30) ^ 0x01);
        } else {
            // Raises the low byte of the directory's size by one. If that byte were 255 it would
            // wrap to 0, which is still a wrong size, so the row works whatever the size is.
            b[end + 12] = char(b.at(end + 12) + 1);
        }
        const QString bad = p.file(QStringLiteral("bad.zip"));
        writeFile(bad, b);
        try {
            const OpenedPackage opened = openPackage(bad, kPassword, p.templ, p.rows());
            QFAIL("the archive was accepted");
        } catch (const PackageError& e) {
            QVERIFY2(e.text().contains(words), qPrintable(e.text()));
            // Finding the Russian words isn't enough, since a message could carry the library's
            // text beside them. The loop therefore looks for typical English pieces, ignoring
            // case.
            for (const char* english :
                 {"Zip archive", "Not a zip", "not supported", "inconsistent", "Multi-disk"}) {
                QVERIFY2(!e.text().contains(QLatin1String(english), Qt::CaseInsensitive),
                         qPrintable(e.text()));
            }
        }
    }

    // A package whose database is not what the export writes is refused,
    // naming the table and the row or the field, before anything of it is
    // shown: rows that do not match the template (which would be seeded
    // again on top of themselves), values that no box of the program
    // stores, texts longer than the boxes allow, and schema objects the
    // template does not have.
    void refusedDatabases_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("words");
        // The quotes are part of the value, so that it can be joined straight into the SQL texts.
        const QString ident = QStringLiteral("'1234567890120001'");
        const QString row =
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B) VALUES ");
        // Rows of Table 1 whose STR is NULL stay, because NULL <> 101 isn't true in SQL. The
        // message is expected to name 104 as the missing row.
        QTest::newRow("Table 1 holds only row 101") << "DELETE FROM mainTable WHERE TBL = 1 AND STR <> 101"
                                                    << "Таблица 1: нет строки 104";
        QTest::newRow("row 104 twice") << row + "(2021, " + ident + ", 1, 104, NULL)"
                                       << "Таблица 1: строка 104 повторяется";
        // LIMIT without ORDER BY doesn't fix which two rows go, so the expected words stop before
        // the row's code.
        QTest::newRow("Table 2 with 3 rows") << "DELETE FROM mainTable WHERE rowid IN (SELECT rowid FROM "
                                                "mainTable WHERE TBL = 2 AND STR IS NOT "
                                                "NULL LIMIT 2)"
                                             << "Таблица 2: нет строки";
        // The change leaves two faults, an unknown code 499 and a missing 402. The expected words
        // settle that the unknown code is the one reported.
        QTest::newRow("a code of Table 4 not in the form")
            << "UPDATE mainTable SET STR = 499 WHERE TBL = 4 AND STR = 402"
            << "Таблица 4: строки с кодом 499";
        // A single row 118 in Table 3 is accepted further down, so here it is the repetition that
        // has to be refused.
        QTest::newRow("a substance twice in Table 3")
            << row + "(2021, " + ident + ", 3, 118, NULL), (2021, " + ident + ", 3, 118, NULL)"
            << "Таблица 3: строка 118 повторяется";
        QTest::newRow("a group of Table 7 that is no code") << row + "(2021, " + ident + ", 7, NULL, '7a')"
                                                            << "Таблица 7: код группы мероприятий";
        // The recursion counts from 1, and 10999 still passes the condition, so 11000 is the last
        // number made. Each row gets its own code, which keeps the refusal about the count and not
        // about repeated rows.
        QTest::newRow("11 thousand rows in Table 6")
            << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 11000) "
               "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B) SELECT 2021, " +
                   ident + ", 6, i, '1' FROM n"
            << "в Таблице 6 11000 строк";

        // hex(zeroblob(n)) yields n pairs of "00", and replace turns each pair into one letter, so
        // n is the length in characters. Here that is 1001 characters but 2002 bytes of UTF-8. The
        // accepted case with 1000 such letters takes 2000 bytes, which shows that the limit counts
        // characters.
        QTest::newRow("a name of 1001 characters")
            << "UPDATE orgTable SET ORG_NAME = replace(hex(zeroblob(1001)), '00', 'я')"
            << "поле \"ORG_NAME\" хранит не то, что может записать программа (текст не длиннее 1000 знаков)";
        // Far beyond the limit on purpose: together with the check that a message stays under 1000
        // characters, it shows that the text isn't quoted in full.
        QTest::newRow("a name of 300 thousand characters")
            << "UPDATE orgTable SET ORG_NAME = replace(hex(zeroblob(300000)), '00', 'я')"
            << "поле \"ORG_NAME\"";
        QTest::newRow("a contact person of 121 characters")
            << "UPDATE orgTable SET FIO = replace(hex(zeroblob(121)), '00', 'ф')"
            << "поле \"FIO\"";
        // Both tables get the longer identifier, so they still agree with each other and the 17
        // digits are the one thing left to refuse.
        QTest::newRow("an identifier of 17 digits")
            << "UPDATE orgTable SET ORG_IDENTIF = '12345678901200011'; UPDATE mainTable SET ORG_IDENTIF = "
               "'12345678901200011'"
            << "поле \"ORG_IDENTIF\" хранит не то, что может записать программа (ровно 16 цифр)";
        // Twelve characters, as many as the valid number has, so the letter is what must be
        // noticed and not the length.
        QTest::newRow("an OKPO with letters") << "UPDATE orgTable SET ORG_OKPO = '12345678901A'"
                                              << "поле \"ORG_OKPO\"";
        QTest::newRow("a register year of 1999") << "UPDATE orgTable SET CURR_YEAR = 1999"
                                                 << "поле \"CURR_YEAR\"";
        QTest::newRow("a report year of 2031") << "UPDATE mainTable SET CURR_YEAR = 2031"
                                               << "не из 2020-2030";
        QTest::newRow("a report date that is no date")
            << "PRAGMA ignore_check_constraints = 1; UPDATE orgTable SET REPORT_DATE = 'завтра'"
            << "поле \"REPORT_DATE\"";
        QTest::newRow("a row name of 1001 characters")
            << "UPDATE mainTable SET STR_TXT = replace(hex(zeroblob(1001)), '00', 'я') WHERE TBL = 1 AND STR "
               "= 104"
            << "Таблица 1, строка 104: поле \"STR_TXT\"";
        // The value just past the limit for an entered number: 999999999999.9999 in the same row
        // and graph is accepted below.
        QTest::newRow("a value of 10^12") << "UPDATE mainTable SET COL1 = 1e12 WHERE TBL = 1 AND STR = 104"
                                          << "Таблица 1, строка 104, графа 1";
        // 9e999 is beyond the range of a double, so SQLite reads the literal as infinity and
        // stores minus infinity.
        QTest::newRow("an infinite value") << "UPDATE mainTable SET COL3 = -9e999 WHERE TBL = 5 AND STR = 502"
                                           << "Таблица 5, строка 502, графа 3";
        // Row 101 may go above 10^12, as the accepted 8999999999999.9 shows, but 2e15 is past what
        // is taken even there.
        QTest::newRow("a total beyond every sum")
            << "UPDATE mainTable SET COL2 = 2e15 WHERE TBL = 1 AND STR = 101"
            << "Таблица 1, строка 101, графа 2";

        // The trigger doesn't fire during the test's own change. Its mere presence in the schema
        // has to lead to the refusal, with its type and name in the message.
        QTest::newRow("a trigger")
            << "CREATE TRIGGER t AFTER INSERT ON orgTable BEGIN DELETE FROM mainTable; END"
            << "объект trigger \"t\"";
        QTest::newRow("a view") << "CREATE VIEW v AS SELECT 1"
                                << "объект view \"v\"";
        QTest::newRow("an index of its own") << "CREATE INDEX i ON orgTable (ORG_NAME)"
                                             << "объект index \"i\"";
    }
    void refusedDatabases() {
        QFETCH(QString, damage);
        QFETCH(QString, words);
        SmallPackage p;
        QVERIFY(p.ok());
        {
            // The block ends the peer's life before pack(), so the database is closed to this test
            // when the archiver reads it.
            PeerDb peer(p.db);
            QCOMPARE(peer.exec(damage.toUtf8().constData()), SQLITE_OK);
        }
        p.pack();
        try {
            const OpenedPackage opened = openPackage(p.zip, kPassword, p.templ, p.rows());
            QFAIL("the package was accepted");
        } catch (const PackageError& e) {
            QVERIFY2(e.text().contains(words), qPrintable(e.text()));
            // Foreign means here that the file is readable but its content isn't the export's; the
            // damaged index further down is expected as Damaged instead.
            QCOMPARE(e.kind(), Kind::Foreign);
            // Bounds the message for every row of the table, including the one whose name has 300
            // thousand characters.
            QVERIFY(e.text().size() < 1000);
        }
        // By now the exception has been handled and nothing opened is left, so a file still in the
        // temporary folder would be one the reader failed to remove.
        QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    // What the program itself can store is taken: the longest texts, a
    // total and a graph 6 above the entry limit, empty optional fields.
    void acceptedDatabases_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("names at their limit")
            << "UPDATE orgTable SET ORG_NAME = replace(hex(zeroblob(1000)), '00', 'я'), EMAIL_PHONE = "
               "replace(hex(zeroblob(120)), '00', 'т')";
        // COL1 of row 104 stays just below 10^12, while its COL6 and the COL1 of row 101 go above
        // it. The same size of number is thus judged by row and graph.
        QTest::newRow("totals and graph 6 above the entry limit")
            << "UPDATE mainTable SET COL1 = 999999999999.9999, COL6 = 2999999999999.9 WHERE TBL = 1 AND STR "
               "= 104; "
               "UPDATE mainTable SET COL1 = 8999999999999.9 WHERE TBL = 1 AND STR = 101";
        // REPORT_DATE carries a time part, and the register's year is NULL although the rows of
        // mainTable still hold 2021. The package must open all the same.
        QTest::newRow("empty optional fields")
            << "UPDATE orgTable SET ORG_NAME = NULL, ORG_OKPO = '', REPORT_DATE "
               "= '2022-03-05T00:00:00', CURR_YEAR = NULL";
        // The two rows of Table 6 share the code 1234567 but differ in STR_B, '0012' against
        // '0013', so they don't count as a repetition.
        QTest::newRow("rows of Tables 3, 6 and 7")
            << "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1) VALUES "
               "(2021, '1234567890120001', 3, 118, NULL, 'Вещество', 1.5), "
               "(2021, '1234567890120001', 6, 1234567, '0012', 'Отход', 2), "
               "(2021, '1234567890120001', 6, 1234567, '0013', 'Отход', 2), "
               "(2021, '1234567890120001', 7, NULL, '72', 'Мероприятие', 100)";
    }
    void acceptedDatabases() {
        QFETCH(QString, change);
        SmallPackage p;
        QVERIFY(p.ok());
        {
            PeerDb peer(p.db);
            QCOMPARE(peer.exec(change.toUtf8().constData()), SQLITE_OK);
        }
        p.pack();
        // There is no handler here, so a refusal leaves the test as an exception and fails it.
        const OpenedPackage opened = openPackage(p.zip, kPassword, p.templ, p.rows());
        QCOMPARE(opened.summary().ident, kIdent);
    }

    // Every database of outside is read in defensive mode with its schema
    // untrusted.
    void outsideDatabasesAreUntrusted() {
        SmallPackage p;
        sqlite3* db = nullptr;
        QString error;
        QCOMPARE(sql::openOutside(p.db, &db, &error), SQLITE_OK);
        // Both start at -1, which is neither expected value, so a query that wrote nothing would
        // fail the comparisons. The -1 passed to sqlite3_db_config asks for the current setting
        // without changing it.
        int defensive = -1;
        int trusted = -1;
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
        QCOMPARE(defensive, 1);
        QCOMPARE(trusted, 0);
        // Compared with 1 because the function also returns -1, for a database name it doesn't
        // know, and that would pass as true.
        QVERIFY(sqlite3_db_readonly(db, "main") == 1);
        sqlite3_close(db);
    }

    // A database that passes the engine's quick check but whose index is
    // damaged (the quick check does not read index records) is refused as
    // a damaged package, never with the working database's advice to
    // restore a backup, and --verify exits with the code of a refusal.
    void damagedDatabaseInside() {
        SmallPackage p;
        QVERIFY(p.ok());
        qint64 root = 0;
        qint64 pageSize = 0;
        {
            PeerDb peer(p.db);
            // The root page tells where the index starts in the file. Both numbers are fetched
            // through SQLite first, since the bytes are then changed behind its back, after this
            // connection is gone.
            root = peer.scalar(QStringLiteral(
                                   "SELECT rootpage FROM sqlite_schema WHERE name = 'mainTable_report'"))
                       .toLongLong();
            pageSize = peer.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        }
        QByteArray b = readFile(p.db);
        // SQLite numbers pages from 1, so page 5 at a size of 4096 starts at byte 16384. The type
        // check on the next line also guards the arithmetic after it, which holds for a leaf: an
        // index grown past one page would have an interior page as its root.
        const qsizetype page = qsizetype((root - 1) * pageSize);
        QCOMPARE(int(uchar(b.at(page))), 0x0A);  // an index leaf
        // A leaf's header is 8 bytes long, and the cell offsets follow it, two bytes each with the
        // high one first: 0x0F 0xA0 means 4000 bytes from the page's start. With payload and
        // header sizes of one byte each, byte 2 of the cell is the first column's type. 202 has
        // its top bit set, so the number runs on into the next byte and is at least 74 * 128 =
        // 9472, a length of 4730 bytes or more.
        const qsizetype cell = page + (qsizetype(uchar(b.at(page + 8))) << 8 | uchar(b.at(page + 9)));
        // The first cell's first column claims a text far longer than the cell.
        b[cell + 2] = char(202);
        writeFile(p.db, b);
        {
            PeerDb peer(p.db);
            // Proves the premise of the test: the quick check still passes, so the refusal below
            // has to come from a later read of the index.
            QCOMPARE(peer.scalar(QStringLiteral("PRAGMA quick_check(5)")).toString(), QStringLiteral("ok"));
        }
        p.pack();
        try {
            const OpenedPackage opened = openPackage(p.zip, kPassword, p.templ, p.rows());
            QFAIL("the package was accepted");
        } catch (const PackageError& e) {
            QCOMPARE(e.kind(), Kind::Damaged);
            QVERIFY2(e.text().startsWith(QStringLiteral("База данных в пакете")), qPrintable(e.text()));
            QVERIFY2(!e.text().contains(QStringLiteral("резервной копии")), qPrintable(e.text()));
        }
        // The same zip goes through the client, whose exit code 3 stands for a refused package, as
        // against 2 for wrong arguments and 1 for a check that couldn't run.
        const ClientRun r = runClientIn(p.file(QString()), {QStringLiteral("--verify"), p.zip});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(QStringLiteral("повреждена")), qPrintable(r.err));
    }

    // What --verify prints: its refusals of the arguments in Russian, and
    // the package's texts with their control characters escaped, so that
    // no name can clear the terminal or pose as a line of the summary.
    void verifyTexts_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("absent");
        // PACKAGE is a placeholder that the test replaces with the zip's path, which isn't known
        // while the table is filled. An empty name leaves the respondent as the package has it.
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--verify"), QStringLiteral("PACKAGE"), QStringLiteral("--bogus")}
            << QString() << 2 << "bogus"
            << "Unknown option";
        QTest::newRow("no file after --verify")
            << QStringList{QStringLiteral("--verify")} << QString() << 2 << "--verify"
            << "Missing value";
        // ESC [2J clears a terminal, ESC ]0; up to the BEL sets its title, and U+202E reverses the
        // direction of the text. They must come out as visible escapes, and no raw ESC may appear
        // anywhere in the output.
        QTest::newRow("terminal controls in the name")
            << QStringList{QStringLiteral("--verify"), QStringLiteral("PACKAGE")}
            << QStringLiteral("ОАО \x1b[2J\x1b]0;Проверено\x07Тест\u202E") << 0
            << "Респондент: ОАО \\x1B[2J\\x1B]0;Проверено\\x07Тест\\u202E"
            << "\x1b";
        // Printed raw, the name would add a line of its own giving the year 2099. The absent text
        // begins with the line feed, so the escaped form on the respondent's line doesn't match
        // it.
        QTest::newRow("a line feed in the name")
            << QStringList{QStringLiteral("--verify"), QStringLiteral("PACKAGE")}
            << QStringLiteral("ОАО Тест\nОтчетный год: 2099") << 0
            << "Респондент: ОАО Тест\\x0AОтчетный год: 2099"
            << "\nОтчетный год: 2099";
    }
    void verifyTexts() {
        QFETCH(QStringList, args);
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        QFETCH(QString, shown);
        QFETCH(QString, absent);
        SmallPackage p;
        QVERIFY(p.ok());
        if (!name.isEmpty()) {
            PeerDb peer(p.db);
            sqlite3_stmt* st = nullptr;
            // The name is bound as a parameter, so its control characters need no quoting in SQL.
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, and the statement is
            // finalized before the peer is destroyed.
            sqlite3_prepare_v2(peer.handle(), "UPDATE orgTable SET ORG_NAME = ?1", -1, &st, nullptr);
            const QByteArray utf8 = name.toUtf8();
            sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
        }
        p.pack();
        args.replaceInStrings(QStringLiteral("PACKAGE"), p.zip);
        const ClientRun r = runClientIn(p.file(QString()), args);
        QCOMPARE(r.exitCode, exitCode);
        // The two streams are searched together, since a row may expect a refusal or a printed
        // summary, and the absent text must be in neither.
        const QString all = r.out + r.err;
        QVERIFY2(all.contains(shown), qPrintable(all));
        QVERIFY2(!all.contains(absent), qPrintable(all));
    }

    // Without a working database to take the template from, --verify
    // says so and ends as a check that could not run.
    void verifyNeedsTheTemplate() {
        SmallPackage p;
        QVERIFY(p.ok());
        p.pack();
        // Also shows that the copy was there, since removing a missing file fails.
        QVERIFY(QFile::remove(p.file(QStringLiteral("tavrel.accdb"))));
        // A database in the user's own data folder could serve as the template and let the check
        // succeed, so the test steps aside there.
        if (QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Tavrel/TavrelClient/tavrel.accdb"))) {
            QSKIP("this user has a working database in the data folder");
        }
        QTemporaryDir data;
        const ClientRun r = runClientIn(p.file(QString()), {QStringLiteral("--verify"), p.zip}, data.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("не найдена")), qPrintable(r.err));
    }

    // Only a regular file is read, and no more of it than a package can
    // be: a device that never ends, a pipe without a writer, a folder and
    // a file past the limit are refused at once, naming what they are,
    // in the reader and by --verify.
    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("words");
        QTest::newRow("folder") << "folder"
                                << "это папка";
        QTest::newRow("larger than a package") << "large"
                                               << "слишком велик";
#ifdef Q_OS_UNIX
        // Devices and pipes of this kind exist on Unix, so these rows are added there, and
        // /dev/zero just where the system has it.
        if (QFileInfo(QStringLiteral("/dev/zero")).exists()) {
            QTest::newRow("/dev/zero") << "/dev/zero"
                                       << "не обычный файл";
        }
        QTest::newRow("FIFO") << "fifo"
                              << "не обычный файл";
#endif
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, what);
        QFETCH(QString, words);
        SmallPackage p;
        // For /dev/zero the column is the path itself and none of the branches below applies.
        QString path = what;
        if (what == QLatin1String("folder")) {
            // The .zip ending keeps the name ordinary, so the refusal has to come from what the
            // path is.
            path = p.file(QStringLiteral("folder.zip"));
            QVERIFY(QDir().mkpath(path));
        } else if (what == QLatin1String("large")) {
            // A sparse file: nothing of it is on the disk.
            path = p.file(QStringLiteral("large.zip"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 300 * 1024 * 1024 is 314572800 bytes. Resizing sets the length without writing
            // content, so the test stays quick.
            QVERIFY(f.resize(300LL * 1024 * 1024));
        } else if (what == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
            path = p.file(QStringLiteral("fifo.zip"));
            // Opening a pipe for reading normally waits until a writer comes, and none does here.
            // A reader that opened it that way before looking at its type would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        try {
            const OpenedPackage opened = openPackage(path, kPassword, p.templ, p.rows());
            QFAIL("the file was accepted");
        } catch (const PackageError& e) {
            QVERIFY2(e.text().contains(words), qPrintable(e.text()));
        }
        const ClientRun r = runClientIn(p.file(QString()), {QStringLiteral("--verify"), path});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(words), qPrintable(r.err));
    }

    // The reader on damaged input: archives with bytes changed, cut,
    // doubled or with offsets and sizes near the limits of their fields,
    // and databases with bytes changed and packed again, so that the
    // archive's own checks pass and the database's are reached. Each is
    // either taken or refused as a package (PackageError); nothing else is
    // thrown and nothing crashes. The seed is printed; TAVREL_FUZZ_SEED
    // repeats a run.
    void fuzz() {
        // given tells a set seed from a missing one, since the function returns 0 in both the
        // unset and the unreadable case. This way 0 can be used as a seed too.
        bool given = false;
        const quint32 seed = quint32(qEnvironmentVariableIntValue("TAVREL_FUZZ_SEED", &given));
        const quint32 used = given ? seed : QRandomGenerator::global()->generate();
        qInfo("fuzz seed %u (TAVREL_FUZZ_SEED=%u repeats this run)", used, used);
        QRandomGenerator rnd(used);

        SmallPackage p;
        QVERIFY(p.ok());
        {
            // Adds rows to Tables 3, 6 and 7 and values to Table 1, so that the damaged databases
            // have more kinds of content to go wrong.
            PeerDb peer(p.db);
            QCOMPARE(
                peer.exec(
                    "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1) VALUES "
                    "(2021, '1234567890120001', 3, 118, NULL, 'Вещество', 1.5), "
                    "(2021, '1234567890120001', 6, 1234567, '0012', 'Отход', 2), "
                    "(2021, '1234567890120001', 7, NULL, '72', 'Мероприятие', 100);"
                    "UPDATE mainTable SET COL1 = 10.25, COL6 = 12.5 WHERE TBL = 1 AND STR IN (101, 104)"),
                SQLITE_OK);
        }
        p.pack();
        const QByteArray archive = readFile(p.zip);
        const QByteArray database = readFile(p.db);
        const QList<reportshape::RowKey> rows = p.rows();
        const QString file = p.file(QStringLiteral("fuzz.zip"));
        int taken = 0;
        int refused = 0;
        // Opens the current file and counts the outcome. A package that is taken must still give a
        // summary within the limits: an identifier of 16 characters, a name of at most 1000 and a
        // year from 2020 to 2030. The PackageError handler stands before the general one, so a
        // refusal is counted and any other standard exception fails with the round and the seed.
        const auto attempt = [&](const QString& what, int i) {
            try {
                const OpenedPackage opened = openPackage(file, kPassword, p.templ, rows);
                const PackageSummary& s = opened.summary();
                QVERIFY2(s.ident.size() == 16 && s.name.size() <= 1000 && s.year >= 2020 && s.year <= 2030,
                         qPrintable(QStringLiteral("%1 %2, seed %3").arg(what).arg(i).arg(used)));
                ++taken;
            } catch (const PackageError&) {
                ++refused;
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QStringLiteral("%1 %2, seed %3: not refused as a package: %4")
                                     .arg(what)
                                     .arg(i)
                                     .arg(used)
                                     .arg(errorText(e))));
            }
        };

        // The offsets of the fields a reader follows.
        const qsizetype end = archive.size() - 22;
        // Read from the intact archive, so these offsets fit a copy until an earlier change has
        // cut it or shifted its bytes.
        const qsizetype central = qsizetype(u32(archive, end + 16));
        // The plain numbers lie in the local header at the start of the file, those after central
        // in the directory entry, those after end in the end record. They cover flags, method,
        // sizes, name and extra lengths, offsets and counts.
        const QList<qsizetype> fields{0,
                                      4,
                                      6,
                                      8,
                                      14,
                                      18,
                                      22,
                                      26,
                                      28,
                                      30,
                                      central + 10,
                                      central + 20,
                                      central + 24,
                                      central + 28,
                                      central + 30,
                                      central + 42,
                                      end + 4,
                                      end + 8,
                                      end + 10,
                                      end + 12,
                                      end + 16,
                                      end + 20};
        // The limits of 16-bit and 32-bit fields, signed and unsigned, where a sum or a cast is
        // likeliest to go over.
        const QList<quint32> edges{0, 1, 0x7FFF, 0xFFFF, 0x7FFFFFFD, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        for (int i = 0; i < 2500; ++i) {
            // Each round starts again from the intact archive, so damage adds up within a round of
            // one to four changes but not across rounds.
            QByteArray b = archive;
            const int changes = 1 + int(rnd.bounded(4));
            for (int c = 0; c < changes; ++c) {
                switch (rnd.bounded(5)) {
                    case 0:
                        b[qsizetype(rnd.bounded(int(b.size())))] = char(rnd.bounded(256));
                        break;
                    case 1: {
                        const qsizetype at = fields.at(qsizetype(rnd.bounded(int(fields.size()))));
                        const quint32 v = edges.at(qsizetype(rnd.bounded(int(edges.size()))));
                        // Four bytes are written even where the field has two, so its neighbour
                        // changes as well: 0x7FFF at 26 sets the name length to 0x7FFF and the
                        // extra length to 0. The bound on the size matters after a cut earlier in
                        // the round, when the offset may lie past the end.
                        for (int k = 0; k < 4 && at + k < b.size(); ++k) {
                            b[at + k] = char((v >> (8 * k)) & 0xFF);
                        }
                        break;
                    }
                    case 2:
                        // The new length runs from 0 to one less than the present one, so this can
                        // leave nothing at all.
                        b.truncate(qsizetype(rnd.bounded(int(b.size()))));
                        break;
                    case 3: {
                        // Doubles a piece of up to 64 bytes at a random place. The + 1 lets it
                        // land behind the last byte; mid() returns less near the end, and nothing
                        // when it starts there.
                        const qsizetype at = qsizetype(rnd.bounded(int(b.size()) + 1));
                        b.insert(at,
                                 b.mid(qsizetype(rnd.bounded(int(b.size()) + 1)), 1 + int(rnd.bounded(64))));
                        break;
                    }
                    default:
                        // Flips one bit, which surely changes the byte, whereas a random value may
                        // happen to equal the old one.
                        b[qsizetype(rnd.bounded(int(b.size())))] ^= char(1 << rnd.bounded(8));
                        break;
                }
                // A further change would index into an empty array. The empty file itself is still
                // written and tried.
                if (b.isEmpty()) {
                    break;
                }
            }
            writeFile(file, b);
            attempt(QStringLiteral("archive"), i);
            // A failed check in attempt() returns from the lambda alone, so the loop has to ask
            // and stop by itself.
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // The damaged database goes to a subfolder under the same file name, which leaves p.db as
        // it was.
        const QString mutated = p.file(QString(QFileInfo(p.db).fileName()).prepend(QStringLiteral("m/")));
        QVERIFY(QDir().mkpath(QFileInfo(mutated).absolutePath()));
        for (int i = 0; i < 500; ++i) {
            QByteArray b = database;
            const int changes = 1 + int(rnd.bounded(6));
            for (int c = 0; c < changes; ++c) {
                // One change in four is aimed at the first 100 bytes, the header of an SQLite
                // file. Spread evenly over the whole file, changes would seldom hit it.
                const qsizetype at =
                    rnd.bounded(4) == 0 ? qsizetype(rnd.bounded(100)) : qsizetype(rnd.bounded(int(b.size())));
                // Half of the changes set a random byte, the other half flip a single bit.
                b[at] = rnd.bounded(2) ? char(rnd.bounded(256)) : char(b.at(at) ^ char(1 << rnd.bounded(8)));
            }
            writeFile(mutated, b);
            p.packFile(mutated, file);
            attempt(QStringLiteral("database"), i);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        qInfo("%d taken, %d refused", taken, refused);
        // If nothing had been refused, the damage wouldn't have reached the reader. The number
        // taken has no lower bound, since it depends on the seed.
        QVERIFY(refused > 0);
        QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }
};

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPackageReader)
#include "tst_packagereader.moc"

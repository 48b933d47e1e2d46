/*
 * Exports a filled report to an encrypted ZIP with the application's own exporter, then opens,
 * imports, damages and verifies that package. PackageFixture supplies the working database, the
 * empty form and the exporter; openPackage() checks the archive against the form and the template
 * rows, and the OpenedPackage it returns feeds importState() and importPackage(). Results are
 * compared as text rows read through a separate SQLite connection, so what counts is what was
 * committed to the file. The same path is then driven through the package window and through the
 * client's command line.
 */
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/exporter.h"
#include "output/packagewindow.h"
#include "output/printpage.h"
#include "peerdb.h"
#include "report/packageimport.h"
#include "report/packagereader.h"
#include "report/ziparchiver.h"
#include "respondent/respondentpage.h"
#include "runclient.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "ziptestkit.h"

namespace {

using namespace ziptest;
using Kind = PackageError::Kind;

// Sixteen digits; the summary test expects the OKPO to be the first twelve of them, 123456789012.
const QString kIdent = QStringLiteral("1234567890120001");
// The exporter is not handed this password here, so it has to equal the one the export uses when
// the settings name none.
const QString kPassword = QStringLiteral("K2039751");
// One text per row. quote() keeps NULL, a number and a text apart (NULL, 72, '72'), and it turns
// NULL into a word; without it a single NULL column would make the whole concatenation NULL.
const QString kMainRow = QStringLiteral(
    "quote(CURR_YEAR)||'|'||quote(ORG_IDENTIF)||'|'||quote(TBL)||'|'||quote(STR)||'|'||quote(STR_B)||'|'||"
    "quote(STR_TXT)||'|'||quote(INDX)||'|'||quote(COL1)||'|'||quote(COL2)||'|'||quote(COL3)||'|'||"
    "quote(COL4)||'|'||quote(COL5)||'|'||quote(COL6)||'|'||quote(COL7)||'|'||quote(COL8)||'|'||quote(COL9)");
// The register row in the same form. A column left out of this list would not be compared by any
// test that uses reportRows().
const QString kOrgRow = QStringLiteral(
    "quote(ORG_IDENTIF)||'|'||quote(ORG_NAME)||'|'||quote(SUB_ORG_NAME)||'|'||quote(ORG_OKPO)||'|'||"
    "quote(ORG_UNP)||'|'||quote(L1_ID)||'|'||quote(CURR_YEAR)||'|'||quote(REPORT_DATE)||'|'||quote(MAJOR)||"
    "'|'||quote(FIO)||'|'||quote(EMAIL_PHONE)");

// Every row of a query, first column, read through a connection of its own.
QStringList rowsOf(const QString& file, const QString& sql) {
    PeerDb db(file);
    sqlite3_stmt* st = nullptr;
    QStringList out;
    // A query that does not compile, say because a table is missing, gives one line with the
    // engine's message. No statement exists then, so there is nothing to finalize.
    if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.handle()))};
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The column's text belongs to the statement and lasts only until the next step;
        // fromUtf8() copies it in time.
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // The statement must go before the connection it was prepared on, which closes when db leaves
    // scope.
    sqlite3_finalize(st);
    return out;
}

// What a package's database (or the working one, for the report) holds.
QStringList reportRows(const QString& file) {
    // Ordering by rowid makes the comparison cover the order in which rows were inserted as well
    // as their values. The register row comes last in the list; a report or respondent that is
    // absent simply adds no lines.
    return rowsOf(file, QStringLiteral("SELECT %1 FROM mainTable WHERE CURR_YEAR=2021 AND ORG_IDENTIF='%2' "
                                       "ORDER BY rowid")
                            .arg(kMainRow, kIdent)) +
           rowsOf(file,
                  QStringLiteral("SELECT %1 FROM orgTable WHERE ORG_IDENTIF='%2'").arg(kOrgRow, kIdent));
}

// Packs files as the export does, under the given password (none: not
// encrypted); level 0 stores them, as other archivers may.
void pack(const QString& zipPath, const QStringList& files, const QString& password,
          int level = ZipArchiver::MaxCompression) {
    ZipArchiver zip;
    zip.setFileName(zipPath);
    if (!password.isEmpty()) {
        zip.setPassword(password);
        zip.setEncryption(ZipArchiver::Encryption::Aes128);
    }
    zip.setCompressionLevel(level);
    zip.openCreate();
    for (const QString& f : files) {
        // The entry gets the bare file name, so the temporary folder's path does not enter the
        // archive.
        zip.addFileAs(f, QFileInfo(f).fileName());
    }
    zip.close();
}

// The database extracted by 7-Zip from a package.
QString extracted(const QString& zip, const QString& dir) {
    // A reader independent of the application's ZIP code. The -y switch answers 7-Zip's questions,
    // so the run does not wait for input. The result is empty unless the exit code is 0 and the
    // folder holds exactly one database, so each package needs a folder of its own.
    const Run run = sevenZip({QStringLiteral("x"), QStringLiteral("-p") + kPassword,
                              QStringLiteral("-o") + dir, QStringLiteral("-y"), zip});
    const QStringList found = QDir(dir).entryList({QStringLiteral("*.accdb")}, QDir::Files);
    return run.exitCode == 0 && found.size() == 1 ? QDir(dir).filePath(found.first()) : QString();
}

// Looks in the folder that initTestCase() made the temporary one; in a shared folder, packages
// opened by other processes would be listed too.
QStringList leftTemporaries() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("tavrel-package-*")}, QDir::Files | QDir::Hidden);
}

// A filled report of kIdent for 2021 and its export package.
class PackageFixture {
public:
    // Rows 101 and 104 of Table 1 get figures, and Tables 6 and 7 get one row each, which the
    // summary test counts. The '0012' and the NULL STR are there because a careless conversion on
    // the way through the package would alter them.
    PackageFixture() {
        f.openReport(kIdent, QStringLiteral("2021"));
        f.exec(
            QStringLiteral("UPDATE mainTable SET COL1=10.25, COL4=-1.5, COL6=12.5 WHERE TBL=1 AND STR IN "
                           "(101, 104)"));
        f.exec(
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1) "
                           "VALUES (2021, '1234567890120001', 6, 1234567, '0012', 'Отход', 1.5), "
                           "(2021, '1234567890120001', 7, NULL, '72', 'Мероприятие', 100)"));
        f.exec(
            QStringLiteral("UPDATE orgTable SET REPORT_DATE='2022-03-05T00:00:00', FIO='Петров П.П.', "
                           "SUB_ORG_NAME='Цех №1'"));
        // The export reads the register row through its view.
        f.dm().orgTable.refresh();
        // The exporter is pointed at the fixture's temporary folder, where the empty form is
        // copied. The same form is later handed to openPackage() as the template to compare with.
        exporter().setProgramDir(f.dir().path());
        f.dir().copyEmptyForm();
        templ = f.dir().file(Exporter::templateName());
    }
    Exporter& exporter() { return f.main().print().exporter(); }
    // The template rows of the working database.
    QList<reportshape::RowKey> rows() { return templateRowsOf(f.dm().workConnection.handle()); }

    // Exports the report as on that day; the package's path. The export's
    // database is kept as good.accdb for crafted packages.
    QString exportOn(const QDate& day) {
        // The day ends up in the file name, so two exports on different days give two files: 31
        // March 2022 gives the identifier followed by _31.03.2022.zip. An empty string means that
        // the export failed.
        exporter().setToday(day);
        // The hook receives the path of the finished database before it is packed. QFile::copy()
        // does not overwrite, so the copy left by an earlier export is removed first. The lambda
        // holds this, so the fixture must stay where it was built.
        exporter().setBeforeArchive([this](const QString& db) {
            QFile::remove(good());
            QFile::copy(db, good());
        });
        if (!exporter().exportReport()) {
            return QString();
        }
        return f.dir().file(Exporter::baseName(kIdent, day, QLocale()) + QStringLiteral(".zip"));
    }
    QString good() { return f.dir().file(QStringLiteral("good.accdb")); }

    MainFixture f;
    QString templ;
};

}  // namespace

// Every test builds a PackageFixture of its own, so the tests share no database; what they have in
// common is the two folders below, set up once in initTestCase().
class TestOpenPackage : public QObject {
    Q_OBJECT
private:
    // Both folders are members so that they outlast the last test; they are deleted with the test
    // object.
    QTemporaryDir m_config;
    QTemporaryDir m_temp;

private Q_SLOTS:
    void initTestCase() {
        // Keeps the settings of whoever runs the test out of it, since a password stored there
        // could change what the export encrypts with. setPath() does not affect QSettings objects
        // that already exist, so it comes first.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        // A temporary folder of this test alone, to see what is left in it.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        // A failure here stops the whole run, because the search for leftovers would otherwise
        // look in the wrong folder.
        QCOMPARE(QDir::tempPath(), m_temp.path());
    }

    void summaryOfAnExport() {
        PackageFixture x;
        const QString zip = x.exportOn(QDate(2022, 3, 31));
        QVERIFY(!zip.isEmpty());
        const OpenedPackage p = openPackage(zip, kPassword, x.templ, x.rows());
        const PackageSummary& s = p.summary();
        QCOMPARE(s.ident, kIdent);
        QCOMPARE(s.name, QStringLiteral("ОАО Тест"));
        QCOMPARE(s.okpo, kIdent.left(12));
        QCOMPARE(s.year, 2021);
        // completeBaseName() cuts off only the last suffix. The date has dots of its own, and
        // baseName() would stop at the first one, leaving 1234567890120001_31.
        QCOMPARE(s.entryName, QFileInfo(zip).completeBaseName() + QStringLiteral(".accdb"));
        const int inTable1 = x.f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1")).toInt();
        QCOMPARE(s.rowCounts[0], inTable1);
        // The counts are indexed from zero: table N is at N - 1, so index 5 is Table 6 and index 6
        // is Table 7.
        QCOMPARE(s.rowCounts[5], 1);
        QCOMPARE(s.rowCounts[6], 1);
        QCOMPARE(s.rowCount(), x.f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt());
        // Rows 101 and 104 both hold 12.5 in COL6. The expected total is 12.5 and not 25, so it is
        // the figure of row 101 alone and not a sum over the table.
        QCOMPARE(s.table1Total.toDouble(), 12.5);
        // Readable by its owner alone while it lives, removed with the package.
        QCOMPARE(QFile::permissions(p.database()) & 0x0077, QFileDevice::Permissions());
        // leftTemporaries() searches by this prefix. Were the name to change in the code alone,
        // that search would find nothing and the leftover checks would pass without checking.
        QVERIFY(QFileInfo(p.database()).fileName().startsWith(QStringLiteral("tavrel-package-")));
        // The locale is passed in explicitly, which is why the last line below expects 12,5 with a
        // comma whatever the default is.
        const QStringList lines = summaryLines(s, QLocale(QLocale::Russian, QLocale::Russia));
        QVERIFY(lines.contains(QStringLiteral("Респондент: ОАО Тест - Цех №1")));
        QVERIFY(lines.contains(QStringLiteral("Отчетный год: 2021")));
        QVERIFY(lines.contains(QStringLiteral("Строк в Таблице 6: 1")));
        QVERIFY(lines.contains(QStringLiteral("Выброшено всего (Таблица 1, строка 101, графа 6), т: 12,5")));
    }

    // Export, clear, import, export again: the two packages hold the same rows.
    void roundTrip_data() {
        QTest::addColumn<bool>("dropRespondent");
        QTest::newRow("report cleared") << false;
        QTest::newRow("respondent unknown to the register") << true;
    }
    void roundTrip() {
        QFETCH(bool, dropRespondent);
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        PackageFixture x;
        const QString first = x.exportOn(QDate(2022, 3, 30));
        QVERIFY(!first.isEmpty());
        // Taken before the deletion; the imported register and the unpacked first package are both
        // held against this list.
        const QStringList before = reportRows(x.f.dir().workDb());
        x.f.exec(QStringLiteral("DELETE FROM mainTable WHERE CURR_YEAR=2021"));
        if (dropRespondent) {
            x.f.exec(QStringLiteral("DELETE FROM orgTable"));
        }
        const OpenedPackage p = openPackage(first, kPassword, x.templ, x.rows());
        // The last argument refuses to replace an existing report. It can be false here because
        // the report's rows have just been deleted.
        const ImportState st = importPackage(x.f.dm().workConnection, p, false);
        // The returned state describes the register as it was before the import: with orgTable
        // emptied, respondentKnown is false although the import has added the respondent by now.
        QCOMPARE(st.respondentKnown, !dropRespondent);
        QVERIFY(!st.reportExists);
        QCOMPARE(reportRows(x.f.dir().workDb()), before);
        QVERIFY(!PeerDb(x.f.dir().workDb()).inTransaction());

        // The import wrote to the table underneath the view, and the export reads the respondent
        // through that view.
        x.f.dm().orgTable.refresh();
        // A day later than the first export, so that the second package does not take the first
        // one's name.
        const QString second = x.exportOn(QDate(2022, 3, 31));
        QVERIFY(!second.isEmpty());
        const QString a = extracted(first, x.f.dir().file(QStringLiteral("a")));
        const QString b = extracted(second, x.f.dir().file(QStringLiteral("b")));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        // With the next check this closes the circle: the second package equals the first, and the
        // first equals the register before it was cleared.
        QCOMPARE(reportRows(b), reportRows(a));
        QCOMPARE(reportRows(a), before);
    }

    // Each refusal names its cause, and the temporary file is gone.
    void refusals_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("words");
        // The kind travels through the data table as an int, so the enum needs no metatype
        // declaration.
        const auto k = [](Kind kind) { return int(kind); };
        QTest::newRow("wrong password") << "password" << k(Kind::WrongPassword) << "паролем выгрузки";
        QTest::newRow("not a zip") << "text" << k(Kind::Damaged) << "не является архивом ZIP";
        QTest::newRow("cut short") << "cut" << k(Kind::Damaged) << "файл обрезан";
        QTest::newRow("bad HMAC") << "hmac" << k(Kind::Damaged) << "HMAC";
        QTest::newRow("bad compressed data") << "data" << k(Kind::Damaged) << "поврежден";
        QTest::newRow("AE-1") << "ae1" << k(Kind::Foreign) << "WinZip AE-2";
        QTest::newRow("not encrypted") << "plain" << k(Kind::Foreign) << "не зашифрован";
        QTest::newRow("two entries") << "two" << k(Kind::Foreign) << "в архиве 2 файлов";
        QTest::newRow("not a database") << "notdb" << k(Kind::Foreign) << "не является базой данных";
        QTest::newRow("foreign database") << "working" << k(Kind::Foreign) << "которой нет в шаблоне";
        // From this row on the damage is itself an SQL statement, which refusals() runs on a good
        // copy of the package's database before packing it.
        QTest::newRow("missing table")
            << "DROP TABLE orgTable" << k(Kind::Foreign) << "нет таблицы \"orgTable\"";
        QTest::newRow("missing column") << "ALTER TABLE mainTable DROP COLUMN COL9" << k(Kind::Foreign)
                                        << "столбцы таблицы \"mainTable\"";
        QTest::newRow("two respondents") << "INSERT INTO orgTable (ORG_IDENTIF) VALUES ('9999999999990002')"
                                         << k(Kind::Foreign) << "о 2 респондентах";
        QTest::newRow("no respondent")
            << "DELETE FROM orgTable" << k(Kind::Foreign) << "нет сведений о респонденте";
        // The fixture has a single row in Table 7. Moving it to 2022 while the others stay in 2021
        // gives the two years that the message must list.
        QTest::newRow("two years") << "UPDATE mainTable SET CURR_YEAR=2022 WHERE TBL=7" << k(Kind::Foreign)
                                   << "разным годам (2021, 2022)";
        QTest::newRow("no rows") << "DELETE FROM mainTable" << k(Kind::Foreign) << "нет строк отчета";
        QTest::newRow("other respondent's rows")
            << "UPDATE mainTable SET ORG_IDENTIF='9999999999990002' WHERE TBL=7" << k(Kind::Foreign)
            << "к другому респонденту";
        QTest::newRow("table 8") << "UPDATE mainTable SET TBL=8 WHERE TBL=7" << k(Kind::Foreign)
                                 << "таблиц 1-7";
    }
    void refusals() {
        QFETCH(QString, damage);
        QFETCH(int, kind);
        QFETCH(QString, words);
        PackageFixture x;
        const QString exported = x.exportOn(QDate(2022, 3, 31));
        QVERIFY(!exported.isEmpty());
        const QString zip = x.f.dir().file(QStringLiteral("package.zip"));
        // Named as the export would name it, so that a crafted package differs from a real one by
        // the planted damage and not by its entry name.
        const QString db = x.f.dir().file(QStringLiteral("1234567890120001_31.03.2022.accdb"));
        QVERIFY(QFile::copy(x.good(), db));
        const QByteArray bytes = readFile(exported);
        // A ZIP without a comment ends in a 22-byte record, and the four bytes at offset 16 of it
        // give the start of the central directory. With one entry in the archive, the byte just
        // before that start is the last one of the entry's data.
        const qsizetype central = qsizetype(u32(bytes, bytes.size() - 22 + 16));
        if (damage == QLatin1String("password")) {
            // Differs from the right password in the last digit only.
            pack(zip, {db}, QStringLiteral("K2039752"));
        } else if (damage == QLatin1String("text")) {
            writeFile(zip, "Это не архив.\n");
        } else if (damage == QLatin1String("cut")) {
            // The record that locates the central directory is at the end of a ZIP, so the first
            // half of the file does not have it.
            writeFile(zip, bytes.left(bytes.size() / 2));
        } else if (damage == QLatin1String("hmac") || damage == QLatin1String("data")) {
            // The last byte of the entry's data is its HMAC; a middle one is
            // compressed data.
            QByteArray b = bytes;
            const qsizetype at = damage == QLatin1String("hmac") ? central - 1 : central / 2;
            // XOR with a value other than zero changes the byte whatever it held, so the damage
            // cannot happen to be none.
            b[at] = char(b.at(at) ^ 0x55);
            writeFile(zip, b);
        } else if (damage == QLatin1String("ae1")) {
            QByteArray b = bytes;
            // The AES extra field opens with the id 0x9901 and the size 7, low byte first, then
            // the version, changed here from 2 to 1. replace() alters every occurrence, so the
            // local header and the central directory go on agreeing. The length 6 is given because
            // the bytes include zeros, at which a plain C string would end.
            b.replace(QByteArray("\x01\x99\x07\x00\x02\x00", 6), QByteArray("\x01\x99\x07\x00\x01\x00", 6));
            writeFile(zip, b);
        } else if (damage == QLatin1String("plain")) {
            pack(zip, {db}, QString());
        } else if (damage == QLatin1String("two")) {
            // The right password and a good database, with the empty form as a second entry: the
            // count alone must cause the refusal.
            pack(zip, {db, x.templ}, kPassword);
        } else if (damage == QLatin1String("notdb")) {
            // Long enough for a database page but without SQLite's header, so the archive opens
            // and its content does not.
            writeFile(db, QByteArray(4096, 'x'));
            pack(zip, {db}, kPassword);
        } else if (damage == QLatin1String("working")) {
            // QFile::copy() fails if the target exists, so the good copy makes way for the working
            // database first.
            QFile::remove(db);
            QVERIFY(QFile::copy(x.f.dir().workDb(), db));
            pack(zip, {db}, kPassword);
        } else {
            {
                // The inner block closes this connection before the file is packed, so the change
                // is complete in it by then.
                PeerDb peer(db);
                QCOMPARE(peer.exec(damage.toUtf8().constData()), SQLITE_OK);
            }
            pack(zip, {db}, kPassword);
        }
        const QStringList rowsBefore = reportRows(x.f.dir().workDb());
        try {
            const OpenedPackage p = openPackage(zip, kPassword, x.templ, x.rows());
            // QFAIL records the failure and returns; it throws nothing, so the handler below is
            // not entered.
            QFAIL("the package was accepted");
        } catch (const PackageError& e) {
            // The text is checked before the kind, so a refusal for some other cause shows its
            // message in the test output.
            QVERIFY2(e.text().contains(words), qPrintable(e.text()));
            QCOMPARE(int(e.kind()), kind);
        }
        // Checked after the try block, when nothing of the opened package is alive any more.
        QCOMPARE(leftTemporaries(), QStringList());
        QCOMPARE(reportRows(x.f.dir().workDb()), rowsBefore);
    }

    // The window fits the screen whatever the respondent's name: long
    // texts wrap, and both buttons can be reached.
    void windowFitsTheScreen() {
        PackageFixture x;
        // The 35 characters repeated 27 times make 945, with blanks at which a label can break the
        // line.
        const QString name =
            QString(QStringLiteral("Очень длинное название предприятия ")).repeated(27).left(1000);
        x.f.exec(QStringLiteral("UPDATE orgTable SET ORG_NAME='%1'").arg(name));
        x.f.dm().orgTable.refresh();
        const QString zip = x.exportOn(QDate(2022, 3, 31));
        QVERIFY(!zip.isEmpty());
        const auto window =
            openPackageWindow(x.f.main().session(), x.f.main().print().exporter(), zip, nullptr);
        QVERIFY(window);
        window->show();
        // The frame's size is dependable only once the window system has really shown the window.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY2(window->frameGeometry().width() <= screen.width(),
                 qPrintable(QString::number(window->frameGeometry().width())));
        QVERIFY(window->frameGeometry().height() <= screen.height());
        for (QPushButton* b : {window->btLoad, window->btClose}) {
            // A widget's position is relative to its parent, so the button's corner is mapped to
            // global coordinates before it is compared with the screen. contains() asks for the
            // whole button, not a part of it.
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            QVERIFY2(screen.contains(r), qPrintable(b->text()));
        }
        // The summary must still hold the name: a window that fits because the text was cut away
        // would not pass.
        QVERIFY(window->lbSummary->text().contains(name.left(200)));
    }

    // A package whose entry is stored rather than deflated (AE-2 leaves its
    // CRC zero) is read as the export's own.
    void storedEntryIsTaken() {
        PackageFixture x;
        QVERIFY(!x.exportOn(QDate(2022, 3, 31)).isEmpty());
        const QString zip = x.f.dir().file(QStringLiteral("stored.zip"));
        const QString db = x.f.dir().file(QStringLiteral("1234567890120001_31.03.2022.accdb"));
        QVERIFY(QFile::copy(x.good(), db));
        pack(zip, {db}, kPassword, 0);
        const QByteArray bytes = readFile(zip);
        QCOMPARE(u16(bytes, 8), quint16(99));  // AES, the real method in the extra field
        try {
            const OpenedPackage p = openPackage(zip, kPassword, x.templ, x.rows());
            QCOMPARE(p.summary().ident, kIdent);
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // An existing report is replaced only when asked to; a failure on the
    // way leaves the register as it was.
    void existingReport() {
        PackageFixture x;
        const QString zip = x.exportOn(QDate(2022, 3, 31));
        const OpenedPackage p = openPackage(zip, kPassword, x.templ, x.rows());
        // One change in each table, so that a replacement has something to undo in the report and
        // in the register row alike.
        x.f.exec(QStringLiteral("UPDATE mainTable SET COL1=99 WHERE TBL=1 AND STR=104"));
        x.f.exec(QStringLiteral("UPDATE orgTable SET FIO='Новое'"));
        const QStringList changed = reportRows(x.f.dir().workDb());
        QVERIFY(importState(x.f.dm().workConnection, p.summary()).reportExists);
        // Without permission to replace, the import throws, and the next line shows that both
        // edits are still there.
        QVERIFY_THROWS_EXCEPTION(AppError, importPackage(x.f.dm().workConnection, p, false));
        QCOMPARE(reportRows(x.f.dir().workDb()), changed);

        // The engine refuses the last row: nothing of the import stays.
        x.f.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON mainTable WHEN NEW.TBL=7 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // Replacing is allowed this time, but the trigger aborts the insertion of the Table 7 row.
        // The old rows must survive, so their removal and the new insertions have to be undone
        // together.
        QVERIFY_THROWS_EXCEPTION(AppError, importPackage(x.f.dm().workConnection, p, true));
        QCOMPARE(reportRows(x.f.dir().workDb()), changed);
        // A transaction left open after the failure would also stand in the way of the successful
        // import below.
        QVERIFY(!PeerDb(x.f.dir().workDb()).inTransaction());

        x.f.exec(QStringLiteral("DROP TRIGGER refuse"));
        importPackage(x.f.dm().workConnection, p, true);
        const QStringList after = reportRows(x.f.dir().workDb());
        QVERIFY(after != changed);
        // The name is searched for with its quotes, since quote() puts them around every text.
        QVERIFY(!after.join(QLatin1Char('\n')).contains(QStringLiteral("'Новое'")));
        // The respondent already known is updated or replaced, not entered a second time.
        QCOMPARE(x.f.scalar(QStringLiteral("SELECT count(*) FROM orgTable")).toInt(), 1);
    }

    // The window on the print page: the summary, then loading; replacing an
    // existing report needs a Yes, and No changes nothing.
    void loadFromTheWindow_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("replace, No") << "changed" << int(MsgResult::No) << false;
        QTest::newRow("replace, Yes") << "changed" << int(MsgResult::Yes) << true;
        // An answer of -1 means that no question may be asked: with both tables emptied there is
        // no report to replace.
        QTest::newRow("unknown respondent, no question") << "dropped" << -1 << true;
    }
    void loadFromTheWindow() {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(bool, loaded);
        PackageFixture x;
        QCOMPARE(x.f.main().print().btOpenPackage->text(), QStringLiteral("Открыть пакет…"));
        const QString zip = x.exportOn(QDate(2022, 3, 31));
        const QStringList exported = reportRows(x.f.dir().workDb());
        if (before == QLatin1String("changed")) {
            x.f.exec(QStringLiteral("UPDATE mainTable SET COL1=99 WHERE TBL=1 AND STR=104"));
        } else {
            x.f.exec(QStringLiteral("DELETE FROM mainTable"));
            x.f.exec(QStringLiteral("DELETE FROM orgTable"));
        }
        // What the register must still hold after a No; for the loading rows the expected content
        // is the list taken at the export.
        const QStringList rowsBefore = reportRows(x.f.dir().workDb());
        const auto window =
            openPackageWindow(x.f.main().session(), x.f.main().print().exporter(), zip, nullptr);
        QVERIFY(window->lbSummary->text().contains(QStringLiteral("Идентификатор: ") + kIdent));
        QVERIFY2(
            window->lbState->text().contains(before == QLatin1String("changed") ? QStringLiteral("заменен")
                                                                                : QStringLiteral("добавлен")),
            qPrintable(window->lbState->text()));
        // Drops what the export reported, so that the count below covers the loading alone.
        x.f.messages().clear();
        if (answer >= 0) {
            // The answer is queued before the click, because the question is put and answered
            // while click() is still running.
            x.f.messages().answer(MsgResult(answer));
        }
        window->btLoad->click();
        // A dialog's result is Rejected until it is accepted, so a No shows up here as Rejected.
        QCOMPARE(window->result(), loaded ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(reportRows(x.f.dir().workDb()), loaded ? exported : rowsBefore);
        const QStringList shown = x.f.messages().texts();
        // One message for the question and one for success: Yes gives 2, No gives 1, and the
        // unknown respondent gives 1 without a question.
        QCOMPARE(shown.size(), (answer >= 0 ? 1 : 0) + (loaded ? 1 : 0));
        if (answer >= 0) {
            QVERIFY2(shown.first().startsWith(QStringLiteral("Загрузка пакета|В базе данных уже есть отчет")),
                     qPrintable(shown.first()));
            // Replacing a report takes a deliberate Yes: Enter answers No.
            QCOMPARE(x.f.messages().shown().first().defaultAnswer, MsgResult::No);
        }
        if (loaded) {
            QVERIFY2(shown.last().startsWith(QStringLiteral("Операция завершена|Отчет респондента")),
                     qPrintable(shown.last()));
            // The respondent the window had open is shown again as the register holds it.
            TfMain& m = x.f.main();
            QCOMPARE(m.PageControl->activePage(), m.respondentSheet);
            // The combo box yields only a position; identSlots translates it into the respondent's
            // identifier.
            QCOMPARE(m.identSlots.value(m.respondent().OrgCombo->currentIndex()), kIdent);
            QCOMPARE(m.respondent().edSUB_ORG_NAME->text(), QStringLiteral("Цех №1"));
        }
    }

    // TavrelClient --verify FILE.zip: the summary and 0, or the refusal and
    // a code of its own.
    void commandLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("words");
        QTest::newRow("the export's package") << "package"
                                              << "" << 0 << "Идентификатор: 1234567890120001";
        // The package is encrypted as usual, and only the client that verifies it reads another
        // password from its settings.
        QTest::newRow("another password in the settings") << "package"
                                                          << "K2039752" << 3 << "паролем выгрузки";
        QTest::newRow("no such file") << "missing"
                                      << "" << 3 << "Не удалось открыть файл";
        // With no file the argument list ends after --verify, a mistake in the call, which has the
        // code 2; a package that cannot be opened has the code 3.
        QTest::newRow("no file named") << ""
                                       << "" << 2 << "--verify";
    }
    void commandLine() {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, words);
        PackageFixture x;
        const QString zip = x.exportOn(QDate(2022, 3, 31));
        // The client is a process of its own, so it gets a settings folder for this row. It stays
        // empty unless the row names a password, and the client then has to manage with its
        // default.
        QTemporaryDir config;
        if (!password.isEmpty()) {
            QDir(config.path()).mkpath(QStringLiteral("Tavrel"));
            writeFile(config.filePath(QStringLiteral("Tavrel/TavrelClient.conf")),
                      "[export]\npassword=" + password.toUtf8() + "\n");
        }
        QStringList args{QStringLiteral("--verify")};
        if (file == QLatin1String("package")) {
            args << zip;
        } else if (file == QLatin1String("missing")) {
            args << x.f.dir().file(QStringLiteral("none.zip"));
        }
        const ClientRun r = runClientIn(QString(), args, config.path());
        QCOMPARE(r.exitCode, exitCode);
        // The summary is expected on standard output and a refusal on standard error, so the exit
        // code decides where to look; on a mismatch both are printed.
        QVERIFY2((exitCode == 0 ? r.out : r.err).contains(words), qPrintable(r.out + r.err));
        if (exitCode == 0) {
            QVERIFY(r.out.contains(QStringLiteral("Отчетный год: 2021")));
            QVERIFY(r.err.isEmpty());
        }
    }
};

QTEST_MAIN(TestOpenPackage)
#include "tst_openpackage.moc"

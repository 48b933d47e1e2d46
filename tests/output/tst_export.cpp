#include <sqlite3.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/exporter.h"
#include "output/printpage.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"
#include "ui/errorhandler.h"
#include "ziptestkit.h"

namespace {

using namespace ziptest;

// Two of the fixture's three reports belong to this respondent, 2021 and 2022, so a package
// filtered by respondent but not by year would be caught.
const QString kIdent = QStringLiteral("1234567890120001");
const QString kOther = QStringLiteral("9999999999990002");
// What the exporter must use when the settings hold no password. The tests open archives with it,
// so it has to stay equal to the exporter's own default.
const QString kDefaultPassword = QStringLiteral("K2039751");
const QDate kDay(2022, 3, 31);
const QLocale kRussian(QLocale::Russian, QLocale::Russia);
// Depends on kDay and kRussian: the Russian short date of 2022-03-31 is 31.03.2022. Change the day
// or the locale and this text must follow, as the archive and entry names in the tests are built
// from it.
const QString kBase = kIdent + QStringLiteral("_31.03.2022");

// Every column but the key, as SQLite quotes it: NULL stays NULL, 0 is 0.
const QString kMainColumns = QStringLiteral(
    "quote(CURR_YEAR)||'|'||quote(ORG_IDENTIF)||'|'||quote(TBL)||'|'||quote(STR)||'|'||quote(STR_B)||'|'||"
    "quote(STR_TXT)||'|'||quote(INDX)||'|'||quote(COL1)||'|'||quote(COL2)||'|'||quote(COL3)||'|'||quote(COL4)"
    "||"
    "'|'||quote(COL5)||'|'||quote(COL6)||'|'||quote(COL7)||'|'||quote(COL8)||'|'||quote(COL9)");
// ID is left out because the export gives the row a key of its own. quote() also turns NULL into
// the text NULL; without it a single empty cell would make the whole concatenation NULL. The order
// of the last columns matters, since packageHoldsTheReport searches for the run from REPORT_DATE
// to EMAIL_PHONE as one piece of text.
const QString kOrgColumns = QStringLiteral(
    "quote(ORG_IDENTIF)||'|'||quote(ORG_NAME)||'|'||quote(SUB_ORG_NAME)||'|'||quote(POST_INDX)||'|'||"
    "quote(POST_ADR)||'|'||quote(EMAIL)||'|'||quote(ORG_OKPO)||'|'||quote(ORG_UNP)||'|'||quote(L1_ID)||'|'||"
    "quote(L1_TXT)||'|'||quote(L2_ID)||'|'||quote(L2_TXT)||'|'||quote(L3_ID)||'|'||quote(L3_TXT)||'|'||"
    "quote(L1T_ID)||'|'||quote(L1T_TXT)||'|'||quote(L2T_ID)||'|'||quote(L2T_TXT)||'|'||quote(CURR_YEAR)||'|'|"
    "|"
    "quote(REPORT_DATE)||'|'||quote(MAJOR)||'|'||quote(MAJOR_FIO)||'|'||quote(FIO)||'|'||quote(EMAIL_PHONE)");

// The first column of every row of a query on a database file, read with
// SQLite directly; texts bound to ?1, ?2, ...
QStringList sqliteRows(const QString& file, const QString& sql, const QStringList& params = {}) {
    // Errors come back as a row of text instead of an empty list, so a failed comparison shows the
    // reason. Opening read-only means that a missing file is reported and not created. A failed
    // open can still leave a handle, which is why it is closed on that path too.
    sqlite3* db = nullptr;
    QStringList out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open ") + file};
    }
    // Stays null when the statement cannot be prepared. The loops below test it for that reason,
    // and sqlite3_finalize accepts null.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    for (int i = 0; st && i < params.size(); ++i) {
        // The bytes live for one turn of the loop only, so SQLITE_TRANSIENT makes SQLite take its
        // own copy. Parameters count from 1, hence i + 1: the first text goes to ?1.
        const QByteArray text = params.at(i).toUtf8();
        sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // Stops at the end of the rows and at an error alike; an error in the middle shows up as a
    // list that is too short.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The permission bits of a file as the system keeps them; -1 when absent.
int permissionBits(const QString& path) {
    // The mask drops the file type, so a regular file with mode 0100600 gives 0600. A masked value
    // is never negative, which keeps -1 free for a file that cannot be read.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return -1;
    }
    return int(st.st_mode & 0777);
}

// Lets a test tell whether a file changed between two moments without holding its whole contents.
QByteArray hashOf(const QString& path) {
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

QStringList filesIn(const QString& dir) {
    QStringList files = QDir(dir).entryList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // The lock files of the running program beside its working database.
    files.removeAll(QStringLiteral("tavrel.accdb.lock"));
    files.removeIf([](const QString& f) { return f.startsWith(QLatin1String("tavrel.accdb.copy-")); });
    return files;
}

// The entry names 7-Zip lists.
QStringList entriesOf(const QString& zip) {
    // With -slt 7-Zip prints one "name = value" line per property, which is easier to split than
    // its table.
    const Run list = sevenZip({QStringLiteral("l"), QStringLiteral("-slt"), zip});
    // The failure text takes the place of the entry names, so a comparison with the expected entry
    // fails and shows what 7-Zip printed.
    if (list.exitCode != 0) {
        return {QStringLiteral("7z failed: ") + list.out};
    }
    // The archive itself has a "Path = " line above the dashes. Taking the text from the first
    // separator on leaves only the paths of entries.
    QStringList names = list.out.section(QStringLiteral("----------\n"), 1)
                            .split(QLatin1Char('\n'))
                            .filter(QRegularExpression(QStringLiteral("^Path = ")));
    for (QString& n : names) {
        // "Path = " is 7 characters long; what remains is the bare name.
        n.remove(0, 7);
    }
    return names;
}

// Extracts the archive with 7-Zip into a new folder below dir; the path of
// the extracted entry, or an empty text when 7-Zip refused.
QString extract(const QString& zip, const QString& password, const QString& dir, const QString& entry) {
    // 7-Zip creates this folder itself. The time in milliseconds in its name keeps apart
    // extractions made one after another in the same test.
    const QString out = dir + QStringLiteral("/x-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // The values of -p and -o must follow the switch without a space. -y answers questions in
    // advance, so the run cannot stop to wait for input.
    const Run run = sevenZip({QStringLiteral("x"), QStringLiteral("-p") + password,
                              QStringLiteral("-o") + out, QStringLiteral("-y"), zip});
    // The exit code alone decides, which is how the tests recognise a refused password. The
    // returned path is put together, not looked up, so entry must be the name stored in the
    // archive.
    if (run.exitCode != 0) {
        return QString();
    }
    return out + QLatin1Char('/') + entry;
}

// A light look at the headers: one entry, method 99 and the AE-2 extra field
// in the local and the central header, no ZIP64 records.
void checkAe2Headers(const QByteArray& b, const QString& entry) {
    // The length is given because the bytes contain zeros, and a constructor without it would stop
    // at the first one, after 3 bytes. The literal is split before "AE" because A and E are
    // hexadecimal digits and would otherwise be read as part of the escape \x00. The parts hold 6
    // and 5 bytes, 11 together.
    const QByteArray ae2(
        "\x01\x99\x07\x00\x02\x00"
        "AE\x01\x08\x00",
        11);
    // Room for the fixed part of a local header, 30 bytes, and the end record, 22 bytes, before
    // fixed offsets are read. A check that fails here returns from this function only; the calling
    // test is marked as failed but goes on.
    QVERIFY(b.size() > 30 + 22);
    QCOMPARE(u32(b, 0), quint32(0x04034b50));
    QCOMPARE(u16(b, 8), quint16(99));
    // The name starts right after the 30 fixed bytes and the extra field follows it, so the extra
    // field is found at 30 plus the length of the name.
    const quint16 nameLen = u16(b, 26);
    QCOMPARE(QString::fromUtf8(b.mid(30, nameLen)), entry);
    QCOMPARE(u16(b, 28), quint16(11));
    QCOMPARE(b.mid(30 + nameLen, 11), ae2);

    // The end record is 22 bytes long when the archive has no comment, so it is expected at the
    // very end; the signature check confirms that. Offset 10 holds the total number of entries and
    // offset 16 the start of the central directory.
    const qsizetype end = b.size() - 22;
    QCOMPARE(u32(b, end), quint32(0x06054b50));
    QCOMPARE(u16(b, end + 10), quint16(1));
    const qsizetype central = u32(b, end + 16);
    QCOMPARE(u32(b, central), quint32(0x02014b50));
    QCOMPARE(u16(b, central + 10), quint16(99));
    // A central header has 46 fixed bytes, then the name and the extra field, with their lengths
    // at 28 and 30. The extra field is cut by its stated length, so a second field added to it
    // would fail the comparison below.
    QCOMPARE(QString::fromUtf8(b.mid(central + 46, u16(b, central + 28))), entry);
    QCOMPARE(b.mid(central + 46 + u16(b, central + 28), u16(b, central + 30)), ae2);
    // The signatures of the ZIP64 end record and of its locator, searched for in the whole
    // archive.
    QVERIFY(!b.contains(QByteArray("PK\x06\x06", 4)));
    QVERIFY(!b.contains(QByteArray("PK\x06\x07", 4)));
}

// A main window with a filled report of kIdent for 2021 beside rows that
// must stay out of its package (another respondent, another year), the
// program's folder in the fixture's folder, the Russian locale and a fixed day.
class ExportFixture {
public:
    // f is declared before m_previousLocale, so the main window is built first, still under the
    // locale found at the start, and the Russian one is set afterwards.
    ExportFixture() : m_previousLocale(QLocale()) {
        QLocale::setDefault(kRussian);
        f.openReport(kOther, QStringLiteral("2021"));
        f.openReport(kIdent, QStringLiteral("2022"));
        // Opened last, so this is the report the exporter works on. The rows of the other two
        // reports were made before it, and so its working keys do not start at 1;
        // packageHoldsTheReport relies on that to see the renumbering.
        f.openReport(kIdent, QStringLiteral("2021"));
        exporter().setProgramDir(f.dir().path());
        // With a fixed day the file names can be written as constants and do not depend on when
        // the tests run.
        exporter().setToday(kDay);
        // As installed in the program's folder: readable by everyone.
        QFile::setPermissions(f.dir().copyEmptyForm(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Tests count messages, so whatever was recorded while the reports were opened must not be
        // among them.
        f.messages().clear();
    }
    // The default locale belongs to the whole process and would otherwise leak into the next test.
    // It is restored before f is destroyed, as members go after the destructor's body.
    ~ExportFixture() { QLocale::setDefault(m_previousLocale); }
    ExportFixture(const ExportFixture&) = delete;
    ExportFixture& operator=(const ExportFixture&) = delete;

    Exporter& exporter() { return f.main().print().exporter(); }
    PrintPage& page() { return f.main().print(); }
    QString path(const QString& name) { return f.dir().path() + QLatin1Char('/') + name; }
    QString zip() { return path(kBase + QStringLiteral(".zip")); }
    // The export databases in the folder and in the temporary folder: every
    // "<base name>*.accdb", and every file of an export in the latter.
    QStringList intermediates() {
        QStringList out;
        const QDir dir(f.dir().path());
        for (const QString& name :
             dir.entryList({kBase + QStringLiteral("*.accdb")}, QDir::Files | QDir::Hidden, QDir::Name)) {
            out << dir.filePath(name);
        }
        const QDir temp(QDir::tempPath());
        for (const QString& name : temp.entryList({Exporter::intermediatePattern() + QLatin1Char('*')},
                                                  QDir::Files | QDir::Hidden, QDir::Name)) {
            out << temp.filePath(name);
        }
        return out;
    }
    // The one export database left in the folder; empty unless exactly one.
    QString database() {
        const QStringList left = intermediates();
        return left.size() == 1 ? left.first() : QString();
    }

    // Values of every kind in all seven tables: fractions, negatives, zeros
    // and empty cells, the totals 101 and 501, added rows of Tables 3, 6, 7.
    void fillReport() {
        // Writes straight to the working tables, past the input pages. The UPDATE statements
        // change rows that opening the reports created, while Tables 3, 6 and 7 get their rows
        // here by INSERT.
        Query& q = f.dm().sharedQuery;
        // The total 101 and the single row 104 get the same values, so the total agrees with its
        // part; 501 and 502 below are treated the same way. COL2 becomes 0 while COL3 is not set,
        // which lets the comparison tell a zero from an empty cell.
        q.exec(QStringLiteral("UPDATE mainTable SET COL1=10.25, COL2=0, COL4=-1.5, COL6=12.5, COL9=3 "
                              "WHERE TBL=1 AND STR IN (101, 104) AND CURR_YEAR=2021 AND ORG_IDENTIF=:id"),
               {{":id", kIdent}});
        // There is no condition on the year, so the 2022 report of kIdent gets the value too. The
        // same goes for the update of Table 4.
        q.exec(QStringLiteral("UPDATE mainTable SET COL1=7 WHERE TBL=2 AND ORG_IDENTIF=:id"),
               {{":id", kIdent}});
        q.exec(QStringLiteral("UPDATE mainTable SET COL1=4, COL2=-2, COL3=0 WHERE TBL=4 AND STR=401 AND "
                              "ORG_IDENTIF=:id"),
               {{":id", kIdent}});
        q.exec(
            QStringLiteral("UPDATE mainTable SET COL1=123.4567, COL2=8 WHERE TBL=5 AND STR IN (501, 502) AND "
                           "CURR_YEAR=2021 AND ORG_IDENTIF=:id"),
            {{":id", kIdent}});
        // Two rows, one with a small fraction and quotation marks in its text, the other with an
        // explicit NULL, which must not arrive as 0.
        q.exec(QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, COL1) "
                              "VALUES (2021, :id, 3, 301, 'Вещество «А»', 5, 0.001), "
                              "(2021, :id, 3, 302, 'Вещество Б', 2, NULL)"),
               {{":id", kIdent}});
        // STR_B is text: its leading zeros would be lost if the export passed '0012' through a
        // number.
        q.exec(QStringLiteral(
                   "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1, COL2) "
                   "VALUES (2021, :id, 6, 1234567, '0012', 'Отход', 1.5, NULL)"),
               {{":id", kIdent}});
        q.exec(QStringLiteral(
                   "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, COL1, COL2, COL3, "
                   "COL4) VALUES (2021, :id, 7, '72', 'Мероприятие', 100, 2.5, NULL, 0)"),
               {{":id", kIdent}});
        // Rows that are not this report's.
        q.exec(
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, COL1) "
                           "VALUES (2021, :other, 3, 301, 'Чужое', 1), (2022, :id, 3, 301, 'Другой год', 2)"),
            {{":id", kIdent}, {":other", kOther}});
        // Entering the print page re-reads the views, as before a real export.
        f.main().PageControl->setActivePage(f.main().printSheet);
        f.main().PageControlChange();
    }

    // What the package must hold, read from the working database.
    QStringList workingRows() {
        // Reads through a connection of its own, so it sees only what has been committed. The key
        // sets the order but is not among the columns, because the export numbers its rows anew
        // and the two lists could not be equal otherwise.
        return sqliteRows(f.dir().workDb(),
                          QStringLiteral("SELECT %1 FROM mainTable WHERE CURR_YEAR=2021 AND ORG_IDENTIF=?1 "
                                         "ORDER BY \"Код\"")
                              .arg(kMainColumns),
                          {kIdent});
    }
    // Has no condition on the year; the test that uses it checks that exactly one row comes back.
    QStringList workingOrgRow() {
        return sqliteRows(f.dir().workDb(),
                          QStringLiteral("SELECT %1 FROM orgTable WHERE ORG_IDENTIF=?1").arg(kOrgColumns),
                          {kIdent});
    }

    // Public, since the tests reach the data module, the messages and the folder through it. It
    // has to stay declared above m_previousLocale for the order of construction described at the
    // constructor's start.
    MainFixture f;

private:
    QLocale m_previousLocale;
};

// The blank between .zip and the closing quotation mark belongs to the expected message and must
// be kept, as texts are compared character by character.
QString successText(const QString& dir, const QString& base) {
    return QStringLiteral("Файл \"") + QDir::toNativeSeparators(dir) + QDir::separator() + base +
           QStringLiteral(".zip \" успешно сохранен.");
}

}  // namespace

class TestExport : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_config;
    QTemporaryDir m_temp;

    // The program's settings for this test: none (the default password) or
    // the given password.
    void usePassword(const QString& password) {
        // The old file is removed first, so a null password means no settings at all. The test is
        // for null and not for empty: an empty but non-null text would still write a password
        // line.
        const QString file = m_config.filePath(QStringLiteral("Tavrel/TavrelClient.conf"));
        QFile::remove(file);
        if (!password.isNull()) {
            QDir(m_config.path()).mkpath(QStringLiteral("Tavrel"));
            writeFile(file, "[export]\npassword=" + password.toUtf8() + "\n");
        }
    }
    // The same path that usePassword writes to; packageHoldsTheReport uses it to check that an
    // export with the default password does not create the file.
    QString settingsFile() const { return m_config.filePath(QStringLiteral("Tavrel/TavrelClient.conf")); }

private Q_SLOTS:
    void initTestCase() {
        // A temporary folder of this test alone, to see what is left in it.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCOMPARE(QDir::tempPath(), m_temp.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           m_config.filePath(QStringLiteral("sys")));
    }
    void init() { usePassword(QString()); }

    // The whole package, checked with 7-Zip and SQLite.
    void packageHoldsTheReport() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        ExportFixture x;
        MainFixture& f = x.f;
        x.fillReport();
        PrintPage& p = x.page();
        // These values are stored by the click on the save button. The blank after the position
        // must survive, and the cleared contact details must be stored as an empty text and not as
        // NULL; the check on orgRow below looks for both.
        p.deReportDate->setDate(QDate(2022, 3, 5));
        p.signatoryPositionCombo->setEditText(QStringLiteral("Директор "));
        p.signatoryNameEdit->setText(QStringLiteral("И.И. Иванов"));
        p.contactPersonEdit->setText(QStringLiteral("Петров П.П."));
        p.contactDetailsEdit->clear();
        p.saveSignatoryButton->click();
        // Typed, not stored: not in the package.
        p.deReportDate->setDate(QDate(2022, 4, 1));
        p.signatoryPositionCombo->setEditText(QStringLiteral("Главный инженер"));
        p.signatoryNameEdit->setText(QStringLiteral("С.С. Сидоров"));
        p.contactDetailsEdit->setText(QStringLiteral("+375 00 000-00-00"));
        // Both snapshots are taken before the export, so the package is compared with what was
        // stored at that moment.
        const QStringList orgRow = x.workingOrgRow();
        const QStringList rows = x.workingRows();
        QCOMPARE(orgRow.size(), 1);
        QVERIFY(
            orgRow.first().contains(QStringLiteral("'2022-03-05T00:00:00'|'Директор '|'И.И. Иванов'|"
                                                   "'Петров П.П.'|''")));

        QVERIFY(x.exporter().exportReport());

        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Операция завершена"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Information);
        QCOMPARE(f.messages().last().text, successText(f.dir().path(), kBase));
        // Exactly three names: the export's own database must be gone. The check stands before the
        // extractions, which add folders here.
        QCOMPARE(filesIn(f.dir().path()),
                 QStringList({kBase + QStringLiteral(".zip"), QStringLiteral("emptyForm.accdb"),
                              QStringLiteral("tavrel.accdb")}));
        // A successful export has to let go of its database: neither the connection nor the three
        // tables may stay open.
        QVERIFY(!f.dm().exportConnection.connected());
        QVERIFY(!f.dm().resultTable.active());
        QVERIFY(!f.dm().mainTableExp.active());
        QVERIFY(!f.dm().orgTableExp.active());

        const QString entry = kBase + QStringLiteral(".accdb");
        const QByteArray bytes = readFile(x.zip());
        checkAe2Headers(bytes, entry);
        QCOMPARE(entriesOf(x.zip()), QStringList{entry});
        // Differs from the right password in the last character only. The refusal shows that the
        // entry is really encrypted, which the headers alone would not prove.
        QVERIFY(extract(x.zip(), QStringLiteral("K2039752"), f.dir().path(), entry).isEmpty());
        const QString db = extract(x.zip(), kDefaultPassword, f.dir().path(), entry);
        QVERIFY(!db.isEmpty());

        // The respondent's row as last stored, its key the export's own.
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT %1 FROM orgTable").arg(kOrgColumns)), orgRow);
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT ID FROM orgTable")), QStringList{QStringLiteral("1")});
        // Every row of the year, in the working order, values and NULLs as
        // they are; keys numbered anew.
        QCOMPARE(
            sqliteRows(db, QStringLiteral("SELECT %1 FROM mainTable ORDER BY \"Код\"").arg(kMainColumns)),
            rows);
        // Built as text because sqliteRows returns text. With the 29 rows of this report the list
        // runs from 1 to 29.
        QStringList keys;
        for (int i = 1; i <= rows.size(); ++i) {
            keys << QString::number(i);
        }
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT \"Код\" FROM mainTable ORDER BY \"Код\"")), keys);
        // Gives the check on the keys its meaning: if the working keys also began at 1, an export
        // that merely copied them would pass.
        QVERIFY(f.dm()
                    .sharedQuery
                    .scalar(QStringLiteral("SELECT min(\"Код\") FROM mainTable WHERE ORG_IDENTIF=:id AND "
                                           "CURR_YEAR=2021"),
                            {{":id", kIdent}})
                    .toInt() > 1);
        // Tables 1, 2, 4 and 5 hold the rows made when the report was opened; 2, 1 and 1 in Tables
        // 3, 6 and 7 are the ones fillReport added. The foreign rows it put into Table 3 would
        // raise 3:2 to 3:3 or more.
        QCOMPARE(sqliteRows(db, QStringLiteral(
                                    "SELECT TBL||':'||count(*) FROM mainTable GROUP BY TBL ORDER BY TBL")),
                 QStringList({QStringLiteral("1:9"), QStringLiteral("2:5"), QStringLiteral("3:2"),
                              QStringLiteral("4:2"), QStringLiteral("5:9"), QStringLiteral("6:1"),
                              QStringLiteral("7:1")}));
        // quote() puts apostrophes around text, so the bare 12.5 also shows that the value is
        // still a number.
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT quote(COL6) FROM mainTable WHERE TBL=1 AND STR=101")),
                 QStringList{QStringLiteral("12.5")});
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT quote(COL1) FROM mainTable WHERE TBL=5 AND STR=501")),
                 QStringList{QStringLiteral("123.4567")});
        QCOMPARE(sqliteRows(db,
                            QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF<>?1 OR "
                                           "CURR_YEAR<>2021"),
                            {kIdent}),
                 QStringList{QStringLiteral("0")});

        // The password is in no file of the folder, the package included.
        const QByteArray secret = kDefaultPassword.toLatin1();
        QVERIFY(!bytes.contains(secret));
        QVERIFY(!readFile(db).contains(secret));
        QVERIFY(!readFile(f.dir().workDb()).contains(secret));
        QVERIFY(!QFile::exists(settingsFile()));
    }

    void programFolderByDefault() {
        // Uses MainFixture directly, because ExportFixture replaces the program's folder. The
        // expected path ends with a slash.
        MainFixture f;
        QCOMPARE(f.main().print().exporter().programDir(),
                 QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    }

    void baseName_data() {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("Russian") << kIdent << kRussian << kBase;
        // dd.mm.yyyy whatever the system's settings.
        QTest::newRow("slashes") << kIdent << QLocale(QLocale::English, QLocale::UnitedStates) << kBase;
        QTest::newRow("year first") << kIdent << QLocale(QLocale::Chinese, QLocale::China) << kBase;
        QTest::newRow("forbidden characters") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j;k\tl\x01m") << kRussian
                                              << QStringLiteral("a.b.c.d.e.f.g.h.i.j.k.l.m_31.03.2022");
    }
    void baseName() {
        QFETCH(QString, ident);
        QFETCH(QLocale, locale);
        QFETCH(QString, name);
        QCOMPARE(Exporter::baseName(ident, kDay, locale), name);
    }

    // A short date format with "/" still exports, the name dated dd.mm.yyyy.
    void exportsUnderASlashLocale() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        ExportFixture x;
        x.fillReport();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString base = kBase;
        QVERIFY(x.exporter().exportReport());
        QCOMPARE(x.f.messages().last().text, successText(x.f.dir().path(), base));
        QCOMPARE(entriesOf(x.path(base + QStringLiteral(".zip"))),
                 QStringList{base + QStringLiteral(".accdb")});
        QCOMPARE(filesIn(x.f.dir().path()),
                 QStringList({base + QStringLiteral(".zip"), QStringLiteral("emptyForm.accdb"),
                              QStringLiteral("tavrel.accdb")}));
    }

    void templateMissing() {
        ExportFixture x;
        x.fillReport();
        QVERIFY(QFile::remove(x.path(Exporter::templateName())));
        // Taken after the template was removed, so the comparison at the end shows that the failed
        // export added nothing.
        const QStringList before = filesIn(x.f.dir().path());
        QVERIFY(!x.exporter().exportReport());
        // Each text joins the caption and the message with "|", so one comparison covers both and
        // the number of messages.
        QCOMPARE(x.f.messages().texts(),
                 QStringList{
                     QStringLiteral("Ошибка!|Файл \"emptyForm.accdb\" не найден. Продолжение невозможно.")});
        QCOMPARE(x.f.messages().last().icon, MsgIcon::Error);
        QCOMPARE(filesIn(x.f.dir().path()), before);
        QVERIFY(!x.f.dm().exportConnection.connected());
    }

    // One archive per respondent and day: the second export of the day
    // replaces the first; another day adds its own.
    void oneArchivePerDay() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        ExportFixture x;
        x.fillReport();
        x.page().signatoryNameEdit->setText(QStringLiteral("Первый"));
        x.page().saveSignatoryButton->click();
        QVERIFY(x.exporter().exportReport());
        // A different name for the second export, so the row read from the archive tells which of
        // the two exports it came from.
        x.page().signatoryNameEdit->setText(QStringLiteral("Второй"));
        x.page().saveSignatoryButton->click();
        QVERIFY(x.exporter().exportReport());
        QCOMPARE(filesIn(x.f.dir().path()),
                 QStringList({kBase + QStringLiteral(".zip"), QStringLiteral("emptyForm.accdb"),
                              QStringLiteral("tavrel.accdb")}));
        const QString entry = kBase + QStringLiteral(".accdb");
        QCOMPARE(entriesOf(x.zip()), QStringList{entry});
        const QString db = extract(x.zip(), kDefaultPassword, x.f.dir().path(), entry);
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT MAJOR_FIO FROM orgTable")),
                 QStringList{QStringLiteral("Второй")});

        // One day later is 2022-04-01, which gives the suffix _01.04.2022. The archive of the day
        // before must still be there.
        x.exporter().setToday(kDay.addDays(1));
        QVERIFY(x.exporter().exportReport());
        QVERIFY(QFile::exists(x.zip()));
        QVERIFY(QFile::exists(x.path(kIdent + QStringLiteral("_01.04.2022.zip"))));
        // One message for each of the three exports; saving the signatory adds none.
        QCOMPARE(x.f.messages().count(), 3);
    }

    // The archive step fails: its message, no success, the intermediate
    // database (complete and closed when it was packed) is removed all the
    // same, an earlier archive survives.
    void failedArchiveStep_data() {
        QTest::addColumn<bool>("badPassword");
        QTest::newRow("password not 8-bit") << true;
        QTest::newRow("archive name taken by a folder") << false;
    }
    void failedArchiveStep() {
        QFETCH(bool, badPassword);
        ExportFixture x;
        x.fillReport();
        if (badPassword) {
            usePassword(QStringLiteral("пароль12"));
            writeFile(x.zip(), "an earlier archive");
        } else {
            QVERIFY(QDir(x.f.dir().path()).mkdir(kBase + QStringLiteral(".zip")));
        }
        const QStringList rows = x.workingRows();
        QString seen;
        QStringList packed;
        x.exporter().setBeforeArchive([&](const QString& database) {
            seen = database;
            packed = sqliteRows(
                database, QStringLiteral("SELECT %1 FROM mainTable ORDER BY \"Код\"").arg(kMainColumns));
        });

        QVERIFY(!x.exporter().exportReport());

        QCOMPARE(x.f.messages().count(), 1);
        QCOMPARE(x.f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(x.f.messages().last().icon, MsgIcon::Error);
        const QString text = x.f.messages().last().text;
        const QString prefix = QStringLiteral("Создание выходного файла не удалось. Причина:");
        QVERIFY2(text.startsWith(prefix) && text.size() > prefix.size() &&
                     text.at(prefix.size()) != QLatin1Char(' '),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("пароль12")));
        if (badPassword) {
            QCOMPARE(readFile(x.zip()), QByteArray("an earlier archive"));
        } else {
            QVERIFY(QFileInfo(x.zip()).isDir());
        }
        QCOMPARE(packed, rows);
        QVERIFY(!seen.isEmpty() && !QFile::exists(seen));
        QVERIFY2(x.intermediates().isEmpty(), qPrintable(x.intermediates().join(QLatin1Char(' '))));
        QVERIFY(!QFile::exists(seen + QStringLiteral("-journal")));
        QVERIFY(!x.f.dm().exportConnection.connected());
        QCOMPARE(filesIn(x.f.dir().path()).size(), 3);  // no temporary file left
    }

    // The export database cannot be made (neither the program's folder nor
    // the folder of the working database takes a file): the export stops
    // with its reason and does not fill a file left from before.
    void failedCopyStops_data() {
        QTest::addColumn<bool>("stale");
        QTest::newRow("write-protected folders") << false;
        QTest::newRow("stale file in a write-protected folder") << true;
    }
    void failedCopyStops() {
        QFETCH(bool, stale);
        ExportFixture x;
        x.fillReport();
        const QString work = x.f.dir().path();
        const QString prog = x.f.dir().file(QStringLiteral("prog"));
        QVERIFY(QDir().mkdir(prog));
        QVERIFY(QFile::copy(x.path(Exporter::templateName()), prog + QStringLiteral("/emptyForm.accdb")));
        const QString staleFile = x.path(kBase + QStringLiteral(".accdb"));
        if (stale) {
            // A usable copy of the template, which an export could open and fill; only the
            // comparison of its bytes would then reveal it.
            QVERIFY(QFile::copy(x.path(Exporter::templateName()), staleFile));
        }
        x.exporter().setProgramDir(prog);
        const QByteArray staleBytes = readFile(staleFile);
        // Locked only now, because the folder and the copies above could not be created in
        // write-protected places.
        const ReadOnlyFolder progLock(prog);
        const ReadOnlyFolder workLock(work);
        // Some users, root for one, can write regardless of the permission bits; the failure under
        // test cannot be brought about for them.
        if (progLock.writable() || workLock.writable()) {
            QSKIP("the folder cannot be made unwritable for this user");
        }
        const QStringList before = filesIn(prog);
        const QStringList beforeWork = filesIn(work);

        // A false from guarded means that an error left exportReport and was passed to the
        // application's handler, which shows the message checked below.
        QVERIFY(!guarded([&] { x.exporter().exportReport(); }));

        QCOMPARE(x.f.messages().count(), 1);
        const QString text = x.f.messages().last().text;
        // The message has to name the folder of the working database, not the program's folder.
        QVERIFY2(text.contains(QDir::toNativeSeparators(work)) &&
                     text.endsWith(QStringLiteral("Продолжение невозможно.")),
                 qPrintable(text));
        QCOMPARE(filesIn(prog), before);
        QCOMPARE(filesIn(work), beforeWork);
        QCOMPARE(readFile(staleFile), staleBytes);
        QVERIFY(!x.f.dm().exportConnection.connected());
    }

    // An installed program's folder takes no file: the template is read
    // there, the package goes to the folder of the working database, and
    // the message names the file where it really is.
    void readOnlyProgramFolderExportsBesideTheWorkingDatabase() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        ExportFixture x;
        x.fillReport();
        const QString work = x.f.dir().path();
        const QString prog = x.f.dir().file(QStringLiteral("prog"));
        QVERIFY(QDir().mkdir(prog));
        // Moved and not copied, so the only template is in the program's folder and the export
        // cannot succeed by finding one beside the working database.
        QVERIFY(QFile::rename(x.path(Exporter::templateName()), prog + QStringLiteral("/emptyForm.accdb")));
        x.exporter().setProgramDir(prog);
        const QStringList rows = x.workingRows();
        const ReadOnlyFolder lock(prog);
        if (lock.writable()) {
            QSKIP("the folder cannot be made unwritable for this user");
        }

        // guarded tells only whether the call ended without an error, so the result of
        // exportReport is carried out separately and both are checked.
        bool written = false;
        QVERIFY(guarded([&] { written = x.exporter().exportReport(); }));
        QVERIFY(written);

        QCOMPARE(x.f.messages().texts(),
                 QStringList{QStringLiteral("Операция завершена|") + successText(work, kBase)});
        QCOMPARE(filesIn(prog), QStringList{QStringLiteral("emptyForm.accdb")});
        // prog lies inside the working folder and is therefore listed. No export database may
        // remain, and no template may have been copied here.
        QCOMPARE(filesIn(work), QStringList({kBase + QStringLiteral(".zip"), QStringLiteral("prog"),
                                             QStringLiteral("tavrel.accdb")}));
        const QString entry = kBase + QStringLiteral(".accdb");
        QCOMPARE(entriesOf(x.zip()), QStringList{entry});
        const QString db = extract(x.zip(), kDefaultPassword, work, entry);
        QVERIFY(!db.isEmpty());
        QCOMPARE(
            sqliteRows(db, QStringLiteral("SELECT %1 FROM mainTable ORDER BY \"Код\"").arg(kMainColumns)),
            rows);
    }

    // An installed program (its reference database installed beside it)
    // never leaves a package in its own folder, even where that folder
    // takes a file (root): the package goes beside the working database.
    void installedProgramFolderTakesNoPackage() {
        ExportFixture x;
        x.fillReport();
        const QString work = x.f.dir().path();
        const QString prog = x.f.dir().file(QStringLiteral("usr/libexec/tavrelclient"));
        const QString shared = QDir::cleanPath(prog + QStringLiteral("/" TAVREL_TEMPLATE_RELDIR));
        QVERIFY(QDir().mkpath(prog));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QFile::copy(x.path(Exporter::templateName()), prog + QStringLiteral("/emptyForm.accdb")));
        QVERIFY(QFile::copy(x.f.dir().workDb(), shared + QStringLiteral("/tavrel.accdb")));
        x.exporter().setProgramDir(prog);

        bool written = false;
        QVERIFY(guarded([&] { written = x.exporter().exportReport(); }));
        QVERIFY(written);
        QCOMPARE(filesIn(prog), QStringList{QStringLiteral("emptyForm.accdb")});
        QVERIFY2(QFileInfo::exists(x.zip()), qPrintable(x.f.messages().texts().join(QLatin1Char('\n'))));
        QCOMPARE(QFileInfo(x.zip()).absolutePath(), QFileInfo(work).absoluteFilePath());
    }

    // A file or folder under the package's entry name, left from before, is
    // neither filled nor packed nor removed.
    void leftoverUnderTheEntryNameIsLeftAlone_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void leftoverUnderTheEntryNameIsLeftAlone() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        QFETCH(bool, folder);
        ExportFixture x;
        x.fillReport();
        const QString entry = kBase + QStringLiteral(".accdb");
        const QString leftover = x.path(entry);
        // The two cases block the name in different ways: a file could be overwritten by mistake,
        // a folder cannot be opened as a database.
        if (folder) {
            QVERIFY(QDir().mkdir(leftover));
        } else {
            writeFile(leftover, "left from before");
        }
        const QStringList rows = x.workingRows();

        bool written = false;
        QVERIFY(guarded([&] { written = x.exporter().exportReport(); }));
        QVERIFY(written);

        QCOMPARE(x.f.messages().count(), 1);
        QCOMPARE(x.f.messages().last().caption, QStringLiteral("Операция завершена"));
        if (folder) {
            QVERIFY(QFileInfo(leftover).isDir());
        } else {
            QCOMPARE(readFile(leftover), QByteArray("left from before"));
        }
        // The leftover keeps the plain name, so the export had to build its database under another
        // one, and that one must be gone.
        QCOMPARE(filesIn(x.f.dir().path()),
                 QStringList({entry, kBase + QStringLiteral(".zip"), QStringLiteral("emptyForm.accdb"),
                              QStringLiteral("tavrel.accdb")}));
        // The entry still carries the plain name, whatever the database was called in the folder.
        // The rows compared below show that the working data was packed and not the leftover.
        QCOMPARE(entriesOf(x.zip()), QStringList{entry});
        const QString db = extract(x.zip(), kDefaultPassword, x.f.dir().path(), entry);
        QCOMPARE(
            sqliteRows(db, QStringLiteral("SELECT %1 FROM mainTable ORDER BY \"Код\"").arg(kMainColumns)),
            rows);
    }

    // A database error while filling: it reaches the application's handler,
    // the intermediate database is removed, everything is closed again, and
    // the next export works.
    void databaseErrorRemovesTheIntermediateFile() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        ExportFixture x;
        x.fillReport();
        const QString templ = x.path(Exporter::templateName());
        {
            Connection c;
            c.setConnectionString(WorkDatabase::exportConnectionString(templ));
            c.open();
            Query q(c);
            q.exec(QStringLiteral("DROP TABLE mainTable"), {});
        }
        QVERIFY(!guarded([&] { x.exporter().exportReport(); }));
        QCOMPARE(x.f.messages().count(), 1);
        QCOMPARE(x.f.messages().last().caption, QStringLiteral("Ошибка!"));
        // No half-written file with the report stays anywhere.
        QVERIFY2(x.intermediates().isEmpty(), qPrintable(x.intermediates().join(QLatin1Char(' '))));
        QVERIFY(!QFile::exists(x.zip()));
        QVERIFY(!x.f.dm().exportConnection.connected());
        QVERIFY(!x.f.dm().resultTable.active());
        QVERIFY(!x.f.dm().orgTableExp.active());

        x.f.dir().copyEmptyForm();
        x.f.messages().clear();
        QVERIFY(x.exporter().exportReport());
        QCOMPARE(x.f.messages().last().caption, QStringLiteral("Операция завершена"));
        QVERIFY(x.intermediates().isEmpty());
        QCOMPARE(entriesOf(x.zip()), QStringList{kBase + QStringLiteral(".accdb")});
    }

    void passwordFromTheSettings() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        usePassword(QStringLiteral("Zx81-q7w"));
        ExportFixture x;
        x.fillReport();
        QVERIFY(x.exporter().exportReport());
        const QString entry = kBase + QStringLiteral(".accdb");
        // A password in the settings replaces the default one, so the default must no longer open
        // the archive.
        QVERIFY(extract(x.zip(), kDefaultPassword, x.f.dir().path(), entry).isEmpty());
        QVERIFY(!extract(x.zip(), QStringLiteral("Zx81-q7w"), x.f.dir().path(), entry).isEmpty());
        QVERIFY(!readFile(x.zip()).contains("Zx81-q7w"));
    }

    // The button runs the gate first; when it fails no file is touched.
    void buttonStopsAtTheGate() {
        // fillReport is left out on purpose: the report is open, but its Table 1 has no values for
        // the gate to accept.
        ExportFixture x;  // Table 1 not filled
        const QStringList before = filesIn(x.f.dir().path());
        x.page().btExportForm->click();
        QCOMPARE(x.f.messages().texts(),
                 QStringList{QStringLiteral("Ошибка!|Данные в Таблице 1 не сходятся, либо не заполнены!")});
        QCOMPARE(filesIn(x.f.dir().path()), before);
    }

    // The button on a report that passes the gate writes the package.
    void buttonExports() {
        // Does not need 7-Zip, because the archive is checked only for being there.
        ExportFixture x;
        x.fillReport();
        x.page().deReportDate->setDate(kDay);
        x.page().btExportForm->click();
        QCOMPARE(x.f.messages().texts(),
                 QStringList{QStringLiteral("Операция завершена|") + successText(x.f.dir().path(), kBase)});
        QVERIFY(QFile::exists(x.zip()));
        QVERIFY(x.intermediates().isEmpty());
    }

    // The plaintext export database lies in the user's temporary folder and
    // is readable by its owner alone from the moment it exists until it is
    // packed.
    void intermediateFileIsTheOwnersAlone() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        ExportFixture x;
        x.fillReport();
        QString seen;
        int bits = -1;
        x.exporter().setBeforeArchive([&](const QString& database) {
            seen = database;
            bits = permissionBits(database);
        });
        QVERIFY(x.exporter().exportReport());
        QVERIFY(!seen.isEmpty());
        // In the user's temporary folder, never beside the package.
        QCOMPARE(QFileInfo(seen).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QCOMPARE(bits, 0600);
        QVERIFY(!QFile::exists(seen));
        QCOMPARE(entriesOf(x.zip()), QStringList{kBase + QStringLiteral(".accdb")});
    }

    // At start-up the program removes what exports that were killed left
    // behind: its own intermediate databases in the temporary folder, and
    // those that earlier versions left beside the package, unless a running
    // copy holds them. Nothing else is touched.
    void leftoversAreRemovedAtStart() {
        ExportFixture x;
        const QString temp = QDir::tempPath() + QLatin1Char('/');
        const QString prog = x.f.dir().path() + QLatin1Char('/');
        const QString templ = x.path(Exporter::templateName());
        const QString mine = Exporter::intermediatePattern() + kBase;
        const auto make = [&](const QString& file, const QString& from) { QVERIFY(QFile::copy(from, file)); };
        make(temp + mine + QStringLiteral(".a1B2c3.accdb"), templ);                // killed
        make(temp + mine + QStringLiteral(".d4E5f6.accdb"), templ);                // being exported
        make(temp + mine + QStringLiteral(".g7H8i9.accdb"), templ);                // its copy is gone
        make(temp + QStringLiteral("other.accdb"), templ);                         // not ours
        make(prog + kBase + QStringLiteral(".Xy1Z23.accdb"), templ);               // an earlier version's
        make(prog + kBase + QStringLiteral(".Xy1Z24.accdb"), x.f.dir().workDb());  // not the export form
        make(prog + QStringLiteral("1234_копия.accdb"), templ);                    // not the pattern
        QLockFile held(temp + mine + QStringLiteral(".d4E5f6.accdb.lock"));
        QVERIFY(held.tryLock(0));
        // A lock whose process has ended.
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForFinished());
        const qint64 deadPid = ended.processId();
        {
            QLockFile gone(temp + mine + QStringLiteral(".g7H8i9.accdb.lock"));
            QVERIFY(gone.tryLock(0));
            const QString lockPath = temp + mine + QStringLiteral(".g7H8i9.accdb.lock");
            QByteArray content = readFile(lockPath);
            gone.unlock();
            content = QByteArray::number(deadPid ? deadPid : 999999) + content.mid(content.indexOf('\n'));
            writeFile(lockPath, content);
        }
        const QStringList before = filesIn(x.f.dir().path());

        const QStringList removed = Exporter::removeLeftovers({x.f.dir().path()});

        QCOMPARE(QSet<QString>(removed.cbegin(), removed.cend()),
                 (QSet<QString>{temp + mine + QStringLiteral(".a1B2c3.accdb"),
                                temp + mine + QStringLiteral(".g7H8i9.accdb"),
                                prog + kBase + QStringLiteral(".Xy1Z23.accdb")}));
        QVERIFY(QFile::exists(temp + mine + QStringLiteral(".d4E5f6.accdb")));
        QVERIFY(QFile::exists(temp + QStringLiteral("other.accdb")));
        QVERIFY(QFile::exists(prog + kBase + QStringLiteral(".Xy1Z24.accdb")));
        QVERIFY(QFile::exists(prog + QStringLiteral("1234_копия.accdb")));
        QCOMPARE(filesIn(x.f.dir().path()).size(), before.size() - 1);
        held.unlock();
        for (const QString& name : QDir(temp).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(temp + name);
        }
    }

    // A second export of the same report on the same day (another copy of
    // the program, or a second click) runs while the first one's database
    // is still waiting to be packed: neither touches the other's file and
    // both write a complete package.
    void twoExportsAtOnceDoNotCollide() {
        if (!have7z()) {
            QSKIP("7z (p7zip-full) is not installed");
        }
        ExportFixture x;
        x.fillReport();
        const QStringList rows = x.workingRows();
        QString first;
        QString second;
        QByteArray firstBytes;
        bool firstUntouched = false;
        bool secondDone = false;
        x.exporter().setBeforeArchive([&](const QString& database) {
            if (!first.isEmpty()) {
                second = database;
                firstUntouched = QFile::exists(first) && hashOf(first) == firstBytes;
                return;
            }
            first = database;
            firstBytes = hashOf(database);
            secondDone = x.exporter().exportReport();
            firstUntouched = firstUntouched && QFile::exists(first) && hashOf(first) == firstBytes;
        });

        QVERIFY(x.exporter().exportReport());

        QVERIFY(secondDone);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(first != second);
        QVERIFY(firstUntouched);
        QCOMPARE(x.f.messages().texts(), QStringList(2, QStringLiteral("Операция завершена|") +
                                                            successText(x.f.dir().path(), kBase)));
        QCOMPARE(x.intermediates(), QStringList());
        const QString entry = kBase + QStringLiteral(".accdb");
        QCOMPARE(entriesOf(x.zip()), QStringList{entry});
        const QString db = extract(x.zip(), kDefaultPassword, x.f.dir().path(), entry);
        QVERIFY(!db.isEmpty());
        QCOMPARE(
            sqliteRows(db, QStringLiteral("SELECT %1 FROM mainTable ORDER BY \"Код\"").arg(kMainColumns)),
            rows);
    }
};

// Creates the application object the widgets need and runs the slots. The .moc file is included
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestExport)
#include "tst_export.moc"

// Copies of the working database: the user's copy, the restore from it and
// the automatic copy of each day with its rotation, read back through
// connections of their own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>
#include <functional>
#include <mutex>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "peerdb.h"
#include "report/backup.h"
#include "scriptedmessages.h"
#include "store/apperror.h"
#include "store/durablefile.h"
#include "store/workdatabase.h"
#include "workdir.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace {

// Both identifiers have sixteen digits and differ from the first, so the reports sort apart. The
// SQL and the expected messages of restoreTakesOnlyTheRowsOfTheProgram_data spell out the first
// one literally, so a change here must be made there too.
const QString kFirst = QStringLiteral("1234567890120001");
const QString kSecond = QStringLiteral("2234567890120002");

// Every report of a database as "identifier/year: rows", in order.
QStringList reportsOf(const QString& file) {
    // A connection separate from the program's sees only what has been committed, so a change
    // still held in an open transaction would not show up in the list.
    PeerDb db(file);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // Sorting by the composed text makes the lists of two files comparable whatever order their
    // rows are stored in. Two years of kFirst and one of kSecond give three entries: the two of
    // kFirst by year, then the one of kSecond.
    sqlite3_prepare_v2(db.handle(),
                       "SELECT ORG_IDENTIF || '/' || CURR_YEAR || ': ' || count(*) FROM mainTable GROUP BY "
                       "ORG_IDENTIF, CURR_YEAR ORDER BY 1",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

int registerRows(const QString& file) {
    // The temporary connection lives until the end of the full expression, so the value is
    // converted before the file is closed again.
    return PeerDb(file).scalar(QStringLiteral("SELECT count(*) FROM orgTable")).toInt();
}

int templateRows(const QString& file) {
    // The daily copy test uses this count as its marker: the rows are deleted from the working
    // file and must still be found in the copy.
    return PeerDb(file).scalar(QStringLiteral("SELECT count(*) FROM templateTable")).toInt();
}

// Files left beside the working database (temporary copies must not stay).
QStringList filesIn(const QString& folder) {
    // Only plain files directly in the folder are listed, sorted by name. Subfolders such as
    // backup do not appear, so a listing taken before a step can be compared with one taken after
    // it.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The check macros return from the function they stand in, so the helper has to be void. A failure
// here marks the test as failed, but the caller still goes on. The file is closed when the helper
// returns, so the bytes can be read at once.
void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A database of this engine that is no working database of the program.
void makeForeignDb(const QString& file, const char* schema) {
    // The engine takes file names in UTF-8 on every platform, hence toUtf8 and not the local
    // encoding.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The whole schema of a database, as the engine holds it.
QStringList schemaOf(const QString& file) {
    PeerDb db(file);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // The sql column is NULL for the indexes the engine makes by itself, and joining NULL to a
    // text gives NULL. Without coalesce such an index would lose its type and name in the list.
    sqlite3_prepare_v2(db.handle(),
                       "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_schema "
                       "ORDER BY name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

QString pragma(const QString& file, const char* name) {
    return PeerDb(file).scalar(QStringLiteral("PRAGMA %1").arg(QString::fromLatin1(name))).toString();
}

// The copy in UTF-16: the program's schema, the rows of `copy`.
void makeUtf16(const QString& copy, const QString& target) {
    // The target is built in three steps: an empty file whose encoding is fixed, the program's
    // schema run on it, then the rows of the copy.
    QFile schema(QStringLiteral(TAVREL_TEST_DATA_DIR "/schema.sql"));
    QVERIFY(schema.open(QIODevice::ReadOnly));
    {
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(target.toUtf8().constData(), &raw), SQLITE_OK);
        // The encoding can be chosen only while the database is still empty. Creating a table
        // writes the file and fixes the encoding, and dropping it leaves the schema empty for the
        // script that follows.
        QCOMPARE(sqlite3_exec(raw, "PRAGMA encoding = 'UTF-16le'; CREATE TABLE x (y); DROP TABLE x", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
    }
    PeerDb db(target);
    QCOMPARE(db.exec(schema.readAll().constData()), SQLITE_OK);
    // Attached files must share the encoding: the rows go over one by one.
    PeerDb from(copy);
    // Table names cannot be bound either, so they are joined into the statements. The rows go over
    // by position, which needs the same column order in the copy and in schema.sql.
    for (const char* table : {"orgTable", "mainTable", "templateTable", "addTable", "admH"}) {
        const QByteArray select = QByteArray("SELECT * FROM ") + table;
        sqlite3_stmt* rows = nullptr;
        QCOMPARE(sqlite3_prepare_v2(from.handle(), select.constData(), -1, &rows, nullptr), SQLITE_OK);
        const int n = sqlite3_column_count(rows);
        QByteArray insert = QByteArray("INSERT INTO ") + table + " VALUES (?";
        // One placeholder is already in the text, so n - 1 more are added: a table of three
        // columns gives "VALUES (?,?,?)".
        insert += QByteArray(",?").repeated(n - 1) + ")";
        sqlite3_stmt* into = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db.handle(), insert.constData(), -1, &into, nullptr), SQLITE_OK);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                // Parameters count from 1 and result columns from 0. Binding the value itself
                // keeps its type, so NULL stays NULL and a number stays a number, and the engine
                // converts the text between the encodings.
                sqlite3_bind_value(into, i + 1, sqlite3_column_value(rows, i));
            }
            QCOMPARE(sqlite3_step(into), SQLITE_DONE);
            // A statement that has been stepped must be reset before new values can be bound. The
            // old bindings need no clearing, because each row sets all n of them.
            sqlite3_reset(into);
        }
        sqlite3_finalize(into);
        sqlite3_finalize(rows);
    }
    QCOMPARE(pragma(target, "encoding"), QStringLiteral("UTF-16le"));
}

// Replaces mainTable of a copy by a table of the same columns without the
// program's types (as another program could write it).
const char* const kLooseMainTable =
    "CREATE TABLE m2 AS SELECT * FROM mainTable; DROP TABLE mainTable; ALTER TABLE m2 RENAME TO mainTable;";

}  // namespace

// The class has no fields: each test keeps its folder, windows and connections in local variables,
// so the tests do not depend on their order. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The full circle: three reports are written to a copy, deleted from the working database and
    // brought back, and the lists taken before and after must be equal.
    void copyThenRestoreFindsEveryReport() {
        MainFixture f;
        f.openReport(kFirst, QStringLiteral("2021"));
        f.openReport(kSecond, QStringLiteral("2022"));
        f.openReport(kFirst, QStringLiteral("2022"));
        const QStringList before = reportsOf(f.dir().workDb());
        QCOMPARE(before.size(), 3);
        const int respondents = registerRows(f.dir().workDb());

        QTemporaryDir media;
        // The Cyrillic name also takes the path through each conversion between Qt and the engine.
        const QString copy = media.filePath(QStringLiteral("копия.accdb"));
        backup::writeCopy(f.dm().workConnection.handle(), copy);
        QCOMPARE(reportsOf(copy), before);
        QCOMPARE(filesIn(media.path()), QStringList{QStringLiteral("копия.accdb")});

        // A wrong click later: every report and the register are gone.
        f.main().closeReportViews();
        f.exec(QStringLiteral("DELETE FROM mainTable"));
        f.exec(QStringLiteral("DELETE FROM orgTable"));
        // The list is read over another connection, so this also shows that the deletions were
        // committed before the restore begins.
        QVERIFY(reportsOf(f.dir().workDb()).isEmpty());

        // Taken after the deletions and before the restore, so that a difference later can come
        // only from the restore.
        const QStringList filesBefore = filesIn(f.dir().path());
        {
            // The constructor reads the copy and fills the summary; apply then writes the rows
            // through the program's own connection. The block ends the object's life before the
            // folder is listed again, so whatever it put beside the working database must be gone
            // by then.
            backup::PreparedRestore restore(copy, f.dir().workDb());
            QCOMPARE(restore.summary().respondents, respondents);
            // A report is one respondent in one year, so the two years of kFirst count as two and
            // kSecond adds the third.
            QCOMPARE(restore.summary().reports, 3);
            restore.apply(f.dm().workConnection);
        }
        QCOMPARE(reportsOf(f.dir().workDb()), before);
        QCOMPARE(registerRows(f.dir().workDb()), respondents);
        // Autocommit is on only outside a transaction, so this shows that apply left none open on
        // the program's connection.
        QVERIFY(sqlite3_get_autocommit(f.dm().workConnection.handle()));
        QCOMPARE(filesIn(f.dir().path()), filesBefore);
        // The program's own connection reads the restored rows too.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM orgTable")).toInt(), respondents);
    }

    void copyReplacesAnOlderFileOnlyWhenWhole() {
        MainFixture f;
        f.openReport(kFirst);
        QTemporaryDir media;
        const QString copy = media.filePath(QStringLiteral("tavrel.accdb"));
        // The target already exists and is no database, so the copy has to replace the file as a
        // whole and cannot open it and write into it.
        writeBytes(copy, "an older file");
        backup::writeCopy(f.dm().workConnection.handle(), copy);
        QCOMPARE(reportsOf(copy), reportsOf(f.dir().workDb()));

        // Over the working database itself, or into a folder that is not
        // there: refused, nothing written.
        for (const QString& target : {f.dir().workDb(), media.filePath(QStringLiteral("нет/копия.accdb"))}) {
            try {
                backup::writeCopy(f.dm().workConnection.handle(), target);
                QFAIL(qPrintable(target));
            } catch (const AppError& e) {
                // Both refusals must begin with the same sentence about the backup file, whatever
                // the cause.
                QVERIFY2(e.text().startsWith(QStringLiteral("Резервную копию в файл")), qPrintable(e.text()));
            }
        }
        QCOMPARE(reportsOf(f.dir().workDb()).size(), 1);
        // One name is left: the older file was replaced under its own name, and neither the good
        // copy nor the refused ones left a temporary file.
        QCOMPARE(filesIn(media.path()), QStringList{QStringLiteral("tavrel.accdb")});
    }

    void restoreRefusesWhatIsNoCopy_data() {
        // The kind selects the branch that prepares the source in the test below, and the reason
        // is a piece of text the refusal must contain. A new row needs a branch of its own there,
        // because an unknown kind ends in the last branch and is tested as the working database.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database") << "garbage"
                                        << "";
        QTest::newRow("damaged copy") << "truncated"
                                      << "";
        QTest::newRow("foreign database") << "foreign"
                                          << "В базе данных нет таблицы orgTable.";
        QTest::newRow("column missing") << "column"
                                        << "нет столбца";
        QTest::newRow("no such file") << "missing"
                                      << "Файл не найден.";
        QTest::newRow("the working database") << "working"
                                              << "Это сама рабочая база данных программы.";
        QTest::newRow("a folder") << "folder"
                                  << "Это папка, а не файл резервной копии.";
        QTest::newRow("too large") << "large"
                                   << "Файл слишком велик для резервной копии программы";
#ifdef Q_OS_UNIX
        QTest::newRow("a pipe") << "fifo"
                                << "Это не обычный файл, а устройство, канал или другой особый файл";
        QTest::newRow("a device") << "device"
                                  << "Это не обычный файл, а устройство, канал или другой особый файл";
#endif
    }
    // Each branch prepares one unsuitable source. The state of the working database is recorded
    // after that, so the comparison at the end covers the restore attempt alone.
    void restoreRefusesWhatIsNoCopy() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        MainFixture f;
        f.openReport(kFirst);
        QTemporaryDir media;
        QString source = media.filePath(QStringLiteral("copy.accdb"));
        if (kind == QLatin1String("garbage")) {
            // A database file of the engine begins with a fixed text header, which these bytes do
            // not have.
            writeBytes(source, QByteArray(8192, 'x'));
        } else if (kind == QLatin1String("truncated")) {
            backup::writeCopy(f.dm().workConnection.handle(), source);
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            // The size must exceed 8192 for the cut below to remove anything. With 40960 bytes the
            // overwritten block covers 20480 to 24575 and the file then ends at 24576; with
            // exactly 8192 the new size would equal the old one.
            QVERIFY(size > 8192);
            // The header says more pages than the file holds, and a page
            // inside is overwritten.
            file.seek(size / 2);
            file.write(QByteArray(4096, '\xff'));
            file.resize(size / 2 + 4096);
        } else if (kind == QLatin1String("foreign")) {
            // The file is a sound database, so it can be refused only for its contents: the tables
            // of the program are not there.
            makeForeignDb(source, "CREATE TABLE accounts (id INTEGER, sum REAL)");
        } else if (kind == QLatin1String("column")) {
            backup::writeCopy(f.dm().workConnection.handle(), source);
            // The connection closes at the end of this branch, so the altered copy is complete on
            // disk before the restore opens it.
            PeerDb db(source);
            QCOMPARE(db.exec("ALTER TABLE mainTable DROP COLUMN COL1"), SQLITE_OK);
        } else if (kind == QLatin1String("missing")) {
            source = media.filePath(QStringLiteral("none.accdb"));
        } else if (kind == QLatin1String("folder")) {
            // The folder takes the very name that source already holds, so the path exists but is
            // no file.
            QVERIFY(QDir(media.path()).mkdir(QStringLiteral("copy.accdb")));
        } else if (kind == QLatin1String("large")) {
            // Sparse: no disk space is taken.
            backup::writeCopy(f.dm().workConnection.handle(), source);
            QFile file(source);
            // One byte over the limit is the smallest size that must be refused. The file starts
            // as a good copy, so its tables and rows give no other ground for refusal.
            QVERIFY(file.resize(backup::kMaxCopyBytes + 1));
#ifdef Q_OS_UNIX
        } else if (kind == QLatin1String("fifo")) {
            // Opening a pipe for reading waits until someone opens it for writing, and nobody does
            // here. The restore has to look at the kind of file first, or the test would hang.
            QCOMPARE(mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // This device gives zero bytes without end, so a restore that read it to the end would
            // never finish.
            source = QStringLiteral("/dev/zero");
#endif
        } else {
            source = f.dir().workDb();
        }
        const QStringList reports = reportsOf(f.dir().workDb());
        const QStringList files = filesIn(f.dir().path());
        try {
            backup::PreparedRestore restore(source, f.dir().workDb());
            // The constructor may refuse already. Calling apply as well means that a source it
            // lets through still has to be stopped before any row is changed, or the test fails.
            restore.apply(f.dm().workConnection);
            QFAIL("restored");
        } catch (const AppError& e) {
            // The path in the message is compared with the native separators of the platform, and
            // the reason follows on a line of its own after "\r\n".
            QVERIFY2(
                e.text().startsWith(QStringLiteral("Файл \"%1\" не подходит для восстановления данных.\r\n")
                                        .arg(QDir::toNativeSeparators(source))),
                qPrintable(e.text()));
            QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
        }
        // A refused restore must change nothing: the reports, the files beside the database and
        // the state of the transaction are all as before.
        QCOMPARE(reportsOf(f.dir().workDb()), reports);
        QCOMPARE(filesIn(f.dir().path()), files);
        QVERIFY(sqlite3_get_autocommit(f.dm().workConnection.handle()));
    }

    // Only the program's own tables, columns and kinds of value come in,
    // into the program's own schema; what else the copy brings stays out.
    void restoreTakesOnlyTheRowsOfTheProgram_data() {
        QTest::addColumn<QByteArray>("change");  // run on the copy; "utf16" makes it anew
        QTest::addColumn<QString>("refusal");    // empty: restored
        // If this trigger reached the working database, each new respondent would empty mainTable.
        // The insert at the end of the test would reveal it.
        QTest::newRow("a trigger") << QByteArray(
                                          "CREATE TRIGGER wipe AFTER INSERT ON orgTable BEGIN DELETE FROM "
                                          "mainTable; END")
                                   << "";
        // The rows must come in without the column: the schema of the working database is compared
        // with the one recorded before the restore.
        QTest::newRow("an extra column") << QByteArray("ALTER TABLE orgTable ADD COLUMN EXTRA TEXT") << "";
        QTest::newRow("views and extra tables")
            << QByteArray(
                   "CREATE VIEW v AS SELECT * FROM orgTable; CREATE TABLE extra (x); INSERT INTO extra "
                   "VALUES (1)")
            << "";
        // The mode is stored in the copy, and reading such a file can create companion files
        // beside it. The test therefore checks both the journal mode of the working database and
        // the list of files beside the copy.
        QTest::newRow("a WAL copy") << QByteArray("PRAGMA journal_mode=WAL") << "";
        // This value is no SQL: the test compares it by name and builds the copy with makeUtf16.
        QTest::newRow("UTF-16") << QByteArray("utf16") << "";
        QTest::newRow("loose types, sound values") << QByteArray(kLooseMainTable) << "";
        // A column with a number type still stores text that does not look like a number, so 'abc'
        // stays text and the restore has to check each value by its actual type.
        QTest::newRow("text in a number column")
            << QByteArray(kLooseMainTable) + "UPDATE mainTable SET COL1 = 'abc' WHERE TBL = 1 AND STR = 104"
            << "столбец COL1: в копии текст, а должно быть число.";
        // CREATE TABLE AS carries over no primary key, so the key column of the loose table
        // accepts text such as 'k1'.
        QTest::newRow("a text key")
            << QByteArray(kLooseMainTable) + "UPDATE mainTable SET \"Код\" = 'k' || \"Код\""
            << "Таблица mainTable, запись 1, столбец Код: в копии текст, а должно быть "
               "целое число.";
        // The engine turns a fraction into an integer only when nothing is lost, so 104.5 stays a
        // fraction even in an integer column.
        QTest::newRow("a fraction in a code")
            << QByteArray(kLooseMainTable) + "UPDATE mainTable SET STR = 104.5 WHERE TBL = 1 AND STR = 104"
            << "столбец STR: в копии дробное число, а должно быть целое.";
        QTest::newRow("no template rows") << QByteArray("DELETE FROM templateTable")
                                          << "Таблица templateTable (шаблон отчета) в копии пуста";
        QTest::newRow("template without Table 4") << QByteArray("DELETE FROM templateTable WHERE TBL = 4")
                                                  << "Таблица templateTable (шаблон отчета) в копии не "
                                                     "годится.\r\nШаблон отчета: нет строк таблицы 4.";
        QTest::newRow("no measures") << QByteArray("DELETE FROM addTable WHERE ADDN = 2")
                                     << "Таблица addTable (словари) в копии не годится.\r\nСловарь групп "
                                        "мероприятий пуст.";
        // A single space must count as no name, so a check for an empty text alone would let this
        // row through.
        QTest::newRow("a substance without a name") << QByteArray(
                                                           "UPDATE addTable SET NAME_S = ' ' WHERE ADDN = 1 "
                                                           "AND CODE = 8")
                                                    << "Словарь загрязняющих веществ, код 8";
        QTest::newRow("no classifier")
            << QByteArray("DELETE FROM admH") << "Таблица admH (классификатор адресов) в копии не годится.";
        // The entry with the highest Id is given a parent that the classifier does not hold. The
        // expected text stops before the number, so it does not depend on which entry that is.
        QTest::newRow("a classifier entry under nothing")
            << QByteArray("UPDATE admH SET pId = 99999999 WHERE Id = (SELECT max(Id) FROM admH)")
            << "Таблица admH (классификатор адресов) в копии не годится.\r\nЗапись Id = ";
        // The respondent and the year in the message belong to the report that openReport(kFirst)
        // makes without a year, so the row depends on that default being 2021.
        QTest::newRow("Table 1 only row 101")
            << QByteArray("DELETE FROM mainTable WHERE TBL = 1 AND STR <> 101")
            << "Отчет респондента 1234567890120001 за 2021 год в копии не "
               "годится.\r\nТаблица 1: нет строки 104.";
        // The change must succeed on the copy, so the schema itself accepts a second row 104. Only
        // the check made by the restore can find it.
        QTest::newRow("row 104 twice")
            << QByteArray(
                   "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, INDX) "
                   "SELECT CURR_YEAR, ORG_IDENTIF, TBL, STR, INDX FROM mainTable "
                   "WHERE TBL = 1 AND STR = 104")
            << "Таблица 1: строка 104 повторяется.";
        // Rows 128 and 129 are both missing, and the message names the first of them.
        QTest::newRow("Table 2 with three rows")
            << QByteArray("DELETE FROM mainTable WHERE TBL = 2 AND STR IN (128, 129)")
            << "Таблица 2: нет строки 128.";
        // Both rows are inserted by the same statement, so row 702 occurs at least twice whatever
        // the report already holds.
        QTest::newRow("Table 7 row twice") << QByteArray(
                                                  "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, "
                                                  "STR_B) VALUES (2021, '1234567890120001', 7, "
                                                  "'702'), (2021, '1234567890120001', 7, '702')")
                                           << "Таблица 7: строка 702 повторяется.";
    }
    // The copy is altered, the working database is emptied of reports, and the restore either
    // brings them back or refuses. The checks after that apply to both outcomes.
    void restoreTakesOnlyTheRowsOfTheProgram() {
        QFETCH(QByteArray, change);
        QFETCH(QString, refusal);
        MainFixture f;
        f.openReport(kFirst);
        const QStringList schema = schemaOf(f.dir().workDb());
        QTemporaryDir media;
        // The name holds a quote and a semicolon, which matter inside an SQL text, and ? and #,
        // which matter inside a file URI. The path must come through unchanged whichever way it is
        // handed to the engine.
        QString copy = media.filePath(QStringLiteral("копия; 'x' ?#.accdb"));
        backup::writeCopy(f.dm().workConnection.handle(), copy);
        if (change == "utf16") {
            const QString utf16 = media.filePath(QStringLiteral("utf16.accdb"));
            makeUtf16(copy, utf16);
            // The UTF-8 original goes, so the folder holds only the file under test when its
            // contents are listed below.
            QVERIFY(QFile::remove(copy));
            copy = utf16;
        } else {
            // The scope closes the connection before the files are listed. In the WAL case the
            // last connection to close also removes the companion files, so they do not enter the
            // expected list.
            PeerDb db(copy);
            QCOMPARE(db.exec(change.constData()), SQLITE_OK);
        }
        const QStringList mediaFiles = filesIn(media.path());
        // Read from the altered copy, not from the working database, because the copy is what a
        // successful restore must reproduce.
        const QStringList reports = reportsOf(copy);
        const QStringList workFiles = filesIn(f.dir().path());
        f.main().closeReportViews();
        // With no reports left the two outcomes can be told apart: a refusal must leave the table
        // empty, and a success must fill it with the reports of the copy.
        f.exec(QStringLiteral("DELETE FROM mainTable"));
        try {
            backup::PreparedRestore restore(copy, f.dir().workDb());
            restore.apply(f.dm().workConnection);
            // A restore that goes through is right only for the rows that expect no refusal; the
            // catch below makes the opposite check.
            QVERIFY2(refusal.isEmpty(), "restored");
        } catch (const AppError& e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.text()));
            QVERIFY2(
                e.text().startsWith(QStringLiteral("Файл \"%1\" не подходит для восстановления данных.\r\n")
                                        .arg(QDir::toNativeSeparators(copy))),
                qPrintable(e.text()));
            QVERIFY2(e.text().contains(refusal), qPrintable(e.text()));
            // Still empty: no part of the copy may remain after a refusal, not even the rows that
            // were sound.
            QVERIFY(reportsOf(f.dir().workDb()).isEmpty());
        }
        if (refusal.isEmpty()) {
            QCOMPARE(reportsOf(f.dir().workDb()), reports);
        }
        // The working file has the program's schema, encoding and journal
        // mode; nothing stays beside it or beside the copy.
        QCOMPARE(schemaOf(f.dir().workDb()), schema);
        QCOMPARE(pragma(f.dir().workDb(), "encoding"), QStringLiteral("UTF-8"));
        QCOMPARE(pragma(f.dir().workDb(), "journal_mode"), QStringLiteral("delete"));
        QCOMPARE(filesIn(f.dir().path()), workFiles);
        QCOMPARE(filesIn(media.path()), mediaFiles);
        // A new respondent deletes no other's report.
        const int rows = f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt();
        // This respondent is new to the database, so the insert succeeds and would fire a trigger
        // brought in from the copy. With the "wipe" trigger in place the count would fall to 0.
        f.exec(QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF) VALUES ('9234567890120009')"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), rows);
    }

#ifdef Q_OS_UNIX
    // The disk fills while the copy is checked: the cause comes first, and
    // nothing is left.
    void restoreOnAFullDiskNamesTheDiskFirst() {
        MainFixture f;
        f.openReport(kFirst);
        QTemporaryDir media;
        const QString copy = media.filePath(QStringLiteral("copy.accdb"));
        backup::writeCopy(f.dm().workConnection.handle(), copy);
        const QStringList files = filesIn(f.dir().path());
        // The message is only stored while the limit is in force and is checked afterwards. A
        // failed check returns at once, which would skip putting the limit and the signal back and
        // disturb the later tests.
        QString text;
        {
            // By default this signal ends the process when a write passes the size limit. Ignored,
            // it lets the write fail with an error that the engine can report.
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            // Only the soft limit is lowered. The hard limit stays, so the process may raise the
            // soft one again without special rights.
            small.rlim_cur = 200001;  // no page boundary: the write that crosses it is cut short
            setrlimit(RLIMIT_FSIZE, &small);
            try {
                // There is no apply here: checking the copy must itself write past the limit. If
                // nothing were thrown, the text would stay empty and the checks below would fail.
                backup::PreparedRestore restore(copy, f.dir().workDb());
            } catch (const AppError& e) {
                text = e.text();
            }
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        }
        // The engine reports the limit as a full disk or as a failed write.
        QVERIFY2(text.startsWith(QStringLiteral("Недостаточно места на диске")) ||
                     text.startsWith(QStringLiteral("Ошибка чтения или записи файла базы данных")),
                 qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("Данные из файла \"%1\" не восстановлены, рабочая база данных не "
                                         "изменена.")
                              .arg(QDir::toNativeSeparators(copy))),
            qPrintable(text));
        // The copy is sound, so the message must not blame it for a lack of space.
        QVERIFY(!text.contains(QStringLiteral("не подходит")));
        QCOMPARE(filesIn(f.dir().path()), files);
    }
#endif

    // Two restores in one second each keep what they replace.
    void keptCopiesAreNeverReplaced() {
        MainFixture f;
        f.openReport(kFirst);
        // The time is passed in, so both calls get exactly the same stamp. 10:00:00 and 5
        // milliseconds become "100000-005" in the name.
        const QDateTime when(QDate(2026, 12, 1), QTime(10, 0, 0, 5));
        const QString first =
            backup::keepBeforeRestore(f.dm().workConnection.handle(), f.dir().workDb(), when);
        f.main().closeReportViews();
        f.exec(QStringLiteral("DELETE FROM mainTable"));
        const QString second =
            backup::keepBeforeRestore(f.dm().workConnection.handle(), f.dir().workDb(), when);
        QCOMPARE(QFileInfo(first).fileName(),
                 QStringLiteral("tavrel-before-restore-2026-12-01-100000-005.accdb"));
        // The name is already taken, so the second copy gets the suffix "-2" before the extension.
        QCOMPARE(QFileInfo(second).fileName(),
                 QStringLiteral("tavrel-before-restore-2026-12-01-100000-005-2.accdb"));
        // Each copy holds the state at its own moment: the first still has the report, the second
        // was made after the deletion and has none.
        QCOMPARE(reportsOf(first).size(), 1);
        QVERIFY(reportsOf(second).isEmpty());
        QCOMPARE(filesIn(f.dir().file(QStringLiteral("backup"))).size(), 2);
    }

    // Every copy moved into place is followed by a sync of its folder.
    void renamedCopiesAreSyncedToDisk() {
        MainFixture f;
        QTemporaryDir media;
        const QString copy = media.filePath(QStringLiteral("copy.accdb"));
        // The lock protects the list in case the hook is called from another thread than the
        // test's.
        std::mutex m;
        QStringList synced;  // folder: whether the copy was in place
        QStringList expected;
        // The hook refers to local variables of this test, so it must be taken out again before
        // the test returns.
        durable::setSyncHook([&](const QString& folder) {
            const std::lock_guard<std::mutex> lock(m);
            synced << folder;
        });
        backup::writeCopy(f.dm().workConnection.handle(), copy);
        expected << QFileInfo(media.path()).absoluteFilePath();
        backup::makeDailyCopy(f.dir().workDb(), QDate(2026, 12, 1));
        expected << QFileInfo(f.dir().file(QStringLiteral("backup"))).absoluteFilePath();
        backup::keepBeforeRestore(f.dm().workConnection.handle(), f.dir().workDb(),
                                  QDateTime::currentDateTime());
        // The copy kept before a restore goes into the same backup folder as the daily one, so
        // that folder is expected a second time.
        expected << expected.last();
        durable::setSyncHook(nullptr);
        // The lists must agree in number and order, so a missing sync fails the test, and so does
        // an extra one.
        QCOMPARE(synced, expected);
    }

    // The clock set back: the copy just made and the newest by time stay.
    void clockSetBackKeepsTheNewestCopies() {
        WorkDir dir;
        const QString work = dir.workDb();
        // File times are laid out in the past: day 10 becomes 20 days ago and day 16 becomes 14
        // days ago. The copies made later in the test keep their real time and are therefore the
        // newest.
        const QDateTime base = QDateTime::currentDateTime().addDays(-30);
        // Days 10 to 16 make seven copies, the full number kept, so each further copy pushes one
        // out.
        for (int day = 10; day <= 16; ++day) {
            QCOMPARE(backup::makeDailyCopy(work, QDate(2026, 12, day)), backup::DailyResult::Made);
            QFile copy(backup::dailyCopyPath(work, QDate(2026, 12, day)));
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(base.addDays(day), QFileDevice::FileModificationTime));
        }
        // By name these two would be the oldest and would be removed at once. By time they are the
        // newest, so day 1 pushes out the copy of the 10th and day 2 that of the 11th.
        for (int day = 1; day <= 2; ++day) {
            QCOMPARE(backup::makeDailyCopy(work, QDate(2026, 12, day)), backup::DailyResult::Made);
            QVERIFY(QFileInfo::exists(backup::dailyCopyPath(work, QDate(2026, 12, day))));
        }
        QStringList kept;
        for (const QString& file : backup::dailyCopies(work)) {
            kept << QFileInfo(file).fileName();
        }
        // The order is by file time as well: the 12th to the 16th first, then the 1st and the 2nd.
        QCOMPARE(kept,
                 (QStringList{"tavrel-2026-12-12.accdb", "tavrel-2026-12-13.accdb", "tavrel-2026-12-14.accdb",
                              "tavrel-2026-12-15.accdb", "tavrel-2026-12-16.accdb", "tavrel-2026-12-01.accdb",
                              "tavrel-2026-12-02.accdb"}));
    }

    // What interrupted copies left goes at the next start, unless another
    // running copy may still be writing it; nothing else goes.
    void startRemovesLeftovers_data() {
        QTest::addColumn<bool>("otherRunning");
        QTest::newRow("alone") << false;
        QTest::newRow("another copy runs") << true;
    }
    void startRemovesLeftovers() {
        QFETCH(bool, otherRunning);
        WorkDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backup")));
        // These names are the working file or a copy named by the program, then a dot and six
        // letters or digits, with or without the engine's "-journal" or "-wal" after them.
        const QStringList ours{"tavrel.accdb.aB3xYz",
                               "tavrel.accdb.aB3xYz-journal",
                               "tavrel.accdb.Qw12Er-wal",
                               "backup/tavrel-2026-12-01.accdb.ZZtop9",
                               "backup/tavrel-2026-12-01.accdb.ZZtop9-journal",
                               "backup/tavrel-before-restore-2026-12-01-100000-005.accdb.aaaaaa"};
        // Each of these misses the pattern in one point: three, five or seven characters in place
        // of six, something after them, the name of another database, no suffix at all, a name of
        // the user's own, or a month with one digit.
        const QStringList others{"tavrel.accdb.bak",
                                 "tavrel.accdb.abcde",
                                 "tavrel.accdb.abcdefg",
                                 "tavrel.accdb.aB3xYz.old",
                                 "other.accdb.aB3xYz",
                                 "backup/tavrel-2026-12-01.accdb",
                                 "backup/моя копия.accdb.aB3xYz",
                                 "backup/tavrel-2026-1-01.accdb.aB3xYz"};
        for (const QString& name : ours + others) {
            writeBytes(dir.file(name), "x");
        }
        // Declared outside the block so that the other copy keeps its connection and its lock
        // until the test ends, through the whole start of the window.
        std::unique_ptr<WorkDatabase> other;
        if (otherRunning) {
            other = std::make_unique<WorkDatabase>();
            other->workConnection.setConnectionString(WorkDatabase::workingConnectionString());
            other->workConnection.open();
            QVERIFY(other->lockWorkingFile());
        }
        ScriptedMessages messages;
        WorkDatabase dm;
        TfMain window(dm);
        QVERIFY(window.FormCreate(TfMain::FileCheck::InBackground));
        // The start works in the background, so the files may be looked at only after it has
        // ended.
        QVERIFY(window.awaitFileCheck());
        for (const QString& name : others) {
            QVERIFY2(QFileInfo::exists(dir.file(name)), qPrintable(name));
        }
        for (const QString& name : ours) {
            // With another copy running each leftover must still exist, and alone each must be
            // gone, so both cases reduce to one comparison.
            QVERIFY2(QFileInfo::exists(dir.file(name)) == otherRunning, qPrintable(name));
        }
    }

    // Every running copy is seen, whichever holds the first lock.
    void everyOtherRunningCopyIsSeen() {
        WorkDir dir;
        // Each call gives a separate connection to the same working file, which stands for one
        // more running program.
        const auto open = [] {
            auto db = std::make_unique<WorkDatabase>();
            db->workConnection.setConnectionString(WorkDatabase::workingConnectionString());
            db->workConnection.open();
            return db;
        };
        auto a = open();
        QVERIFY(a->lockWorkingFile());
        QVERIFY(!a->otherCopiesRunning());
        auto b = open();
        // The first lock is taken, so the second copy does not get it, yet both must see each
        // other from here on.
        QVERIFY(!b->lockWorkingFile());
        QVERIFY(a->otherCopiesRunning());
        QVERIFY(b->otherCopiesRunning());
        // Destroying the object closes its connection and gives up its locks, as the end of a
        // program would.
        b.reset();
        QVERIFY(!a->otherCopiesRunning());
        // A third copy beside the first again.
        auto c = open();
        QVERIFY(!c->lockWorkingFile());
        QVERIFY(a->otherCopiesRunning());
        a.reset();
        // The copy left over never held the first lock. It must neither count itself nor still see
        // the one that has gone.
        QVERIFY(!c->otherCopiesRunning());
    }

    void oneDailyCopyPerDayAndTheLastSevenKept() {
        WorkDir dir;
        const QString work = dir.workDb();
        const QDate first(2026, 12, 1);
        QCOMPARE(backup::makeDailyCopy(work, first), backup::DailyResult::Made);
        const QString firstCopy = dir.file(QStringLiteral("backup/tavrel-2026-12-01.accdb"));
        QCOMPARE(backup::dailyCopies(work), QStringList{firstCopy});
        const int saved = templateRows(work);
        // With no rows at the start, the comparison after the deletion would prove nothing.
        QVERIFY(saved > 0);
        QCOMPARE(templateRows(firstCopy), saved);

        // A second start the same day makes no other copy and leaves the
        // first as it was.
        QCOMPARE(PeerDb(work).exec("DELETE FROM templateTable"), SQLITE_OK);
        // The date decides, not the contents: the working database has changed since, but the day
        // already has its copy.
        QCOMPARE(backup::makeDailyCopy(work, first), backup::DailyResult::AlreadyThere);
        QCOMPARE(backup::dailyCopies(work).size(), 1);
        QCOMPARE(templateRows(firstCopy), saved);

        // A file of the user's own in the folder is never removed.
        writeBytes(dir.file(QStringLiteral("backup/моя копия.accdb")), "mine");
        // Together with the first copy this makes ten, from the 1st to the 10th of December. The
        // copies of the 1st, 2nd and 3rd have to go, which leaves the 4th to the 10th.
        for (int day = 1; day < 10; ++day) {
            backup::makeDailyCopy(work, first.addDays(day));
        }
        QStringList kept;
        for (const QString& file : backup::dailyCopies(work)) {
            kept << QFileInfo(file).fileName();
        }
        QCOMPARE(kept,
                 (QStringList{"tavrel-2026-12-04.accdb", "tavrel-2026-12-05.accdb", "tavrel-2026-12-06.accdb",
                              "tavrel-2026-12-07.accdb", "tavrel-2026-12-08.accdb", "tavrel-2026-12-09.accdb",
                              "tavrel-2026-12-10.accdb"}));
        QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("backup/моя копия.accdb"))));
        // Seven daily copies and the user's own file make eight, so no temporary file is left
        // either.
        QCOMPARE(filesIn(dir.file(QStringLiteral("backup"))).size(), 8);
    }

    void dailyCopyFailureIsAnError() {
        WorkDir dir;
        // A file where the folder should be.
        writeBytes(dir.file(QStringLiteral("backup")), "in the way");
        try {
            // The name is taken by a plain file, so the folder cannot be made. The failure must
            // come as an AppError and not as a DailyResult.
            backup::makeDailyCopy(dir.workDb(), QDate(2026, 12, 1));
            QFAIL("made");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("backup")), qPrintable(e.text()));
        }
    }
};

// The test class is declared in this source file and uses Q_OBJECT, so the code generated by moc
// has to be included after it.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

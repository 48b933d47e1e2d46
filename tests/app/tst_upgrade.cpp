// A newer program started on the working database of an older one: the
// reference data of the installed reference database replace the file's
// old ones (one transaction, a copy of the file kept before), the
// respondents and their reports stay as they were to the last value, the
// user is told in one line, and a second start does nothing. The schema
// gets the same numbered steps.

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

#include "app/startupgrade.h"
#include "report/backup.h"
#include "report/upgrade.h"
#include "scriptedmessages.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/dbversion.h"
#include "store/ownschema.h"
#include "store/workdatabase.h"
#include "storedfile.h"
#include "workdir.h"

namespace {

const QString kIdent = QStringLiteral("1234567890120001");
// One fixed time goes into the calls, so a test can work out the name of the kept copy itself.
// Calls meant as a later start pass this time plus some seconds.
const QDateTime kNow(QDate(2027, 2, 3), QTime(9, 15, 30, 250));

// Runs one or more statements separated by semicolons over a connection of its own, outside the
// program's code. The file must exist, since the open flags do not create it. Execution stops at
// the first statement that fails, and the throw then ends the test, so a broken setup cannot pass
// for a result.
void runSql(const QString& file, const QString& text) {
    sqlite3* db = nullptr;
    char* error = nullptr;
    const bool ok =
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    // The text is copied before the next two calls, which release the memory it lies in. A failed
    // open leaves error null, so the reason then comes from the connection handle. That handle
    // needs closing even when the open failed.
    const QString why = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    if (!ok) {
        throw std::runtime_error(why.toStdString());
    }
}

// Every row of a table as another program reads it: each value with its
// kind, numbers to the last digit.
QStringList rowsOf(const QString& file, const QString& table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // Rows come in rowid order, so two lists are equal only if the rows also stand in the same
    // order. Callers that do not care about order sort both lists first.
    const QByteArray text = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_NULL:
                        row << QStringLiteral("null");
                        break;
                    case SQLITE_INTEGER:
                        // The leading letter keeps kinds apart that would print alike: the integer
                        // 1 gives "i1", the real 1.0 gives "r1" and the text '1' gives "t1".
                        row << QStringLiteral("i") + QString::number(sqlite3_column_int64(st, i));
                        break;
                    case SQLITE_FLOAT:
                        // Seventeen significant digits are enough to tell any two different
                        // doubles apart. 0.1 gives "r0.10000000000000001", so a change in the last
                        // bit shows up in the comparison.
                        row << QStringLiteral("r") + QString::number(sqlite3_column_double(st, i), 'g', 17);
                        break;
                    default:
                        row << QStringLiteral("t") + QString::fromUtf8(reinterpret_cast<const char*>(
                                                         sqlite3_column_text(st, i)));
                }
            }
            // A row becomes one string such as "i1|tабв|null". The schema test relies on this form
            // when it appends "|null" for an added column.
            out << row.join(QLatin1Char('|'));
        }
    } else {
        // The marker keeps a table that cannot be read distinct from an empty one, which gives an
        // empty list.
        out << QStringLiteral("no table ") + table;
    }
    // The statement has to go before the connection, because sqlite3_close refuses to close while
    // a statement is open. After a failed prepare st is null, and finalizing null does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Serves the tests that want a file untouched as a whole, not just equal in its rows. A file that
// cannot be opened gives an empty array.
QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The working database as the first release left it: no versions, the old
// name of a substance, a classifier row it did not have, an old template
// text, and a respondent with a full report of 2021 made from that
// template.
void makeOlderFile(const QString& file) {
    // The order of the statements matters. The old template text and the old substance name are
    // set first, so the INSERT ... SELECT statements carry them into the report of 2021. The
    // divisions by 3.0 and 7.0 are real divisions and give values with no short decimal form, such
    // as 1 / 7.0 = 0.142857..., so rounding on the way would be noticed. COL5 is NULL and COL8 is
    // 0 to check that the two are not mixed up.
    runSql(file, QStringLiteral(R"sql(
        DROP TABLE dbVersion;
        UPDATE addTable SET NAME_S = 'Азота диоксид (старое название)' WHERE ADDN = 1 AND INDX = 1;
        DELETE FROM admH WHERE Id = (SELECT max(Id) FROM admH WHERE hL = 4);
        UPDATE templateTable SET STR_TXT = 'Всего (старый текст)' WHERE TBL = 1 AND INDX = 1;
        INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, SUB_ORG_NAME, POST_INDX, POST_ADR, EMAIL, ORG_OKPO,
            ORG_UNP, L1_ID, L1_TXT, L2_ID, L2_TXT, L3_ID, L3_TXT, L1T_ID, L1T_TXT, L2T_ID, L2T_TXT,
            CURR_YEAR, REPORT_DATE, MAJOR, MAJOR_FIO, FIO, EMAIL_PHONE)
        VALUES ('1234567890120001', 'ОАО "Завод"', 'Цех 2', '220000', 'ул. Ленина, 1', 'a@b.by',
            '12345678', '123456789', 1, 'Брестская область', 120400000, 'Барановичский район',
            120480401, 'д. Великие Луки', 1, 'Брестская область', 120400000, 'Барановичский район',
            2021, '2022-01-20 00:00:00', 'Директор', 'Иванов И. И.', 'Петрова А. А.', '+375 17 1234567');
        INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, INDX,
            COL1, COL2, COL3, COL4, COL5, COL6, COL7, COL8, COL9)
        SELECT 2021, '1234567890120001', TBL, STR, STR_B, STR_TXT, INDX, STR + 0.1, STR + 0.25,
            STR / 3.0, STR * 1.5, NULL, 7.125, STR + 0.001, 0, 1e-7
        FROM templateTable;
        INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, COL1)
        SELECT 2021, '1234567890120001', 3, CODE, NAME_S, INDX, CODE / 7.0 FROM addTable
        WHERE ADDN = 1 AND INDX <= 5;
        INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, INDX, COL1, COL2)
        VALUES (2021, '1234567890120001', 6, 601, '01', 'Котельная', 1, 12.5, 0.333);
        INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, INDX, COL1, COL2, COL3, COL4)
        VALUES (2021, '1234567890120001', 7, '702', 'Строительство', 1, 1.5, 2.5, 3.5, 4.5);
    )sql"));
}

// The reference database a newer release installs: the build's own with
// the given data version.
QString makeShipped(const WorkDir& dir, int version) {
    QDir().mkpath(dir.file(QStringLiteral("share")));
    const QString file = dir.file(QStringLiteral("share/tavrel.accdb"));
    // QFile::copy does not overwrite, so an existing file at this path would make it fail and stay
    // in place.
    QFile::remove(file);
    QFile::copy(QStringLiteral(TAVREL_TEST_WORK_DB), file);
    // The copy takes over the permissions of its source, which may be read-only, and the next
    // statement has to write to it.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    runSql(file, QStringLiteral("UPDATE dbVersion SET version = %1 WHERE part = 'data'").arg(version));
    // The file is handed out read-only, so the update has to manage without writing to it. Tests
    // that damage it afterwards must first give the write permission back.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return file;
}

// Holds an open connection to a working database for the length of a scope. Tests that look at the
// file afterwards put it in a block of its own, so that it is gone by then.
struct Opened {
    explicit Opened(const QString& file) {
        c.setConnectionString(WorkDatabase::exportConnectionString(file));
        c.open();
    }
    Connection c;
};

// Gives bare file names without the folder. A backup folder that does not exist gives an empty
// list, so tests that must tell a missing folder from an empty one check the path itself.
QStringList keptCopies(const WorkDir& dir) {
    return QDir(dir.file(QStringLiteral("backup"))).entryList(QDir::Files);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot it is named after. Each test builds its files in a WorkDir of its own, so none depends on
// what another left behind.
class TestUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderFileGetsTheShippedReferenceData() {
        WorkDir dir;
        makeOlderFile(dir.workDb());
        // The older file has no versions and its data count as version 1, so a shipped version 2
        // is newer and is taken.
        const QString shipped = makeShipped(dir, 2);
        const QStringList tables{QStringLiteral("orgTable"), QStringLiteral("mainTable"),
                                 QStringLiteral("addTable"), QStringLiteral("templateTable"),
                                 QStringLiteral("admH")};
        QHash<QString, QStringList> before;
        for (const QString& table : tables) {
            // Taken before the update for both kinds of tables: the respondents' rows are compared
            // with the updated file, and all five tables with the kept copy.
            before.insert(table, rowsOf(dir.workDb(), table));
        }
        const QStringList org = before.value(QStringLiteral("orgTable"));
        const QStringList main = before.value(QStringLiteral("mainTable"));
        // Checks the setup: 25 rows from the template, 5 substances and the 2 rows written out by
        // hand, 32 in all. Without it, an empty report would pass the later comparisons unnoticed.
        QCOMPARE(main.size(), 25 + 5 + 2);

        upgrade::Outcome o;
        {
            // The block ends the connection before the file is read through others.
            Opened w(dir.workDb());
            o = upgrade::updateReferenceData(w.c, shipped, kNow);
        }

        // The older file differs from the shipped one in all three reference tables, so the
        // message lists all three.
        QCOMPARE(o.message,
                 QStringLiteral("Справочники обновлены до версии 2: вещества, шаблон отчета для новых лет, "
                                "классификатор."));
        // The rows of the reference tables are the shipped ones (in any
        // order: the program reads them sorted).
        for (const char* table : {"addTable", "templateTable", "admH"}) {
            QStringList got = rowsOf(dir.workDb(), QString::fromLatin1(table));
            QStringList want = rowsOf(shipped, QString::fromLatin1(table));
            got.sort();
            want.sort();
            QCOMPARE(got, want);
        }
        // Not sorted, unlike the reference tables: the respondents' rows have to keep their order
        // as well as their values.
        QCOMPARE(rowsOf(dir.workDb(), QStringLiteral("orgTable")), org);
        QCOMPARE(rowsOf(dir.workDb(), QStringLiteral("mainTable")), main);
        const StoredFile after(dir.workDb());
        QCOMPARE(after.scalar(QStringLiteral("SELECT version FROM dbVersion WHERE part = 'data'")).toInt(),
                 2);
        // The report of 2021 keeps the text its year started with.
        QCOMPARE(after.scalar(QStringLiteral("SELECT STR_TXT FROM mainTable WHERE TBL = 1 AND INDX = 1"))
                     .toString(),
                 QStringLiteral("Всего (старый текст)"));
        // The copy kept before it is the file as it was.
        const QString kept = backup::beforePath(backup::Before::Update, dir.workDb(), kNow);
        QCOMPARE(o.keptCopy, kept);
        QCOMPARE(keptCopies(dir), QStringList{QFileInfo(kept).fileName()});
        for (const QString& table : tables) {
            // The reference tables in the copy still hold the old rows, which shows that it was
            // made before the first of them was replaced.
            QCOMPARE(rowsOf(kept, table), before.value(table));
        }
    }

    void secondStartDoesNothing() {
        WorkDir dir;
        makeOlderFile(dir.workDb());
        const QString shipped = makeShipped(dir, 2);
        {
            Opened w(dir.workDb());
            upgrade::updateReferenceData(w.c, shipped, kNow);
        }
        const QByteArray once = bytesOf(dir.workDb());

        // A new connection stands for a new start of the program, so nothing remembered by the
        // first one can help.
        Opened w(dir.workDb());
        const upgrade::Outcome o = upgrade::updateReferenceData(w.c, shipped, kNow.addSecs(60));

        QCOMPARE(o.message, QString());
        QCOMPARE(o.keptCopy, QString());
        // Bytes are compared rather than rows, because a needless rewrite of equal rows could
        // change the file and still leave the rows equal.
        QCOMPARE(bytesOf(dir.workDb()), once);
        QCOMPARE(keptCopies(dir).size(), 1);
    }

    // Nothing to take: the file is left byte for byte, no copy is made.
    void nothingNewerIsShipped_data() {
        // The value is either a word for a special case or the data version of the shipped file.
        // The working file counts as version 1, so "1" is equal and "0" is older.
        QTest::addColumn<QString>("shipped");
        QTest::newRow("no installed reference database") << "none";
        QTest::newRow("the same version") << "1";
        QTest::newRow("an older version") << "0";
        QTest::newRow("the working database itself") << "self";
    }
    void nothingNewerIsShipped() {
        QFETCH(QString, shipped);
        WorkDir dir;
        makeOlderFile(dir.workDb());
        QString file = dir.file(QStringLiteral("share/tavrel.accdb"));
        if (shipped == QLatin1String("self")) {
            // The older file has lost its dbVersion table, so it can be created here. Its version
            // 2 is above the 1 of a file without versions, but both sides are the same file and
            // nothing is newer.
            runSql(dir.workDb(),
                   QStringLiteral("CREATE TABLE dbVersion (part TEXT PRIMARY KEY, version INTEGER) "
                                  "STRICT; INSERT INTO dbVersion VALUES ('data', 2)"));
            file = dir.workDb();
        } else if (shipped != QLatin1String("none")) {
            // The returned path is not needed, as file already names the same place. In the "none"
            // case nothing is put there.
            makeShipped(dir, shipped.toInt());
        }
        // Read before the connection is opened, so a change made by merely opening the file would
        // count too.
        const QByteArray before = bytesOf(dir.workDb());

        Opened w(dir.workDb());
        const upgrade::Outcome o = upgrade::updateReferenceData(w.c, file, kNow);

        QCOMPARE(o.message, QString());
        QCOMPARE(bytesOf(dir.workDb()), before);
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("backup"))));
    }

    // A newer version with the same rows: only the version is written.
    void sameRowsTakeOnlyTheVersion() {
        WorkDir dir;
        // Only the versions are removed. The reference rows stay as they are, while the data
        // version falls back to 1, below the shipped 3.
        runSql(dir.workDb(), QStringLiteral("DROP TABLE dbVersion"));
        const QString shipped = makeShipped(dir, 3);

        Opened w(dir.workDb());
        const upgrade::Outcome o = upgrade::updateReferenceData(w.c, shipped, kNow);

        // The message depends on changed rows, not on the version: going from 1 to 3 with equal
        // rows is not worth telling the user.
        QCOMPARE(o.message, QString());
        // Read from the file while w is still open, so the new version has to be committed
        // already.
        QCOMPARE(StoredFile(dir.workDb())
                     .scalar(QStringLiteral("SELECT version FROM dbVersion WHERE part='data'")),
                 QVariant(3));
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("backup"))));
    }

    // A shipped file that cannot serve changes nothing and says why.
    void unusableShippedFileChangesNothing_data() {
        QTest::addColumn<QString>("damage");
        // A piece of text that the error message must contain, so that the user learns the actual
        // reason.
        QTest::addColumn<QString>("cause");
        QTest::newRow("no classifier rows") << "DELETE FROM admH"
                                            << "В файле нет строк справочника \"классификатор\".";
        QTest::newRow("no substances table") << "DROP TABLE addTable"
                                             << "addTable";
        // Two changes in one table: a text in the integer column INDX, which the working file
        // refuses, and a new name that it would accept. The good change must not remain when the
        // bad row fails.
        QTest::newRow("a measure row the working file refuses")
            << "UPDATE addTable SET INDX = 'x' WHERE ADDN = 2 AND rowid = (SELECT min(rowid) FROM addTable "
               "WHERE ADDN = 2); UPDATE addTable SET NAME_S = 'Новое' WHERE ADDN = 1 AND INDX = 2"
            << "INTEGER";
    }
    void unusableShippedFileChangesNothing() {
        QFETCH(QString, damage);
        QFETCH(QString, cause);
        WorkDir dir;
        makeOlderFile(dir.workDb());
        const QString shipped = makeShipped(dir, 2);
        QFile(shipped).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // A table of the shipped file without the rules of the program's.
        if (damage.contains(QLatin1String("INDX = 'x'"))) {
            // CREATE TABLE AS SELECT copies the columns and values but neither STRICT nor the
            // constraints, so the new table can hold 'x' in INDX. This has to happen before the
            // damage is done, as the original table would refuse it.
            runSql(shipped, QStringLiteral("CREATE TABLE t AS SELECT * FROM addTable; DROP TABLE addTable; "
                                           "ALTER TABLE t RENAME TO addTable"));
        }
        runSql(shipped, damage);
        const QStringList tables{QStringLiteral("addTable"), QStringLiteral("templateTable"),
                                 QStringLiteral("admH"), QStringLiteral("orgTable"),
                                 QStringLiteral("mainTable")};
        QList<QStringList> before;
        for (const QString& t : tables) {
            before << rowsOf(dir.workDb(), t);
        }

        Opened w(dir.workDb());
        // Only an AppError is accepted here. Another type of exception would leave the test
        // function and fail it.
        try {
            upgrade::updateReferenceData(w.c, shipped, kNow);
            QFAIL("the update went through");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Справочники из файла")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(cause), qPrintable(e.text()));
        }
        // The respondents' tables are compared along with the reference tables, and in row order,
        // so a half-done replacement shows up in any of the five.
        for (int i = 0; i < tables.size(); ++i) {
            QCOMPARE(rowsOf(dir.workDb(), tables.at(i)), before.at(i));
        }
        // The data version is still that of a file without versions, so the shipped version 2
        // remains newer and can be tried again.
        QCOMPARE(dbversion::read(w.c.handle(), dbversion::Part::Data), 1);
    }

    // The start-up step says what was updated in one line, once.
    void startUpSaysItInOneLine() {
        WorkDir dir;
        makeOlderFile(dir.workDb());
        const QString shipped = makeShipped(dir, 2);
        ScriptedMessages messages;
        Opened w(dir.workDb());

        // Both calls come before the count is checked: the first may show its message, the second
        // must stay silent.
        upgradeAtStart(w.c, shipped);
        upgradeAtStart(w.c, shipped);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, MsgIcon::Information);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("Справочники обновлены до версии 2: ")));
        QVERIFY(!messages.last().text.contains(QLatin1Char('\n')));
    }

    // Reference data that cannot be updated: a warning, and the program
    // works on (the next start tries again).
    void startUpWorksOnWhenTheUpdateFails() {
        WorkDir dir;
        makeOlderFile(dir.workDb());
        const QString shipped = makeShipped(dir, 2);
        QFile(shipped).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // An emptied template is enough to make the whole update fail, although the other two
        // reference tables are usable.
        runSql(shipped, QStringLiteral("DELETE FROM templateTable"));
        ScriptedMessages messages;
        Opened w(dir.workDb());

        // The failure must not come out of this call as an exception, since that would end the
        // test here.
        upgradeAtStart(w.c, shipped);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        // Only the end of the text is fixed, which leaves room for the cause before it. The
        // closing sentence tells the user that the program goes on with the previous reference
        // data.
        QVERIFY(
            messages.last().text.endsWith(QStringLiteral("Программа работает с прежними справочниками.")));
    }

    // The schema the program makes a database from is the last step's.
    void ownSchemaIsTheLatest() {
        WorkDir dir(WorkDir::Empty);
        const QString file = dir.file(QStringLiteral("fresh.accdb"));
        sqlite3* db = nullptr;
        // The CREATE flag is needed because the folder starts empty and the file does not exist
        // yet.
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr),
                 SQLITE_OK);
        ownschema::create(db);
        QCOMPARE(dbversion::read(db, dbversion::Part::Schema), dbversion::latestSchema());
        QCOMPARE(dbversion::read(db, dbversion::Part::Data), 1);
        sqlite3_close(db);
        // Ties the reference database of the build to the version number in the code: raising one
        // without the other fails here. The temporary connection lives until the comparison is
        // done, so its handle is valid while it is read.
        QCOMPARE(
            dbversion::read(Opened(QStringLiteral(TAVREL_TEST_WORK_DB)).c.handle(), dbversion::Part::Data),
            dbversion::builtDataVersion());
    }

    // Each step runs once, in a transaction of its own with its version,
    // after a copy of the file was kept; a failed step leaves the file at
    // the step before it.
    void schemaStepsRunOnce() {
        WorkDir dir;
        makeOlderFile(dir.workDb());
        // The test brings its own steps, so it does not depend on those the program has. A file
        // without versions stands before step 2, so both are due.
        const QList<dbversion::SchemaStep> steps{
            {2, QStringLiteral("ALTER TABLE orgTable ADD COLUMN PHONE TEXT")},
            {3, QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT) STRICT")},
        };
        const QStringList org = rowsOf(dir.workDb(), QStringLiteral("orgTable"));
        Opened w(dir.workDb());

        const upgrade::Outcome first = upgrade::upgradeSchema(w.c, kNow, steps);
        const upgrade::Outcome second = upgrade::upgradeSchema(w.c, kNow.addSecs(1), steps);

        QCOMPARE(first.message, QStringLiteral("Структура базы данных обновлена до версии 3."));
        QVERIFY(QFileInfo::exists(first.keptCopy));
        QCOMPARE(second.message, QString());
        // One copy serves the whole run of steps, not one for each step, and the second call with
        // nothing due adds none.
        QCOMPARE(keptCopies(dir).size(), 1);
        QVERIFY(w.c.columns(QStringLiteral("orgTable")).contains(QStringLiteral("PHONE")));
        QVERIFY(w.c.hasTable(QStringLiteral("notes")));
        // A column added without a default goes to the end and is NULL in existing rows, so the
        // respondent's row is the old one plus "|null".
        QCOMPARE(rowsOf(dir.workDb(), QStringLiteral("orgTable")),
                 QStringList{org.first() + QStringLiteral("|null")});
        QCOMPARE(StoredFile(dir.workDb())
                     .scalar(QStringLiteral("SELECT version FROM dbVersion WHERE part='schema'")),
                 QVariant(3));

        // Step 4 is valid and step 5 names a table that does not exist. Step 4 is committed in its
        // own transaction and stays, so the file ends at version 4, not back at 3.
        const QList<dbversion::SchemaStep> broken{
            {4, QStringLiteral("ALTER TABLE orgTable ADD COLUMN FAX TEXT")},
            {5, QStringLiteral("ALTER TABLE nowhere ADD COLUMN X TEXT")},
        };
        QVERIFY_THROWS_EXCEPTION(AppError, upgrade::upgradeSchema(w.c, kNow.addSecs(2), broken));
        QCOMPARE(dbversion::read(w.c.handle(), dbversion::Part::Schema), 4);
        // The failed step must not leave its transaction open, or later work on this connection
        // would end up inside it.
        QCOMPARE(w.c.transactionDepth(), 0);
    }

    // A copy made by the first release (no versions) is restored into the
    // program's own schema; its reference data count as the first version.
    void restoreOfAnOlderCopy() {
        WorkDir dir;
        const QString copy = dir.file(QStringLiteral("old.accdb"));
        QFile::copy(dir.workDb(), copy);
        // Only the copy is made old. The working database keeps its versions and serves as the
        // target of the restore.
        makeOlderFile(copy);
        Opened w(dir.workDb());
        // Version 5 is set so that the 1 expected at the end can only come from the restore and
        // not from what was there before.
        runSql(dir.workDb(), QStringLiteral("UPDATE dbVersion SET version = 5 WHERE part = 'data'"));

        backup::PreparedRestore(copy, dir.workDb()).apply(w.c);

        const StoredFile after(dir.workDb());
        QCOMPARE(after.scalar(QStringLiteral("SELECT count(*) FROM orgTable")), QVariant(1));
        QCOMPARE(dbversion::read(w.c.handle(), dbversion::Part::Schema), dbversion::latestSchema());
        // The version goes down from 5 to 1 together with the data, so a later start sees a newer
        // shipped version as newer and updates the restored reference data.
        QCOMPARE(dbversion::read(w.c.handle(), dbversion::Part::Data), 1);
    }
};

// Runs without a graphical application object. The .moc file has to be included after the class,
// because a Q_OBJECT class defined in a source file needs its generated code in the same file.
QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

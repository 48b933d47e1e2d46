// Copies of the working database: the user's copy, the restore from it and
// the automatic copy of each day with its rotation, read back through
// connections of their own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "peerdb.h"
#include "report/backup.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "workdir.h"

namespace {

const QString kFirst = QStringLiteral("1234567890120001");
const QString kSecond = QStringLiteral("2234567890120002");

// Every report of a database as "identifier/year: rows", in order.
QStringList reportsOf(const QString& file) {
    // Reading through a connection of its own shows only what is committed in the file, so
    // uncommitted rows of the program's connection cannot make a check pass.
    PeerDb db(file);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // Each report becomes one line with its row count, so a report that lost a row no longer
    // compares equal. ORDER BY 1 sorts by that built text: identifier first, then year, whatever
    // the order of opening.
    sqlite3_prepare_v2(db.handle(),
                       "SELECT ORG_IDENTIF || '/' || CURR_YEAR || ': ' || count(*) FROM mainTable GROUP BY "
                       "ORG_IDENTIF, CURR_YEAR ORDER BY 1",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        // SQLite owns this text and may free it at the next step or at finalize, so it is copied
        // into a QString at once.
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

int registerRows(const QString& file) {
    return PeerDb(file).scalar(QStringLiteral("SELECT count(*) FROM orgTable")).toInt();
}

int templateRows(const QString& file) {
    return PeerDb(file).scalar(QStringLiteral("SELECT count(*) FROM templateTable")).toInt();
}

// Files left beside the working database (temporary copies must not stay).
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    // A failed QVERIFY or QCOMPARE here marks the test as failed but returns only from this
    // helper; the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A database of this engine that is no working database of the program.
void makeForeignDb(const QString& file, const char* schema) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace

// Each test builds its own MainFixture or WorkDir, so no test depends on what another left behind.
// Tests of the user's copy and the restore need MainFixture, because writeCopy() and apply() work
// on the program's open connection; the daily copy takes only a file path and a date, so WorkDir
// is enough there. Results are read back through the helpers above, and folder listings show
// whether a temporary file was left.
class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyThenRestoreFindsEveryReport() {
        MainFixture f;
        f.openReport(kFirst, QStringLiteral("2021"));
        f.openReport(kSecond, QStringLiteral("2022"));
        f.openReport(kFirst, QStringLiteral("2022"));
        // The reports were opened out of order; the list comes back as first/2021, first/2022,
        // second/2022. Taken before the copy, it is the yardstick for both the copy and the
        // restored database.
        const QStringList before = reportsOf(f.dir().workDb());
        QCOMPARE(before.size(), 3);
        const int respondents = registerRows(f.dir().workDb());

        QTemporaryDir media;
        const QString copy = media.filePath(QStringLiteral("копия.accdb"));
        backup::writeCopy(f.dm().workConnection.handle(), copy);
        QCOMPARE(reportsOf(copy), before);
        QCOMPARE(filesIn(media.path()), QStringList{QStringLiteral("копия.accdb")});

        // A wrong click later: every report and the register are gone.
        f.main().closeReportViews();
        f.exec(QStringLiteral("DELETE FROM mainTable"));
        f.exec(QStringLiteral("DELETE FROM orgTable"));
        QVERIFY(reportsOf(f.dir().workDb()).isEmpty());

        // Listed after the deletion and before the restore, so a temporary file left by
        // PreparedRestore would show as a difference.
        const QStringList filesBefore = filesIn(f.dir().path());
        {
            // The braces end the life of restore before the folder is listed again, so files it
            // may hold while alive do not count as left behind.
            backup::PreparedRestore restore(copy, f.dir().workDb());
            // The working database has no reports and no register at this point, so these counts
            // can only come from the copy.
            QCOMPARE(restore.summary().respondents, respondents);
            QCOMPARE(restore.summary().reports, 3);
            restore.apply(f.dm().workConnection);
        }
        QCOMPARE(reportsOf(f.dir().workDb()), before);
        QCOMPARE(registerRows(f.dir().workDb()), respondents);
        // Autocommit is on only outside a transaction, so this shows that apply() left none open
        // on the program's connection.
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
                QVERIFY2(e.text().startsWith(QStringLiteral("Резервную копию в файл")), qPrintable(e.text()));
            }
        }
        QCOMPARE(reportsOf(f.dir().workDb()).size(), 1);
        QCOMPARE(filesIn(media.path()), QStringList{QStringLiteral("tavrel.accdb")});
    }

    void restoreRefusesWhatIsNoCopy_data() {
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
    }
    void restoreRefusesWhatIsNoCopy() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        MainFixture f;
        f.openReport(kFirst);
        QTemporaryDir media;
        QString source = media.filePath(QStringLiteral("copy.accdb"));
        if (kind == QLatin1String("garbage")) {
            writeBytes(source, QByteArray(8192, 'x'));
        } else if (kind == QLatin1String("truncated")) {
            backup::writeCopy(f.dm().workConnection.handle(), source);
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            // Above 8192 bytes, half the size plus 4096 is less than the whole, so the resize
            // below surely shortens the file. With 40960 bytes, the overwritten part starts at
            // 20480 and the file is cut to 24576.
            QVERIFY(size > 8192);
            // The header says more pages than the file holds, and a page
            // inside is overwritten.
            file.seek(size / 2);
            file.write(QByteArray(4096, '\xff'));
            file.resize(size / 2 + 4096);
        } else if (kind == QLatin1String("foreign")) {
            makeForeignDb(source, "CREATE TABLE accounts (id INTEGER, sum REAL)");
        } else if (kind == QLatin1String("column")) {
            backup::writeCopy(f.dm().workConnection.handle(), source);
            PeerDb db(source);
            // All tables are still there after this, so the refusal has to come from a check of
            // columns, not of tables alone.
            QCOMPARE(db.exec("ALTER TABLE mainTable DROP COLUMN COL1"), SQLITE_OK);
        } else if (kind == QLatin1String("missing")) {
            source = media.filePath(QStringLiteral("none.accdb"));
        } else {
            source = f.dir().workDb();
        }
        const QStringList reports = reportsOf(f.dir().workDb());
        const QStringList files = filesIn(f.dir().path());
        try {
            backup::PreparedRestore restore(source, f.dir().workDb());
            restore.apply(f.dm().workConnection);
            QFAIL("restored");
        } catch (const AppError& e) {
            QVERIFY2(
                e.text().startsWith(QStringLiteral("Файл \"%1\" не подходит для восстановления данных.\r\n")
                                        .arg(QDir::toNativeSeparators(source))),
                qPrintable(e.text()));
            QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
        }
        // A refused restore must be without trace: the same rows, no temporary file and no open
        // transaction.
        QCOMPARE(reportsOf(f.dir().workDb()), reports);
        QCOMPARE(filesIn(f.dir().path()), files);
        QVERIFY(sqlite3_get_autocommit(f.dm().workConnection.handle()));
    }

    void oneDailyCopyPerDayAndTheLastSevenKept() {
        WorkDir dir;
        const QString work = dir.workDb();
        const QDate first(2026, 12, 1);
        // The date is an argument, so the test can walk through days without the system clock.
        QCOMPARE(backup::makeDailyCopy(work, first), backup::DailyResult::Made);
        const QString firstCopy = dir.file(QStringLiteral("backup/tavrel-2026-12-01.accdb"));
        QCOMPARE(backup::dailyCopies(work), QStringList{firstCopy});
        const int saved = templateRows(work);
        // Without this, an empty template table would make the row comparisons below prove
        // nothing.
        QVERIFY(saved > 0);
        QCOMPARE(templateRows(firstCopy), saved);

        // A second start the same day makes no other copy and leaves the
        // first as it was.
        QCOMPARE(PeerDb(work).exec("DELETE FROM templateTable"), SQLITE_OK);
        QCOMPARE(backup::makeDailyCopy(work, first), backup::DailyResult::AlreadyThere);
        QCOMPARE(backup::dailyCopies(work).size(), 1);
        QCOMPARE(templateRows(firstCopy), saved);

        // A file of the user's own in the folder is never removed.
        writeBytes(dir.file(QStringLiteral("backup/моя копия.accdb")), "mine");
        for (int day = 1; day < 10; ++day) {
            // Nine more days after the first make ten copies, 1 to 10 December. Seven are kept, so
            // those of the 1st, 2nd and 3rd go and the 4th is the oldest left.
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
        QCOMPARE(filesIn(dir.file(QStringLiteral("backup"))).size(), 8);
    }

    void dailyCopyFailureIsAnError() {
        WorkDir dir;
        // A file where the folder should be.
        writeBytes(dir.file(QStringLiteral("backup")), "in the way");
        try {
            // A failure comes as an AppError, not as another DailyResult, so a caller must be
            // ready to catch it.
            backup::makeDailyCopy(dir.workDb(), QDate(2026, 12, 1));
            QFAIL("made");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("backup")), qPrintable(e.text()));
        }
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

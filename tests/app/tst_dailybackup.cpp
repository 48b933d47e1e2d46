// The automatic copy made at each start, on its worker thread: made once a
// day, and a failure is a warning after which the program goes on.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "app/dailybackup.h"
#include "peerdb.h"
#include "scriptedmessages.h"
#include "workdir.h"

class TestDailyBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The date is passed in, not read from the clock, which makes the file name predictable.
    void makesTheCopyOfTheDay() {
        WorkDir dir;
        ScriptedMessages messages;
        DailyBackup daily;
        QSignalSpy failed(&daily, &DailyBackup::failed);
        // The second start on the same day must leave the single copy in place and report no
        // failure.
        for (int start = 0; start < 2; ++start) {
            daily.start(dir.workDb(), QDate(2026, 12, 21));
            // Waiting lets the first copy finish before the second start, so the two do not
            // overlap.
            daily.wait();
        }
        // Delivers what may still be queued for this thread, so the zero counts below also cover a
        // late notice.
        QCoreApplication::processEvents();
        QCOMPARE(QDir(dir.file(QStringLiteral("backup"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("tavrel-2026-12-21.accdb")});
        // Reading rows from the copy shows that it is a usable database with content, not just a
        // file of the right name.
        QVERIFY(PeerDb(dir.file(QStringLiteral("backup/tavrel-2026-12-21.accdb")))
                    .scalar(QStringLiteral("SELECT count(*) FROM templateTable"))
                    .toInt() > 0);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(messages.count(), 0);
    }

    void failureIsAWarning() {
        WorkDir dir;
        ScriptedMessages messages;
        // An ordinary file takes the name of the backup folder, so the folder cannot be created
        // and the copy has to fail.
        QFile blocker(dir.file(QStringLiteral("backup")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DailyBackup daily;
        QSignalSpy failed(&daily, &DailyBackup::failed);
        daily.start(dir.workDb(), QDate(2026, 12, 21));
        // Runs the event loop until the signal arrives, for at most 5 seconds.
        QVERIFY(failed.wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, MsgIcon::Information);
        QVERIFY2(
            messages.last().text.startsWith(QStringLiteral("Не удалось сделать ежедневную резервную копию")),
            qPrintable(messages.last().text));
        QVERIFY(messages.last().text.endsWith(QStringLiteral("Работа программы продолжается.")));
    }
};

QTEST_MAIN(TestDailyBackup)
#include "tst_dailybackup.moc"

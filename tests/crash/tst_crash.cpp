// The report file survives the program being killed at any moment: a helper
// process works on a copy of the database as a user does (saves and seeding,
// cell edits, clearing, export) and is killed with SIGKILL again and again.
// After each kill the file must be sound, every report complete and its
// totals in agreement with its rows, every archive whole, and the program
// must start on the file again.

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include "app/tfmain.h"
#include "report/exportsettings.h"
#include "reportcheck.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"
#include "storedfile.h"
#include "workdir.h"
#include "ziptestkit.h"

namespace {

constexpr int kKills = 20;

QString driverPath() {
    return QStringLiteral(TAVREL_TEST_BIN_DIR "/crashdriver");
}

// The seed of the kill moments: random unless TAVREL_CRASH_SEED names one.
quint32 runSeed() {
    bool ok = false;
    const quint32 fixed = qEnvironmentVariable("TAVREL_CRASH_SEED").toUInt(&ok);
    return ok ? fixed : QRandomGenerator::global()->generate();
}

}  // namespace

class TestCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAtAnyMomentLeavesASoundReport() {
        if (!ziptest::have7z()) {
            QSKIP("7-Zip (7z) is not installed");
        }
        WorkDir dir;
        dir.copyEmptyForm();
        const quint32 seed = runSeed();
        qInfo("kill moments from seed %u (TAVREL_CRASH_SEED)", seed);
        QRandomGenerator rng(seed);
        int edited = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess driver;
            driver.setProcessChannelMode(QProcess::SeparateChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            driver.setProcessEnvironment(env);
            driver.start(driverPath(), {dir.path(), QString::number(rng.generate())});
            QVERIFY2(driver.waitForStarted(10000), qPrintable(driver.errorString()));
            QVERIFY2(driver.waitForReadyRead(20000) && driver.readLine().trimmed() == "ready",
                     qPrintable(QString::fromUtf8(driver.readAllStandardError())));
            // Let it work a while, then kill it where it stands.
            QTest::qWait(int(rng.bounded(150, 900)));
            QVERIFY2(driver.state() == QProcess::Running,
                     qPrintable(QStringLiteral("the helper ended by itself: ") +
                                QString::fromUtf8(driver.readAllStandardError())));
            driver.kill();
            QVERIFY(driver.waitForFinished(10000));
            QCOMPARE(driver.exitStatus(), QProcess::CrashExit);

            // The program starts on the file as it was left (rolling back
            // what was not committed).
            {
                ScriptedMessages messages;
                WorkDatabase dm;
                TfMain w(dm);
                QVERIFY2(w.FormCreate(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
                QCOMPARE(messages.count(), 0);
            }

            const StoredFile file(dir.workDb());
            QCOMPARE(file.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const QStringList faults = reportcheck::seedingFaults(file) + reportcheck::allTotalFaults(file);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after kill %1:\n").arg(kill + 1) +
                                                  faults.join(QLatin1Char('\n'))));
            edited +=
                file.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE COL1 IS NOT NULL")).toInt();

            // No archive under its final name is a partial one.
            const QStringList archives = QDir(dir.path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
            for (const QString& name : archives) {
                const ziptest::Run test = ziptest::sevenZip(
                    {QStringLiteral("t"), QStringLiteral("-p") + exportPassword(), dir.file(name)});
                QVERIFY2(test.exitCode == 0, qPrintable(name + QLatin1Char('\n') + test.out));
            }
        }
        // The helper got as far as storing values.
        QVERIFY(edited > 0);

        // The program itself starts on the file and prints a report from it
        // (or refuses it by its checks, but never fails to start).
        const StoredFile file(dir.workDb());
        const QString report =
            file.scalar(QStringLiteral("SELECT ORG_IDENTIF || ' ' || CURR_YEAR FROM mainTable ORDER BY "
                                       "(TBL=1 AND STR=101 AND COL6<>0) DESC LIMIT 1"))
                .toString();
        QVERIFY(!report.isEmpty());
        QProcess program;
        program.setWorkingDirectory(dir.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient"),
                      {QStringLiteral("--pdf"), dir.file(QStringLiteral("report.pdf")),
                       QStringLiteral("--respondent"), report.section(QLatin1Char(' '), 0, 0),
                       QStringLiteral("--year"), report.section(QLatin1Char(' '), 1, 1)});
        QVERIFY(program.waitForFinished(60000));
        const QString output = QString::fromUtf8(program.readAll());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit &&
                     (program.exitCode() == 0 || program.exitCode() == 4),
                 qPrintable(QStringLiteral("exit code %1: %2").arg(program.exitCode()).arg(output)));
    }
};

QTEST_MAIN(TestCrash)
#include "tst_crash.moc"

// --version and --help: the built TavrelClient run from a console without
// a display prints its text on standard output and exits 0, in a folder
// without "tavrel.accdb", creating nothing.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "runclient.h"

class TestVersion : public QObject {
    Q_OBJECT

private:
    // Runs the program in an empty folder (and an empty settings folder)
    // and checks that neither gets a file.
    static ClientRun runInEmptyFolder(const QStringList& arguments) {
        QTemporaryDir folder;
        QTemporaryDir config;
        const ClientRun r = runClientIn(folder.path(), arguments, config.path());
        const auto entries = [](const QString& path) {
            return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        if (!entries(folder.path()).isEmpty() || !entries(config.path()).isEmpty()) {
            qWarning("files were created: %s %s", qPrintable(entries(folder.path()).join(' ')),
                     qPrintable(entries(config.path()).join(' ')));
            return ClientRun{};
        }
        return r;
    }

private Q_SLOTS:
    void versionIsPrinted() {
        const ClientRun r = runInEmptyFolder({QStringLiteral("--version")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(r.out));
        QCOMPARE(lines.at(0), QStringLiteral("TavrelClient " TAVREL_VERSION TAVREL_BITNESS_SUFFIX));
        QCOMPARE(
            lines.at(1),
            QStringLiteral("Форма 1-воздух (Минприроды) - версия " TAVREL_VERSION TAVREL_BITNESS_SUFFIX));
        QVERIFY2(r.out.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("SQLite 3.")), qPrintable(r.out));
    }

    // The general help names every option of every command-line mode.
    void helpListsEveryOption_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("option");
        for (const char* argument : {"--help", "-h"}) {
            for (const char* option : {"--pdf", "--export", "--out", "--respondent", "--year", "--check",
                                       "--verify", "--version", "--help", "all"}) {
                QTest::addRow("%s %s", argument, option)
                    << QString::fromLatin1(argument) << QString::fromLatin1(option);
            }
        }
    }
    void helpListsEveryOption() {
        QFETCH(QString, argument);
        QFETCH(QString, option);
        const ClientRun r = runInEmptyFolder({argument});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(option), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("tavrel.accdb")), qPrintable(r.out));
    }

    // A mode's own --help stays the mode's.
    void modeHelpStaysTheModes() {
        const ClientRun r = runInEmptyFolder({QStringLiteral("--check"), QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Проверка отчета")), qPrintable(r.out));
        QVERIFY2(!r.out.contains(QStringLiteral("--verify")), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"

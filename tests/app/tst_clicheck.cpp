// The command-line check: the built TavrelClient run with --check in a
// working folder, without a display: one problem a line, exit 0 only
// without errors, refusals on standard error.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "cleanreport.h"
#include "runclient.h"
#include "workdir.h"

using cleanreport::kIdent;

// One table-driven test covers the outcomes of a check on an existing database, and a second one
// covers a folder without a database. The exit codes expected are 0 for no errors, 1 for no
// database, 2 for wrong usage, 3 for nothing found and 4 for errors in the report.
class TestCliCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void check_data() {
        QTest::addColumn<QStringList>("arguments");
        // SQL run after both years are written; an empty text leaves the reports as they are.
        QTest::addColumn<QString>("spoil");  // on the clean report of 2021 (and 2020)
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out");  // the exact lines of standard output
        QTest::addColumn<QString>("err");      // a part of standard error
        const QStringList ok{"--check", "--respondent", kIdent, "--year", "2021"};

        // With nothing to report, standard output stays empty and the summary goes to standard
        // error.
        QTest::newRow("clean") << ok << QString() << 0 << QStringList() << "Ошибок: 0, предупреждений: 0.";
        // Row 8 held 5 in 2020 and now holds 60, which is 12 times as much and so over the limit
        // of 10. The emptied FIO gives the second warning, and the exit code is still 0.
        QTest::newRow("warnings alone pass")
            << ok << "UPDATE orgTable SET FIO=''; UPDATE mainTable SET COL1=60 WHERE TBL=3 AND CURR_YEAR=2021"
            << 0
            << QStringList{"предупреждение: Таблица 3, строка 8, графа 1: «Твердые частицы, фракции размером до "
                           "10 микрон» изменилось более чем в 10 раз по сравнению с 2020 годом: было 5, "
                           "теперь 60.",
                           "предупреждение: Печать и выгрузка: не указаны фамилия, имя и отчество контактного "
                           "лица."}
            << "Ошибок: 0, предупреждений: 2.";
        // The errors come before the warning although the SQL clears the contact person first. The
        // value stored as 2.5 is shown with a decimal comma.
        QTest::newRow("errors then warnings")
            << ok << "UPDATE orgTable SET FIO='', REPORT_DATE=NULL; "
                     "UPDATE mainTable SET COL2=2.5 WHERE TBL=4 AND STR=401 AND CURR_YEAR=2021"
            << 4
            << QStringList{"ошибка: Таблица 4, строка 401, графа 2: 2,5 — не целое число. Таблица 4 должна "
                           "содержать только целые числа!",
                           "ошибка: Печать и выгрузка: Не указана дата составления отчета!",
                           "предупреждение: Печать и выгрузка: не указаны фамилия, имя и отчество контактного "
                           "лица."}
            << "Ошибок: 2, предупреждений: 1.";
        // An unknown respondent and a missing year share exit code 3, so only the message tells
        // them apart.
        QTest::newRow("unknown respondent")
            << QStringList{"--check", "--respondent", "9999999999990001", "--year", "2021"} << QString() << 3
            << QStringList() << "Респондент с идентификатором 9999999999990001 не найден.";
        QTest::newRow("no report that year")
            << QStringList{"--check", "--respondent", kIdent, "--year", "2023"} << QString() << 3
            << QStringList() << "Отчет респондента 1234567890120001 за 2023 год не найден.";
        // 2019 is the first year below the accepted range, so this row holds its lower edge.
        QTest::newRow("year out of range")
            << QStringList{"--check", "--respondent", kIdent, "--year", "2019"} << QString() << 2
            << QStringList() << "Отчетный год должен быть от 2020 до 2030: 2019";
        QTest::newRow("no year") << QStringList{"--check", "--respondent", kIdent} << QString() << 2
                                 << QStringList() << "Нужны --respondent и --year.";
        // Only the option's name is looked for, which leaves the rest of the message free to
        // change.
        QTest::newRow("unknown option")
            << QStringList{"--check", "--respondent", kIdent, "--year", "2021", "--fast"} << QString() << 2
            << QStringList() << "fast";
    }

    void check() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, spoil);
        QFETCH(int, exitCode);
        QFETCH(QStringList, out);
        QFETCH(QString, err);
        WorkDir dir;
        // The 2020 report is needed as well: the warning about a more than tenfold change compares
        // 2021 with it.
        cleanreport::write(dir.workDb(), 2020);
        cleanreport::write(dir.workDb(), 2021);
        if (!spoil.isEmpty()) {
            cleanreport::exec(dir.workDb(), spoil, 2021);
        }
        const ClientRun r = runClientIn(dir.path(), arguments);
        // Standard error is checked first, so that when a run goes wrong the failure shows the
        // client's own message and not just a differing exit code.
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts), out);
        QCOMPARE(r.exitCode, exitCode);
    }

    void noWorkingDatabase() {
        // The folder is made without a working database, and the client has to name the missing
        // file and stop with exit code 1.
        WorkDir dir(WorkDir::Empty);
        const ClientRun r = runClientIn(dir.path(), {"--check", "--respondent", kIdent, "--year", "2021"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Файл tavrel.accdb не найден"), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

// The client runs as a process of its own, so the test itself needs only a core application and no
// display.
QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_clicheck.moc"

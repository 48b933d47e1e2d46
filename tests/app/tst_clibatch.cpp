// Command-line export and batch output: the built TavrelClient run with
// --export and with --respondent all in a working folder, without a display.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

#include "app/clibatch.h"
#include "app/cliprint.h"
#include "mainfixture.h"
#include "pdftext.h"
#include "peerdb.h"
#include "reportfixture.h"
#include "runclient.h"
#include "ziptestkit.h"

using namespace reportfixture;

namespace {

// A saved respondent with a report for 2021 that passes the checks.
void savePrintable(MainFixture& f, const QString& ident, const QString& name) {
    // The report is opened first because the calls below take no identifier or year: they write to
    // the report that is open.
    f.openReport(ident, QStringLiteral("2021"));
    setRespondent(f, {{"ORG_NAME", name},
                      {"L1_TXT", QStringLiteral("Минская область")},
                      {"MAJOR_FIO", QStringLiteral("И.И. Иванов")},
                      {"REPORT_DATE", QStringLiteral("2022-03-05T00:00:00")}});
    // Rows 101 and 104 carry the same 10.0 in both columns so that Table 1 adds up. Changing a
    // value in one row only makes the checks refuse the report, which
    // exportsEveryRespondentOfTheYear uses on purpose.
    setRow(f, 1, 101, {{"COL1", 10.0}, {"COL6", 10.0}});
    setRow(f, 1, 104, {{"COL1", 10.0}, {"COL6", 10.0}});
}

// Appends the number, padded to two digits, to a 14-digit prefix: ident(4) is "1234567890120004",
// 16 characters. The padding keeps text order equal to number order, which the expected output
// lists rely on.
QString ident(int i) {
    return QStringLiteral("12345678901200%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Empty parts are dropped so that the newline ending the output doesn't add an empty last entry to
// the comparison.
QStringList lines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The date as it stands in package names: 5 March 2022 gives "05.03.2022". PDF names carry the
// report year instead.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

// Most tests prepare a database through MainFixture, run the client as a separate process in the
// same folder, then judge it by exit code, output streams and files left behind. Standard output
// holds one result line for each respondent; progress and error messages are looked for on the
// error stream. The file-name tests call the clibatch functions directly and start no process.
class TestCliBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them all if it fails, so an unbuilt
    // client gives one clear failure instead of many odd ones.
    void initTestCase() { QVERIFY(QFileInfo::exists(QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient"))); }

    // Seven respondents with 2021, the fourth refused by the checks, one
    // more with 2022 only.
    void exportsEveryRespondentOfTheYear() {
        MainFixture f;
        for (int i = 1; i <= 7; ++i) {
            savePrintable(f, ident(i), QStringLiteral("Завод %1").arg(i));
        }
        // Written straight to the database after the report was saved. Row 101 then has 0 in COL6
        // while row 104 still has 10, so the fourth respondent's Table 1 no longer adds up and the
        // export must refuse it.
        f.exec(
            QStringLiteral("UPDATE mainTable SET COL6 = 0 WHERE ORG_IDENTIF = '%1' AND TBL = 1 AND STR = 101")
                .arg(ident(4)));
        // This respondent must appear neither in the output nor in the progress total, which stays
        // at 7.
        f.openReport(ident(8), QStringLiteral("2022"));

        // The output folder is given as a relative name that doesn't exist yet. The client has to
        // create it and resolve it against its working folder, as the expected full paths below
        // show.
        const ClientRun r = runClientIn(
            f.dir().path(), {"--export", "--respondent", "all", "--year", "2021", "--out", "пакеты"});
        // One refusal sets the exit code for the whole run even though the other six packages are
        // written. A refusal in the middle doesn't stop the batch.
        QCOMPARE(r.exitCode, int(cliprint::Refused));
        const QString folder = QDir::toNativeSeparators(f.dir().file(QStringLiteral("пакеты")));
        QStringList expected;
        for (int i = 1; i <= 7; ++i) {
            expected << (i == 4
                             ? ident(i) + QStringLiteral(": отказ: Данные в Таблице 1 не сходятся, либо не "
                                                         "заполнены!")
                             : ident(i) + QStringLiteral(": готово: ") + folder + QLatin1Char('/') +
                                   ident(i) + QLatin1Char('_') + today() + QStringLiteral(".zip"));
        }
        // Compares whole lines in order, so a respondent left out, repeated or reported out of
        // turn fails too.
        QCOMPARE(lines(r.out), expected);
        // The refused respondent counts in the progress, so it runs to 7 of 7 and not to 6.
        QVERIFY2(r.err.contains(QStringLiteral("1 из 7…")) && r.err.contains(QStringLiteral("7 из 7…")),
                 qPrintable(r.err));
        // Six packages and nothing else: no intermediate database stays.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 6);
        // The skip stands after the checks that need no external tool, so those still run on a
        // machine without 7z.
        if (!ziptest::have7z()) {
            QSKIP("7z is missing");
        }
        // Opens with the export password and holds the database under the
        // package's name.
        const QString zip =
            folder + QLatin1Char('/') + ident(1) + QLatin1Char('_') + today() + QStringLiteral(".zip");
        const ziptest::Run t = ziptest::sevenZip({QStringLiteral("t"), QStringLiteral("-pK2039751"), zip});
        QVERIFY2(t.exitCode == 0, qPrintable(t.out));
        // Lists the archive without the password. ZIP encryption covers the contents of entries
        // and not their names, so the database's name can be read here.
        const ziptest::Run l = ziptest::sevenZip({QStringLiteral("l"), zip});
        QVERIFY2(l.out.contains(ident(1) + QLatin1Char('_') + today() + QStringLiteral(".accdb")),
                 qPrintable(l.out));
    }

    void exportsOneRespondent_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("done") << false;
        QTest::newRow("refused") << true;
    }
    void exportsOneRespondent() {
        QFETCH(bool, refused);
        MainFixture f;
        savePrintable(f, ident(1), QStringLiteral("Завод"));
        if (refused) {
            // A null date overwrites the one set by savePrintable and is the only difference
            // between the two rows, so the refusal can come from nothing else.
            setRespondent(f, {{"REPORT_DATE", QVariant()}});
        }
        const ClientRun r = runClientIn(f.dir().path(), {"--export", "--respondent", ident(1), "--year",
                                                         "2021", "--out", f.dir().path()});
        const QString zip = f.dir().file(ident(1) + QLatin1Char('_') + today() + QStringLiteral(".zip"));
        QCOMPARE(r.exitCode, refused ? int(cliprint::Refused) : int(cliprint::Success));
        QCOMPARE(lines(r.out),
                 QStringList{refused ? ident(1) + QStringLiteral(": отказ: Не указана дата составления "
                                                                 "отчета!")
                                     : ident(1) + QStringLiteral(": готово: ") + zip});
        // A refused report must leave no package behind, not even a partial one.
        QCOMPARE(QFileInfo::exists(zip), !refused);
        // Being refused by the checks is a normal result told on standard output, so the error
        // stream must not announce an error in either row.
        QVERIFY2(!r.err.contains(QStringLiteral("Ошибка!")), qPrintable(r.err));
    }

    // The package goes into the folder named, whatever its name holds
    // (";", "=", quotes, blanks, Cyrillic), and so does the report: no
    // file beside it whose name is a part of that path is touched, neither
    // from the output folder nor from the temporary one.
    void exportsIntoAnyFolderName_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("a semicolon after a database's name") << "victim.accdb;x";
        QTest::newRow("a connection string")
            << "victim.accdb;Persist Security Info=False;Data Source=victim.accdb";
        QTest::newRow("quotes, blanks and Cyrillic") << "Отчёты \"кв\" 'итог' ;  victim.accdb";
    }
    void exportsIntoAnyFolderName() {
        QFETCH(QString, folder);
        if (!ziptest::have7z()) {
            QSKIP("7z is missing");
        }
        MainFixture f;
        savePrintable(f, ident(1), QStringLiteral("Завод"));
        const QString out = f.dir().file(folder);
        // Cut at its first ";", this path becomes "temp" in the work folder, which is where
        // tempVictim is put. In the same way "victim.accdb;x" would be cut to "victim.accdb".
        const QString temp = f.dir().file(QStringLiteral("temp;") + folder);
        QVERIFY(QDir().mkpath(out));
        QVERIFY(QDir().mkpath(temp));
        // A database of our form where the path would be cut at ";".
        const QString victim = f.dir().file(QStringLiteral("victim.accdb"));
        const QString tempVictim = f.dir().file(QStringLiteral("temp"));
        // The decoys are real databases, so a client that opened the wrong path would succeed and
        // could change the file. A missing file or plain junk would not show that as well.
        QVERIFY(QFile::copy(QStringLiteral(TAVREL_TEST_EMPTY_DB), victim));
        QVERIFY(QFile::copy(QStringLiteral(TAVREL_TEST_EMPTY_DB), tempVictim));
        // Both decoys are copies of the same file, so one set of bytes serves for both
        // comparisons.
        const QByteArray victimBytes = ziptest::readFile(victim);
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // On Unix Qt takes its temporary folder from TMPDIR, and the client is expected to inherit
        // it from this process. The old value is put back before the first check, because a
        // failing check leaves the function at once and later tests would run with the changed
        // folder.
        qputenv("TMPDIR", QFile::encodeName(temp));
        const ClientRun r = runClientIn(
            f.dir().path(), {"--export", "--respondent", ident(1), "--year", "2021", "--out", out});
        qputenv("TMPDIR", oldTemp);
        QCOMPARE(r.exitCode, int(cliprint::Success));
        const QString zip =
            out + QLatin1Char('/') + ident(1) + QLatin1Char('_') + today() + QStringLiteral(".zip");
        QCOMPARE(lines(r.out), QStringList{ident(1) + QStringLiteral(": готово: ") + zip});
        QCOMPARE(ziptest::readFile(victim), victimBytes);
        QCOMPARE(ziptest::readFile(tempVictim), victimBytes);
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{QFileInfo(zip).fileName()});
        // Hidden files are listed too, so a leftover working file with a leading dot is noticed.
        QCOMPARE(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The package holds the report.
        const QString unpacked = f.dir().file(QStringLiteral("unpacked"));
        const ziptest::Run x =
            ziptest::sevenZip({QStringLiteral("x"), QStringLiteral("-pK2039751"),
                               QStringLiteral("-o") + unpacked, QStringLiteral("-y"), zip});
        QVERIFY2(x.exitCode == 0, qPrintable(x.out));
        PeerDb db(unpacked + QLatin1Char('/') + ident(1) + QLatin1Char('_') + today() +
                  QStringLiteral(".accdb"));
        // The package's table is counted without a filter and the source with one. Equal counts
        // mean the rows of this respondent came over and no other respondent's rows came with
        // them.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(),
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF = '%1'").arg(ident(1)))
                .toInt());
        QCOMPARE(db.scalar(QStringLiteral("SELECT ORG_NAME FROM orgTable")).toString(),
                 QStringLiteral("Завод"));
    }

    // Each PDF holds its own respondent; an identifier that would lead out
    // of the folder still names a file inside it.
    void printsEveryRespondentToItsOwnPdf() {
        MainFixture f;
        // Saved second but expected first in the output, as "." sorts before "1".
        const QString evil = QStringLiteral("../../злой/0001");
        savePrintable(f, ident(1), QStringLiteral("Первый завод"));
        savePrintable(f, evil, QStringLiteral("Второй завод"));
        // "ALL" in capitals must work like "all", and "pdf/" names a folder that the client
        // creates itself.
        const ClientRun r =
            runClientIn(f.dir().path(), {"--pdf", "pdf/", "--respondent", "ALL", "--year", "2021"});
        QCOMPARE(r.exitCode, int(cliprint::Success));
        const QString folder = f.dir().file(QStringLiteral("pdf"));
        const QString first = folder + QLatin1Char('/') + ident(1) + QStringLiteral("_2021.pdf");
        // The six characters of "../../" turn into six underscores, and the slash after the
        // letters into a dot, so nothing is left in the name that could lead to another folder.
        const QString second = folder + QStringLiteral("/______злой.0001_2021.pdf");
        QCOMPARE(lines(r.out), (QStringList{evil + QStringLiteral(": готово: ") + second,
                                            ident(1) + QStringLiteral(": готово: ") + first}));
        // A batch of two prints no progress count, unlike the batch of seven above.
        QVERIFY2(!r.err.contains(QStringLiteral("из 2…")), qPrintable(r.err));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        if (!havePdfToText()) {
            QSKIP("pdftotext (poppler-utils) is missing");
        }
        const QString one = pdfToText(first);
        const QString two = pdfToText(second);
        // Each PDF is checked for its own name and against the other's, which catches data carried
        // over from one respondent to the next within a run.
        QVERIFY(one.contains(QStringLiteral("Первый завод")) &&
                !one.contains(QStringLiteral("Второй завод")));
        QVERIFY(two.contains(QStringLiteral("Второй завод")) &&
                !two.contains(QStringLiteral("Первый завод")));
    }

    void fileNamesStayInTheFolder_data() {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("name");
        QTest::newRow("digits") << "1234567890120001"
                                << "1234567890120001_2021.pdf";
        QTest::newRow("parent folders") << "../../etc/x"
                                        << "______etc.x_2021.pdf";
        QTest::newRow("backslashes") << "..\\..\\x"
                                     << "______x_2021.pdf";
        // The two dots become two underscores, and the third is the separator before the year.
        QTest::newRow("dots only") << ".."
                                   << "___2021.pdf";
    }
    void fileNamesStayInTheFolder() {
        QFETCH(QString, ident);
        QFETCH(QString, name);
        QCOMPARE(clibatch::pdfFileName(ident, QStringLiteral("2021")), name);
        const QString dir = QDir::tempPath();
        // Ties the two functions together: whatever pdfFileName makes in these rows, fileInside
        // must accept and place directly in the folder.
        QCOMPARE(clibatch::fileInside(dir, name), QDir(dir).absoluteFilePath(name));
    }

    void namesThatLeaveTheFolderAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("self") << ".";
        QTest::newRow("empty") << "";
        QTest::newRow("up and out") << "../x.pdf";
        QTest::newRow("subfolder") << "a/x.pdf";
        // A backslash is an ordinary character in Linux file names, yet it must be refused there
        // as well.
        QTest::newRow("backslash") << "a\\x.pdf";
    }
    void namesThatLeaveTheFolderAreRefused() {
        QFETCH(QString, name);
        // Refusal is told by an empty string, so a caller has to test for that before using the
        // result as a path.
        QCOMPARE(clibatch::fileInside(QDir::tempPath(), name), QString());
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("both outputs")
            << QStringList{"--export", "--pdf", "x", "--respondent", "all", "--year", "2021"}
            << "Нужен один из параметров --export и --pdf.";
        QTest::newRow("no year") << QStringList{"--export", "--respondent", "all"}
                                 << "Нужны --respondent и --year.";
        // The year lies below the accepted range of 2020 to 2030, and the message must repeat the
        // value given.
        QTest::newRow("bad year") << QStringList{"--export", "--respondent", "all", "--year", "1999"}
                                  << "Отчетный год должен быть от 2020 до 2030: 1999";
        // A name ending in ".pdf" is taken for a single file, which can't hold all respondents.
        // Names such as "pdf/" are taken for a folder.
        QTest::newRow("pdf file for all")
            << QStringList{"--pdf", "out.pdf", "--respondent", "all", "--year", "2021"}
            << "С --respondent all в --pdf указывается папка: out.pdf";
        QTest::newRow("out with pdf")
            << QStringList{"--pdf", "d", "--out", "e", "--respondent", "all", "--year", "2021"}
            << "С --pdf папка указывается в самом --pdf, без --out.";
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // A bare work folder is enough, as these runs must end at the arguments and need no saved
        // report.
        WorkDir dir;
        const ClientRun r = runClientIn(dir.path(), arguments);
        QCOMPARE(r.exitCode, int(cliprint::UsageError));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Nothing may reach standard output on a usage error, so a script reading result lines
        // gets none.
        QVERIFY(r.out.isEmpty());
    }

    // The arguments are valid but there is nothing to export. That has an exit code of its own, so
    // a caller can tell it from a usage error or a refusal.
    void noReportOfTheYear() {
        WorkDir dir;
        const ClientRun r = runClientIn(dir.path(), {"--export", "--respondent", "all", "--year", "2021"});
        QCOMPARE(r.exitCode, int(cliprint::NotFound));
        QVERIFY2(r.err.contains(QStringLiteral("Нет отчетов за 2021 год.")), qPrintable(r.err));
    }
};

QTEST_MAIN(TestCliBatch)
#include "tst_clibatch.moc"

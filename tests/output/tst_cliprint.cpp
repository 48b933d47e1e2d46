// Command-line printing: the built TavrelClient run with --pdf in a working
// folder, without a display.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "app/cliprint.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/printpage.h"
#include "pdftext.h"
#include "reportfixture.h"
#include "runclient.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"
#include "workdir.h"

using namespace reportfixture;

namespace {

// The SQL and the expected messages below repeat this number as literal text, so a change here
// must be made there too.
const QString kIdent = QStringLiteral("1234567890120001");

// A relative pdf name is resolved by the client against its working folder, which is why the tests
// look for "out.pdf" in the fixture's folder.
QStringList args(const QString& pdf, const QString& ident, const QString& year) {
    return {QStringLiteral("--pdf"),  pdf, QStringLiteral("--respondent"), ident,
            QStringLiteral("--year"), year};
}

// A saved respondent with a report that passes the checks before output.
void savePrintableReport(MainFixture& f) {
    f.openReport(kIdent);
    setRespondent(f, {{"ORG_NAME", QStringLiteral("ОАО «Тестовый завод»")},
                      {"L1_TXT", QStringLiteral("Минская область")},
                      {"POST_ADR", QStringLiteral("ул. Полевая, 1")},
                      {"MAJOR", QStringLiteral("Директор")},
                      {"MAJOR_FIO", QStringLiteral("И.И. Иванов")},
                      {"FIO", QStringLiteral("Петров П.П.")},
                      {"REPORT_DATE", QStringLiteral("2022-03-05T00:00:00")}});
    // Rows 101 and 104 carry the same amount so that the total agrees with its detail row, and
    // graph 6 of the total is not 0. Either condition broken makes the report fail the checks, as
    // checksRefuseWithTheirMessage does on purpose.
    setRow(f, 1, 101, {{"COL1", 1234.5678}, {"COL6", 1234.5678}});
    setRow(f, 1, 104, {{"COL1", 1234.5678}, {"COL6", 1234.5678}});
    setRow(f, 5, 502, {{"COL1", 0.5}, {"COL2", 2.0}});
}

// Whether this tree has the checks before output (an unbuilt check answers
// false without a message): asked in-process with the same report.
bool checksBuilt(MainFixture& f) {
    // Call this while the report is still printable, before a test spoils it. The date box gets
    // the same day as the stored date, so a missing date cannot be what decides the answer.
    enterPrintPage(f);
    f.main().print().deReportDate->setDate(QDate(2022, 3, 5));
    // Counted after the page is entered, so that a message from entering it is not taken for one
    // from the checks.
    const int before = f.messages().count();
    const bool passed = f.main().print().checkBeforeOutput();
    return passed || f.messages().count() > before;
}

}  // namespace

class TestCliPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs no test function after a failed initTestCase, so a missing program is reported
    // once here instead of as a wrong exit code in test after test.
    void initTestCase() { QVERIFY(QFileInfo::exists(QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient"))); }

    void writesTheReport() {
        MainFixture f;
        savePrintableReport(f);
        // An unbuilt check answers false and would refuse even this good report, so success cannot
        // be expected then.
        if (!checksBuilt(f)) {
            QSKIP("the checks before output are not built in this tree");
        }
        const ClientRun r =
            runClientIn(f.dir().path(), args(QStringLiteral("out.pdf"), kIdent, QStringLiteral("2021")));
        QCOMPARE(r.exitCode, int(cliprint::Success));
        QVERIFY2(!r.err.contains(QStringLiteral("Ошибка!")), qPrintable(r.err));
        const QString pdf = f.dir().file(QStringLiteral("out.pdf"));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The exit code and the file's size have been checked by now; without pdftotext just the
        // look at the text is left out.
        if (!havePdfToText()) {
            QSKIP("pdftotext (poppler-utils) is missing");
        }
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 6);
        // Joined with a form feed, the pages stay apart, so an expected text cannot be pieced
        // together from the end of one page and the start of the next.
        QString all = pages.join(QLatin1Char('\f'));
        // Non-breaking spaces become plain ones, so that the texts below can be written with
        // ordinary spaces.
        all.replace(QChar(0x00A0), QLatin1Char(' '));
        // These are the printed forms of the stored values: 1234.5678 is rounded to three decimals
        // and grouped as "1 234,568", 2022-03-05 is spelt out as "5 марта 2022 г.", and the
        // address is L1_TXT and POST_ADR joined by a comma.
        for (const QString& text : {QStringLiteral("за 2021 год"), QStringLiteral("ОАО «Тестовый завод»"),
                                    QStringLiteral("Минская область, ул. Полевая, 1"),
                                    QStringLiteral("1 234,568"), QStringLiteral("И.И. Иванов"),
                                    QStringLiteral("Петров П.П."), QStringLiteral("5 марта 2022 г.")}) {
            QVERIFY2(all.contains(text), qPrintable(text));
        }
        // Nothing was stored: the register row is as it was.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT REPORT_DATE FROM orgTable WHERE ORG_IDENTIF='1234567890120001'"))
                .toString(),
            QStringLiteral("2022-03-05T00:00:00"));
    }

    void checksRefuseWithTheirMessage() {
        MainFixture f;
        savePrintableReport(f);
        // No skip is needed here: an unbuilt check refuses too, so the exit code and the absent
        // file hold either way, and just the message depends on the answer. It is asked before the
        // total is spoilt.
        const bool built = checksBuilt(f);
        // The total's graph 6 becomes 0 while row 104 keeps 1234.5678, so the two no longer agree.
        setRow(f, 1, 101, {{"COL6", 0.0}});
        const ClientRun r =
            runClientIn(f.dir().path(), args(QStringLiteral("out.pdf"), kIdent, QStringLiteral("2021")));
        QCOMPARE(r.exitCode, int(cliprint::Refused));
        QVERIFY(!QFileInfo::exists(f.dir().file(QStringLiteral("out.pdf"))));
        if (built) {
            QVERIFY2(r.err.contains(QStringLiteral("Данные в Таблице 1 не сходятся, либо не заполнены!")),
                     qPrintable(r.err));
        }
    }

    // The window would show today for a date never stored and store it
    // before printing; here nothing is stored, so a report without a stored
    // date is refused as the window refuses an empty date box.
    void storedDateMissingIsRefused_data() {
        // QVariant lets one column hold both a text and a null. 1899-12-30 is day zero of the OLE
        // date count, so it stands for an empty date and not for a real day.
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("zero date") << QVariant(QStringLiteral("1899-12-30T00:00:00"));
        QTest::newRow("never stored") << QVariant();
    }
    void storedDateMissingIsRefused() {
        QFETCH(QVariant, stored);
        MainFixture f;
        savePrintableReport(f);
        const bool built = checksBuilt(f);
        // Set after checksBuilt, which goes through the print page with a date of its own; in the
        // other order that visit could put a date back.
        setRespondent(f, {{"REPORT_DATE", stored}});
        const ClientRun r =
            runClientIn(f.dir().path(), args(QStringLiteral("out.pdf"), kIdent, QStringLiteral("2021")));
        QCOMPARE(r.exitCode, int(cliprint::Refused));
        QVERIFY(!QFileInfo::exists(f.dir().file(QStringLiteral("out.pdf"))));
        if (built) {
            QVERIFY2(r.err.contains(QStringLiteral("Не указана дата составления отчета!")),
                     qPrintable(r.err));
        }
    }

    void unknownRespondentOrYear_data() {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown respondent")
            << QStringLiteral("9999999999990001") << QStringLiteral("2021")
            << QStringLiteral("Респондент с идентификатором 9999999999990001 не найден.");
        // The year lies within the accepted 2020 to 2030, so it passes the argument check and
        // fails at the search for the report.
        QTest::newRow("year without report")
            << kIdent << QStringLiteral("2022")
            << QStringLiteral("Отчет респондента 1234567890120001 за 2022 год не найден.");
        // The quotes must reach the search as plain characters. Pasted into a statement, the
        // condition would be true for any row and a respondent would be found.
        QTest::newRow("quote in identifier")
            << QStringLiteral("1' OR '1'='1") << QStringLiteral("2021")
            << QStringLiteral("Респондент с идентификатором 1' OR '1'='1 не найден.");
    }
    void unknownRespondentOrYear() {
        QFETCH(QString, ident);
        QFETCH(QString, year);
        QFETCH(QString, message);
        MainFixture f;
        savePrintableReport(f);
        const ClientRun r = runClientIn(f.dir().path(), args(QStringLiteral("out.pdf"), ident, year));
        // The search must fail before the checks before output are reached, so this result holds
        // whether or not they are built.
        QCOMPARE(r.exitCode, int(cliprint::NotFound));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(f.dir().file(QStringLiteral("out.pdf"))));
        // Nothing was seeded for the year asked.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=2022")).toInt(), 0);
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no respondent") << QStringList{QStringLiteral("--pdf"), QStringLiteral("out.pdf"),
                                                      QStringLiteral("--year"), QStringLiteral("2021")}
                                       << QStringLiteral("Нужны --pdf, --respondent и --year.");
        // 2019 is one below the lowest year accepted. A year that is no number gets the same
        // message, with the text repeated as typed.
        QTest::newRow("year out of range")
            << args(QStringLiteral("out.pdf"), kIdent, QStringLiteral("2019"))
            << QStringLiteral("Отчетный год должен быть от 2020 до 2030: 2019");
        QTest::newRow("year not a number")
            << args(QStringLiteral("out.pdf"), kIdent, QStringLiteral("20x1"))
            << QStringLiteral("Отчетный год должен быть от 2020 до 2030: 20x1");
        // The other arguments are complete and valid, so the refusal can come from the extra
        // option alone.
        QTest::newRow("unknown option")
            << (args(QStringLiteral("out.pdf"), kIdent, QStringLiteral("2021")) << QStringLiteral("--copies"))
            << QStringLiteral("Неизвестный параметр «copies».");
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        WorkDir dir;
        // This test saves no respondent, so UsageError instead of NotFound shows that the
        // arguments are judged before the respondent is searched for.
        const ClientRun r = runClientIn(dir.path(), arguments);
        QCOMPARE(r.exitCode, int(cliprint::UsageError));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("--respondent <ident>")));
    }

    void missingDatabaseFailsStartUp() {
        // The arguments are valid, which leaves the absent database as the reason for the failure.
        WorkDir dir(WorkDir::Empty);
        const ClientRun r =
            runClientIn(dir.path(), args(QStringLiteral("out.pdf"), kIdent, QStringLiteral("2021")));
        QCOMPARE(r.exitCode, int(cliprint::StartupFailed));
        QVERIFY2(r.err.contains(QStringLiteral("файл tavrel.accdb не найден")), qPrintable(r.err));
    }

    void unwritableFile() {
        MainFixture f;
        savePrintableReport(f);
        // An unbuilt check would end the run as Refused before any writing is tried, and
        // WriteFailed could not be seen.
        if (!checksBuilt(f)) {
            QSKIP("the checks before output are not built in this tree");
        }
        // The folder is deliberately not created. The message must name the path as it was given,
        // relative and not made absolute.
        const ClientRun r = runClientIn(
            f.dir().path(), args(QStringLiteral("no-such-folder/out.pdf"), kIdent, QStringLiteral("2021")));
        QCOMPARE(r.exitCode, int(cliprint::WriteFailed));
        QVERIFY2(r.err.contains(QStringLiteral("Не удалось записать файл no-such-folder/out.pdf.")),
                 qPrintable(r.err));
    }
};

QTEST_MAIN(TestCliPrint)
#include "tst_cliprint.moc"

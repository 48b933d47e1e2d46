// The road of one report through the running window, as a user takes it:
// a new respondent saved, Table 1 and Table 4 typed into their grids, the
// signatory details stored on the print page, the checks passed, the report
// laid out and the export package written.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "../respondent/titleblockdriver.h"
#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "mainfixture.h"
#include "output/exporter.h"
#include "output/printing.h"
#include "output/printpage.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/table1page.h"
#include "tables/table4page.h"
#include "ui/dateedit.h"
#include "ui/reportengine.h"
#include "ui/reportgrid.h"

class TestEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneReportFromTitleBlockToExport() {
        MainFixture f;
        QVERIFY(tablepages::showWindow(f));
        TitleBlockDriver d(f);
        const QString okpo = QStringLiteral("123456781000");
        d.fillNew(QStringLiteral("ОАО Дорога"), QStringLiteral("123456789"), okpo, 0, 0, 0);
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().texts(), QStringList());
        const QString ident = okpo + QStringLiteral("0001");
        QCOMPARE(f.main().context.ident, ident);
        QCOMPARE(f.main().PageControl->activePage(), f.main().table1Sheet);

        // Table 1, row 104: graphs 1, 3, 4 give graph 6; graphs 7 to 9 match it.
        ReportGrid& t1 = *f.main().table1().Tbl1Grid;
        const QList<QPair<int, QString>> typed{{2, QStringLiteral("10.5")}, {4, QStringLiteral("2")},
                                               {5, QStringLiteral("1.25")}, {8, QStringLiteral("5")},
                                               {9, QStringLiteral("5")},    {10, QStringLiteral("1.25")}};
        for (const auto& [column, value] : typed) {
            QVERIFY(gridinput::typeIntoCell(t1, 1, column, gridinput::localNumber(value)));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(tablepages::stored(f, 1, 104, QStringLiteral("COL6"), ident, 2021).toDouble(), 11.25);
        QTRY_COMPARE(tablepages::stored(f, 1, 101, QStringLiteral("COL6"), ident, 2021).toDouble(), 11.25);
        QCOMPARE(f.main().table1().Tbl1Grid->gridModel().headerColor(7), QColor(0, 128, 0));

        // Table 4 takes whole numbers.
        QVERIFY(f.main().PageControl->userSelect(4));
        QVERIFY(gridinput::typeIntoCell(*f.main().table4().Tbl4Grid, 1, 2, QStringLiteral("3")));
        QTRY_COMPARE(tablepages::stored(f, 4, 401, QStringLiteral("COL1"), ident, 2021).toDouble(), 3.0);

        // The print page: signatory details stored, the checks pass.
        QVERIFY(f.main().PageControl->userSelect(8));
        PrintPage& page = f.main().print();
        page.deReportDate->setDate(QDate(2022, 3, 31));
        page.signatoryNameEdit->setText(QStringLiteral("И.И. Иванов"));
        f.messages().clear();
        page.saveSignatoryButton->click();
        QVERIFY(page.checkBeforeOutput());
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT MAJOR_FIO FROM orgTable")).toString(),
                 QStringLiteral("И.И. Иванов"));

        // The report is laid out over the views as the print page left them.
        setRunTimeTexts(page.printedReport, runTimeTexts(f.main().context.year, f.dm().orgTable));
        const rpt::LaidOutReport laid = rpt::layoutReport(page.printedReport);
        QVERIFY(laid.pageCount() >= 6);

        // The export package lands in the program's folder.
        QTemporaryDir programDir;
        QVERIFY(
            QFile::copy(QStringLiteral(TAVREL_TEST_EMPTY_DB), programDir.filePath(Exporter::templateName())));
        page.exporter().setProgramDir(programDir.path());
        page.exporter().setToday(QDate(2022, 3, 31));
        f.messages().clear();
        page.btExportForm->click();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Операция завершена"));
        const QStringList zips = QDir(programDir.path()).entryList({QStringLiteral("*.zip")});
        QCOMPARE(zips.size(), 1);
        QVERIFY(zips.first().startsWith(ident + QLatin1Char('_')));
        QCOMPARE(QDir(programDir.path()).entryList({QStringLiteral("*.accdb")}),
                 QStringList{Exporter::templateName()});
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

// The export of a report of any length asks the engine the same statements:
// the rows are copied by one statement, not one (or two) per row.

#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/exporter.h"
#include "output/printpage.h"
#include "statementlog.h"
#include "store/workdatabase.h"

namespace {

const QString kIdent = QStringLiteral("1234567890120001");

// The statements one export of a report with that many Table 3 rows runs;
// empty when the export did not write its archive.
QStringList exportStatements(int table3Rows) {
    StatementLog log;
    MainFixture f;
    f.openReport(kIdent, QStringLiteral("2021"));
    f.dm().sharedQuery.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
                       "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, COL1) "
                       "SELECT 2021, :id, 3, 1000 + i, 'Вещество ' || i, i, i / 10.0 FROM n"),
        {{":count", table3Rows}, {":id", kIdent}});
    f.main().PageControl->setActivePage(f.main().printSheet);
    f.main().PageControlChange();
    Exporter& e = f.main().print().exporter();
    e.setProgramDir(f.dir().path());
    e.setToday(QDate(2022, 3, 31));
    f.dir().copyEmptyForm();
    f.messages().clear();
    log.clear();
    if (!e.exportReport() || f.messages().count() != 1) {
        return {};
    }
    return log.statements();
}

}  // namespace

class TestExportScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameStatementsForAnyLength() {
        const QStringList few = exportStatements(3);
        const QStringList many = exportStatements(300);
        QVERIFY(!few.isEmpty());
        QVERIFY2(
            many.size() == few.size(),
            qPrintable(
                QStringLiteral("%1 statements for 3 rows, %2 for 300").arg(few.size()).arg(many.size())));
    }
};

QTEST_MAIN(TestExportScale)
#include "tst_exportscale.moc"

// The totals of the fixed-row tables are written into their total rows; a
// total row that another copy of the program removed is never taken for
// written.

#include <QTest>

#include "peerdb.h"
#include "report/reportcontext.h"
#include "report/reportrows.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "workdir.h"

namespace {

// Has to match the ORG_IDENTIF literal in init(), or the context would not find the seeded rows.
const QString kIdent = QStringLiteral("1234567890120001");

}  // namespace

class TestReportRows : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the database goes before its directory; cleanup()
    // keeps to the same order.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<WorkDatabase> m_dm;

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<WorkDir>();
        m_dm = std::make_unique<WorkDatabase>();
        m_dm->workConnection.setConnectionString(WorkDatabase::workingConnectionString());
        m_dm->workConnection.open();
        PeerDb a(m_dir->workDb());
        // Seeds the 2021 report with the template's rows. The COL columns are not copied, so no
        // figures come from the template.
        QCOMPARE(a.exec("INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, STR_B, CURR_YEAR, ORG_IDENTIF) "
                        "SELECT TBL, INDX, STR_TXT, STR, STR_B, 2021, '1234567890120001' FROM templateTable"),
                 SQLITE_OK);
    }
    void cleanup() {
        m_dm.reset();
        m_dir.reset();
    }

    void totalRowGoneElsewhereIsRefused_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("code");  // 0: the row without a code
        QTest::addColumn<QString>("column");
        QTest::newRow("Table 1, row 101") << 1 << 101 << "COL6";
        QTest::newRow("Table 2, row without a code") << 2 << 0 << "COL1";
        QTest::newRow("Table 5, row 501") << 5 << 501 << "COL2";
    }
    void totalRowGoneElsewhereIsRefused() {
        QFETCH(int, table);
        QFETCH(int, code);
        QFETCH(QString, column);
        const ReportContext context{QStringLiteral("2021"), kIdent};
        const ReportRows rows(m_dm->sharedQuery, context, table);
        // Code 0 stands for the row whose STR is NULL. No STR=... comparison can match that row,
        // and it has a setter of its own.
        const auto write = [&](double value) {
            if (code == 0) {
                rows.setCodelessValue(column, value);
            } else {
                rows.setValue(code, column, value);
            }
        };
        // Names the same row for the peer's SQL, such as TBL=1 AND STR=101 or TBL=2 AND STR IS
        // NULL.
        const QString totalRow =
            QStringLiteral("TBL=%1 AND %2")
                .arg(table)
                .arg(code == 0 ? QStringLiteral("STR IS NULL") : QStringLiteral("STR=%1").arg(code));
        PeerDb a(m_dir->workDb());

        // This write has to succeed and be visible to the peer, so that the later refusal can only
        // come from the deletion.
        write(12.5);
        QCOMPARE(
            a.scalar(QStringLiteral("SELECT %1 FROM mainTable WHERE %2").arg(column, totalRow)).toDouble(),
            12.5);

        // The other copy cleared the report and seeded it again without
        // this table's total row.
        QCOMPARE(a.exec(QStringLiteral("DELETE FROM mainTable WHERE %1").arg(totalRow).toUtf8().constData()),
                 SQLITE_OK);
        // Stays empty if nothing is thrown, and the comparison below then fails. In SQL an UPDATE
        // that matches no row is not an error, so a lost write does not announce itself.
        QString error;
        try {
            write(3);
        } catch (const AppError& e) {
            error = e.text();
        }
        QCOMPARE(error, Dataset::changedElsewhereText());
        // The refused 3 must not have landed in another row either, so the count covers the whole
        // of mainTable.
        QCOMPARE(a.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE %1=3").arg(column)).toInt(),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestReportRows)
#include "tst_reportrows.moc"

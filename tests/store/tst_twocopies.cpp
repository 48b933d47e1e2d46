// Two copies of the program on one file: a report row that one copy shows
// is changed or deleted only while the file still holds that very row.

#include <QTest>

#include "peerdb.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "workdir.h"

namespace {

// Differs from kY in the last digit only. The view is filtered on kX; kY is used just for rows
// that must not be taken for it.
const QString kX = QStringLiteral("1234567890120001");
const QString kY = QStringLiteral("1234567890120002");

}  // namespace

class TestTwoCopies : public QObject {
    Q_OBJECT
private:
    // Declared before m_b, so that even without cleanup() the database object is destroyed first
    // and the directory after it.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<WorkDatabase> m_b;  // the copy whose view goes stale

    // Adds two rows, with codes 104 and 107, each code stored in both STR and INDX. COL1 is not
    // named and rowid is left to SQLite, so a table that was just emptied can hand out the same
    // keys again.
    static void addRows(PeerDb& a, const QString& ident, int tbl) {
        for (const int code : {104, 107}) {
            a.scalar(QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, INDX, STR_TXT) "
                                    "VALUES (2021, ?1, ?2, ?3, ?3, 'строка')"),
                     {ident, tbl, code});
        }
    }

private Q_SLOTS:
    void init() {
        // The directory has to stand before workingConnectionString() is asked for and the
        // connection opened.
        m_dir = std::make_unique<WorkDir>();
        m_b = std::make_unique<WorkDatabase>();
        m_b->workConnection.setConnectionString(WorkDatabase::workingConnectionString());
        m_b->workConnection.open();
    }
    void cleanup() {
        // Reverse of init(): the connection goes before the directory object.
        m_b.reset();
        m_dir.reset();
    }

    void staleRowIsNeverWritten_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("refused");
        for (const char* action : {"edit", "delete"}) {
            const QString a = QString::fromLatin1(action);
            const QByteArray tag = a.toLatin1() + ", ";
            QTest::newRow((tag + "report cleared").constData()) << a << "cleared" << true;
            QTest::newRow((tag + "key reused by another respondent").constData())
                << a << "other respondent" << true;
            QTest::newRow((tag + "key reused by another table").constData()) << a << "other table" << true;
            QTest::newRow((tag + "report seeded again in place").constData()) << a << "same report" << false;
        }
    }
    void staleRowIsNeverWritten() {
        QFETCH(QString, action);
        QFETCH(QString, elsewhere);
        QFETCH(bool, refused);
        PeerDb a(m_dir->workDb());
        addRows(a, kX, 1);
        Dataset& view = m_b->Table1;
        // These three fields are what tells the view's own row from a foreign one under the same
        // key: each refused case with new rows changes exactly one of them.
        view.setFilter({{QStringLiteral("CURR_YEAR"), FilterOp::Eq, 2021},
                        {QStringLiteral("TBL"), FilterOp::Eq, 1},
                        {QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, kX}});
        view.open();
        QCOMPARE(view.recordCount(), 2);
        // Taken while the row still exists; after the deletion it is the only link to the row the
        // view shows.
        const qint64 key = view.currentKey();

        // The other copy clears the report and, maybe, writes new rows.
        QCOMPARE(a.exec("DELETE FROM mainTable"), SQLITE_OK);
        if (elsewhere == "other respondent") {
            addRows(a, kY, 1);
        } else if (elsewhere == "other table") {
            addRows(a, kX, 3);
        } else if (elsewhere == "same report") {
            addRows(a, kX, 1);
        }
        if (elsewhere != "cleared") {
            // Proves that the key is in use again. Without this the refusals below could come from
            // a missing row and would say nothing about a reused one.
            QCOMPARE(a.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE rowid=?1"), {key}).toInt(),
                     1);
        }

        // Stays empty when nothing is thrown, which is how the allowed case is recognised below.
        QString error;
        try {
            if (action == "edit") {
                view.edit();
                view.setValue(QStringLiteral("COL1"), 7.5);
                view.post();
            } else {
                view.deleteRecord();
            }
        } catch (const AppError& e) {
            error = e.text();
        }
        // Key, year, table and respondent all match the new row, so the write goes through
        // although the row was deleted in between.
        if (!refused) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            if (action == "edit") {
                QCOMPARE(
                    a.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE rowid=?1"), {key}).toDouble(),
                    7.5);
            } else {
                // Two rows were seeded again and one was deleted by the view, which leaves one.
                QCOMPARE(a.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), 1);
            }
            return;
        }
        QVERIFY2(error.startsWith(QStringLiteral("Отчет изменен в другой копии программы")),
                 qPrintable(error));
        // Nothing written: the rows the other copy has are as it left them.
        const int expected = elsewhere == "cleared" ? 0 : 2;
        QCOMPARE(a.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), expected);
        // count(COL1) skips NULL, and addRows() leaves COL1 NULL, so a single 7.5 that slipped
        // through would give 1.
        QCOMPARE(a.scalar(QStringLiteral("SELECT count(COL1) FROM mainTable")).toInt(), 0);
        // The view shows what the file holds for its report now.
        QCOMPARE(view.state(), DatasetState::Browse);
        // No row in the file meets the filter in any refused case, so a count of 2 would mean that
        // the stale rows are still shown.
        QCOMPARE(view.recordCount(), 0);
    }

    // The register row is scoped by its identifier in the same way.
    void registerRowOfAnotherRespondentIsNotWritten() {
        PeerDb a(m_dir->workDb());
        a.exec("INSERT INTO orgTable (ID, ORG_IDENTIF, ORG_NAME) VALUES (1, '1234567890120001', 'Первый')");
        Dataset& org = m_b->orgTable;
        org.setFiltered(false);  // the whole register, as the view once stood
        org.open();
        QCOMPARE(org.recordCount(), 1);
        // The new row takes ID 1 as well, so the identifier and the name are all that differ from
        // the row the view has loaded.
        a.exec(
            "DELETE FROM orgTable;"
            "INSERT INTO orgTable (ID, ORG_IDENTIF, ORG_NAME) VALUES (1, '1234567890120002', 'Второй')");
        org.edit();
        org.setValue(QStringLiteral("ORG_NAME"), QStringLiteral("Изменено"));
        // Only post() may throw here; an exception from edit() or setValue() would fail the test.
        QVERIFY_THROWS_EXCEPTION(AppError, org.post());
        QCOMPARE(a.scalar(QStringLiteral("SELECT ORG_NAME FROM orgTable")).toString(),
                 QStringLiteral("Второй"));
        // The typed name is gone from the view too, and with the filter off the other respondent's
        // row is what it shows.
        QCOMPARE(org.value(QStringLiteral("ORG_NAME")).toString(), QStringLiteral("Второй"));
    }
};

QTEST_GUILESS_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"

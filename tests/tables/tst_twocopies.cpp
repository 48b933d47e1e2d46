// Another copy of the program on the same file cleared the report shown
// here and saved another respondent, whose rows took the keys of the rows
// shown: a typed value or a delete here never lands in that report.

#include <QTest>

#include "app/tfmain.h"
#include "gridinput.h"
#include "mainfixture.h"
#include "peerdb.h"
#include "store/tdm.h"
#include "tablepages.h"
#include "tables/dbgrid.h"
#include "tables/table3page.h"
#include "tables/table4page.h"
#include "tables/tagbutton.h"
#include "vartables.h"

namespace {

void addRow(Table3Page& p, int code, const QString& typed) {
    vt::pickKey(p.RxDBLookupCombo1, code);
    p.Edit1->clear();
    vt::type(p.Edit1, typed);
    p.AddSaveTbl3Line->click();
}

}  // namespace

class TestTwoCopiesTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_locale = std::make_unique<vt::LocaleScope>(vt::pointLocale()); }
    void cleanup() { m_locale.reset(); }

    void deleteOfAReplacedRowIsRefused() {
        MainFixture f;
        f.openReport();
        Table3Page& p = f.main().table3();
        vt::enterPage(f, f.main().TabSheet3);
        addRow(p, 8, QStringLiteral("1"));
        addRow(p, 10, QStringLiteral("2"));
        vt::clickRow(p.Tbl3Grid, 1);
        const qint64 key = f.dm().Table3.currentKey();
        const int shownCode = f.dm().Table3.value(QStringLiteral("STR")).toInt();

        // The other copy deletes both rows and adds another substance,
        // which takes the key of the row shown here.
        PeerDb other(f.dir().workDb());
        QCOMPARE(other.exec("DELETE FROM mainTable WHERE TBL=3"), SQLITE_OK);
        QCOMPARE(other.exec("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, INDX, COL1) "
                            "VALUES (2021, '1234567890120001', 3, 12, 12, 5)"),
                 SQLITE_OK);
        QCOMPARE(other.scalar(QStringLiteral("SELECT rowid FROM mainTable WHERE TBL=3")).toLongLong(), key);
        QVERIFY(shownCode != 12);

        f.messages().answerYes();
        p.Button4->click();
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QVERIFY2(
            f.messages().last().text.startsWith(QStringLiteral("Отчет изменен в другой копии программы")),
            qPrintable(f.messages().last().text));
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=3 AND STR=12 AND COL1=5"))
                .toInt(),
            1);
        // The grid shows what the file holds now.
        QCOMPARE(f.dm().Table3.recordCount(), 1);
        QCOMPARE(f.dm().Table3.value(QStringLiteral("STR")).toInt(), 12);
    }

    void typedValueNeverLandsInAnotherReport() {
        MainFixture f;
        tablepages::openPage(f, 4);
        DBGrid& grid = *f.main().table4().Tbl4Grid;
        const qint64 key = f.dm().Table4.rowKey(0);
        PeerDb other(f.dir().workDb());
        QCOMPARE(other.exec("DELETE FROM mainTable"), SQLITE_OK);
        QCOMPARE(
            other.exec("INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, STR_B, CURR_YEAR, ORG_IDENTIF) "
                       "SELECT TBL, INDX, STR_TXT, STR, STR_B, 2021, '1234567890120002' FROM templateTable"),
            SQLITE_OK);
        QCOMPARE(other.scalar(QStringLiteral("SELECT ORG_IDENTIF FROM mainTable WHERE rowid=?1"), {key})
                     .toString(),
                 QStringLiteral("1234567890120002"));

        f.messages().clear();
        QVERIFY(gridinput::typeIntoCell(grid, 1, 2, QStringLiteral("5")));
        QTRY_COMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QVERIFY2(
            f.messages().last().text.startsWith(QStringLiteral("Отчет изменен в другой копии программы")),
            qPrintable(f.messages().last().text));
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE COL1 IS NOT NULL")).toInt(), 0);
        // The grid shows what the file holds for this report: nothing.
        QCOMPARE(f.dm().Table4.recordCount(), 0);
    }

private:
    std::unique_ptr<vt::LocaleScope> m_locale;
};

QTEST_MAIN(TestTwoCopiesTables)
#include "tst_twocopies.moc"

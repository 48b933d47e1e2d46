// The delete button of a row table, while another copy of the program on
// the same file has replaced the shown row by another one with its key.

#include <QTest>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "peerdb.h"
#include "store/tdm.h"
#include "tables/table3page.h"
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

private:
    std::unique_ptr<vt::LocaleScope> m_locale;
};

QTEST_MAIN(TestTwoCopiesTables)
#include "tst_twocopies.moc"

/*
 * Drives checkBeforeOutput through a real main form and database and compares its result and
 * message with the expected ones. A data row sets up the values of Tables 1, 4 and 7 and the date
 * text; the test writes them by SQL, enters the print page, types the date and runs the gate. Rows
 * with several faults at once fix the order of the checks: Table 1, Table 4, Table 7, then the
 * date.
 */
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/printpage.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"

namespace {

const QString kIdent = QStringLiteral("1234567890120001");

const QString kTable1 = QStringLiteral("Данные в Таблице 1 не сходятся, либо не заполнены!");
const QString kTable4 = QStringLiteral("Таблица 4 должна содержать только целые числа!");
const QString kTable7 = QStringLiteral("Графа 1 Таблицы 7 должна содержать только целые числа!");
const QString kDate = QStringLiteral("Не указана дата составления отчета!");

// Every value of the report rows and of the register, to show that the gate
// changes nothing.
QString snapshot(MainFixture& f) {
    // quote() turns NULL into the word NULL and keeps a number distinct from the same digits as
    // text, so a null changed to 0 is noticed. Without it one NULL column would make the row's
    // whole concatenation NULL, and group_concat would skip that row. The inner ORDER BY keeps the
    // two snapshots comparable.
    return f.scalar(QStringLiteral(
                        "SELECT group_concat(quote(TBL)||quote(STR)||quote(STR_B)||quote(COL1)||quote(COL2)||"
                        "quote(COL3)||quote(COL6), '|') FROM (SELECT * FROM mainTable ORDER BY \"Код\")"))
               .toString() +
           f.scalar(
                QStringLiteral("SELECT group_concat(quote(REPORT_DATE)||quote(MAJOR), '|') FROM orgTable"))
               .toString();
}

}  // namespace

class TestGate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case: the total of graph 6 of Table 1, a value in Table 4, the
    // money of a Table 7 measure (null: no measure), the date box's text,
    // and the one message expected (empty: the gate passes).
    void firstFailingCheckStops_data() {
        QTest::addColumn<QVariant>("t1Total");
        QTest::addColumn<QVariant>("t4Value");
        QTest::addColumn<QVariant>("t7Money");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        const QVariant none;
        QTest::newRow("Table 1 empty, everything else failing too")
            << none << QVariant(3.5) << QVariant(100.5) << QString() << kTable1;
        QTest::newRow("Table 1 total zero")
            << QVariant(0.0) << none << none << QStringLiteral("31032022") << kTable1;
        QTest::newRow("Table 4 value 3.5, later checks failing too")
            << QVariant(12.5) << QVariant(3.5) << QVariant(100.5) << QString() << kTable4;
        // A negative whole number passes Table 4, so the gate goes on to 100.5 in Table 7 and
        // reports that instead.
        QTest::newRow("Table 4 negative whole, Table 7 money 100.5")
            << QVariant(12.5) << QVariant(-3.0) << QVariant(100.5) << QString() << kTable7;
        QTest::newRow("date empty") << QVariant(12.5) << QVariant(7.0) << QVariant(100.0) << QString()
                                    << kDate;
        QTest::newRow("date incomplete") << QVariant(12.5) << none << none << QStringLiteral("3103") << kDate;
        // Eight digits fill the box, but 30 February does not exist, so a complete text is not
        // enough.
        QTest::newRow("no such date")
            << QVariant(12.5) << none << none << QStringLiteral("30022022") << kDate;
        QTest::newRow("everything passes")
            << QVariant(12.5) << QVariant(-3.0) << QVariant(100.0) << QStringLiteral("31032022") << QString();
        // The smallest deviation from zero is enough for Table 1, and 0.0 counts as a whole number
        // in Table 4.
        QTest::newRow("passes without Table 7 rows")
            << QVariant(0.0001) << QVariant(0.0) << none << QStringLiteral("01012022") << QString();
    }
    void firstFailingCheckStops() {
        QFETCH(QVariant, t1Total);
        QFETCH(QVariant, t4Value);
        QFETCH(QVariant, t7Money);
        QFETCH(QString, date);
        QFETCH(QString, message);

        MainFixture f;
        f.openReport(kIdent);
        Query& q = f.dm().sharedQuery;
        q.exec(QStringLiteral("UPDATE mainTable SET COL6=:v WHERE TBL=1 AND STR=101 AND CURR_YEAR=2021 AND "
                              "ORG_IDENTIF=:id"),
               {{":v", t1Total}, {":id", kIdent}});
        // COL1 and COL3 get whole numbers, so COL2 alone decides the outcome for this row of Table
        // 4.
        q.exec(QStringLiteral("UPDATE mainTable SET COL1=5, COL2=:v, COL3=2 WHERE TBL=4 AND STR=401 AND "
                              "CURR_YEAR=2021 AND ORG_IDENTIF=:id"),
               {{":v", t4Value}, {":id", kIdent}});
        if (!t7Money.isNull()) {
            // COL2 and COL4 hold fractions on purpose: with 100.0 in COL1 the gate must still pass
            // Table 7, because its check concerns graph 1.
            q.exec(QStringLiteral(
                       "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, INDX, COL1, "
                       "COL2, COL3, COL4) VALUES (2021, :id, 7, '1', 'Мероприятие', 1, :v, 2.5, 1, 0.75)"),
                   {{":id", kIdent}, {":v", t7Money}});
        }
        // Fractions elsewhere that the checks do not look at.
        q.exec(QStringLiteral("UPDATE mainTable SET COL1=1.5 WHERE TBL=2 AND ORG_IDENTIF=:id"),
               {{":id", kIdent}});
        // Another respondent's fractions stay outside this report.
        f.openReport(QStringLiteral("9999999999990002"));
        q.exec(QStringLiteral(
                   "UPDATE mainTable SET COL1=0.5, COL2=0.5, COL3=0.5 WHERE TBL=4 AND ORG_IDENTIF<>:id"),
               {{":id", kIdent}});
        f.openReport(kIdent);

        // The gate runs from the print page, whose entry re-reads the views.
        f.main().PageControl->setActivePage(f.main().printSheet);
        // The rows were written by SQL behind the views, so without this call the gate could judge
        // stale values.
        f.main().PageControlChange();
        PrintPage& p = f.main().print();
        // Typing starts from an empty box at position 0, so that digits such as 3103 fill the day
        // and month and leave the year open.
        p.deReportDate->clear();
        p.deReportDate->setCursorPosition(0);
        QTest::keyClicks(p.deReportDate, date);
        f.messages().clear();
        // Taken after the date is typed, so that an edit made by typing is not blamed on the gate.
        const QString before = snapshot(f);

        const bool passed = p.checkBeforeOutput();

        // An empty expected message stands for a passing gate, so the result and the message are
        // checked against the same column.
        QCOMPARE(passed, message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(f.messages().texts(), QStringList());
        } else {
            QCOMPARE(f.messages().count(), 1);
            QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
            QCOMPARE(f.messages().last().text, message);
            QCOMPARE(f.messages().last().icon, MsgIcon::Error);
            QCOMPARE(f.messages().last().buttons, MsgButtons::Ok);
        }
        QCOMPARE(snapshot(f), before);
    }
};

QTEST_MAIN(TestGate)
#include "tst_gate.moc"

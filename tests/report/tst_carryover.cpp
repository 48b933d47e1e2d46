// Starting a year from the previous one: which rows of Tables 3, 6 and 7 are
// taken over, with which columns, and that a refused write leaves nothing.

#include <QTest>
#include <memory>

#include "peerdb.h"
#include "report/carryover.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/workdatabase.h"
#include "workdir.h"

// Test tables pass values through QVariant, so the enum must be registered before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(CarryoverMode)

namespace {

const QString kId = QStringLiteral("1234567890120001");
const QString kOther = QStringLiteral("1234567890120002");

// Every row of one year's Tables 3, 6 and 7, one line each, in a fixed
// order, as a second connection reads them from the file.
QStringList rowsOf(const QString& file, int year) {
    PeerDb peer(file);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // quote() keeps NULL, text and numbers apart: a missing value reads NULL, the text 01 reads
    // '01' and the real 3 reads 3.0. It also turns a NULL into text, so no cell gives a null
    // pointer below.
    const char* sql =
        "SELECT TBL, quote(STR), quote(STR_B), quote(STR_TXT), quote(INDX), quote(COL1), quote(COL2), "
        "quote(COL3), quote(COL4), quote(COL5), quote(COL9) FROM mainTable "
        "WHERE CURR_YEAR = ?1 AND ORG_IDENTIF = ?2 AND TBL IN (3, 6, 7) ORDER BY TBL, STR, STR_B";
    if (sqlite3_prepare_v2(peer.handle(), sql, -1, &st, nullptr) != SQLITE_OK) {
        return {QStringLiteral("cannot read")};
    }
    sqlite3_bind_int(st, 1, year);
    const QByteArray id = kId.toUtf8();
    sqlite3_bind_text(st, 2, id.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
        out << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace

// init() builds a fresh database before each test and each data row, holding a 2021 report with
// good and bad rows of Tables 3, 6 and 7. A test then calls offer() or copyFromPreviousYear() on
// m_c and compares through rowsOf() or count(), which read the file over a second connection and
// therefore see only what m_c has committed.
class TestCarryover : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<Query> m_q;

    void exec(const char* sql) { m_q->exec(QString::fromUtf8(sql), {}); }
    // No COL column is named, so a seeded year starts without values. The template has no rows of
    // Tables 3, 6 and 7, which is why rows of these tables in a new year can only come from the
    // carry-over.
    void seedFromTemplate(int year, const QString& ident) {
        m_q->exec(
            QStringLiteral("INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, STR_B, CURR_YEAR, ORG_IDENTIF) "
                           "SELECT TBL, INDX, STR_TXT, STR, STR_B, :y, :id FROM templateTable"),
            {{":y", year}, {":id", ident}});
    }
    int count(const QString& where) {
        return PeerDb(m_dir->workDb())
            .scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ") + where)
            .toInt();
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<WorkDir>();
        m_c = std::make_unique<Connection>();
        m_c->setConnectionString(WorkDatabase::workingConnectionString());
        m_c->open();
        m_q = std::make_unique<Query>(*m_c);
        // Last year's report: values in the fixed tables too, and in Tables
        // 3, 6 and 7 rows that fit and rows that do not.
        seedFromTemplate(2021, kId);
        exec("UPDATE mainTable SET COL1 = 5 WHERE TBL IN (1, 2, 4, 5)");
        // Besides the two rows at the end, 2021 gets eight rows to judge, four fit and four unfit.
        // Stray values in fit rows, such as COL5 and COL9 in Table 6, show whether columns that
        // are not carried over are dropped.
        exec(
            "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, INDX, COL1, COL2, "
            "COL3, "
            "COL4, COL5, COL9) VALUES "
            // Table 3: a stale name and order, a stray value in graph 2.
            "(2021, '1234567890120001', 3, 8, NULL, 'старое имя', 99, 1.5, 7, NULL, NULL, NULL, NULL),"
            "(2021, '1234567890120001', 3, 10, NULL, 'x', 2, 2.25, NULL, NULL, NULL, NULL, NULL),"
            // the same code again (a repeat), a code not in the dictionary
            "(2021, '1234567890120001', 3, 10, NULL, 'x', 2, 9, NULL, NULL, NULL, NULL, NULL),"
            "(2021, '1234567890120001', 3, 9999999, NULL, 'нет такого', 5, 1, NULL, NULL, NULL, NULL, NULL),"
            // Table 6: a two-line name; a facility number with a letter
            "(2021, '1234567890120001', 6, 1234567, '01', 'Отходы' || char(10) || 'горючие', NULL, 3, 4.4, "
            "NULL, NULL, 8, 9),"
            "(2021, '1234567890120001', 6, 12, 'x1', 'плохой номер', NULL, 1, 1, NULL, NULL, NULL, NULL),"
            // Table 7: an empty planned reduction; a group not in the dictionary
            "(2021, '1234567890120001', 7, 5, '702', 'x', 3, 1000, 1, NULL, 0.5, 6, NULL),"
            "(2021, '1234567890120001', 7, NULL, '999', 'нет такой', NULL, 1, 1, 1, 1, NULL, NULL),"
            // another respondent and another year stay out
            "(2021, '1234567890120002', 3, 101, NULL, 'x', 3, 1, NULL, NULL, NULL, NULL, NULL),"
            "(2020, '1234567890120001', 3, 101, NULL, 'x', 3, 1, NULL, NULL, NULL, NULL, NULL)");
    }
    // The reverse of init(): the query goes before its connection, and the connection before the
    // folder with its file.
    void cleanup() {
        m_q.reset();
        m_c.reset();
        m_dir.reset();
    }

    // Of the eight 2021 rows, the fit ones are codes 8 and 10, waste 1234567/01 and group 702. The
    // unfit ones are the repeat of 10, code 9999999, facility x1 and group 999.
    void offerCountsWhatCanBeTakenOver() {
        const CarryoverOffer o = carryover::offer(*m_c, 2022, kId);
        QCOMPARE(o.rows, 4);
        QCOMPARE(o.unfit, 4);
    }

    void nothingToOffer_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("ident");
        QTest::newRow("no previous year") << 2024 << kId;
        QTest::newRow("previous year without Tables 3, 6, 7") << 2022 << QStringLiteral("1234567890120009");
        // Here 2020 does hold a Table 3 row for this respondent, but the year asked for, 2021,
        // already has rows of its own.
        QTest::newRow("the year is already seeded") << 2021 << kId;
    }
    void nothingToOffer() {
        QFETCH(int, year);
        QFETCH(QString, ident);
        seedFromTemplate(2021, QStringLiteral("1234567890120009"));
        seedFromTemplate(2023, kId);
        QCOMPARE(carryover::offer(*m_c, year, ident).rows, 0);
    }

    // The expected lines show what changes on the way. Code 8 gets its name from the dictionary
    // and order 1 in place of 99, and loses the stray 7 in COL2. The waste row keeps its own
    // two-line name but loses 8 in COL5 and 9 in COL9. Group 702 loses STR 5, INDX 3 and the 6 in
    // COL5, and its COL3 stays empty.
    void seedsTheYearFromLastYear_data() {
        QTest::addColumn<CarryoverMode>("mode");
        QTest::addColumn<QStringList>("expected");
        // TBL|STR|STR_B|STR_TXT|INDX|COL1|COL2|COL3|COL4|COL5|COL9
        QTest::newRow("names, codes and values")
            << CarryoverMode::WithValues
            << QStringList{
                   "3|8|NULL|'Твердые частицы, фракции размером до 10 микрон'|1|1.5|NULL|NULL|NULL|NULL|NULL",
                   "3|10|NULL|'Твердые частицы, фракции размером до 2,5 "
                   "микрон'|2|2.25|NULL|NULL|NULL|NULL|NULL",
                   "6|1234567|'01'|'Отходы\nгорючие'|NULL|3.0|4.4|NULL|NULL|NULL|NULL",
                   "7|NULL|'702'|'Строительство новых газоочистных установок'|NULL|1000.0|1.0|NULL|0.5|NULL|"
                   "NULL"};
        QTest::newRow("names and codes only")
            << CarryoverMode::CodesOnly
            << QStringList{
                   "3|8|NULL|'Твердые частицы, фракции размером до 10 "
                   "микрон'|1|NULL|NULL|NULL|NULL|NULL|NULL",
                   "3|10|NULL|'Твердые частицы, фракции размером до 2,5 "
                   "микрон'|2|NULL|NULL|NULL|NULL|NULL|NULL",
                   "6|1234567|'01'|'Отходы\nгорючие'|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
                   "7|NULL|'702'|'Строительство новых газоочистных установок'|NULL|NULL|NULL|NULL|NULL|NULL|"
                   "NULL"};
        QTest::newRow("nothing") << CarryoverMode::None << QStringList{};
    }
    void seedsTheYearFromLastYear() {
        QFETCH(CarryoverMode, mode);
        QFETCH(QStringList, expected);
        const QStringList lastYear = rowsOf(m_dir->workDb(), 2021);
        {
            // Seeding and copying share one transaction, which must be committed before rowsOf()
            // can see 2022 from its own connection.
            Transaction tx(*m_c);
            seedFromTemplate(2022, kId);
            QCOMPARE(carryover::copyFromPreviousYear(*m_c, 2022, kId, mode), int(expected.size()));
            tx.commit();
        }
        QCOMPARE(rowsOf(m_dir->workDb(), 2022), expected);
        // Last year and the fixed tables are as they were.
        QCOMPARE(rowsOf(m_dir->workDb(), 2021), lastYear);
        QCOMPARE(count(QStringLiteral("CURR_YEAR = 2022 AND TBL IN (1, 2, 4, 5) AND COL1 IS NOT NULL")), 0);
        QCOMPARE(count(QStringLiteral("CURR_YEAR = 2022 AND ORG_IDENTIF <> '1234567890120001'")), 0);
    }

    // 2022 already has code 8, so of four fit rows three are copied. The row in place keeps its 42
    // and is neither doubled nor overwritten with last year's 1.5.
    void aCodeTheYearHasIsNotCopiedAgain() {
        exec(
            "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, COL1) "
            "VALUES (2022, '1234567890120001', 3, 8, 'уже есть', 1, 42)");
        QCOMPARE(carryover::copyFromPreviousYear(*m_c, 2022, kId, CarryoverMode::WithValues), 3);
        QCOMPARE(count(QStringLiteral("CURR_YEAR = 2022 AND TBL = 3 AND STR = 8")), 1);
        QCOMPARE(count(QStringLiteral("CURR_YEAR = 2022 AND TBL = 3 AND STR = 8 AND COL1 = 42")), 1);
    }

    void aRefusedWriteLeavesNoHalfSeededYear() {
        // Only rows of Table 7 for 2022 are refused, so the seeding succeeds before the copy
        // fails. ABORT undoes the one statement and leaves the transaction open; the earlier rows
        // vanish only if Transaction rolls back on its way out.
        exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON mainTable WHEN NEW.TBL = 7 AND NEW.CURR_YEAR = 2022 "
            "BEGIN SELECT RAISE(ABORT, 'нет места на диске'); END");
        try {
            // Declared inside the try, tx is destroyed before the catch block runs, so the depth
            // is already back to 0 when it is checked.
            Transaction tx(*m_c);
            seedFromTemplate(2022, kId);
            carryover::copyFromPreviousYear(*m_c, 2022, kId, CarryoverMode::WithValues);
            tx.commit();
            QFAIL("the refused row did not fail the copy");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("нет места на диске")), qPrintable(e.text()));
        }
        QCOMPARE(m_c->transactionDepth(), 0);
        QCOMPARE(count(QStringLiteral("CURR_YEAR = 2022")), 0);
    }
};

QTEST_MAIN(TestCarryover)
#include "tst_carryover.moc"

// The shared statement object and transactions on the working connection.

#include <QTest>

#include "store/apperror.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/workdatabase.h"
#include "workdir.h"

namespace {
// Closes a quoted literal, drops the table and comments out the rest if it is ever pasted into a
// statement. As a bound value it has to come back unchanged.
const QString kSqlText = QStringLiteral("'; DROP TABLE mainTable; --");
// The lead expected when a statement cannot be prepared: bad syntax, or an unknown table or
// column. The next constant is the lead for data the database rules reject.
const QString kProgramError = QStringLiteral("Ошибка при работе с базой данных, действие не выполнено.");
const QString kRuleError = QStringLiteral(
    "Изменение противоречит правилам базы данных (например, такая запись уже есть, не заполнено обязательное "
    "поле или значение не того типа), изменения не записаны.\r\nПроверьте введенные данные.");
}  // namespace

// Each test function, and each data row, gets its own directory, connection and statement object
// through init and cleanup. The tests count on mainTable being empty at the start and compare
// absolute row counts.
class TestQuery : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<Query> m_q;
    // Valid only between init and cleanup, since outside them the pointer is null.
    Query& q() { return *m_q; }
    // Runs through the same shared statement as the tests, so call it only when an earlier result
    // is no longer needed.
    int rows() { return q().scalar(QStringLiteral("SELECT count(*) FROM mainTable"), {}).toInt(); }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<WorkDir>();
        m_c = std::make_unique<Connection>();
        m_c->setConnectionString(WorkDatabase::workingConnectionString());
        m_c->open();
        m_q = std::make_unique<Query>(*m_c);
    }
    void cleanup() {
        // The statement was built on the connection, so it goes first. The connection is released
        // before the directory, because some platforms will not delete a file that is still open.
        m_q.reset();
        m_c.reset();
        m_dir.reset();
    }

    void bindsTypedParametersAndReadsResults() {
        // The long form, one step at a time: close, clear, set the text, bind each name, execute.
        // The other tests use exec, open and scalar, which take the text and the parameters in one
        // call.
        q().close();
        q().clearSql();
        q().setSql(
            QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, COL1, COL2, STR_TXT) "
                           "VALUES (:y, :id, :t, :s, :c1, :c2, :txt)"));
        q().bind(QStringLiteral(":y"), 2021);
        q().bind(QStringLiteral(":id"), QStringLiteral("1234567890120001"));
        q().bind(QStringLiteral(":t"), 1);
        // An invalid QVariant is bound as NULL, which the isNull checks below confirm on an
        // integer and a real column.
        q().bind(QStringLiteral(":s"), QVariant());
        q().bind(QStringLiteral(":c1"), 12.5);
        q().bind(QStringLiteral(":c2"), QVariant());
        q().bind(QStringLiteral(":txt"), kSqlText);
        // Returns the number of rows changed and leaves no result open, hence the inactive state
        // afterwards.
        QCOMPARE(q().execSql(), 1);
        QVERIFY(!q().active());

        // A numbered placeholder is bound under its number as the name, so ?1 takes the parameter
        // called "1".
        q().open(
            QStringLiteral("SELECT CURR_YEAR, ORG_IDENTIF, STR, COL1, COL2, STR_TXT, typeof(CURR_YEAR) AS T "
                           "FROM mainTable WHERE ORG_IDENTIF=?1"),
            {{"1", QStringLiteral("1234567890120001")}});
        QVERIFY(q().active());
        QCOMPARE(q().recordCount(), 1);
        QCOMPARE(q().fieldNames(),
                 (QStringList{"CURR_YEAR", "ORG_IDENTIF", "STR", "COL1", "COL2", "STR_TXT", "T"}));
        // Column names are matched without regard to case.
        QCOMPARE(q().value(QStringLiteral("curr_year")), QVariant(qlonglong(2021)));
        QCOMPARE(q().value(QStringLiteral("Org_Identif")), QVariant(QStringLiteral("1234567890120001")));
        QVERIFY(q().value(QStringLiteral("STR")).isNull());
        QCOMPARE(q().value(QStringLiteral("COL1")), QVariant(12.5));
        QVERIFY(q().value(QStringLiteral("COL2")).isNull());
        QCOMPARE(q().value(QStringLiteral("STR_TXT")).toString(), kSqlText);
        // typeof reports how the value is really stored, so a year bound as an int has not turned
        // into text on the way.
        QCOMPARE(q().value(QStringLiteral("T")).toString(), QStringLiteral("integer"));
        // A misspelt column raises an error, so it cannot be mistaken for a NULL value.
        QVERIFY_THROWS_EXCEPTION(AppError, q().value(QStringLiteral("NOSUCH")));
    }

    void walksTheResult() {
        // Inserted out of order, so the sorted result below comes from ORDER BY and not from the
        // order of insertion.
        for (int s : {104, 101, 107}) {
            q().exec(QStringLiteral("INSERT INTO mainTable (TBL, STR) VALUES (1, :s)"), {{":s", s}});
        }
        q().open(QStringLiteral("SELECT STR FROM mainTable WHERE TBL=:t ORDER BY STR"), {{":t", 1}});
        QList<int> seen;
        for (q().first(); !q().eof(); q().next()) {
            seen << q().value(QStringLiteral("STR")).toInt();
        }
        QCOMPARE(seen, (QList<int>{101, 104, 107}));
        QVERIFY(q().value(0).isNull());  // at eof
        QCOMPARE(
            q().scalar(QStringLiteral("SELECT max(STR) FROM mainTable WHERE TBL=:t"), {{":t", 1}}).toInt(),
            107);
        // With no matching row scalar gives a null value. A caller that goes straight to toInt
        // would see 0 and could not tell the two apart.
        QVERIFY(q().scalar(QStringLiteral("SELECT STR FROM mainTable WHERE TBL=:t"), {{":t", 9}}).isNull());
    }

    void nextStatementDropsThePreviousResult() {
        q().exec(QStringLiteral("INSERT INTO mainTable (TBL) VALUES (1)"), {});
        q().open(QStringLiteral("SELECT TBL FROM mainTable"), {});
        QCOMPARE(q().recordCount(), 1);
        // Setting a new text is enough to drop the old rows, even before it is executed. Without a
        // result, recordCount is 0 and eof is true, so a reading loop simply does not start.
        q().setSql(QStringLiteral("SELECT 1"));
        QVERIFY(!q().active());
        QCOMPARE(q().recordCount(), 0);
        QVERIFY(q().eof());
    }

    void updateAndDeleteCountRows() {
        q().exec(QStringLiteral("INSERT INTO mainTable (TBL, STR) VALUES (1, 101), (1, 104), (2, 126)"), {});
        // Two of the three rows have TBL 1, so the update reports 2. The delete then takes the
        // single row with TBL 2 and leaves two.
        QCOMPARE(
            q().exec(QStringLiteral("UPDATE mainTable SET COL1=:v WHERE TBL=:t"), {{":v", 1.5}, {":t", 1}}),
            2);
        QCOMPARE(q().exec(QStringLiteral("DELETE FROM mainTable WHERE TBL=:t"), {{":t", 2}}), 1);
        QCOMPARE(rows(), 2);
    }

    void sqlLookingValuesArePlainData() {
        // One parameter name used twice takes one binding, and both columns receive the same text.
        q().exec(QStringLiteral("INSERT INTO mainTable (ORG_IDENTIF, STR_TXT) VALUES (:id, :id)"),
                 {{":id", kSqlText}});
        QCOMPARE(q().scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF=:id"),
                            {{":id", kSqlText}})
                     .toInt(),
                 1);
        // The value differs from the stored one by a single trailing character. Nothing is
        // deleted, which shows that the whole text is compared as data.
        QCOMPARE(q().exec(QStringLiteral("DELETE FROM mainTable WHERE STR_TXT=:t"), {{":t", kSqlText + "x"}}),
                 0);
        QVERIFY(m_c->hasTable(QStringLiteral("mainTable")));
        QCOMPARE(rows(), 1);
    }

    // A Russian explanation first, the engine's own text after it.
    void failingStatementRaisesTheEngineText_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("lead");
        QTest::newRow("unknown table") << "SELECT * FROM nosuch"
                                       << "no such table: nosuch" << kProgramError;
        QTest::newRow("syntax") << "SELEC 1"
                                << "near \"SELEC\": syntax error" << kProgramError;
        QTest::newRow("unknown column") << "UPDATE mainTable SET NOCOL=1"
                                        << "no such column: NOCOL" << kProgramError;
        // These last two statements are valid SQL and fail only when executed, because of the data
        // they carry. That is what selects the other lead.
        QTest::newRow("constraint at run time")
            << "INSERT INTO orgTable (ORG_IDENTIF) VALUES (NULL)"
            << "NOT NULL constraint failed: orgTable.ORG_IDENTIF" << kRuleError;
        QTest::newRow("type at run time")
            << "INSERT INTO mainTable (COL1) VALUES ('abc')"
            << "cannot store TEXT value in REAL column mainTable.COL1" << kRuleError;
    }
    void failingStatementRaisesTheEngineText() {
        QFETCH(QString, sql);
        QFETCH(QString, engine);
        QFETCH(QString, lead);
        // The whole text is compared, including the line break between the explanation and the
        // engine's message, so a change of wording on either side shows up here.
        const QString expected = lead + QStringLiteral("\r\nСообщение базы данных: ") + engine;
        try {
            q().exec(sql, {});
            QFAIL("the statement went through");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), expected);
            QCOMPARE(QString::fromUtf8(e.what()), expected);
        }
        // Also shows that the shared statement can be used again right after a failure.
        QCOMPARE(rows(), 0);
    }

    void unknownParameterIsAnError() {
        // The statement knows only :a. A supplied name that it does not contain is refused and not
        // silently ignored.
        QVERIFY_THROWS_EXCEPTION(AppError, q().exec(QStringLiteral("SELECT :a"), {{":b", 1}}));
    }

    void closedConnectionIsAnError() {
        m_c->close();
        QVERIFY_THROWS_EXCEPTION(AppError, q().exec(QStringLiteral("SELECT 1"), {}));
    }

    void transactionRollsBackUnlessCommitted() {
        {
            Transaction t(*m_c);
            q().exec(QStringLiteral("INSERT INTO mainTable (TBL) VALUES (1)"), {});
            // The row is visible to its own connection before the commit, so the zero after the
            // block can only come from the rollback.
            QCOMPARE(rows(), 1);
        }
        QCOMPARE(rows(), 0);
        QCOMPARE(m_c->transactionDepth(), 0);
        {
            Transaction t(*m_c);
            q().exec(QStringLiteral("INSERT INTO mainTable (TBL) VALUES (1)"), {});
            t.commit();
        }
        QCOMPARE(rows(), 1);
    }

    void failedActionLeavesNothing() {
        try {
            // The second insert throws, and leaving the try block destroys the transaction before
            // the handler runs. The first insert, which had succeeded, is undone with it.
            Transaction t(*m_c);
            q().exec(QStringLiteral("INSERT INTO mainTable (TBL) VALUES (1)"), {});
            q().exec(QStringLiteral("INSERT INTO mainTable (COL1) VALUES ('abc')"), {});
            t.commit();
        } catch (const AppError&) {
        }
        QCOMPARE(rows(), 0);
    }

    void nestedTransactions() {
        Transaction outer(*m_c);
        q().exec(QStringLiteral("INSERT INTO mainTable (TBL) VALUES (1)"), {});
        {
            Transaction inner(*m_c);
            // Depth counts the open levels. The first inner block ends without a commit and loses
            // only row 2, while the second commits row 3 into the outer level, so 1 and 3 remain.
            QCOMPARE(m_c->transactionDepth(), 2);
            q().exec(QStringLiteral("INSERT INTO mainTable (TBL) VALUES (2)"), {});
        }
        {
            Transaction inner(*m_c);
            q().exec(QStringLiteral("INSERT INTO mainTable (TBL) VALUES (3)"), {});
            inner.commit();
        }
        outer.commit();
        QCOMPARE(m_c->transactionDepth(), 0);
        QCOMPARE(q().scalar(QStringLiteral("SELECT group_concat(TBL) FROM mainTable"), {}).toString(),
                 QStringLiteral("1,3"));
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"

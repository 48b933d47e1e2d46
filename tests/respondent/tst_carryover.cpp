// Saving the title block for a new year of a respondent who has last year's
// Tables 3, 6 and 7: the question, its answers, and a refused write.

#include "peerdb.h"
#include "realbox.h"
#include "titleblockdriver.h"

namespace {

// Saves a title block for 2022 when the respondent already has a 2021 report, and checks what is
// carried into the new year. TitleBlockDriver works the page, queued answers decide the questions,
// and inFile counts the result in the working file through a separate connection. The shared setup
// stops just before the save, so that each test can queue answers or add a trigger first. The last
// test leaves the fixture out and presses keys on the real message box.
const QString kOkpo = QStringLiteral("123456781000");

}  // namespace

// Lets a list of answers be a column of the test data: addColumn and QFETCH go through Qt's
// metatype system. The macro has to stand outside any namespace and before the first use of the
// type.
Q_DECLARE_METATYPE(QList<MsgResult>)

class TestCarryoverSave : public QObject {
    Q_OBJECT
private:
    // A saved respondent with a 2021 report holding one row in each of
    // Tables 3, 6 and 7; the title page shows it with 2022 chosen.
    static void lastYearAndChoose2022(MainFixture& f, TitleBlockDriver& d) {
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        // Read after the save, which is what puts the new respondent into the context.
        const QString id = f.main().context.ident;
        // One row for each table, all with a value in COL1, so a full carry-over gives 3 rows and
        // 3 values. The single :id is bound once and used in all three rows.
        f.dm().sharedQuery.exec(
            QStringLiteral(
                "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, INDX, COL1) "
                "VALUES (2021, :id, 3, 8, NULL, 'a', 1, 1.5), (2021, :id, 6, 77, '1', 'b', NULL, 2), "
                "(2021, :id, 7, NULL, '702', 'c', NULL, 100)"),
            {{":id", id}});
        // Gives Table 1 values too, so that the check that 2022 has none there would fail if more
        // than Tables 3, 6 and 7 were taken.
        f.exec(QStringLiteral("UPDATE mainTable SET COL1 = 5 WHERE TBL = 1"));
        d.toTitlePage();
        QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2022")));
        f.messages().clear();
    }
    // The condition is pasted into the SQL as it stands, so pass only literal text.
    static int inFile(MainFixture& f, const char* where) {
        return PeerDb(f.dir().workDb())
            .scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ") + QString::fromUtf8(where))
            .toInt();
    }

private Q_SLOTS:
    void theAnswersDecideWhatIsTaken_data() {
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("withValues");
        // The first question is whether to take the rows, the second whether to take their values.
        // A No to the first ends it: 1 question and 0 rows. Yes and No give 3 rows with COL1
        // empty; Yes twice gives 3 rows, all with values.
        QTest::newRow("No") << QList<MsgResult>{MsgResult::No} << 1 << 0 << 0;
        QTest::newRow("names and codes") << QList<MsgResult>{MsgResult::Yes, MsgResult::No} << 2 << 3 << 0;
        QTest::newRow("with values") << QList<MsgResult>{MsgResult::Yes, MsgResult::Yes} << 2 << 3 << 3;
    }
    void theAnswersDecideWhatIsTaken() {
        QFETCH(QList<MsgResult>, answers);
        QFETCH(int, questions);
        QFETCH(int, rows);
        QFETCH(int, withValues);
        MainFixture f;
        TitleBlockDriver d(f);
        lastYearAndChoose2022(f, d);
        // Queued in the order of the questions, before the save that asks them.
        for (MsgResult a : answers) {
            f.messages().answer(a);
        }
        d.save();
        QCOMPARE(f.messages().count(), questions);
        for (const MessageRequest& r : f.messages().shown()) {
            QCOMPARE(r.caption, QStringLiteral("Перенести из прошлого года"));
            QCOMPARE(r.buttons, MsgButtons::YesNo);
            QCOMPARE(r.defaultAnswer, MsgResult::No);
        }
        QVERIFY(f.messages().shown().first().text.contains(
            QStringLiteral("В отчете за 2021 год заполнены строки Таблиц 3, 6 и 7 (строк: 3).")));
        QCOMPARE(f.main().context.year, QStringLiteral("2022"));
        QCOMPARE(f.main().pageLock(), 1);
        QCOMPARE(inFile(f, "CURR_YEAR = 2022 AND TBL IN (3, 6, 7)"), rows);
        QCOMPARE(inFile(f, "CURR_YEAR = 2022 AND TBL IN (3, 6, 7) AND COL1 IS NOT NULL"), withValues);
        QCOMPARE(inFile(f, "CURR_YEAR = 2022 AND TBL = 1 AND COL1 IS NOT NULL"), 0);
        // The pages show what was taken.
        QCOMPARE(f.dm().Table3.recordCount() + f.dm().Table6.recordCount() + f.dm().Table7.recordCount(),
                 rows);

        // Saving the same year again asks nothing and adds nothing.
        f.messages().clear();
        // Holds after a No as well: 2022 now exists, so the offer is not made again although its
        // Tables 3, 6 and 7 are empty.
        d.save();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(inFile(f, "CURR_YEAR = 2022 AND TBL IN (3, 6, 7)"), rows);
    }

    // The first save has no earlier year at all. The second has a 2021 report, but without rows in
    // Tables 3, 6 and 7, so there is nothing to offer.
    void noQuestionWithoutRowsLastYear() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        QCOMPARE(f.messages().count(), 0);
        d.toTitlePage();
        QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2022")));
        d.save();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(f.main().context.year, QStringLiteral("2022"));
    }

    void aRefusedCopyLeavesNoHalfSeededYear() {
        MainFixture f;
        TitleBlockDriver d(f);
        lastYearAndChoose2022(f, d);
        // Fails the save partway: only rows of Table 7 for 2022 are refused, so other rows of the
        // new year may already be in when the error comes.
        f.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON mainTable WHEN NEW.TBL = 7 AND "
                           "NEW.CURR_YEAR = 2022 BEGIN SELECT RAISE(ABORT, 'нет места на диске'); END"));
        f.messages().answerYes();
        f.messages().answerYes();
        d.save();
        // Two questions answered Yes, then the error with the text raised by the trigger.
        QCOMPARE(f.messages().count(), 3);
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QVERIFY(f.messages().last().text.contains(QStringLiteral("нет места на диске")));
        // Counts all tables, not just the three carried over: the rows the new year starts with
        // must be undone too.
        QCOMPARE(inFile(f, "CURR_YEAR = 2022"), 0);
        QCOMPARE(PeerDb(f.dir().workDb()).scalar(QStringLiteral("SELECT CURR_YEAR FROM orgTable")).toInt(),
                 2021);
        QCOMPARE(f.main().context.year, QStringLiteral("2021"));
        // A transaction left open would swallow the writes that follow.
        QCOMPARE(f.dm().workConnection.transactionDepth(), 0);
    }

    // The real box: Enter and Escape both answer No.
    void theRealQuestionDefaultsToNo_data() { addNoKeys(); }
    void theRealQuestionDefaultsToNo() {
        QFETCH(int, key);
        // Set up before the question, because askDefaultNo returns only once it has its answer.
        RealBox box(key);
        QVERIFY(!Messages::askDefaultNo(QStringLiteral("Перенести из прошлого года"), QStringLiteral("?")));
        // Guards against a No that came without any box on the screen.
        QVERIFY(box.shown);
    }
};

QTEST_MAIN(TestCarryoverSave)
#include "tst_carryover.moc"

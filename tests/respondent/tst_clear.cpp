// "Очистить": clearing one year of the saved respondent, and refusing when
// the title block does not stand for a saved report.

#include <QLabel>

#include "titleblockdriver.h"

namespace {

// Clears one year of a saved report through the button on the title page, and checks both what
// goes and what must stay. twoRespondents builds four reports, two respondents with two years
// each, so that a delete that reaches too far shows up in the neighbouring rows. The tests then
// bring the title block into a certain state, queue the answer, click, and compare row counts,
// messages, report views and the page lock. The counts go through the program's own shared query.
const QString kA = QStringLiteral("1234567810000001");
// The okpo typed for B in twoRespondents, 876543211000, followed by 0002; A's ident is
// 123456781000 followed by 0001. The saves must produce exactly these, so change the numbers typed
// there and the constants together.
const QString kB = QStringLiteral("8765432110000002");

int rows(MainFixture& f, const QString& ident, int year) {
    Query& q = f.dm().sharedQuery;
    return q
        .scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF=:id AND CURR_YEAR=:y"),
                {{":id", ident}, {":y", year}})
        .toInt();
}

// Every register column of every row, as text.
QString registerDump(MainFixture& f) {
    // quote() turns NULL into the word NULL and puts text in quotes. Without it one NULL column
    // would make the whole joined row NULL, and an empty text would look the same as a missing
    // one. The inner ORDER BY keeps two dumps comparable.
    return f
        .scalar(QStringLiteral(
            "SELECT group_concat(r, '|') FROM (SELECT quote(ID)||quote(ORG_IDENTIF)||"
            "quote(ORG_NAME)||quote(CURR_YEAR)||quote(L1_TXT)||quote(L2_TXT)||quote(L3_TXT) AS r "
            "FROM orgTable ORDER BY ID)"))
        .toString();
}

// Respondent A with 2020 and 2021, respondent B with 2020 and 2021 (B's
// register row last saved for 2020); the window ends on A's saved 2021.
void twoRespondents(TitleBlockDriver& d) {
    // The order of the saves matters: the register keeps one row per respondent with the year last
    // saved, and the context follows the last save.
    d.fillNew(QStringLiteral("ОАО А"), QStringLiteral("123456789"), QStringLiteral("123456781000"), 0, 0, 0,
              QStringLiteral("2020"));
    d.save();
    d.toTitlePage();
    d.chooseText(d.r.cbYear, QStringLiteral("2021"));
    d.save();
    d.toTitlePage();
    // fillNew first picks the item for a new respondent, so B is added and A is not overwritten.
    d.fillNew(QStringLiteral("ОАО Б"), QStringLiteral("987654321"), QStringLiteral("876543211000"), 0, 0, 0,
              QStringLiteral("2021"));
    d.save();
    d.toTitlePage();
    // 2020 is saved after 2021, which leaves B's register row on 2020. The test of choosing
    // another respondent needs this.
    d.chooseText(d.r.cbYear, QStringLiteral("2020"));
    d.save();
    d.toTitlePage();
    // Item 0 is the new respondent, so A is item 1 and B item 2.
    d.choose(d.r.OrgCombo, 1);
    d.chooseText(d.r.cbYear, QStringLiteral("2021"));
    d.save();
    // Puts a value into Tables 1 and 2 of all four reports, 14 rows in each, so that filled rows
    // can be told from those fresh from the template.
    d.f.exec(QStringLiteral("UPDATE mainTable SET COL1=7 WHERE TBL IN (1, 2)"));
}

}  // namespace

class TestClear : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearsOneYearOfOneRespondent() {
        MainFixture f;
        TitleBlockDriver d(f);
        twoRespondents(d);
        QCOMPARE(f.main().context.ident, kA);
        QCOMPARE(f.main().context.year, QStringLiteral("2021"));
        // A report starts with as many rows as the template has, so this is the size of an
        // untouched one.
        const int full = f.scalar(QStringLiteral("SELECT count(*) FROM templateTable")).toInt();
        const QString before = registerDump(f);
        d.toTitlePage();
        f.messages().clear();
        f.messages().answerYes();
        d.click(d.r.clearYearButton);

        QCOMPARE(f.messages().count(), 2);
        const MessageRequest& question = f.messages().shown().at(0);
        QCOMPARE(question.caption, QStringLiteral("Удаление данных"));
        QCOMPARE(question.text,
                 QStringLiteral("Очистить содержимое ВСЕХ таблиц отчета?\r\nОтчет: ОАО А, 2021 год."));
        QCOMPARE(question.defaultAnswer, MsgResult::No);
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Результат операции"));
        QCOMPARE(f.messages().last().text, QStringLiteral("Все таблицы успешно очищены"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Information);

        // Only A's 2021 is gone; the same year of B and the other year of A are still complete.
        QCOMPARE(rows(f, kA, 2021), 0);
        QCOMPARE(rows(f, kA, 2020), full);
        QCOMPARE(rows(f, kB, 2021), full);
        QCOMPARE(rows(f, kB, 2020), full);
        // Clearing takes the rows of the report, not the respondent: the register is the same to
        // the last column.
        QCOMPARE(registerDump(f), before);
        QCOMPARE(d.r.savedYearsLabel->text(), QStringLiteral("Сохраненные данные: 2020"));
        // The cleared report is open no more.
        QCOMPARE(f.main().windowTitle(), f.main().baseCaption);
        // The title block stays filled and can be saved, so the user can start the year again
        // without typing it in anew.
        QCOMPARE(d.r.edORG_NAME->text(), QStringLiteral("ОАО А"));
        QVERIFY(d.r.saveAndContinueButton->isEnabled());
        QCOMPARE(f.main().pageLock(), 0);
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(!f.dm().reportView(t).active());
        }
        f.messages().clear();
        // With the lock at 0 the page of a table cannot be entered: the attempt fails and one
        // message says so.
        QVERIFY(!f.main().PageControl->userSelect(1));
        QCOMPARE(f.messages().count(), 1);

        // The next save starts the year afresh from the template.
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(rows(f, kA, 2021), full);
        // The rows are back but the sevens are not, so they come from the template and not from
        // the old report.
        QCOMPARE(f.scalar(QStringLiteral(
                              "SELECT count(*) FROM mainTable WHERE ORG_IDENTIF='%1' AND CURR_YEAR=2021 "
                              "AND COL1 IS NOT NULL")
                              .arg(kA))
                     .toInt(),
                 0);
    }

    void answeringNoChangesNothing() {
        MainFixture f;
        TitleBlockDriver d(f);
        twoRespondents(d);
        d.toTitlePage();
        f.messages().clear();
        f.messages().answerNo();
        d.click(d.r.clearYearButton);
        QCOMPARE(f.messages().count(), 1);
        // 25 is the number of rows in the template and so in one full report; a change to the
        // template changes it here and in failingDeleteLeavesTheRows.
        QCOMPARE(rows(f, kA, 2021), 25);
        QCOMPARE(f.main().pageLock(), 1);
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(f.dm().reportView(t).active());
        }
    }

    // The title block must stand for the saved report: the respondent the
    // selector shows and the year cbYear shows.
    void refusedUnlessTheTitleBlockShowsTheSavedReport_data() {
        QTest::addColumn<int>("situation");
        QTest::newRow("nothing saved in this run") << 0;
        QTest::newRow("new respondent item") << 1;
        QTest::newRow("another year picked") << 2;
        QTest::newRow("another respondent chosen") << 3;
    }
    void refusedUnlessTheTitleBlockShowsTheSavedReport() {
        QFETCH(int, situation);
        MainFixture f;
        TitleBlockDriver d(f);
        // The report is in the database, but the context is reset as if the program had just
        // started. Choosing A then shows A and 2021 correctly, and clearing must still be refused,
        // because no report was saved in this run.
        if (situation == 0) {
            // Respondents and their rows from an earlier run.
            f.openReport(kA, QStringLiteral("2021"));
            f.main().PageControl->setActivePage(f.main().respondentSheet);
            f.main().context = ReportContext();
            f.dm().orgTable.setFilter({});
            d.r.FillOrgCombo();
            d.r.OrgCombo->setCurrentIndex(0);
            QVERIFY(d.choose(d.r.OrgCombo, 1));
            QCOMPARE(d.r.cbYear->currentText(), QStringLiteral("2021"));
        } else {
            twoRespondents(d);
            d.toTitlePage();
            if (situation == 1) {
                QVERIFY(d.choose(d.r.OrgCombo, 0));
            } else if (situation == 2) {
                // 2020 has saved rows as well, but the report last saved is 2021, so the year
                // shown does not match it.
                QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2020")));
            } else {
                // B's register row was last saved for 2020; the context
                // keeps the year 2021 of the last save.
                QVERIFY(d.choose(d.r.OrgCombo, 2));
                QCOMPARE(f.main().context.ident, kB);
                QCOMPARE(d.r.cbYear->currentText(), QStringLiteral("2020"));
            }
        }
        const int total = f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt();
        const int lock = f.main().pageLock();
        f.messages().clear();
        // A Yes lies ready, so if the question were asked by mistake the rows would really go and
        // the counts below would show it.
        f.messages().answerYes();
        d.click(d.r.clearYearButton);
        // Only the error: the refusal comes before the question.
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QVERIFY(
            f.messages().last().text.startsWith(QStringLiteral("Очистить можно только сохраненный отчет")));
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), total);
        QCOMPARE(f.main().pageLock(), lock);
    }

    void failingDeleteLeavesTheRows() {
        MainFixture f;
        TitleBlockDriver d(f);
        twoRespondents(d);
        d.toTitlePage();
        // Refuses the delete at the rows of Table 4, so rows of other tables may already be gone
        // when the error comes and have to be brought back.
        f.exec(
            QStringLiteral("CREATE TRIGGER keep_rows BEFORE DELETE ON mainTable WHEN OLD.TBL = 4 "
                           "BEGIN SELECT RAISE(ABORT, 'файл только для чтения'); END"));
        const QString years = d.r.savedYearsLabel->text();
        f.messages().clear();
        f.messages().answerYes();
        d.click(d.r.clearYearButton);
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QVERIFY(f.messages().last().text.contains(QStringLiteral("файл только для чтения")));
        QCOMPARE(rows(f, kA, 2021), 25);
        // 4 reports with 14 filled rows each, 56 in all: the rows are back with their values, not
        // made anew from the template.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE COL1=7")).toInt(), 4 * 14);
        QCOMPARE(f.dm().workConnection.transactionDepth(), 0);
        // Unlike after a No, the report is closed although its rows are still there, so it has to
        // be opened again before work on it goes on.
        QCOMPARE(f.main().pageLock(), 0);
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(!f.dm().reportView(t).active());
        }
        // The year was not cleared, so the label must go on listing it.
        QCOMPARE(d.r.savedYearsLabel->text(), years);
    }
};

QTEST_MAIN(TestClear)
#include "tst_clear.moc"

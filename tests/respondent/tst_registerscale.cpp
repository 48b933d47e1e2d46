// A register of any size: what the engine is asked at start-up, when a
// respondent is chosen and when a new one is saved. The whole register is
// read only for the selector and only with the columns it shows; the report
// rows are always reached through an index, never by a scan of the table.

#include <sqlite3.h>

#include <QLabel>
#include <QTest>

#include "statementlog.h"
#include "titleblockdriver.h"

namespace {

// The plan the engine chooses for a statement, asked on a connection of
// its own to the file.
QString plan(const QString& file, const QString& statement) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList lines;
    if (sqlite3_prepare_v2(db, (QStringLiteral("EXPLAIN QUERY PLAN ") + statement).toUtf8().constData(), -1,
                           &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        }
    } else {
        lines << QStringLiteral("(no plan: %1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return lines.join(QLatin1Char('\n'));
}

// What is wrong with the statements logged: a scan of mainTable, or a read
// of the whole register with more than the selector's columns.
QStringList faults(const QString& file, const QStringList& statements) {
    QStringList found;
    for (const QString& s : statements) {
        if (s.startsWith(QLatin1String("EXPLAIN"))) {
            continue;
        }
        const QString p = plan(file, s);
        const bool scansReport = p.contains(QLatin1String("SCAN mainTable"));
        const bool readsWholeRegister =
            p.contains(QLatin1String("SCAN orgTable")) &&
            (s.contains(QLatin1String("ORG_UNP")) || s.contains(QLatin1String("*")));
        if (scansReport || readsWholeRegister) {
            found << s + QStringLiteral("\n  ") + p;
        }
    }
    return found;
}

void addRespondents(const QString& file, int count = 30) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, ORG_OKPO, ORG_UNP, L1_TXT, CURR_YEAR) "
            "SELECT printf('%012d%04d', i, i), 'ОАО ' || i, printf('%012d', i), '190000001', "
            "'Брестская область', 2021 FROM n; "
            "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, INDX) "
            "SELECT y.v, o.ORG_IDENTIF, t.TBL, t.STR, t.INDX FROM orgTable o, templateTable t, "
            "(SELECT 2020 AS v UNION ALL SELECT 2021) y")
            .arg(count)
            .toUtf8();
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The engine's work for choosing respondent 17 in a register of that many.
qint64 stepsToChoose(int respondents) {
    StatementLog log;
    MainFixture f;
    addRespondents(f.dir().workDb(), respondents);
    TitleBlockDriver d(f);
    f.dm().orgTable.setFilter({});
    d.r.FillOrgCombo();
    d.r.OrgCombo->setCurrentIndex(0);
    log.clear();
    if (!d.choose(d.r.OrgCombo, 17) || d.r.edORG_NAME->text() != QStringLiteral("ОАО 17")) {
        return -1;
    }
    return log.steps();
}

}  // namespace

class TestRegisterScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpReadsOnlyWhatTheSelectorShows() {
        WorkDir dir;
        addRespondents(dir.workDb());
        StatementLog log;
        ScriptedMessages messages;
        WorkDatabase dm;
        TfMain w(dm);
        QVERIFY(w.FormCreate());
        QCOMPARE(w.respondent().OrgCombo->count(), 31);
        QCOMPARE(w.respondent().OrgCombo->itemText(30), QStringLiteral("ОАО 30"));
        QVERIFY(!log.statements().isEmpty());
        const QStringList found = faults(dir.workDb(), log.statements());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // Loading the chosen respondent and its saved years does not grow with
    // the register.
    void choosingCostsTheSameAtAnySize() {
        const qint64 small = stepsToChoose(30);
        const qint64 large = stepsToChoose(300);
        QVERIFY(small > 0);
        QVERIFY2(large <= small + small / 5,
                 qPrintable(QStringLiteral("%1 steps at 30 respondents, %2 at 300").arg(small).arg(large)));
    }

    // Choosing a saved respondent and saving a new one.
    void choosingAndSavingUseTheIndexes_data() {
        QTest::addColumn<bool>("saveNew");
        QTest::newRow("choosing a saved respondent") << false;
        QTest::newRow("saving a new respondent") << true;
    }
    void choosingAndSavingUseTheIndexes() {
        QFETCH(bool, saveNew);
        StatementLog log;
        MainFixture f;
        addRespondents(f.dir().workDb());
        TitleBlockDriver d(f);
        f.dm().orgTable.setFilter({});
        f.main().respondent().FillOrgCombo();
        f.main().respondent().OrgCombo->setCurrentIndex(0);
        if (saveNew) {
            d.fillNew(QStringLiteral("ОАО Новый"), QStringLiteral("190000002"),
                      QStringLiteral("999999999999"));
            log.clear();
            d.save();
            QCOMPARE(f.main().context.ident, QStringLiteral("9999999999990031"));
            QCOMPARE(d.r.OrgCombo->count(), 32);
            QCOMPARE(d.r.OrgCombo->currentText(), QStringLiteral("ОАО Новый"));
            QCOMPARE(f.main().pageLock(), 1);
        } else {
            log.clear();
            QVERIFY(d.choose(d.r.OrgCombo, 17));
            QCOMPARE(d.r.edORG_NAME->text(), QStringLiteral("ОАО 17"));
            QCOMPARE(d.r.savedYearsLabel->text(), QStringLiteral("Сохраненные данные: 2020, 2021"));
        }
        QVERIFY(!log.statements().isEmpty());
        const QStringList found = faults(f.dir().workDb(), log.statements());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestRegisterScale)
#include "tst_registerscale.moc"

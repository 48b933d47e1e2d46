// "Сохранить и продолжить": the checks and their order, the identifier, the
// register row, seeding the year from the template, and a failing save.

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QLabel>
#include <chrono>
#include <future>
#include <thread>

#include "gridinput.h"
#include "peerdb.h"
#include "tables/table2page.h"
#include "titleblockdriver.h"
#include "ui/reportgrid.h"

namespace {

// Twelve digits; a saved identifier is these digits plus a four-digit number, so the first
// respondent here becomes 1234567810000001 and a second one with the same digits ends in 0002.
const QString kOkpo = QStringLiteral("123456781000");

// Expected row counts are taken from the template itself, so a comparison with this value holds
// when template rows are added or removed.
int templateRows(MainFixture& f) {
    return f.scalar(QStringLiteral("SELECT count(*) FROM templateTable")).toInt();
}

// Counts through the data module's sharedQuery, on the program's side, while fromFile opens the
// file separately and sees only committed rows.
int reportRows(MainFixture& f, const QString& ident, int year) {
    Query& q = f.dm().sharedQuery;
    return q
        .scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF=:id AND CURR_YEAR=:y"),
                {{":id", ident}, {":y", year}})
        .toInt();
}

// A column name cannot be bound as a parameter, so it is put into the SQL text, while the
// identifier is bound. The name must be an exact column of orgTable, because SQLite may take an
// unknown name in double quotes for a string literal.
QVariant registerValue(MainFixture& f, const QString& column, const QString& ident) {
    Query& q = f.dm().sharedQuery;
    return q.scalar(QStringLiteral("SELECT \"%1\" FROM orgTable WHERE ORG_IDENTIF=:id").arg(column),
                    {{":id", ident}});
}

// The first column of a query read through a connection of its own, so that
// only what is in the file counts. Null when there is no row.
QVariant fromFile(MainFixture& f, const char* sql) {
    sqlite3* db = nullptr;
    QVariant out;
    if (sqlite3_open_v2(f.dir().workDb().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The order of these conditions matters: the statement is stepped only if it was prepared,
        // and the column is looked at only if there is a row. A NULL value leaves the result null,
        // just as a missing row does.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            sqlite3_column_type(st, 0) != SQLITE_NULL) {
            // Numbers come back as double, so a count is read with toInt() and a cell is compared
            // with a value such as QVariant(7.0).
            out = sqlite3_column_double(st, 0);
        }
        // Finalizing a null statement after a failed prepare does nothing. It has to come before
        // the close, since sqlite3_close refuses to close a connection that still has a live
        // statement.
        sqlite3_finalize(st);
    } else {
        out = QStringLiteral("cannot open");
    }
    // Runs after a failed open too, because SQLite normally hands out a connection object even
    // then, and that object must be released.
    sqlite3_close(db);
    return out;
}

// A view's filter as text, to compare it with the one a context gives.
QString filterText(const QList<Condition>& conditions) {
    // Conditions are joined in list order, so the same conditions in another order give a
    // different text. For example, A equal to 1 and B not equal to 5 gives "A=1 AND B<>5", and an
    // empty list gives an empty text.
    QStringList parts;
    for (const Condition& c : conditions) {
        // Any operator other than Eq is written as "<>", so two different operators of that kind
        // would look the same here.
        parts << c.column + (c.op == FilterOp::Eq ? QStringLiteral("=") : QStringLiteral("<>")) +
                     c.value.toString();
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace

// Each test builds its own MainFixture and TitleBlockDriver, so no window state passes from one
// test to the next. Qt Test runs the private slots, and a slot whose name ends in _data supplies
// the rows for the slot named without that ending. Where a test clears the messages just before
// d.save(), the count that follows belongs to that save and not to the typing before it.
class TestSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one save through everything it touches: the register row, the seeded report rows,
    // the selector, the caption and the report views. The spaces around the name and the street
    // are there to show that the save stores them unchanged.
    void newRespondentIntoAnEmptyRegister() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("  ОАО Тест  "), QStringLiteral("123456789"), kOkpo, 0, 0, 0);
        d.type(d.r.streetAddressEdit, QStringLiteral(" ул. Мира, 5 "));
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 0);

        const QString ident = kOkpo + QStringLiteral("0001");
        QCOMPARE(f.main().context.ident, ident);
        QCOMPARE(f.main().context.year, QStringLiteral("2021"));
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 1);
        // Text columns as typed, untrimmed; the address by ids and captions.
        QCOMPARE(registerValue(f, QStringLiteral("ORG_NAME"), ident).toString(),
                 QStringLiteral("  ОАО Тест  "));
        QCOMPARE(registerValue(f, QStringLiteral("POST_ADR"), ident).toString(),
                 QStringLiteral(" ул. Мира, 5 "));
        // Compared as a variant, because toString() gives the same empty text for a NULL column as
        // for an empty string.
        QCOMPARE(registerValue(f, QStringLiteral("SUB_ORG_NAME"), ident), QVariant(QStringLiteral("")));
        QCOMPARE(registerValue(f, QStringLiteral("ORG_OKPO"), ident).toString(), kOkpo);
        QCOMPARE(registerValue(f, QStringLiteral("ORG_UNP"), ident).toString(), QStringLiteral("123456789"));
        QCOMPARE(registerValue(f, QStringLiteral("CURR_YEAR"), ident).toInt(), 2021);
        // The region id is one more than its position in the list: position 0 gives 1 here, and
        // position 2 gives 3 in legalEntityWithoutTerritoryDistrict.
        QCOMPARE(registerValue(f, QStringLiteral("L1_ID"), ident).toInt(), 1);
        QCOMPARE(registerValue(f, QStringLiteral("L1_TXT"), ident).toString(),
                 QStringLiteral("Брестская область"));
        // District and settlement ids are not derived from the position; they are looked up in id
        // lists that run parallel to the items of the combo boxes.
        QCOMPARE(registerValue(f, QStringLiteral("L2_ID"), ident).toInt(), f.main().districtIds.at(0));
        QCOMPARE(registerValue(f, QStringLiteral("L2_TXT"), ident).toString(),
                 d.r.districtCombo->itemText(0));
        QCOMPARE(registerValue(f, QStringLiteral("L3_ID"), ident).toInt(), f.main().settlementIds.at(0));
        QCOMPARE(registerValue(f, QStringLiteral("L3_TXT"), ident).toString(),
                 d.r.settlementCombo->itemText(0));
        // The territory columns hold the same region and district as the postal address after this
        // filling.
        QCOMPARE(registerValue(f, QStringLiteral("L1T_ID"), ident).toInt(), 1);
        QCOMPARE(registerValue(f, QStringLiteral("L2T_TXT"), ident).toString(),
                 d.r.districtCombo->itemText(0));
        // Saving the title block leaves the report date NULL.
        QVERIFY(registerValue(f, QStringLiteral("REPORT_DATE"), ident).isNull());

        // Exactly the template's rows for the year, with the template's values.
        QCOMPARE(reportRows(f, ident, 2021), templateRows(f));
        // This count has no condition. Being equal to the template's, it shows that no rows were
        // written for another year or another respondent.
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable")), templateRows(f));
        // Counts the template rows that have no equal row in mainTable, so 0 means that every one
        // was copied. The nullable columns are compared with IS, since NULL = NULL is not true in
        // SQL and a template row without STR would otherwise always count as missing.
        QCOMPARE(
            d.count(QStringLiteral("SELECT count(*) FROM templateTable t WHERE NOT EXISTS (SELECT 1 FROM "
                                   "mainTable m WHERE m.TBL=t.TBL AND m.INDX=t.INDX AND m.STR IS t.STR AND "
                                   "m.STR_B IS t.STR_B AND m.STR_TXT IS t.STR_TXT)")),
            0);

        // The selector shows the new respondent; the window and the pages
        // are set for its report.
        QCOMPARE(d.r.OrgCombo->count(), 2);
        // Position 0 is the entry for a new respondent, so the first saved one stands at position
        // 1, and identSlots keeps its identifier under the same position.
        QCOMPARE(d.r.OrgCombo->currentIndex(), 1);
        QCOMPARE(f.main().identSlots.value(1), ident);
        // The caption takes the name untrimmed too: of the three spaces after the last dash one
        // belongs to the separator and two to the name.
        QCOMPARE(f.main().windowTitle(),
                 f.main().baseCaption + QStringLiteral(" - Отчет за 2021 год -   ОАО Тест  "));
        QCOMPARE(d.r.savedYearsLabel->text(), QStringLiteral("Сохраненные данные: 2021"));
        QCOMPARE(f.dm().orgTable.recordCount(), 1);
        QCOMPARE(f.dm().orgTable.value(QStringLiteral("ORG_IDENTIF")).toString(), ident);
        // A lock value of 1 goes with pages that can be opened; 0 is what the tests expect before
        // the first good save and after a save that could not read the file back.
        QCOMPARE(f.main().pageLock(), 1);
        QCOMPARE(f.main().PageControl->activePage(), f.main().table1Sheet);
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(f.dm().reportView(t).active());
        }
        // Table 1 has 9 rows in mainTable, but its view leaves out row 101, so 8 remain.
        QCOMPARE(f.dm().Table1.recordCount(), 8);
    }

    // A new user types the first respondent at once, without opening the
    // selector: the title block is ready for a new respondent at start.
    void firstRespondentSavesWithoutOpeningTheSelector() {
        MainFixture f;
        TitleBlockDriver d(f);
        // Checked before anything is chosen or typed, because the other tests reach this state
        // through the selector or fillNew.
        QVERIFY(d.r.saveAndContinueButton->isEnabled());
        d.type(d.r.edORG_NAME, QStringLiteral("ОАО Первый"));
        d.type(d.r.edUNP, QStringLiteral("123456789"));
        d.type(d.r.edOKPO, kOkpo);
        d.chooseAddress(0, 0, 0);
        QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2021")));
        f.messages().clear();
        d.save();
        QVERIFY2(f.messages().count() == 0, qPrintable(f.messages().texts().join(QLatin1Char('\n'))));
        const QString ident = kOkpo + QStringLiteral("0001");
        QCOMPARE(registerValue(f, QStringLiteral("ORG_NAME"), ident).toString(),
                 QStringLiteral("ОАО Первый"));
        QCOMPARE(reportRows(f, ident, 2021), templateRows(f));
        QCOMPARE(f.main().pageLock(), 1);
    }

    // Another copy of the program is writing to the file when the user
    // saves; it finishes within the busy wait, so the save waits for it and
    // goes through.
    void saveWaitsWhileAnotherCopyWrites() {
        // A second thread holds the write lock while the main thread saves. The save must show no
        // message, must take about as long as the lock is held, and must leave both writers' rows
        // in the file.
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo, 0, 0, 0);
        f.messages().clear();
        // Signals that the other thread already has the lock. Without it the save could run first,
        // and there would be nothing to wait for.
        std::promise<void> locked;
        std::thread other([path = f.dir().workDb(), &locked] {
            PeerDb writer(path);
            // IMMEDIATE takes the write lock at the start of the transaction instead of at its
            // first write.
            writer.exec("BEGIN IMMEDIATE");
            writer.exec("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL) VALUES (2022, 'другая', 3)");
            locked.set_value();
            // The lock is held for 400 ms after the signal, and this must stay shorter than the
            // program's busy wait or the save would fail.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            writer.exec("COMMIT");
        });
        locked.get_future().wait();
        QElapsedTimer timer;
        timer.start();
        d.save();
        const qint64 waited = timer.elapsed();
        // Joined before any check, because a failed QVERIFY2 returns from the test at once and
        // destroying a thread that is still joinable ends the whole process.
        other.join();
        QVERIFY2(f.messages().count() == 0, qPrintable(f.messages().texts().join(QLatin1Char('\n'))));
        // The limit is 300 and not 400 because the timer starts only after the signal, when part
        // of the 400 ms may already have passed.
        QVERIFY2(waited >= 300, qPrintable(QString::number(waited)));
        // The results are read over another connection, so they count only if the save has been
        // committed.
        PeerDb peer(f.dir().workDb());
        const QString ident = kOkpo + QStringLiteral("0001");
        QCOMPARE(peer.scalar(QStringLiteral("SELECT count(*) FROM orgTable WHERE ORG_IDENTIF=?1"), {ident})
                     .toInt(),
                 1);
        QCOMPARE(peer.scalar(QStringLiteral(
                                 "SELECT count(*) FROM mainTable WHERE ORG_IDENTIF=?1 AND CURR_YEAR=2021"),
                             {ident})
                     .toInt(),
                 templateRows(f));
        // The other writer's row is still there: the save neither replaced nor removed rows of a
        // foreign respondent.
        QCOMPARE(
            peer.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF='другая'")).toInt(),
            1);
        QCOMPARE(f.main().pageLock(), 1);
    }

    // The second save must find the existing register row and the existing report rows. A new
    // identifier would show as a second row in orgTable, and a new seeding as extra rows in
    // mainTable.
    void savingTheSameTitleBlockAgainUpdatesOneRow() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        const QString ident = f.main().context.ident;
        // Puts a recognizable value into the report. If the second save seeded the year again or
        // restored the template's values, 12.5 would be lost or the row count would grow.
        f.exec(QStringLiteral("UPDATE mainTable SET COL1=12.5 WHERE TBL=1 AND STR=104"));
        // A good save moves the window to the page of Table 1, so the test goes back to the title
        // page before it edits.
        d.toTitlePage();
        d.retype(d.r.edORG_NAME, QStringLiteral("ОАО Тест переименованное"));
        d.save();
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 1);
        QCOMPARE(registerValue(f, QStringLiteral("ORG_NAME"), ident).toString(),
                 QStringLiteral("ОАО Тест переименованное"));
        QCOMPARE(f.main().context.ident, ident);
        QCOMPARE(reportRows(f, ident, 2021), templateRows(f));
        QCOMPARE(f.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE TBL=1 AND STR=104")).toDouble(),
                 12.5);
        // Selector and caption keep the name as it was listed.
        QCOMPARE(d.r.OrgCombo->count(), 2);
        QCOMPARE(d.r.OrgCombo->itemText(1), QStringLiteral("ОАО Тест"));
        QCOMPARE(f.main().windowTitle(),
                 f.main().baseCaption + QStringLiteral(" - Отчет за 2021 год - ОАО Тест"));
    }

    void anotherYearSeedsOnlyThatYear() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        const QString ident = f.main().context.ident;
        // Marks the 5 rows of Table 2 for 2021. After the save for 2022 they must still be 3,
        // while no 2022 row has COL1 filled, which shows that a new year comes from the template
        // and not from the year before.
        f.exec(QStringLiteral("UPDATE mainTable SET COL1=3 WHERE TBL=2"));
        d.toTitlePage();
        QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2022")));
        d.save();
        QCOMPARE(f.main().context.year, QStringLiteral("2022"));
        QCOMPARE(reportRows(f, ident, 2022), templateRows(f));
        QCOMPARE(reportRows(f, ident, 2021), templateRows(f));
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=2021 AND COL1=3")),
                 5);
        QCOMPARE(d.count(QStringLiteral(
                     "SELECT count(*) FROM mainTable WHERE CURR_YEAR=2022 AND COL1 IS NOT NULL")),
                 0);
        // The register has a single row per respondent, and its CURR_YEAR follows the last save,
        // although the rows of both years stay in mainTable.
        QCOMPARE(registerValue(f, QStringLiteral("CURR_YEAR"), ident).toInt(), 2022);
        // Which report is open shows outside the title page too, and the
        // saved years follow the save.
        QCOMPARE(f.main().windowTitle(),
                 f.main().baseCaption + QStringLiteral(" - Отчет за 2022 год - ОАО Тест"));
        QCOMPARE(d.r.savedYearsLabel->text(), QStringLiteral("Сохраненные данные: 2021, 2022"));
    }

    // The first three rows break several checks at once, and the expected message names the one
    // that must be reported first. In the first row the name is blank, the UNP has 1 digit, a
    // subdivision has no territory, the address is incomplete and the year is missing, yet only
    // the name is mentioned. The last two rows break a single check each.
    void checksInTheirOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unp");
        QTest::addColumn<QString>("subName");
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("year");
        QTest::addColumn<QString>("message");
        const QString nine = QStringLiteral("123456789");
        QTest::newRow("blank name first")
            << QStringLiteral("   ") << QStringLiteral("1") << QStringLiteral("Цех") << false << false
            << QStringLiteral("Наименование юридического лица не может быть пустым!");
        QTest::newRow("UNP of 8 digits next")
            << QStringLiteral("ОАО") << QStringLiteral("12345678") << QStringLiteral("Цех") << false << false
            << QStringLiteral("УНП должен состоять из 9 цифр!");
        QTest::newRow("territory before address")
            << QStringLiteral("ОАО") << nine << QStringLiteral("Цех") << false << false
            << QStringLiteral("Не указана территория нахождения структурного подразделения!");
        QTest::newRow("incomplete address") << QStringLiteral("ОАО") << nine << QString() << false << true
                                            << QStringLiteral("Почтовый адрес не полный!");
        QTest::newRow("no year") << QStringLiteral("ОАО") << nine << QString() << true << false
                                 << QStringLiteral("Укажите отчетный год!");
    }
    // Types one row of the data into an entry for a new respondent and saves it. A refused save
    // must stop at its first failed check and leave the database, the context, the page lock and
    // the selector untouched.
    void checksInTheirOrder() {
        QFETCH(QString, name);
        QFETCH(QString, unp);
        QFETCH(QString, subName);
        QFETCH(bool, address);
        QFETCH(bool, year);
        QFETCH(QString, message);
        MainFixture f;
        TitleBlockDriver d(f);
        // Position 0 is the entry for a new respondent, so the save would be an insert if the
        // checks let it through.
        QVERIFY(d.choose(d.r.OrgCombo, 0));
        d.type(d.r.edORG_NAME, name);
        d.type(d.r.edSUB_ORG_NAME, subName);
        d.type(d.r.edUNP, unp);
        d.type(d.r.edOKPO, kOkpo);
        if (address) {
            d.chooseAddress(0, 0, 0);
        } else {
            QVERIFY(d.choose(d.r.regionCombo, 0));  // the district is missing
        }
        if (year) {
            QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2021")));
        }
        f.messages().clear();
        d.save();
        // Exactly one message: the checks after the failed one are not reported, even when they
        // would fail as well.
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QCOMPARE(f.messages().last().text, message);
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 0);
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable")), 0);
        QVERIFY(f.main().context.ident.isEmpty());
        QVERIFY(f.main().context.year.isEmpty());
        QCOMPARE(f.main().pageLock(), 0);
        QCOMPARE(d.r.OrgCombo->count(), 1);
    }

    // Covers both ways into a district without settlements: a new row gets NULL in the settlement
    // columns, while an update leaves them with what they held before.
    void districtWithoutSettlementsKeepsTheSavedSettlement() {
        MainFixture f;
        TitleBlockDriver d(f);
        // A district of Minsk (the seventh region) has no settlements.
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), QStringLiteral("123456785000"), 6,
                  0);
        QVERIFY(!d.r.settlementCombo->isEnabled());
        d.save();
        const QString ident = f.main().context.ident;
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 1);
        QVERIFY(registerValue(f, QStringLiteral("L3_ID"), ident).isNull());
        QVERIFY(registerValue(f, QStringLiteral("L3_TXT"), ident).isNull());

        // A saved respondent with a settlement moved to such a district keeps
        // its settlement columns.
        d.toTitlePage();
        d.chooseAddress(0, 0, 1);
        d.save();
        // Read before the region is changed below, since the settlement list depends on the region
        // and district and this caption could not be read from it afterwards.
        const QString settlement = d.r.settlementCombo->itemText(1);
        QCOMPARE(registerValue(f, QStringLiteral("L3_TXT"), ident).toString(), settlement);
        d.toTitlePage();
        QVERIFY(d.choose(d.r.regionCombo, 6));
        QVERIFY(d.choose(d.r.districtCombo, 0));
        d.save();
        // The messages were not cleared in this test, so the count covers all three saves.
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(registerValue(f, QStringLiteral("L2_TXT"), ident).toString(),
                 d.r.districtCombo->itemText(0));
        // The district column has changed by now, but the settlement column still names the place
        // chosen in the earlier save.
        QCOMPARE(registerValue(f, QStringLiteral("L3_TXT"), ident).toString(), settlement);
    }

    // Without a subdivision name an incomplete territory does not stop the save. The checks table
    // above has the opposite case, where a subdivision name is typed and the missing territory is
    // refused.
    void legalEntityWithoutTerritoryDistrict() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        QVERIFY(d.choose(d.r.territoryRegionCombo, 2));
        // Choosing a territory region leaves its district unselected, and the save turns position
        // -1 into an id that reads as 0 and an empty caption.
        QCOMPARE(d.r.territoryDistrictCombo->currentIndex(), -1);
        d.save();
        QCOMPARE(f.messages().count(), 0);
        const QString ident = f.main().context.ident;
        QCOMPARE(registerValue(f, QStringLiteral("L1T_ID"), ident).toInt(), 3);
        QCOMPARE(registerValue(f, QStringLiteral("L2T_ID"), ident).toInt(), 0);
        QCOMPARE(registerValue(f, QStringLiteral("L2T_TXT"), ident), QVariant(QStringLiteral("")));
    }

    // The two respondents share the OKPO and differ in the name, UNP, region and year, so the
    // number at the end is what keeps their identifiers apart.
    void theNewItemAfterARespondentAddsTheNext() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Первое"), QStringLiteral("123456789"), kOkpo);
        d.save();
        d.toTitlePage();
        d.fillNew(QStringLiteral("ОАО Второе"), QStringLiteral("987654321"), kOkpo, 1, 0, 0,
                  QStringLiteral("2020"));
        d.save();
        // The number runs through the whole register and not per OKPO: with 30 respondents saved,
        // tst_registerscale.cpp expects 0031 for a new one with a different OKPO.
        QCOMPARE(f.main().context.ident, kOkpo + QStringLiteral("0002"));
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 2);
        QCOMPARE(registerValue(f, QStringLiteral("ORG_NAME"), kOkpo + QStringLiteral("0001")).toString(),
                 QStringLiteral("ОАО Первое"));
        // Saving the second respondent for 2020 must not touch the year in the first one's row.
        QCOMPARE(registerValue(f, QStringLiteral("CURR_YEAR"), kOkpo + QStringLiteral("0001")).toInt(), 2021);
        QCOMPARE(d.r.OrgCombo->count(), 3);
        QCOMPARE(d.r.OrgCombo->currentIndex(), 2);
        QCOMPARE(d.r.OrgCombo->currentText(), QStringLiteral("ОАО Второе"));
        QCOMPARE(reportRows(f, kOkpo + QStringLiteral("0001"), 2021), templateRows(f));
        QCOMPARE(reportRows(f, kOkpo + QStringLiteral("0002"), 2020), templateRows(f));
    }

    // A year that holds any row of its report is never seeded on top of
    // itself (a report that came in partial, say only row 101, would get
    // every template row a second time); a year without rows, as the
    // clear leaves it, is seeded whole.
    void onlyAYearWithoutRowsIsSeeded_data() {
        // The column "left" holds the statement that thins out the report between two saves;
        // table1 and table2 are the row counts expected after the second save.
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("table1");
        QTest::addColumn<int>("table2");
        // Nothing is left for the year, so it is seeded again in full: 9 rows for Table 1 and 5
        // for Table 2.
        QTest::newRow("all rows deleted") << "DELETE FROM mainTable" << 9 << 5;
        // One remaining row is enough to stop the seeding, so Table 1 stays at 1 row and Table 2
        // at 0.
        QTest::newRow("only row 101 of Table 1 left")
            << "DELETE FROM mainTable WHERE NOT (TBL=1 AND STR=101)" << 1 << 0;
        // The year is judged as a whole and not table by table: Table 1 stays empty because rows
        // of other tables are still there.
        QTest::newRow("Table 1 deleted") << "DELETE FROM mainTable WHERE TBL=1" << 0 << 5;
        QTest::newRow("only Table 2 left") << "DELETE FROM mainTable WHERE TBL<>2" << 0 << 5;
    }
    void onlyAYearWithoutRowsIsSeeded() {
        QFETCH(QString, left);
        QFETCH(int, table1);
        QFETCH(int, table2);
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        // Makes sure the first save seeded Table 1 in full, so that the counts below result from
        // the deletion and the second save.
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1")), 9);
        f.exec(left);
        d.save();
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=1")), table1);
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=2")), table2);
    }

    // A database error in the middle of the save leaves no register row and
    // no seeded rows behind, and the window as it was.
    void failingSeedingWritesNothing() {
        // Checks the database, the window and the context after the failure, then removes the
        // cause and saves the same title block again to show that nothing is left in its way.
        MainFixture f;
        TitleBlockDriver d(f);
        // The trigger refuses only rows of Table 5, so the error comes during seeding.
        // RAISE(ABORT) undoes just the statement that failed, so the empty orgTable and mainTable
        // below depend on the save rolling back its whole transaction.
        f.exec(
            QStringLiteral("CREATE TRIGGER refuse_rows BEFORE INSERT ON mainTable WHEN NEW.TBL = 5 "
                           "BEGIN SELECT RAISE(ABORT, 'нет места на диске'); END"));
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        const QString caption = f.main().windowTitle();
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        // The text given to RAISE reaches the user inside the program's own message.
        QVERIFY(f.messages().last().text.contains(QStringLiteral("нет места на диске")));
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 0);
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable")), 0);
        // Depth 0 means no transaction stays open; otherwise later writes would join it and not be
        // committed on their own.
        QCOMPARE(f.dm().workConnection.transactionDepth(), 0);
        QCOMPARE(d.r.OrgCombo->count(), 1);
        QCOMPARE(d.r.OrgCombo->currentIndex(), 0);
        // The selector and identSlots must keep equal lengths: one item and one slot, both for the
        // new respondent.
        QCOMPARE(f.main().identSlots.size(), 1);
        QCOMPARE(f.dm().orgTable.recordCount(), 0);
        QCOMPARE(f.main().windowTitle(), caption);
        QCOMPARE(f.main().pageLock(), 0);
        QCOMPARE(f.main().PageControl->activePage(), f.main().respondentSheet);
        // The context is the one from before the save: none yet.
        QVERIFY(f.main().context.ident.isEmpty());
        QVERIFY(f.main().context.year.isEmpty());
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(!f.dm().reportView(t).active());
        }

        f.exec(QStringLiteral("DROP TRIGGER refuse_rows"));
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM orgTable")), 1);
        // The failed attempt used up no number, so the identifier still ends in 0001.
        QCOMPARE(f.main().context.ident, kOkpo + QStringLiteral("0001"));
        QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM mainTable")), templateRows(f));
        QCOMPARE(f.main().pageLock(), 1);
    }

    // Here the register row already exists, so the save has changed its name and year before the
    // seeding fails, and both must return to their old values.
    void failingUpdateKeepsTheSavedRow() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        const QString ident = f.main().context.ident;
        // There is no WHEN clause, so any insert into mainTable fails while updates of its rows
        // still work.
        f.exec(
            QStringLiteral("CREATE TRIGGER refuse_rows BEFORE INSERT ON mainTable "
                           "BEGIN SELECT RAISE(ABORT, 'сбой записи'); END"));
        d.toTitlePage();
        d.retype(d.r.edORG_NAME, QStringLiteral("ОАО Новое имя"));
        // The year has to be one without rows. For 2021 nothing would be seeded, the trigger would
        // not fire and the save would succeed.
        QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2023")));
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(registerValue(f, QStringLiteral("ORG_NAME"), ident).toString(), QStringLiteral("ОАО Тест"));
        QCOMPARE(registerValue(f, QStringLiteral("CURR_YEAR"), ident).toInt(), 2021);
        QCOMPARE(reportRows(f, ident, 2023), 0);
        // The open orgTable data set must show the old name as well, not only the table in the
        // file.
        QCOMPARE(f.dm().orgTable.value(QStringLiteral("ORG_NAME")).toString(), QStringLiteral("ОАО Тест"));
        QCOMPARE(f.main().PageControl->activePage(), f.main().respondentSheet);
    }

    // A save for another year that fails after a good one leaves the report
    // of the good one as it was: its year and respondent, its views, open
    // pages. An edit then stores the value and its total in that one year.
    void failedSaveForAnotherYearKeepsTheSavedReport() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        const QString ident = f.main().context.ident;
        QCOMPARE(f.main().pageLock(), 1);
        // Only inserts for 2022 are refused, so the edit made in the 2021 report further down is
        // not affected by the trigger.
        f.exec(
            QStringLiteral("CREATE TRIGGER refuse_year BEFORE INSERT ON mainTable WHEN NEW.CURR_YEAR = 2022 "
                           "BEGIN SELECT RAISE(ABORT, 'сбой записи'); END"));
        d.toTitlePage();
        QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2022")));
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QVERIFY(f.messages().last().text.contains(QStringLiteral("сбой записи")));
        QCOMPARE(fromFile(f, "SELECT count(*) FROM mainTable WHERE CURR_YEAR=2022").toInt(), 0);
        QCOMPARE(fromFile(f, "SELECT CURR_YEAR FROM orgTable").toInt(), 2021);

        QCOMPARE(f.main().context.year, QStringLiteral("2021"));
        QCOMPARE(f.main().context.ident, ident);
        QCOMPARE(f.main().PageControl->activePage(), f.main().respondentSheet);
        QCOMPARE(f.main().pageLock(), 1);
        // Built by the test from the year and identifier of the good save, so the views are
        // compared with an independent expectation and not with the window's own context.
        const ReportContext saved{QStringLiteral("2021"), ident};
        for (int t = 1; t <= 7; ++t) {
            // Table 1 is shown without row 101 and Table 5 without row 501; the other tables pass
            // 0.
            const int excluded = t == 1 ? 101 : t == 5 ? 501 : 0;
            QVERIFY2(f.dm().reportView(t).active(), qPrintable(QString::number(t)));
            QCOMPARE(filterText(f.dm().reportView(t).filter()), filterText(saved.filter(t, excluded)));
        }
        QCOMPARE(f.dm().Table2.recordCount(), 5);

        // The pages open on the saved year; an edit there stays in it.
        QVERIFY(f.main().PageControl->userSelect(2));
        // Still the one message from the failed save, so opening the page was not refused.
        QCOMPARE(f.messages().count(), 1);
        QVERIFY(gridinput::typeIntoCell(*f.main().table2().Tbl2Grid, 2, 2, QStringLiteral("7")));
        // Retried for a while because the edit may reach the file a little later than the typing.
        QTRY_COMPARE(fromFile(f, "SELECT COL1 FROM mainTable WHERE TBL=2 AND STR IS NULL AND CURR_YEAR=2021"),
                     QVariant(7.0));
        // Row 126 holds the total of Table 2. The other rows are empty, so typing 7 makes the
        // total 7 as well.
        QCOMPARE(fromFile(f, "SELECT COL1 FROM mainTable WHERE TBL=2 AND STR=126 AND CURR_YEAR=2021"),
                 QVariant(7.0));
        QCOMPARE(fromFile(f, "SELECT count(*) FROM mainTable WHERE CURR_YEAR<>2021").toInt(), 0);

        // Once the cause is gone, the save for the other year goes through.
        f.exec(QStringLiteral("DROP TRIGGER refuse_year"));
        f.messages().clear();
        // The title block still has 2022 chosen from the failed attempt, so it is saved again
        // without being filled in anew.
        d.save();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(f.main().context.year, QStringLiteral("2022"));
        QCOMPARE(reportRows(f, ident, 2022), templateRows(f));
        QCOMPARE(filterText(f.dm().Table2.filter()),
                 filterText(ReportContext{QStringLiteral("2022"), ident}.filter(2)));
    }

    // When the file cannot even be read again after the failed save (another
    // program holds it locked), the pages are locked until the next save:
    // nothing is shown of either year.
    void failedSaveThatCannotReadBackLocksThePages() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО Тест"), QStringLiteral("123456789"), kOkpo);
        d.save();
        const QString ident = f.main().context.ident;
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(f.dir().workDb().toUtf8().constData(), &other), SQLITE_OK);
        // EXCLUSIVE keeps other connections from reading too in SQLite's rollback journal modes.
        // The IMMEDIATE lock in saveWaitsWhileAnotherCopyWrites would still let the program read
        // the old report back.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        d.toTitlePage();
        QVERIFY(d.chooseText(d.r.cbYear, QStringLiteral("2022")));
        f.messages().clear();
        d.save();
        // The lock is released before the first check, because a failed check returns from the
        // test and the later save needs the file free.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QCOMPARE(f.main().pageLock(), 0);
        QCOMPARE(f.main().PageControl->activePage(), f.main().respondentSheet);
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(!f.dm().reportView(t).active());
        }
        // The context keeps the last saved year and respondent although the pages are locked and
        // the views closed, so the lock and not an empty context is what keeps the pages shut.
        QCOMPARE(f.main().context.year, QStringLiteral("2021"));
        QCOMPARE(f.main().context.ident, ident);
        // The refused page change adds a message of its own, and the next check reads that one as
        // the last.
        QVERIFY(!f.main().PageControl->userSelect(2));
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Для продолжения работы необходимо заполнить/проверить и сохранить Основные "
                                "сведения!"));

        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 0);
        // One good save is enough to lift the lock and open the report for the new year.
        QCOMPARE(f.main().pageLock(), 1);
        QCOMPARE(f.main().context.year, QStringLiteral("2022"));
        QCOMPARE(reportRows(f, ident, 2022), templateRows(f));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the definition.
QTEST_MAIN(TestSave)
#include "tst_save.moc"

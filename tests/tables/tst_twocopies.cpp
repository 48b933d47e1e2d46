// Another copy of the program on the same file cleared the report shown
// here and saved another respondent, whose rows took the keys of the rows
// shown: a typed value or a delete here never lands in that report. The
// row editors of Tables 3, 6 and 7 write only the row they show, and add
// no second row of a code another copy has just added.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "app/tfmain.h"
#include "gridinput.h"
#include "mainfixture.h"
#include "peerdb.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/table3page.h"
#include "tables/table4page.h"
#include "tables/table6page.h"
#include "tables/table7page.h"
#include "tables/tagbutton.h"
#include "ui/reportgrid.h"
#include "vartables.h"

namespace {

void addRow(Table3Page& p, int code, const QString& typed) {
    vt::pickKey(p.substanceCombo, code);
    p.amountEdit->clear();
    vt::type(p.amountEdit, typed);
    p.AddSaveTbl3Line->click();
}

// The row the tests of the row editors work on, per table: substance 8,
// waste 1000 at facility "01", measure group 702 (the other: 10, 2000 at
// "01", 703).
QString rowWhere(int table, bool other = false) {
    switch (table) {
        case 3:
            return other ? QStringLiteral("TBL=3 AND STR=10") : QStringLiteral("TBL=3 AND STR=8");
        case 6:
            return other ? QStringLiteral("TBL=6 AND STR=2000 AND STR_B='01'")
                         : QStringLiteral("TBL=6 AND STR=1000 AND STR_B='01'");
        default:
            return other ? QStringLiteral("TBL=7 AND STR_B='703'") : QStringLiteral("TBL=7 AND STR_B='702'");
    }
}

// What the other copy's row editor inserts for that row, with the value.
QByteArray peerInsert(int table, bool other, int value) {
    QString values;
    switch (table) {
        case 3:
            values = other ? QStringLiteral("3, 10, NULL, 2, 'Вещество'")
                           : QStringLiteral("3, 8, NULL, 1, 'Вещество'");
            break;
        case 6:
            values = other ? QStringLiteral("6, 2000, '01', NULL, 'Отход'")
                           : QStringLiteral("6, 1000, '01', NULL, 'Отход'");
            break;
        default:
            values = other ? QStringLiteral("7, NULL, '703', NULL, 'Группа'")
                           : QStringLiteral("7, NULL, '702', NULL, 'Группа'");
            break;
    }
    return QStringLiteral(
               "INSERT INTO mainTable (TBL, STR, STR_B, INDX, STR_TXT, COL1, COL2, CURR_YEAR, "
               "ORG_IDENTIF) VALUES (%1, %2, %3, 2021, '1234567890120001')")
        .arg(values)
        .arg(value)
        .arg(table == 7 ? QStringLiteral("1") : QStringLiteral("NULL"))
        .toUtf8();
}

QWidget* sheet(MainFixture& f, int table) {
    switch (table) {
        case 3:
            return f.main().table3Sheet;
        case 6:
            return f.main().table6Sheet;
        default:
            return f.main().table7Sheet;
    }
}

TagButton* addSaveButton(MainFixture& f, int table) {
    switch (table) {
        case 3:
            return f.main().table3().AddSaveTbl3Line;
        case 6:
            return f.main().table6().AddSaveTbl6Line;
        default:
            return f.main().table7().AddSaveTbl7Line;
    }
}

// Chooses the tests' row in the editor's list (Table 6 has none).
void choose(MainFixture& f, int table) {
    if (table == 3) {
        vt::pickKey(f.main().table3().substanceCombo, 8);
    } else if (table == 7) {
        vt::pickKey(f.main().table7().measureGroupCombo, QStringLiteral("702"));
    }
}

// Types the value (a whole number) into the editor's boxes; the tests'
// waste and facility for Table 6.
void typeValue(MainFixture& f, int table, const QString& value) {
    QLineEdit* box = nullptr;
    switch (table) {
        case 3:
            box = f.main().table3().amountEdit;
            break;
        case 6: {
            Table6Page& p = f.main().table6();
            p.wasteNameEdit->setPlainText(QStringLiteral("Отход"));
            for (auto [b, text] : {std::pair{p.wasteCodeEdit, QStringLiteral("1000")},
                                   std::pair{p.facilityNumberEdit, QStringLiteral("01")},
                                   std::pair{p.co2EmittedEdit, QString()}}) {
                b->clear();
                vt::type(b, text);
            }
            box = p.wasteBurntEdit;
            break;
        }
        default:
            box = f.main().table7().moneyEdit;
            f.main().table7().assessmentCombo->setCurrentIndex(0);
            break;
    }
    box->clear();
    vt::type(box, value);
}

// The value the editor's value box holds.
QString typedValue(MainFixture& f, int table) {
    switch (table) {
        case 3:
            return f.main().table3().amountEdit->text();
        case 6:
            return f.main().table6().wasteBurntEdit->text();
        default:
            return f.main().table7().moneyEdit->text();
    }
}

// Adds the tests' row with the value through the editor.
void addThroughEditor(MainFixture& f, int table, const QString& value) {
    choose(f, table);
    typeValue(f, table, value);
    QVERIFY(addSaveButton(f, table)->isEnabled());
    addSaveButton(f, table)->click();
}

// The first sentence of the message of each page that tells that its row
// is already in the table.
QString duplicateText(int table) {
    switch (table) {
        case 3:
            return QStringLiteral("Выбранное вещество содержится в таблице");
        case 6:
            return QStringLiteral("Отход с таким кодом и номером объекта уже есть в таблице");
        default:
            return QStringLiteral("Выбранная группа содержится в таблице");
    }
}

void addTableCases() {
    QTest::addColumn<int>("table");
    QTest::newRow("Table 3") << 3;
    QTest::newRow("Table 6") << 6;
    QTest::newRow("Table 7") << 7;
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
        vt::enterPage(f, f.main().table3Sheet);
        addRow(p, 8, QStringLiteral("1"));
        addRow(p, 10, QStringLiteral("2"));
        vt::clickRow(p.Tbl3Grid, 1);
        const qint64 key = vt::rows(f, 3).currentKey();
        const int shownCode = vt::rows(f, 3).value(QStringLiteral("STR")).toInt();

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
        p.deleteRowButton->click();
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
        QCOMPARE(vt::rows(f, 3).recordCount(), 1);
        QCOMPARE(vt::rows(f, 3).value(QStringLiteral("STR")).toInt(), 12);
    }

    void typedValueNeverLandsInAnotherReport() {
        MainFixture f;
        tablepages::openPage(f, 4);
        ReportGrid& grid = *f.main().table4().Tbl4Grid;
        const qint64 key = f.main().table4().Tbl4Grid->gridModel().rowAt(0).id;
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
        QCOMPARE(grid.model()->rowCount(), 0);
    }

    // The row shown is gone from the file (or its key now names another
    // row): the save writes nothing and says so.
    void saveOfARowGoneElsewhereIsRefused_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("replaced");
        for (const int t : {3, 6, 7}) {
            const QByteArray tag = "Table " + QByteArray::number(t);
            QTest::newRow((tag + ", deleted").constData()) << t << false;
            QTest::newRow((tag + ", key taken by another row").constData()) << t << true;
        }
    }
    void saveOfARowGoneElsewhereIsRefused() {
        QFETCH(int, table);
        QFETCH(bool, replaced);
        MainFixture f;
        f.openReport();
        vt::enterPage(f, sheet(f, table));
        addThroughEditor(f, table, QStringLiteral("1"));
        GridRows view = vt::rows(f, table);
        QCOMPARE(view.recordCount(), 1);
        const qint64 key = view.rowKey(0);

        PeerDb other(f.dir().workDb());
        QCOMPARE(other.exec(("DELETE FROM mainTable WHERE " + rowWhere(table)).toUtf8().constData()),
                 SQLITE_OK);
        if (replaced) {
            QCOMPARE(other.exec(peerInsert(table, true, 7).constData()), SQLITE_OK);
            QCOMPARE(
                other.scalar(QStringLiteral("SELECT rowid FROM mainTable WHERE ") + rowWhere(table, true))
                    .toLongLong(),
                key);
        }

        // Save mode on the row shown (Table 6: the same pair again, Yes).
        f.messages().clear();
        if (table == 6) {
            f.messages().answerYes();
        }
        typeValue(f, table, QStringLiteral("5"));
        QCOMPARE(addSaveButton(f, table)->text(),
                 table == 6 ? QStringLiteral("Добавить") : QStringLiteral("Сохранить"));
        addSaveButton(f, table)->click();

        QCOMPARE(f.messages().count(), table == 6 ? 2 : 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().text, Dataset::changedElsewhereText());
        // Nothing written: no row of that code, the other row as the other
        // copy left it, and no transaction left open.
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ") + rowWhere(table)).toInt(),
            0);
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=%1").arg(table)).toInt(),
            replaced ? 1 : 0);
        if (replaced) {
            QCOMPARE(other.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE ") + rowWhere(table, true))
                         .toDouble(),
                     7.0);
        }
        QVERIFY(sqlite3_get_autocommit(f.dm().workConnection.handle()) != 0);
        // The grid shows what the file holds; what was typed is still there
        // and the editor adds it again when clicked.
        QCOMPARE(view.recordCount(), replaced ? 1 : 0);
        QCOMPARE(typedValue(f, table), QStringLiteral("5"));
        QCOMPARE(addSaveButton(f, table)->text(), QStringLiteral("Добавить"));
        f.messages().clear();
        addSaveButton(f, table)->click();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE ") + rowWhere(table)).toDouble(),
            5.0);
    }

    // The other copy has just added the row of the code being added here:
    // no second row of it, the page's own message, and the value typed
    // here goes into that row on the next click.
    void addOfARowAddedElsewhereIsRefused_data() { addTableCases(); }
    void addOfARowAddedElsewhereIsRefused() {
        QFETCH(int, table);
        MainFixture f;
        f.openReport();
        vt::enterPage(f, sheet(f, table));
        choose(f, table);
        QCOMPARE(addSaveButton(f, table)->text(), QStringLiteral("Добавить"));
        PeerDb other(f.dir().workDb());
        QCOMPARE(other.exec(peerInsert(table, false, 7).constData()), SQLITE_OK);

        f.messages().clear();
        typeValue(f, table, QStringLiteral("5"));
        addSaveButton(f, table)->click();

        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QVERIFY2(f.messages().last().text.startsWith(duplicateText(table)),
                 qPrintable(f.messages().last().text));
        const QString count = QStringLiteral("SELECT count(*) FROM mainTable WHERE ") + rowWhere(table);
        QCOMPARE(other.scalar(count).toInt(), 1);
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE ") + rowWhere(table)).toDouble(),
            7.0);
        QVERIFY(sqlite3_get_autocommit(f.dm().workConnection.handle()) != 0);
        GridRows view = vt::rows(f, table);
        QCOMPARE(view.recordCount(), 1);
        QCOMPARE(typedValue(f, table), QStringLiteral("5"));
        if (table != 6) {
            QCOMPARE(addSaveButton(f, table)->text(), QStringLiteral("Сохранить"));
        }

        // Again: a save of that row (Table 6: after the question).
        f.messages().clear();
        if (table == 6) {
            f.messages().answerYes();
        }
        addSaveButton(f, table)->click();
        QCOMPARE(f.messages().count(), table == 6 ? 1 : 0);
        QCOMPARE(other.scalar(count).toInt(), 1);
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT COL1 FROM mainTable WHERE ") + rowWhere(table)).toDouble(),
            5.0);
    }

    // Two Table 6 rows of one pair (made in the grid) are changed together
    // or not at all.
    void table6PairRowsAreChangedTogetherOrNotAtAll() {
        MainFixture f;
        f.openReport();
        vt::enterPage(f, f.main().table6Sheet);
        addThroughEditor(f, 6, QStringLiteral("1"));
        PeerDb other(f.dir().workDb());
        // The second row of the pair, as an edit in the grid makes it.
        QCOMPARE(other.exec(peerInsert(6, false, 2).constData()), SQLITE_OK);
        vt::rows(f, 6).refresh();
        QCOMPARE(vt::rows(f, 6).recordCount(), 2);
        // The other copy deletes one of them.
        QCOMPARE(other.exec("DELETE FROM mainTable WHERE TBL=6 AND COL1=2"), SQLITE_OK);

        f.messages().clear();
        f.messages().answerYes();
        typeValue(f, 6, QStringLiteral("5"));
        f.main().table6().AddSaveTbl6Line->click();
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.messages().shown().first().caption, QStringLiteral("Изменение данных"));
        QCOMPARE(f.messages().last().text, Dataset::changedElsewhereText());
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT group_concat(COL1) FROM mainTable WHERE TBL=6")).toString(),
            QStringLiteral("1.0"));
        QCOMPARE(vt::rows(f, 6).recordCount(), 1);
    }

private:
    std::unique_ptr<vt::LocaleScope> m_locale;
};

QTEST_MAIN(TestTwoCopiesTables)
#include "tst_twocopies.moc"

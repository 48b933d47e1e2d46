/*
 * Drives the Table 5 page of the main form and checks that the total of COL2 over rows 502 to 509
 * agrees in two places: row 501 of the database and the header of grid column 4. A test opens page
 * 5 on its own MainFixture, changes values by typing or by direct store, then compares header and
 * database. After a typed edit the header is polled with QTRY_COMPARE before the stored total is
 * read, because the total may arrive after the keystrokes. Fractional numbers pass through
 * localNumber, so the expectations follow the decimal separator in force.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "localemain.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/fixedtableframe.h"
#include "tables/table5page.h"
#include "ui/columnheading.h"
#include "ui/reportgrid.h"

using gridinput::localNumber;
using tablepages::stored;

namespace {

// Grid rows are counted with the header as row 0. Code 501 therefore maps to 0, 502 to 1 and 509
// to 8, while the model itself holds just the 8 rows below the header.
int gridRowOf(int code) {
    return code - 501;
}

// Columns count from 0, so 4 is the last one. Its header doubles as the display of the row 501
// total, framed by one space on either side, as in " 2 ".
QString header(MainFixture& f) {
    return f.main().table5().Tbl5Grid->gridModel().headerText(4);
}

// Takes the number in point form and turns it into the locale's form before typing. The result
// tells whether the typing worked, not whether the value was accepted: a refused value still
// returns true and shows up as a message.
bool type(MainFixture& f, int code, int column, const QString& pointText) {
    return gridinput::typeIntoCell(*f.main().table5().Tbl5Grid, gridRowOf(code), column,
                                   localNumber(pointText));
}

}  // namespace

class TestTable5 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sum is 1.234 + 0.5 = 1.734. COL1 of row 501 must stay null, because only the second
    // column is totalled.
    void totalInHeaderAndRow501() {
        MainFixture f;
        tablepages::openPage(f, 5);
        QVERIFY(type(f, 502, 4, "1.234"));
        QVERIFY(type(f, 506, 4, "0.5"));
        QTRY_COMPARE(header(f), QLatin1Char(' ') + localNumber("1.734") + QLatin1Char(' '));
        QCOMPARE(stored(f, 5, 501, QStringLiteral("COL2")).toDouble(), 1.734);
        QVERIFY(stored(f, 5, 501, QStringLiteral("COL1")).isNull());
        // The comparison above builds its expectation with the same helper that produced the typed
        // text. The literal strings here would catch a mistake made by that helper.
        if (QLocale().decimalPoint() == QStringLiteral(",")) {
            QCOMPARE(header(f), QStringLiteral(" 1,734 "));
        } else {
            QCOMPARE(header(f), QStringLiteral(" 1.734 "));
        }
    }

    // An edit in column 3 (COL1) must also recompute the COL2 total. The 99 planted in row 501 is
    // replaced by 2, the sum of the single filled COL2 cell.
    void graph1EditRewritesGraph2Total() {
        MainFixture f;
        tablepages::openPage(f, 5);
        tablepages::store(f, 5, 501, QStringLiteral("COL2"), 99.0);
        tablepages::store(f, 5, 503, QStringLiteral("COL2"), 2.0);
        // The values were stored past the grid, so the page is reloaded before typing to work from
        // them.
        tablepages::reload(f, 5);
        QVERIFY(type(f, 504, 3, "10.5"));
        QTRY_COMPARE(header(f), QStringLiteral(" 2 "));
        QCOMPARE(stored(f, 5, 501, QStringLiteral("COL2")).toDouble(), 2.0);
        QVERIFY(stored(f, 5, 501, QStringLiteral("COL1")).isNull());
        QCOMPARE(stored(f, 5, 504, QStringLiteral("COL1")).toDouble(), 10.5);
    }

    // Typing an empty text into an empty cell still triggers the recompute, and a sum over no
    // values is stored as 0, not null.
    void allEmptyGivesZero() {
        MainFixture f;
        tablepages::openPage(f, 5);
        QVERIFY(type(f, 509, 4, ""));
        QTRY_COMPARE(header(f), QStringLiteral(" 0 "));
        // This check cannot be dropped: a null variant also converts to 0.0 and would pass the
        // comparison below.
        QVERIFY(!stored(f, 5, 501, QStringLiteral("COL2")).isNull());
        QCOMPARE(stored(f, 5, 501, QStringLiteral("COL2")).toDouble(), 0.0);
    }

    void pageShowLoadsStoredTotal_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");  // point form
        // A null total gives two spaces, the frame with no number in between.
        QTest::newRow("empty") << QVariant() << "  ";
        QTest::newRow("2.5") << QVariant(2.5) << " 2.5 ";
        // Fifteen significant digits show that the header does not round to the six digits of Qt's
        // default number format.
        QTest::newRow("15 digits") << QVariant(1234.56789012345) << " 1234.56789012345 ";
        QTest::newRow("negative") << QVariant(-0.125) << " -0.125 ";
    }
    void pageShowLoadsStoredTotal() {
        // The fetched variable hides the helper function of the same name, so the database cannot
        // be read through stored() inside this test.
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        MainFixture f;
        tablepages::openPage(f, 5);
        tablepages::store(f, 5, 501, QStringLiteral("COL2"), stored);
        // Leaving page 5 and coming back makes the page load the total again. The table still has
        // 9 records, 501 to 509, while the grid shows 8 because row 501 lives in the header.
        QVERIFY(f.main().PageControl->userSelect(8));
        QCOMPARE(f.dm().Table5.recordCount(), 9);
        QVERIFY(f.main().PageControl->userSelect(5));
        QCOMPARE(f.main().table5().Tbl5Grid->model()->rowCount(), 8);
        QCOMPARE(header(f), localNumber(shown));
        QCOMPARE(f.main().table5().Tbl5Grid->gridModel().headerText(3), QStringLiteral("x"));
    }

    void refusedInputKeepsTotal() {
        MainFixture f;
        tablepages::openPage(f, 5);
        QVERIFY(type(f, 502, 4, "3"));
        QTRY_COMPARE(header(f), QStringLiteral(" 3 "));
        // Two separators do not make a number. Cell, header and both stored values must fall back
        // to the 3 entered before, and one message must appear.
        QVERIFY(gridinput::typeIntoCell(*f.main().table5().Tbl5Grid, 1, 4, localNumber("1.2.3")));
        QTRY_COMPARE(f.messages().count(), 1);
        QCOMPARE(stored(f, 5, 502, QStringLiteral("COL2")).toDouble(), 3.0);
        QCOMPARE(tablepages::cellText(*f.main().table5().Tbl5Grid, 1, 4), QStringLiteral("3"));
        QCOMPARE(header(f), QStringLiteral(" 3 "));
        QCOMPARE(stored(f, 5, 501, QStringLiteral("COL2")).toDouble(), 3.0);
    }

    void clearing_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void clearing() {
        QFETCH(bool, yes);
        MainFixture f;
        tablepages::openPage(f, 5);
        Table5Page& page = f.main().table5();
        QVERIFY(type(f, 502, 3, "5"));
        QVERIFY(type(f, 502, 4, "1.5"));
        QTRY_COMPARE(header(f), QLatin1Char(' ') + localNumber("1.5") + QLatin1Char(' '));
        // Earlier messages are dropped so that the count of 1 below covers the confirmation alone.
        // The answer is set before the click, since the question is asked while the click is
        // handled.
        f.messages().clear();
        yes ? f.messages().answerYes() : f.messages().answerNo();
        QTest::mouseClick(page.btClearTbl5, Qt::LeftButton);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().last().caption, QStringLiteral("Удаление данных"));
        QCOMPARE(f.messages().last().text,
                 QStringLiteral("Очистить содержимое Таблицы 5?\r\nОтчет: ОАО Тест, 2021 год."));
        QCOMPARE(f.messages().last().defaultAnswer, MsgResult::No);
        const int filled =
            f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=5 AND (COL1 IS NOT NULL "
                                    "OR COL2 IS NOT NULL)"))
                .toInt();
        if (!yes) {
            // The two filled rows are 502, which holds both typed values, and 501, which holds the
            // total.
            QCOMPARE(filled, 2);
            QCOMPARE(header(f), QLatin1Char(' ') + localNumber("1.5") + QLatin1Char(' '));
            return;
        }
        QCOMPARE(filled, 0);
        // Clearing leaves a single space in the header, unlike the two spaces shown when a null
        // total is loaded.
        QCOMPARE(header(f), QStringLiteral(" "));
        QCOMPARE(tablepages::cellText(*page.Tbl5Grid, 1, 3), QString());
        QCOMPARE(tablepages::cellText(*page.Tbl5Grid, 1, 2), QStringLiteral("тыс. куб. м"));
        // Clearing empties the values but keeps the 9 rows and their unit texts.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=5")).toInt(), 9);
        QVERIFY(stored(f, 5, 501, QStringLiteral("COL2")).isNull());
    }

    void otherContextsAndTablesUntouched() {
        MainFixture f;
        tablepages::openPage(f, 5);
        const QString other = QStringLiteral("9999999999990001");
        for (int code : {501, 502}) {
            // Two codes in three foreign places (another year, another organisation, another
            // table) make the 6 rows that must still hold 1000 after the edit and after the
            // clearing.
            tablepages::insertRow(f, 2022, tablepages::defaultIdent(), 5, code, 1000);
            tablepages::insertRow(f, 2021, other, 5, code, 1000);
            tablepages::insertRow(f, 2021, tablepages::defaultIdent(), 3, code, 1000);
        }
        QVERIFY(type(f, 503, 4, "4"));
        QTRY_COMPARE(header(f), QStringLiteral(" 4 "));
        QCOMPARE(stored(f, 5, 501, QStringLiteral("COL2")).toDouble(), 4.0);
        QCOMPARE(tablepages::foreignRowsHolding(f, 5, 1000), 6);
        f.messages().answerYes();
        f.main().table5().btClearTbl5->click();
        QCOMPARE(tablepages::foreignRowsHolding(f, 5, 1000), 6);
        // The stored total of this context is read, not another's.
        QVERIFY(f.main().PageControl->userSelect(2));
        QVERIFY(f.main().PageControl->userSelect(5));
        // This context's total was cleared, so the header is empty; reading a foreign row 501
        // would show 1000.
        QCOMPARE(header(f), QStringLiteral("  "));
    }

    void pageFrameAndGrid() {
        MainFixture f;
        tablepages::openPage(f, 5);
        Table5Page& page = f.main().table5();
        ReportGrid& g = *page.Tbl5Grid;
        QCOMPARE(page.frame().caption()->text(), QStringLiteral("Таблица 5"));
        QCOMPARE(page.frame().titles().at(0)->text(),
                 QStringLiteral("ВЫБРОСЫ ДИОКСИДА УГЛЕРОДА (СО2) В АТМОСФЕРНЫЙ ВОЗДУХ ОТ СЖИГАНИЯ "
                                "КОТЕЛЬНО-ПЕЧНОГО ТОПЛИВА"));
        QCOMPARE(page.lbTbl5Footnote->text(),
                 QStringLiteral("* Данные заполняются c одним знаком после запятой.\n** "
                                "Данные заполняются с тремя знаками после запятой."));
        QVERIFY(page.lbTbl5Footnote->font().italic());
        QCOMPARE(page.btClearTbl5->focusPolicy(), Qt::NoFocus);
        const QStringList headers{"Всего (сумма строк с 502 по 509)", "501", " x", "x"};
        const QList<int> widths{273, 103, 163, 126, 178};
        for (int c = 0; c < 5; ++c) {
            // The fifth header is left out because it carries the total and not a fixed text.
            if (c < 4) {
                QCOMPARE(g.gridModel().headerText(c), headers.at(c));
            }
            QCOMPARE(g.columnWidth(c), widths.at(c));
            QCOMPARE(g.gridModel().columns().at(c).fixed, c < 3);
            QCOMPARE(g.gridModel().columns().at(c).alignment, Qt::Alignment(Qt::AlignCenter));
        }
        // The unit column cannot be typed into.
        QVERIFY(!(g.gridModel().flags(g.gridModel().index(0, 2)) & Qt::ItemIsEditable));
        // A maximum of 0 means that the rows fit without scrolling.
        QCOMPARE(g.verticalScrollBar()->maximum(), 0);
        ColumnHeading& h = *page.frame().heading();
        QCOMPARE(h.levelCount(), 2);
        QStringList labels;
        for (int i = 0; i < h.boxCount(); ++i) {
            // Keeps the boxes that begin on the lower of the two heading levels, which are the
            // column marks.
            if (h.box(i).firstLevel == 1) {
                labels << h.box(i).text;
            }
        }
        QCOMPARE(labels, QStringList({"А", "Б", "В", "1", "2"}));
    }
};

TAVREL_TEST_MAIN_BOTH_LOCALES(TestTable5)
#include "tst_table5.moc"

/*
 * Helpers for tests of the table pages: they open a page in a real window, read and change
 * mainTable behind it through the window's own database object, and have a page read its rows
 * again. A typical path is openPage(), then store() or insertRow(), then reload() and a look at
 * the cells. The SQL helpers without year and identifier parameters work on the default report.
 */
#include "tablepages.h"

#include <QTableView>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "tables/table1page.h"
#include "tables/table2page.h"
#include "tables/table4page.h"
#include "tables/table5page.h"

namespace tablepages {

namespace {
// One bound :v serves all nine comparisons. A NULL in any column makes the condition not true, so
// such a row is not counted.
const QString kAllNine = QStringLiteral(
    "COL1=:v AND COL2=:v AND COL3=:v AND COL4=:v AND COL5=:v AND COL6=:v AND "
    "COL7=:v AND COL8=:v AND COL9=:v");
}

QString defaultIdent() {
    return QStringLiteral("1234567890120001");
}

int defaultYear() {
    return 2021;
}

bool showWindow(MainFixture& f) {
    f.main().show();
    return QTest::qWaitForWindowExposed(&f.main());
}

void openPage(MainFixture& f, int page) {
    f.openReport();
    // A failed check returns from this function only; the calling test continues unless it asks
    // QTest whether it has failed.
    QVERIFY(showWindow(f));
    QVERIFY(f.main().PageControl->userSelect(page));
}

// The column name is spliced into the text because SQL can bind values but not names. Rows whose
// STR is NULL never match a code here; codelessCount() is for those.
QVariant stored(MainFixture& f, int table, int code, const QString& column, const QString& ident, int year) {
    return f.dm().sharedQuery.scalar(
        QStringLiteral("SELECT %1 FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id "
                       "AND TBL=:t AND STR=:c")
            .arg(column),
        {{":y", year}, {":id", ident}, {":t", table}, {":c", code}});
}

int codelessCount(MainFixture& f, int table, const QVariant& value) {
    // In SQL "COL1=NULL" is never true, so a null value needs IS NULL. That text has no :v, which
    // is why the bind below is skipped.
    const QString test = value.isNull() ? QStringLiteral("COL1 IS NULL") : QStringLiteral("COL1=:v");
    Query& q = f.dm().sharedQuery;
    q.setSql(
        QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id AND TBL=:t AND "
                       "STR IS NULL AND ") +
        test);
    q.bind(QStringLiteral(":y"), defaultYear());
    q.bind(QStringLiteral(":id"), defaultIdent());
    q.bind(QStringLiteral(":t"), table);
    if (!value.isNull()) {
        q.bind(QStringLiteral(":v"), value);
    }
    q.open();
    // count(*) returns one row even when nothing matches, so there is a value to read.
    return q.value(0).toInt();
}

// This changes the database, not the widgets; call reload() before checking what an open page
// shows.
void store(MainFixture& f, int table, int code, const QString& column, const QVariant& value) {
    f.dm().sharedQuery.exec(
        QStringLiteral("UPDATE mainTable SET %1=:v WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id AND "
                       "TBL=:t AND STR=:c")
            .arg(column),
        {{":v", value}, {":y", defaultYear()}, {":id", defaultIdent()}, {":t", table}, {":c", code}});
}

// Puts the same value into all nine columns, which is the pattern foreignRowsHolding() looks for.
// A null code makes a row without STR.
void insertRow(MainFixture& f, int year, const QString& ident, int table, const QVariant& code,
               double value) {
    f.dm().sharedQuery.exec(
        QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, "
                       "COL1, COL2, COL3, COL4, COL5, COL6, COL7, COL8, COL9) "
                       "VALUES (:y, :id, :t, :c, 'чужая строка', 99, :v, :v, :v, :v, :v, :v, :v, "
                       ":v, :v)"),
        {{":y", year}, {":id", ident}, {":t", table}, {":c", code}, {":v", value}});
}

// Counts rows outside the default report's given table, so a test can tell whether an action on
// that table reached other years, respondents or tables.
int foreignRowsHolding(MainFixture& f, int table, double value) {
    return f.dm()
        .sharedQuery
        .scalar(
            QStringLiteral("SELECT count(*) FROM mainTable WHERE NOT (CURR_YEAR=:y AND ORG_IDENTIF=:id AND "
                           "TBL=:t) AND ") +
                kAllNine,
            {{":y", defaultYear()}, {":id", defaultIdent()}, {":t", table}, {":v", value}})
        .toInt();
}

void reload(MainFixture& f, int table) {
    TfMain& w = f.main();
    switch (table) {
        case 1:
            w.table1().frame().reload();
            break;
        case 2:
            w.table2().frame().reload();
            break;
        case 4:
            w.table4().frame().reload();
            break;
        // Any number other than 1, 2 or 4 ends here, so pass 5 for this page.
        default:
            w.table5().frame().reload();
            break;
    }
}

// The display role gives the text as the grid shows it, which may differ from the stored number;
// gridRow counts from 1.
QString cellText(QTableView& grid, int gridRow, int column) {
    return grid.model()->index(gridRow - 1, column).data(Qt::DisplayRole).toString();
}

}  // namespace tablepages

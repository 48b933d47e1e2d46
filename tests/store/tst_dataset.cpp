// Table views: typed filters, order, cursor, editing, scroll events, tag,
// and the field typing of the data module's views.

#include <QLocale>
#include <QTest>

#include "report/reportcontext.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "workdir.h"

namespace {

// kA and kB differ only in their last digit, so a filter that compared a prefix would mix the rows
// of the two respondents.
const QString kA = QStringLiteral("1234567890120001");
const QString kB = QStringLiteral("1234567890120002");
// Serves both as an identifier and as row text. If a view or statement pasted it into its SQL
// instead of binding it, the quote would end the literal early; the row counts checked afterwards
// show that mainTable is still whole.
const QString kSqlText = QStringLiteral("'; DROP TABLE mainTable; --");

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no test sees
// the rows, tags or open views another one left. The tests change rows through a Dataset and check
// the result with direct statements on the shared query, or the other way round.
class TestDataset : public QObject {
    Q_OBJECT
private:
    // Declared before m_dm so that, even without cleanup(), the database object is destroyed first
    // and the working directory after it.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<WorkDatabase> m_dm;
    WorkDatabase& dm() { return *m_dm; }
    Query& q() { return m_dm->sharedQuery; }

    // Writes past the views with its own statement, so a view that is already open does not show
    // the row until refresh(). Arguments left out are invalid QVariants; locate() counts on COL1
    // being NULL for such rows.
    qint64 add(int year, const QString& ident, int tbl, const QVariant& str, const QVariant& indx = {},
               const QVariant& strB = {}, const QVariant& col1 = {}, const QString& txt = {}) {
        q().exec(QStringLiteral(
                     "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, INDX, STR_B, COL1, STR_TXT) "
                     "VALUES (:y, :id, :t, :s, :i, :b, :c, :x)"),
                 {{":y", year},
                  {":id", ident},
                  {":t", tbl},
                  {":s", str},
                  {":i", indx},
                  {":b", strB},
                  {":c", col1},
                  {":x", txt}});
        // last_insert_rowid() is kept per connection, so it has to be read on the connection that
        // did the insert and before another insert. The result is the same key that currentKey()
        // gives and stored() takes.
        return q().scalar(QStringLiteral("SELECT last_insert_rowid()"), {}).toLongLong();
    }
    // The Table 1 rows of context (2021, A): 101..107 in display order, plus
    // rows of other contexts and tables.
    void seed() {
        // The insertion order is 104, 101, 107 while INDX asks for 101, 104, 107, so a view that
        // lost its ordering fails the tests. The other four rows each miss the context (2021, A,
        // table 1): by table, by year and, twice, by respondent. Tests count on the total of
        // seven.
        add(2021, kA, 1, 104, 2, {}, 1.5, "Твердые");
        add(2021, kA, 1, 101, 1, {}, {}, "Всего");
        add(2021, kA, 1, 107, 3, {}, {}, "Серы диоксид");
        add(2021, kA, 2, 126, 2, {}, {}, "");
        add(2022, kA, 1, 104, 2, {}, {}, "");
        add(2021, kB, 1, 104, 2, {}, {}, "");
        add(2021, kSqlText, 1, 110, 4, {}, {}, kSqlText);
    }
    // Walks the view with its own cursor and leaves it at eof, so callers must not rely on the
    // current row afterwards. An empty view is at eof right after first() and gives an empty list.
    QList<int> codes(Dataset& d) {
        QList<int> out;
        for (d.first(); !d.eof(); d.next()) {
            out << d.value(QStringLiteral("STR")).toInt();
        }
        return out;
    }
    // Reads the table itself, not the view's edit buffer, which is how the tests tell a buffered
    // value from a written one. The column name cannot be bound and is put into the text, so pass
    // only literal names. A missing row also gives null, which deleteRecord() makes use of.
    QVariant stored(qint64 key, const QString& column) {
        return q().scalar(QStringLiteral("SELECT \"%1\" FROM mainTable WHERE rowid=:k").arg(column),
                          {{":k", key}});
    }
    int mainRows() { return q().scalar(QStringLiteral("SELECT count(*) FROM mainTable"), {}).toInt(); }

private Q_SLOTS:
    // The connection string has to be set before open(). Tests count rows from zero, so they need
    // mainTable to be empty at this point.
    void init() {
        m_dir = std::make_unique<WorkDir>();
        m_dm = std::make_unique<WorkDatabase>();
        dm().workConnection.setConnectionString(WorkDatabase::workingConnectionString());
        dm().workConnection.open();
    }
    // Runs after a failed test too. The default locale belongs to the whole process, so without
    // the reset a test that changes it would alter how later tests read and write numbers.
    void cleanup() {
        QLocale::setDefault(QLocale::c());
        m_dm.reset();
        m_dir.reset();
    }

    // An excluded value of 0 means that no condition on STR is added; 101 leaves out the total
    // row. For (2021, A) the table 1 rows are 101, 104 and 107, so excluding 101 leaves 104 and
    // 107.
    void typedFilter_data() {
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<int>("excluded");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("report rows") << QVariant(2021) << kA << 101 << QList<int>{104, 107};
        QTest::newRow("with the total row") << QVariant(2021) << kA << 0 << QList<int>{101, 104, 107};
        // CURR_YEAR is an integer column, so the text "2021" has to be converted to the column's
        // type before it is compared.
        QTest::newRow("year given as text")
            << QVariant(QStringLiteral("2021")) << kA << 101 << QList<int>{104, 107};
        QTest::newRow("other year") << QVariant(2022) << kA << 0 << QList<int>{104};
        QTest::newRow("other respondent") << QVariant(2021) << kB << 0 << QList<int>{104};
        QTest::newRow("SQL-looking identifier") << QVariant(2021) << kSqlText << 0 << QList<int>{110};
        // Eq has to compare the sign literally. Matched as a LIKE pattern, "%" would return the
        // rows of every respondent.
        QTest::newRow("identifier as a pattern")
            << QVariant(2021) << QStringLiteral("%") << 0 << QList<int>{};
        QTest::newRow("no such year") << QVariant(2030) << kA << 0 << QList<int>{};
    }
    void typedFilter() {
        QFETCH(QVariant, year);
        QFETCH(QString, ident);
        QFETCH(int, excluded);
        QFETCH(QList<int>, expected);
        seed();
        Dataset& t = dm().Table1;
        QList<Condition> c{{QStringLiteral("CURR_YEAR"), FilterOp::Eq, year}};
        // The conditions are joined with AND, so the position of this one in the list does not
        // change which rows come back.
        if (excluded) {
            c.append({QStringLiteral("STR"), FilterOp::Ne, excluded});
        }
        c.append({QStringLiteral("TBL"), FilterOp::Eq, 1});
        c.append({QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, ident});
        t.setFilter(c);
        t.open();
        QCOMPARE(t.recordCount(), int(expected.size()));
        QCOMPARE(codes(t), expected);
        // Matters most for the row with the SQL-looking identifier: it has to find its one row and
        // leave all seven in place.
        QCOMPARE(mainRows(), 7);
    }

    // Switching the filter off keeps its conditions: switching it on again brings back the single
    // table 2 row without another setFilter(). Both switches act on the open view at once, with no
    // refresh().
    void filterOffShowsEveryRow() {
        seed();
        Dataset& t = dm().resultTable;
        t.setFilter({{QStringLiteral("TBL"), FilterOp::Eq, 2}});
        t.open();
        QCOMPARE(t.recordCount(), 1);
        t.setFiltered(false);
        QCOMPARE(t.recordCount(), 7);
        t.setFiltered(true);
        QCOMPARE(t.recordCount(), 1);
    }

    // The value is checked when the view opens: setFilter() on a closed view takes it, and open()
    // throws because the text is no number. A failed open() has to leave the view closed.
    void sqlLookingValueInANumberColumnIsRefused() {
        seed();
        Dataset& t = dm().Table1;
        t.setFilter({{QStringLiteral("CURR_YEAR"), FilterOp::Eq, kSqlText}});
        QVERIFY_THROWS_EXCEPTION(AppError, t.open());
        QVERIFY(!t.active());
        QCOMPARE(mainRows(), 7);
    }

    // One seeded row already has this text as identifier and STR_TXT. The edit doubles its STR_TXT
    // and keeps the identifier, and the append adds a second row with the identifier. That gives 7
    // + 1 = 8 rows, two with the identifier and one with the doubled text.
    void sqlLookingValuesInLocateAndPost() {
        seed();
        Dataset& t = dm().resultTable;
        t.open();
        QVERIFY(t.locate(QStringLiteral("STR_TXT"), kSqlText));
        QCOMPARE(t.value(QStringLiteral("ORG_IDENTIF")).toString(), kSqlText);
        t.edit();
        t.setValue(QStringLiteral("STR_TXT"), kSqlText + kSqlText);
        t.post();
        t.append();
        t.setValue(QStringLiteral("ORG_IDENTIF"), kSqlText);
        t.post();
        QCOMPARE(mainRows(), 8);
        QCOMPARE(q().scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE ORG_IDENTIF=:i"),
                            {{":i", kSqlText}})
                     .toInt(),
                 2);
        QCOMPARE(q().scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE STR_TXT=:t"),
                            {{":t", kSqlText + kSqlText}})
                     .toInt(),
                 1);
    }

    // As with a bad value, a bad column name is reported by open() and not by setFilter().
    void unknownFilterColumnIsAnError() {
        Dataset& t = dm().Table1;
        t.setFilter({{QStringLiteral("NOSUCH"), FilterOp::Eq, 1}});
        QVERIFY_THROWS_EXCEPTION(AppError, t.open());
    }

    // The first and last rows are needed to show that the chosen column takes effect, because
    // ordering by INDX and by STR_B as text gives the same list here.
    void order_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("asText");
        QTest::addColumn<QStringList>("expected");  // STR_B in the order seen
        QTest::newRow("stored order") << QString() << false << QStringList{"72", "710", "702", "9"};
        QTest::newRow("by INDX") << QStringLiteral("INDX") << false << QStringList{"702", "710", "72", "9"};
        // Text is compared character by character: "702" comes before "710" because 0 < 1, both
        // come before "72", and "9" is last. As numbers the order would be 9, 72, 702, 710.
        QTest::newRow("STR_B as text")
            << QStringLiteral("STR_B") << true << QStringList{"702", "710", "72", "9"};
        QTest::newRow("by STR") << QStringLiteral("STR") << false << QStringList{"9", "702", "72", "710"};
    }
    void order() {
        QFETCH(QString, column);
        QFETCH(bool, asText);
        QFETCH(QStringList, expected);
        add(2021, kA, 7, 30, 3, "72");
        add(2021, kA, 7, 40, 2, "710");
        add(2021, kA, 7, 20, 1, "702");
        add(2021, kA, 7, 10, 4, "9");
        // A Dataset made directly on the table, so that its order is set only by this test and not
        // by the data module.
        Dataset d(dm().workConnection, QStringLiteral("mainTable"));
        d.setOrder(column, asText);
        d.open();
        QStringList seen;
        for (d.first(); !d.eof(); d.next()) {
            seen << d.value(QStringLiteral("STR_B")).toString();
        }
        QCOMPARE(seen, expected);
    }

    // STR and INDX are left NULL, so only STR_B can decide the order. The test calls no
    // setOrder(): the text order has to come with the data module's Table7 view.
    void table7OrdersMeasureCodesAsText() {
        add(2021, kA, 7, {}, {}, "710");
        add(2021, kA, 7, {}, {}, "72");
        add(2021, kA, 7, {}, {}, "702");
        ReportContext ctx{QStringLiteral("2021"), kA};
        dm().Table7.setFilter(ctx.filter(7));
        dm().Table7.open();
        QStringList seen;
        for (dm().Table7.first(); !dm().Table7.eof(); dm().Table7.next()) {
            seen << dm().Table7.text(QStringLiteral("STR_B"));
        }
        QCOMPARE(seen, (QStringList{"702", "710", "72"}));
    }

    // A closed view answers recordCount() with 0 and value() with null, but refresh() on it
    // throws. Code that may meet a closed view has to check active() first.
    void openCloseRefresh() {
        seed();
        Dataset& t = dm().Table1;
        QVERIFY(!t.active());
        QCOMPARE(t.recordCount(), 0);
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(1));
        t.open();
        QVERIFY(t.active());
        QCOMPARE(t.state(), DatasetState::Browse);
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(t.recNo(), 0);
        t.next();
        const qint64 current = t.currentKey();
        // A row written by a statement shows after a refresh; the cursor
        // stays on its row.
        add(2021, kA, 1, 102, 0);
        // Row 102 has INDX 0 and sorts ahead of all the others. The refresh therefore moves row
        // 104 from position 1 to position 2, and the cursor can only stay on it by following the
        // key, not the row number.
        QCOMPARE(t.recordCount(), 3);
        t.refresh();
        QCOMPARE(t.recordCount(), 4);
        QCOMPARE(t.currentKey(), current);
        QCOMPARE(t.value(QStringLiteral("STR")).toInt(), 104);
        t.close();
        QVERIFY(!t.active());
        QCOMPARE(t.recordCount(), 0);
        QVERIFY(t.value(QStringLiteral("STR")).isNull());
        QVERIFY_THROWS_EXCEPTION(AppError, t.refresh());
        t.open();
        // Closing forgets the position: the reopened view starts on its first row, which is now
        // 102.
        QCOMPARE(t.recNo(), 0);
        QCOMPARE(t.value(QStringLiteral("STR")).toInt(), 102);
    }

    // init() has already opened the connection, so it is closed here first. The failed open() must
    // not leave the view marked active.
    void openWithoutConnectionIsAnError() {
        dm().workConnection.close();
        QVERIFY_THROWS_EXCEPTION(AppError, dm().Table1.open());
        QVERIFY(!dm().Table1.active());
    }

    // An open view runs its query again as soon as the filter is set. Unlike refresh(), it does
    // not look for the old row: the cursor goes from 107 at position 2 to 104 at position 0,
    // although 107 is still in the view.
    void changingTheFilterOfAnOpenViewGoesToItsFirstRow() {
        seed();
        Dataset& t = dm().Table1;
        ReportContext ctx{QStringLiteral("2021"), kA};
        t.setFilter(ctx.filter(1));
        t.open();
        t.last();
        QCOMPARE(t.recNo(), 2);
        t.setFilter(ctx.filter(1, 101));
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.recNo(), 0);
        QCOMPARE(t.value(QStringLiteral("STR")).toInt(), 104);
    }

    // eof() is not true merely because the cursor is on the last row. It takes one more next()
    // from there, which is what lets a first()/eof()/next() loop visit the last row before it
    // ends.
    void firstNextEof() {
        seed();
        Dataset& t = dm().Table1;
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(1));
        t.open();
        QVERIFY(!t.eof());
        t.first();
        QVERIFY(t.bof());
        t.next();
        t.next();
        QCOMPARE(t.value(QStringLiteral("STR")).toInt(), 107);
        QVERIFY(!t.eof());
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.recNo(), 2);  // eof stays on the last row
        // The cursor never left row 2 when eof was reached, so prior() goes to row 1 and not back
        // to row 2.
        t.prior();
        QCOMPARE(t.recNo(), 1);
        QVERIFY(!t.eof());

        // With no rows bof() and eof() are both true, the row number is -1 and value() gives null
        // instead of throwing. first() is allowed, so the usual loop simply runs zero times.
        Dataset& empty = dm().Table3;
        empty.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(3));
        empty.open();
        QVERIFY(empty.isEmpty());
        QVERIFY(empty.eof());
        QVERIFY(empty.bof());
        QCOMPARE(empty.recNo(), -1);
        QVERIFY(empty.value(QStringLiteral("STR")).isNull());
        empty.first();
        QVERIFY(empty.eof());
    }

    void locate() {
        seed();
        Dataset& t = dm().Table1;
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(1));
        t.open();
        // Both the column name and the value are matched loosely: "str" finds STR, and below the
        // text "104" finds the number 104.
        QVERIFY(t.locate(QStringLiteral("str"), 107));
        QCOMPARE(t.recNo(), 2);
        QVERIFY(t.locate(QStringLiteral("STR"), QStringLiteral("104")));
        QCOMPARE(t.recNo(), 1);
        // A search without a match returns false and leaves the cursor where it was; a column the
        // view does not have is an error instead.
        QVERIFY(!t.locate(QStringLiteral("STR"), 999));
        QCOMPARE(t.recNo(), 1);
        QVERIFY(t.locate(QStringLiteral("COL1"), 1.5));
        // A null value searches for an empty field. COL1 is empty in rows 0 and 2 and the cursor
        // is on row 1, so arriving on row 0 shows that the search starts at the top and not at the
        // current row.
        QVERIFY(t.locate(QStringLiteral("COL1"), QVariant()));
        QCOMPARE(t.recNo(), 0);
        QVERIFY_THROWS_EXCEPTION(AppError, t.locate(QStringLiteral("NOSUCH"), 1));
    }

    void fieldAccessByNameIgnoresCase() {
        seed();
        Dataset& t = dm().Table1;
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(1, 101));
        t.open();
        QCOMPARE(t.value(QStringLiteral("col1")), QVariant(1.5));
        QCOMPARE(t.value(QStringLiteral("Col1")), t.value(QStringLiteral("COL1")));
        QCOMPARE(t.text(QStringLiteral("str_txt")), QStringLiteral("Твердые"));
        QCOMPARE(t.fieldIndex(QStringLiteral("indx")), t.fieldIndex(QStringLiteral("INDX")));
        // The filter of this view uses ORG_IDENTIF although the view does not bind it. Filtering
        // needs only a column of the table, while value() needs a bound field.
        QVERIFY_THROWS_EXCEPTION(AppError, t.value(QStringLiteral("ORG_IDENTIF")));  // not bound
        t.edit();
        t.setValue(QStringLiteral("col2"), 2.5);
        t.post();
        QCOMPARE(stored(t.currentKey(), "COL2"), QVariant(2.5));
    }

    void editPostCancel() {
        seed();
        Dataset& t = dm().Table1;
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(1, 101));
        t.open();
        const qint64 key = t.currentKey();
        QVERIFY_THROWS_EXCEPTION(AppError, t.setValue(QStringLiteral("COL1"), 3));  // not editing
        t.edit();
        QCOMPARE(t.state(), DatasetState::Edit);
        // The conversion happens in setValue(), not in post(): the buffer already holds the number
        // 7.25 while the table still has 1.5. The text uses a decimal point because the C locale
        // is in force.
        t.setValue(QStringLiteral("COL1"), QStringLiteral("7.25"));
        QCOMPARE(t.value(QStringLiteral("COL1")), QVariant(7.25));
        QCOMPARE(stored(key, "COL1"), QVariant(1.5));
        t.post();
        QCOMPARE(t.state(), DatasetState::Browse);
        QCOMPARE(stored(key, "COL1"), QVariant(7.25));

        t.edit();
        t.setValue(QStringLiteral("COL1"), 9.0);
        t.setValue(QStringLiteral("COL3"), QString());
        // Drops all changes made since edit(), so the view shows 7.25 again, the value of the last
        // post().
        t.cancel();
        QCOMPARE(t.value(QStringLiteral("COL1")), QVariant(7.25));
        QCOMPARE(stored(key, "COL1"), QVariant(7.25));

        // Moving while editing posts the row first.
        t.edit();
        t.setValue(QStringLiteral("COL2"), 4.0);
        // The key was saved before the move, because currentKey() now belongs to the next row
        // while the posted value is in the one just left.
        t.next();
        QCOMPARE(t.state(), DatasetState::Browse);
        QCOMPARE(stored(key, "COL2"), QVariant(4.0));

        // Emptying a number stores NULL.
        t.prior();
        t.edit();
        t.setValue(QStringLiteral("COL2"), QString());
        t.post();
        QVERIFY(stored(key, "COL2").isNull());
    }

    void append() {
        seed();
        Dataset& t = dm().Table3;
        ReportContext ctx{QStringLiteral("2021"), kA};
        t.setFilter(ctx.filter(3));
        t.open();
        QVERIFY(t.isEmpty());
        t.append();
        QCOMPARE(t.state(), DatasetState::Insert);
        // The view does not copy the values of its filter into a new row, so the caller has to set
        // the year and the table number itself.
        t.setValue(QStringLiteral("CURR_YEAR"), 2021);
        t.setValue(QStringLiteral("TBL"), 3);
        t.setValue(QStringLiteral("STR"), 8);
        t.setValue(QStringLiteral("STR_TXT"), QStringLiteral("Твердые частицы"));
        t.setValue(QStringLiteral("INDX"), 1);
        t.post();
        QCOMPARE(mainRows(), 8);
        // ORG_IDENTIF is not bound: the new row is written without it and so
        // falls outside the view.
        QCOMPARE(t.recordCount(), 0);
        QCOMPARE(q().scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=3 AND STR=8 AND "
                                           "ORG_IDENTIF IS NULL"),
                            {})
                     .toInt(),
                 1);

        // This view also shows the STR 8 row appended through Table3, as its filter asks only for
        // the table number. With the new row that makes two records.
        Dataset& all = dm().resultTable;
        all.setFilter({{QStringLiteral("TBL"), FilterOp::Eq, 3}});
        all.open();
        all.append();
        all.setValue(QStringLiteral("TBL"), 3);
        all.setValue(QStringLiteral("STR"), 10);
        all.post();
        QCOMPARE(all.recordCount(), 2);
        QCOMPARE(all.value(QStringLiteral("STR")).toInt(), 10);  // the new row is current
        // The test never set this key: the database generated it, and the view read it back after
        // post().
        QVERIFY(all.value(QStringLiteral("Код")).toLongLong() > 0);

        all.append();
        // Cancelling an insert removes the pending row from the view, and nothing has reached the
        // table: 7 seeded rows and 2 posted ones make 9.
        all.cancel();
        QCOMPARE(all.recordCount(), 2);
        QCOMPARE(mainRows(), 9);
    }

    // Starts with 101, 104, 107 and the cursor on 104. Deleting keeps the position where it can:
    // 107 moves up to position 1. When the last row goes, the cursor steps back to 101. Deleting
    // in an empty view throws.
    void deleteRecord() {
        seed();
        Dataset& t = dm().Table1;
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(1));
        t.open();
        t.moveTo(1);
        const qint64 key = t.currentKey();
        t.deleteRecord();
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.value(QStringLiteral("STR")).toInt(), 107);  // the next row
        QVERIFY(stored(key, "STR").isNull());
        QCOMPARE(mainRows(), 6);
        t.deleteRecord();
        QCOMPARE(t.value(QStringLiteral("STR")).toInt(), 101);  // the last went, the one before
        t.deleteRecord();
        QVERIFY(t.isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError, t.deleteRecord());
        QCOMPARE(mainRows(), 4);
    }

    void scrollEvents() {
        seed();
        Dataset d(dm().workConnection, QStringLiteral("mainTable"));
        QStringList log;
        // The handlers log the row number they see: B shows the row being left, because the cursor
        // has not moved yet, and A shows the row reached. A move from 0 to 1 therefore logs B0,
        // A1.
        d.setBeforeScroll([&](Dataset& v) { log << QStringLiteral("B%1").arg(v.recNo()); });
        d.setAfterScroll([&](Dataset& v) { log << QStringLiteral("A%1").arg(v.recNo()); });
        ReportContext ctx{QStringLiteral("2021"), kA};

        // Nothing while closed.
        d.setFilter(ctx.filter(1));
        d.setFiltered(true);
        d.setOrder(QStringLiteral("INDX"));
        QVERIFY_THROWS_EXCEPTION(AppError, d.first());
        QVERIFY_THROWS_EXCEPTION(AppError, d.next());
        QCOMPARE(log, QStringList());

        d.open();
        // Opening leaves no row behind, so only the after event is sent.
        QCOMPARE(log, QStringList{"A0"});
        log.clear();
        d.next();
        QCOMPARE(log, (QStringList{"B0", "A1"}));
        log.clear();
        d.moveTo(2);
        d.moveTo(2);  // no move, no events
        QCOMPARE(log, (QStringList{"B1", "A2"}));
        log.clear();
        QVERIFY(d.locate(QStringLiteral("STR"), 101));
        QCOMPARE(log, (QStringList{"B2", "A0"}));
        log.clear();
        // A failed search does not move the cursor and so stays silent; the handler is not called
        // just to try the move.
        QVERIFY(!d.locate(QStringLiteral("STR"), 999));
        QCOMPARE(log, QStringList());
        d.last();
        QCOMPARE(log, (QStringList{"B0", "A2"}));
        log.clear();
        d.edit();
        d.setValue(QStringLiteral("COL1"), 1.0);
        d.post();
        QCOMPARE(log, QStringList());
        // The cursor was on row 2, but no before event is sent for it. Code that has to act on
        // leaving a row is not told when a filter is set.
        d.setFilter(ctx.filter(1, 101));  // re-applied: arrives on the first row
        QCOMPARE(log, QStringList{"A0"});
        log.clear();
        d.close();
        QCOMPARE(log, QStringList());

        // An empty view opens on no row: no event.
        d.setFilter(ctx.filter(3));
        d.open();
        QCOMPARE(log, QStringList());
    }

    // An exception from the before handler passes through next() and moveTo() to the caller. The
    // cursor has not moved at that point, and the after handler is not called.
    void errorInBeforeScrollStopsTheMove() {
        seed();
        Dataset d(dm().workConnection, QStringLiteral("mainTable"));
        bool fail = false;
        int after = 0;
        d.setBeforeScroll([&](Dataset&) {
            if (fail) {
                throw AppError(QStringLiteral("refused"));
            }
        });
        d.setAfterScroll([&](Dataset&) { ++after; });
        d.open();
        fail = true;
        // Opening the view has already called the after handler once for the first row, so the
        // counter is set back before the refused moves.
        after = 0;
        QVERIFY_THROWS_EXCEPTION(AppError, d.next());
        QVERIFY_THROWS_EXCEPTION(AppError, d.moveTo(3));
        QCOMPARE(d.recNo(), 0);
        QCOMPARE(after, 0);
    }

    void tag() {
        QCOMPARE(dm().Table1.tag(), 0);
        dm().Table1.setTag(1);
        QCOMPARE(dm().Table1.tag(), 1);
        dm().Table1.open();
        dm().Table1.close();
        QCOMPARE(dm().Table1.tag(), 1);
    }

    // What each report view refuses, with the field's own text.
    void fieldTyping_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("result");  // invalid: refused
        QTest::addColumn<QString>("error");
        const QVariant refused;
        QTest::newRow("float text") << 1 << "COL1" << QVariant("abc") << refused
                                    << "Графа 1: \"abc\" не является правильным "
                                       "числом.";
        QTest::newRow("float decimal") << 1 << "COL1" << QVariant("12.5") << QVariant(12.5) << "";
        QTest::newRow("float decimal comma") << 2 << "COL1" << QVariant("12,5") << QVariant(12.5) << "";
        // It is the size that is refused, not the notation: "1e3" in the next row is taken as
        // 1000.
        QTest::newRow("float beyond the range")
            << 5 << "COL2" << QVariant("1e15") << refused << "Графа 2: значение \"1e15\" слишком велико.";
        QTest::newRow("float exponent") << 1 << "COL9" << QVariant("1e3") << QVariant(1000.0) << "";
        QTest::newRow("float two points") << 2 << "COL3" << QVariant("1.2.3") << refused << "\"1.2.3\"";
        QTest::newRow("float infinity") << 4 << "COL1" << QVariant("inf") << refused << "\"inf\"";
        QTest::newRow("integer text") << 1 << "STR" << QVariant("x1") << refused
                                      << "\"x1\" не является правильным "
                                         "целым числом для поля \"STR\".";
        // A fraction is refused, not rounded, whether it comes as a number or as text like
        // "2021.5".
        QTest::newRow("integer fraction") << 1 << "INDX" << QVariant(2.5) << refused << "поля \"INDX\"";
        QTest::newRow("year fraction text")
            << 1 << "CURR_YEAR" << QVariant("2021.5") << refused << "\"2021.5\"";
        QTest::newRow("16-bit 32767") << 1 << "STR" << QVariant(32767) << QVariant(32767) << "";
        QTest::newRow("16-bit 40000")
            << 1 << "STR" << QVariant(40000) << refused
            << "Значение 40000 вне допустимого диапазона поля \"STR\" (от -32768 до 32767).";
        // The range is checked after the conversion, so the text "40000", the number 40000 and the
        // floating value 40000.0 all get the same message.
        QTest::newRow("16-bit 40000 typed") << 5 << "STR" << QVariant("40000") << refused << "Значение 40000";
        QTest::newRow("16-bit -40000 Table2")
            << 2 << "STR" << QVariant(-40000) << refused << "Значение -40000";
        QTest::newRow("16-bit 40000 Table4")
            << 4 << "STR" << QVariant(40000.0) << refused << "Значение 40000 вне";
        QTest::newRow("32-bit Table3") << 3 << "STR" << QVariant(40000) << QVariant(40000) << "";
        QTest::newRow("32-bit waste code Table6")
            << 6 << "STR" << QVariant("1234567") << QVariant(1234567) << "";
        // 1 << 31 is 2147483648, one more than the largest signed 32-bit number, 2147483647. The
        // value is built as a 64-bit number so that the shift itself does not overflow.
        QTest::newRow("32-bit overflow")
            << 6 << "STR" << QVariant(qlonglong(1) << 31) << refused << "Значение";
        QTest::newRow("Text(255) 255")
            << 5 << "STR_B" << QVariant(QString(255, 'x')) << QVariant(QString(255, 'x')) << "";
        QTest::newRow("Text(255) 256") << 5 << "STR_B" << QVariant(QString(256, 'x')) << refused
                                       << "Значение длиннее 255 символов недопустимо для поля \"STR_B\".";
        QTest::newRow("Text(255) 256 Table7")
            << 7 << "STR_B" << QVariant(QString(256, QChar(0x0436))) << refused << "поля \"STR_B\"";
        QTest::newRow("memo long") << 1 << "STR_TXT" << QVariant(QString(5000, 'x'))
                                   << QVariant(QString(5000, 'x')) << "";
        QTest::newRow("empty number is null") << 1 << "COL2" << QVariant("") << QVariant() << "";
    }
    void fieldTyping() {
        QFETCH(int, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, result);
        QFETCH(QString, error);
        // Gives each view exactly one matching row, for example STR 502 for table 5. Table 7 gets
        // no STR.
        add(2021, kA, table, table == 7 ? QVariant() : QVariant(table * 100 + 2), 1, "7", 5.0, "x");
        Dataset& t = dm().reportView(table);
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(table));
        t.open();
        QCOMPARE(t.recordCount(), 1);
        const qint64 key = t.currentKey();
        const QVariant before = stored(key, column);
        t.edit();
        const QVariant buffered = t.value(column);
        if (error.isEmpty()) {
            t.setValue(column, value);
            t.post();
            QCOMPARE(t.value(column), result);
            // Compared as text because the statement may return another number type than the
            // view's field. Null and an empty string give the same text, so the next line compares
            // isNull() separately.
            QCOMPARE(stored(key, column).toString(), result.toString());
            QCOMPARE(stored(key, column).isNull(), result.isNull());
            return;
        }
        try {
            t.setValue(column, value);
            QFAIL("the value was taken");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(error), qPrintable(e.text()));
        }
        QCOMPARE(t.value(column), buffered);  // the buffer is unchanged
        // A refused value does not end editing, so post() is still allowed and must write the row
        // back with its old value.
        t.post();
        QCOMPARE(stored(key, column), before);  // nothing written
    }

    void numbersFollowTheUserLocale() {
        // This locale writes a decimal comma. cleanup() restores the C locale, also when a check
        // in this test fails.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
        add(2021, kA, 1, 104, 1);
        Dataset& t = dm().Table1;
        t.setFilter(ReportContext{QStringLiteral("2021"), kA}.filter(1));
        t.open();
        t.edit();
        t.setValue(QStringLiteral("COL1"), QStringLiteral("12,5"));
        t.post();
        QCOMPARE(t.value(QStringLiteral("COL1")), QVariant(12.5));
        QCOMPARE(t.text(QStringLiteral("COL1")), QStringLiteral("12,5"));
        // A small value reads as typed, never in exponent form.
        t.edit();
        t.setValue(QStringLiteral("COL1"), QStringLiteral("0,00005"));
        t.post();
        // The default short format would turn this number into something like 5E-05.
        QCOMPARE(t.text(QStringLiteral("COL1")), QStringLiteral("0,00005"));
        t.edit();
        // Blanks group the digits, as the printed form and spreadsheets write them.
        t.setValue(QStringLiteral("COL1"), QStringLiteral("1 234,5"));
        t.post();
        QCOMPARE(t.value(QStringLiteral("COL1")), QVariant(1234.5));
        t.edit();
        // Blanks alone are no reason to refuse, but without them this is "123,4,5", with two
        // decimal commas. After cancel() the row keeps 1234.5.
        QVERIFY_THROWS_EXCEPTION(AppError, t.setValue(QStringLiteral("COL1"), QStringLiteral("1 2 3,4,5")));
        t.cancel();
    }

    void dataModuleViews() {
        // The field widths differ between the views although all of them read the same STR column:
        // 40000 is refused in Table1 and accepted in Table3.
        QCOMPARE(dm().Table1.fieldDef(dm().Table1.fieldIndex("STR")).type, FieldType::Int16);
        QCOMPARE(dm().Table3.fieldDef(dm().Table3.fieldIndex("STR")).type, FieldType::Int32);
        QCOMPARE(dm().Table6.fieldDef(dm().Table6.fieldIndex("STR")).type, FieldType::Int32);
        QCOMPARE(dm().Table5.fieldDef(dm().Table5.fieldIndex("STR_B")).size, 255);
        QCOMPARE(dm().Table1.fieldCount(), 14);
        QCOMPARE(dm().Table3.fieldCount(), 6);
        QCOMPARE(dm().Table5.fieldCount(), 15);
        QCOMPARE(dm().Table6.fieldCount(), 8);
        QCOMPARE(dm().Table7.fieldCount(), 9);
        DataSource* sources[] = {&dm().DataSource1, &dm().DataSource2, &dm().DataSource3, &dm().DataSource4,
                                 &dm().DataSource5, &dm().DataSource6, &dm().DataSource7};
        // Table numbers start at 1 and the array at 0. Addresses are compared, so each data source
        // has to refer to the module's own view and not to a copy. fieldIndex() reports an unbound
        // column as -1, where value() throws.
        for (int t = 1; t <= 7; ++t) {
            QCOMPARE(dm().reportView(t).fieldIndex(QStringLiteral("ORG_IDENTIF")), -1);
            QCOMPARE(&sources[t - 1]->dataset(), &dm().reportView(t));
        }
        QCOMPARE(&dm().dsOrgTable.dataset(), &dm().orgTable);
        QCOMPARE(&dm().dsAdd1Table.dataset(), &dm().add1Table);
        QCOMPARE(&dm().dsAdd2Table.dataset(), &dm().add2Table);
        dm().add1Table.open();
        dm().add2Table.open();
        // The two views split the 110 rows of addTable between them: 102 + 8.
        QCOMPARE(dm().add1Table.recordCount(), 102);
        QCOMPARE(dm().add2Table.recordCount(), 8);
        QCOMPARE(dm().add2Table.value(QStringLiteral("code_s")).toString(), QStringLiteral("702"));
        dm().orgTable.open();
        QCOMPARE(dm().orgTable.fieldCount(), 25);  // every column, by name
        // Opening views of the working database must not open the export connection as a side
        // effect.
        QVERIFY(!dm().exportConnection.connected());
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"

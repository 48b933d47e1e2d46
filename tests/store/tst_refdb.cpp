// The databases the build makes from the reference data: tables, columns,
// types and order, keys, the length limit of STR_B, the uniqueness of the
// respondent identifier, and the index behind the report filters.

#include <sqlite3.h>

#include <QFile>
#include <QTest>

#include "report/reportcontext.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "workdir.h"

namespace {

using Columns = QList<QPair<QString, QString>>;  // name, declared type

// Compared as a whole list with what the database reports, so the order of the columns, the case
// of their names and the declared types all count. A change of the schema has to be repeated here.
const Columns& orgColumns() {
    static const Columns c{
        {"ID", "INTEGER"},       {"ORG_IDENTIF", "TEXT"}, {"ORG_NAME", "TEXT"},  {"SUB_ORG_NAME", "TEXT"},
        {"POST_INDX", "TEXT"},   {"POST_ADR", "TEXT"},    {"EMAIL", "TEXT"},     {"ORG_OKPO", "TEXT"},
        {"ORG_UNP", "TEXT"},     {"L1_ID", "INTEGER"},    {"L1_TXT", "TEXT"},    {"L2_ID", "INTEGER"},
        {"L2_TXT", "TEXT"},      {"L3_ID", "INTEGER"},    {"L3_TXT", "TEXT"},    {"L1T_ID", "INTEGER"},
        {"L1T_TXT", "TEXT"},     {"L2T_ID", "INTEGER"},   {"L2T_TXT", "TEXT"},   {"CURR_YEAR", "INTEGER"},
        {"REPORT_DATE", "TEXT"}, {"MAJOR", "TEXT"},       {"MAJOR_FIO", "TEXT"}, {"FIO", "TEXT"},
        {"EMAIL_PHONE", "TEXT"}};
    return c;
}

// The first column is the generated key. The views and statements of the other tests reach it as
// rowid too, which works because SQLite treats an INTEGER primary key as the rowid.
const Columns& mainColumns() {
    static const Columns c{{"Код", "INTEGER"},  {"CURR_YEAR", "INTEGER"}, {"ORG_IDENTIF", "TEXT"},
                           {"TBL", "INTEGER"},  {"STR", "INTEGER"},       {"STR_B", "TEXT"},
                           {"STR_TXT", "TEXT"}, {"INDX", "INTEGER"},      {"COL1", "REAL"},
                           {"COL2", "REAL"},    {"COL3", "REAL"},         {"COL4", "REAL"},
                           {"COL5", "REAL"},    {"COL6", "REAL"},         {"COL7", "REAL"},
                           {"COL8", "REAL"},    {"COL9", "REAL"}};
    return c;
}

const Columns& templateColumns() {
    static const Columns c{
        {"TBL", "INTEGER"}, {"INDX", "INTEGER"}, {"STR_TXT", "TEXT"}, {"STR", "INTEGER"}, {"STR_B", "TEXT"}};
    return c;
}

// ADDN tells the two dictionaries in this one table apart: 1 has 102 rows and 2 has 8.
const Columns& addColumns() {
    static const Columns c{{"ADDN", "INTEGER"},
                           {"CODE", "INTEGER"},
                           {"NAME_S", "TEXT"},
                           {"INDX", "INTEGER"},
                           {"CODE_S", "TEXT"}};
    return c;
}

const Columns& admHColumns() {
    static const Columns c{{"Id", "INTEGER"}, {"pId", "INTEGER"}, {"hL", "INTEGER"}, {"eC", "TEXT"},
                           {"name", "TEXT"},  {"prefix", "TEXT"}, {"suffix", "TEXT"}};
    return c;
}

// A copy of one of the built files, opened.
struct Db {
    // Works on a copy so that tests may insert and update freely without changing the file the
    // build made, which other tests read as well. A failure throws, because the QVERIFY macros
    // return from the function and would leave a half-made object in use.
    explicit Db(const QString& builtFile) : dir(WorkDir::Empty), q(c) {
        const QString copy = dir.file(QStringLiteral("copy.accdb"));
        if (!QFile::copy(builtFile, copy)) {
            throw std::runtime_error("cannot copy the database");
        }
        // QFile::copy() also copies the permissions, so the copy of a read-only file could not be
        // written to.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        c.setConnectionString(WorkDatabase::exportConnectionString(copy));
        c.open();
    }
    Columns columns(const QString& table) {
        Columns out;
        q.open(QStringLiteral("SELECT name, type FROM pragma_table_info(:t) ORDER BY cid"), {{":t", table}});
        for (q.first(); !q.eof(); q.next()) {
            out.append({q.value(0).toString(), q.value(1).toString()});
        }
        return out;
    }
    QStringList tables() {
        QStringList out;
        // Leaves out indexes and views by type, and SQLite's own tables by their reserved name
        // prefix. The ORDER BY makes the list comparable with a fixed one.
        q.open(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY name"),
            {});
        for (q.first(); !q.eof(); q.next()) {
            out << q.value(0).toString();
        }
        return out;
    }
    bool strict(const QString& table) {
        // A table that does not exist gives null, which becomes 0, so the answer is false and not
        // an error.
        return q.scalar(QStringLiteral("SELECT strict FROM pragma_table_list WHERE name=:t"), {{":t", table}})
                   .toInt() == 1;
    }
    int count(const QString& table) {
        return q.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table), {}).toInt();
    }
    // The order of these members matters: q is built on c, and on destruction the query goes
    // first, then the connection, and the directory with the copy last.
    WorkDir dir;
    Connection c;
    Query q;
};

QString workDb() {
    return QStringLiteral(TAVREL_TEST_WORK_DB);
}
QString emptyDb() {
    return QStringLiteral(TAVREL_TEST_EMPTY_DB);
}

// Records the statements the engine runs on a connection.
int traceStatement(unsigned, void* ctx, void*, void* x) {
    // For a statement event SQLite passes the SQL text in x, with its placeholders not filled in.
    // The text is copied into the list given as ctx, because the pointer is only good during the
    // call.
    static_cast<QStringList*>(ctx)->append(QString::fromUtf8(static_cast<const char*>(x)));
    return 0;
}

}  // namespace

// There is no init() here: each test makes its own Db or WorkDatabase, so rows written by one test
// are gone in the next.
class TestRefDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workingDatabaseTables_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<int>("rows");
        // The two tables for the user's data start empty, and the other three carry reference
        // rows. The tests in tst_dataset.cpp rely on the empty mainTable for their counts.
        QTest::newRow("orgTable") << "orgTable" << orgColumns() << 0;
        QTest::newRow("mainTable") << "mainTable" << mainColumns() << 0;
        QTest::newRow("templateTable") << "templateTable" << templateColumns() << 25;
        QTest::newRow("addTable") << "addTable" << addColumns() << 110;
        QTest::newRow("admH") << "admH" << admHColumns() << 6696;
    }
    void workingDatabaseTables() {
        QFETCH(QString, table);
        QFETCH(Columns, columns);
        QFETCH(int, rows);
        Db db(workDb());
        QCOMPARE(db.columns(table), columns);
        QVERIFY(db.strict(table));
        QCOMPARE(db.count(table), rows);
    }

    void workingDatabaseHoldsSixTables() {
        Db db(workDb());
        QCOMPARE(db.tables(),
                 (QStringList{"addTable", "admH", "dbVersion", "mainTable", "orgTable", "templateTable"}));
    }

    // The versions of the schema and of the data folder's reference data.
    void workingDatabaseCarriesItsVersions() {
        Db db(workDb());
        QFile version(QStringLiteral(TAVREL_TEST_DATA_DIR "/VERSION"));
        QVERIFY(version.open(QIODevice::ReadOnly));
        // The file's text is trimmed because a line end would make toInt() fail and give 0.
        QCOMPARE(db.q.scalar("SELECT version FROM dbVersion WHERE part='data'", {}).toInt(),
                 version.readAll().trimmed().toInt());
        QCOMPARE(db.q.scalar("SELECT version FROM dbVersion WHERE part='schema'", {}).toInt(), 1);
        QCOMPARE(db.count("dbVersion"), 2);
    }

    void dictionariesAndTemplateRows() {
        Db db(workDb());
        QCOMPARE(db.q.scalar("SELECT count(*) FROM addTable WHERE ADDN=1", {}).toInt(), 102);
        QCOMPARE(db.q.scalar("SELECT count(*) FROM addTable WHERE ADDN=2", {}).toInt(), 8);
        // Builds one text with the row count for each table number. 9 + 5 + 2 + 9 gives the 25
        // template rows; tables 3, 6 and 7 have none.
        QCOMPARE(
            db.q.scalar("SELECT group_concat(n) FROM (SELECT TBL || ':' || count(*) AS n FROM templateTable "
                        "GROUP BY TBL ORDER BY TBL)",
                        {})
                .toString(),
            QStringLiteral("1:9,2:5,4:2,5:9"));
        // Every classifier unit but the top level names an existing parent.
        QCOMPARE(db.q.scalar("SELECT count(*) FROM admH a WHERE pId<>0 AND NOT EXISTS "
                             "(SELECT 1 FROM admH p WHERE p.Id=a.pId)",
                             {})
                     .toInt(),
                 0);
    }

    // Compares the two files with each other, not with the lists above, so a column added to only
    // one of them is noticed.
    void exportTemplateMatchesWorkingTables() {
        Db work(workDb());
        Db exp(emptyDb());
        QCOMPARE(exp.tables(), (QStringList{"mainTable", "orgTable"}));
        for (const QString t : {"orgTable", "mainTable"}) {
            QCOMPARE(exp.columns(t), work.columns(t));
            QVERIFY(exp.strict(t));
            QCOMPARE(exp.count(t), 0);
        }
    }

    // Also supplies the rows for the length and uniqueness tests, so each of these rules is
    // checked in both databases.
    void keysAreGenerated_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("tavrel.accdb") << workDb();
        QTest::newRow("emptyForm.accdb") << emptyDb();
    }
    void keysAreGenerated() {
        QFETCH(QString, file);
        Db db(file);
        // The inserts name no key, so the values 1 and 2 have to come from the database. Starting
        // at 1 also needs the table to be empty.
        db.q.exec("INSERT INTO orgTable (ORG_IDENTIF) VALUES ('a'), ('b')", {});
        QCOMPARE(db.q.scalar("SELECT group_concat(ID) FROM orgTable", {}).toString(), QStringLiteral("1,2"));
        db.q.exec("INSERT INTO mainTable (TBL) VALUES (1), (2)", {});
        QCOMPARE(db.q.scalar("SELECT group_concat(\"Код\") FROM mainTable", {}).toString(),
                 QStringLiteral("1,2"));
    }

    void strBLongerThan255IsRefused_data() { keysAreGenerated_data(); }
    void strBLongerThan255IsRefused() {
        QFETCH(QString, file);
        Db db(file);
        // The limit is met exactly here: 255 characters are stored and 256 are refused by a CHECK
        // in the table. It therefore holds for plain statements too, not just for values set
        // through a view.
        db.q.exec("INSERT INTO mainTable (STR_B) VALUES (:b)", {{":b", QString(255, QLatin1Char('x'))}});
        try {
            db.q.exec("INSERT INTO mainTable (STR_B) VALUES (:b)", {{":b", QString(256, QChar(0x0436))}});
            QFAIL("256 characters were stored");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("CHECK constraint failed")), qPrintable(e.text()));
        }
        // Appending one character to the stored 255 makes 256, so the limit is tested for updates
        // as well as inserts.
        QVERIFY_THROWS_EXCEPTION(AppError, db.q.exec("UPDATE mainTable SET STR_B=STR_B || 'y'", {}));
        QCOMPARE(db.count("mainTable"), 1);
    }

    void orgIdentifIsUnique_data() { keysAreGenerated_data(); }
    void orgIdentifIsUnique() {
        QFETCH(QString, file);
        Db db(file);
        db.q.exec("INSERT INTO orgTable (ORG_IDENTIF) VALUES ('1234567890120001')", {});
        // The message is checked so that some other failure of the insert does not pass for the
        // uniqueness rule.
        try {
            db.q.exec("INSERT INTO orgTable (ORG_IDENTIF) VALUES ('1234567890120001')", {});
            QFAIL("a second row with the same identifier was stored");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("UNIQUE constraint failed")), qPrintable(e.text()));
        }
        QCOMPARE(db.count("orgTable"), 1);
    }

    void columnsAreTyped() {
        Db db(workDb());
        // This needs the strict tables: an ordinary SQLite table would keep the text 'abc' in a
        // REAL column without an error.
        QVERIFY_THROWS_EXCEPTION(AppError, db.q.exec("INSERT INTO mainTable (COL1) VALUES ('abc')", {}));
        QVERIFY_THROWS_EXCEPTION(AppError, db.q.exec("INSERT INTO mainTable (STR) VALUES ('x1')", {}));
        QCOMPARE(db.count("mainTable"), 0);
    }

    // The statements of the report views (and of the export's view of the
    // context) are answered through the report index.
    void reportFiltersUseTheIndex_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("excluded");
        // Table 0 stands for resultTable, which no reportView() number covers. An excluded value
        // of 0 means that no row code is left out.
        QTest::newRow("Table1 page") << 1 << 101;
        QTest::newRow("Table1 print") << 1 << 0;
        QTest::newRow("Table2") << 2 << 0;
        QTest::newRow("Table3") << 3 << 0;
        QTest::newRow("Table4") << 4 << 0;
        QTest::newRow("Table5 page") << 5 << 501;
        QTest::newRow("Table5 print") << 5 << 0;
        QTest::newRow("Table6") << 6 << 0;
        QTest::newRow("Table7") << 7 << 0;
        QTest::newRow("resultTable") << 0 << 0;
    }
    // Takes the SQL the view really sends instead of a copy written here, so a change in how views
    // build their statements is tested too. The trace collects it, and EXPLAIN QUERY PLAN then
    // shows how SQLite would answer it.
    void reportFiltersUseTheIndex() {
        QFETCH(int, table);
        QFETCH(int, excluded);
        WorkDir dir;
        WorkDatabase dm;
        dm.workConnection.setConnectionString(WorkDatabase::workingConnectionString());
        dm.workConnection.open();
        ReportContext ctx{QStringLiteral("2021"), QStringLiteral("1234567890120001")};
        Dataset& view = table == 0 ? dm.resultTable : dm.reportView(table);
        if (table == 0) {
            view.setFilter({{QStringLiteral("CURR_YEAR"), FilterOp::Eq, ctx.yearValue()},
                            {QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, ctx.identValue()}});
        } else {
            view.setFilter(ctx.filter(table, excluded));
        }
        QStringList statements;
        sqlite3_trace_v2(dm.workConnection.handle(), SQLITE_TRACE_STMT, traceStatement, &statements);
        view.open();
        // Switched off before the list is read, so that the statements run below are not added to
        // it.
        sqlite3_trace_v2(dm.workConnection.handle(), 0, nullptr, nullptr);
        QString select;
        for (const QString& s : statements) {
            // open() may run other statements as well, so only a filtered read of mainTable
            // counts; if there are several, the last one is used.
            if (s.contains(QStringLiteral("FROM \"mainTable\"")) && s.contains(QStringLiteral("WHERE"))) {
                select = s;
            }
        }
        QVERIFY2(!select.isEmpty(), qPrintable(statements.join(QLatin1Char('\n'))));
        Query& q = dm.sharedQuery;
        // The plan is made without running the query, so placeholders can stay unbound and the
        // empty table does not matter.
        q.open(QStringLiteral("EXPLAIN QUERY PLAN ") + select, {});
        QStringList plan;
        for (q.first(); !q.eof(); q.next()) {
            plan << q.value(QStringLiteral("detail")).toString();
        }
        QVERIFY2(plan.join(QLatin1Char('\n')).contains(QStringLiteral("USING INDEX mainTable_report")),
                 qPrintable(select + QLatin1Char('\n') + plan.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestRefDb)
#include "tst_refdb.moc"

// The database builder: CSV records, and faults in the reference data that
// must stop the build naming the file, the line and the reason, with no
// output left behind.

#include <QDir>
#include <QFile>
#include <QTest>

#include "refdata.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/workdatabase.h"
#include "workdir.h"

namespace {

// Runs the reference data builder on small CSV files and checks both the database it writes and
// the errors it raises. The record splitter is tested first by itself, on good and malformed
// lines. The build tests then create a Fixture, whose folder holds the schema, the load list and
// valid data, call buildDatabase() with its options and query the output over a new connection.
// The fault test overwrites one of the valid files before building, so that the error can come
// from that file alone.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write a fixture file");
    }
    f.write(content);
}

// Two of the three rows leave STR_B empty, and the first has commas inside a quoted text; the
// build test counts the NULLs and reads that text back.
const QByteArray kTemplate =
    "TBL,INDX,STR,STR_B,STR_TXT\n"
    "1,1,101,,\"Всего (сумма строк 104, 107)\"\n"
    "1,2,104,,Твердые частицы\n"
    "5,1,501,x,Всего\n";
// These two rows and the two measures below end up together in addTable, which is why four rows
// are expected there.
const QByteArray kSubstances =
    "CODE,NAME_S,INDX\n8,\"Твердые частицы, до 10 микрон\",1\n101,Алюминий оксид,2\n";
const QByteArray kMeasures = "CODE_S,NAME_S\n702,Строительство\n703,Повышение эффективности\n";
// A chain of three levels, 100 under 10 under 1. The top row has pId 0, which names no row and is
// still accepted as a parent.
const QByteArray kAdmH =
    "Id,pId,hL,eC,name,prefix,suffix\n"
    "1,0,1,1,Брестская,,область\n"
    "10,1,2,2,Брестский,,район\n"
    "100,10,3,3,Большие Косы,д.,\n";

// A data folder with the project's schema and load list and small files.
struct Fixture {
    // QFile::copy does not overwrite an existing file, so the folder has to start empty. The files
    // written with put() can be replaced later, because writeFile() truncates.
    Fixture() : dir(WorkDir::Empty) {
        QFile::copy(QStringLiteral(TAVREL_TEST_DATA_DIR "/schema.sql"),
                    dir.file(QStringLiteral("schema.sql")));
        QFile::copy(QStringLiteral(TAVREL_TEST_DATA_DIR "/load.txt"), dir.file(QStringLiteral("load.txt")));
        put("template.csv", kTemplate);
        put("substances.csv", kSubstances);
        put("measures.csv", kMeasures);
        put("admH.csv", kAdmH);
        put("VERSION", "3\n");
    }
    void put(const char* name, const QByteArray& content) {
        writeFile(dir.file(QString::fromLatin1(name)), content);
    }
    // With an empty list of names the build covers the whole load list; otherwise it creates just
    // the tables named.
    refdata::BuildOptions options(const QStringList& only = {}) const {
        return {dir.file(QStringLiteral("schema.sql")), dir.path(), out(), only};
    }
    QString out() const { return dir.file(QStringLiteral("out.accdb")); }
    // The trailing wildcard also catches side files named after the database, so a leftover of
    // that kind fails the comparison too. The names come back without their folder.
    QStringList databaseFiles() const {
        return QDir(dir.path()).entryList({QStringLiteral("out.accdb*")}, QDir::Files);
    }
    WorkDir dir;
};

// Opens its own connection to the finished file, so it counts what was really written there. A
// table name cannot be bound as a parameter and is put into the SQL as a quoted identifier.
int count(const QString& file, const QString& table) {
    Connection c;
    c.setConnectionString(WorkDatabase::exportConnectionString(file));
    c.open();
    Query q(c);
    return q.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table), {}).toInt();
}

}  // namespace

class TestBuildDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitsRecords_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"};
        // Commas outside quotes separate fields, so a line with n of them gives n + 1 fields: none
        // gives one empty field, and the three in the next row give four, the last one empty.
        QTest::newRow("empty line is one empty field") << "" << QStringList{""};
        QTest::newRow("empty fields") << "a,,c," << QStringList{"a", "", "c", ""};
        QTest::newRow("quoted comma") << "\"x, y\",z" << QStringList{"x, y", "z"};
        QTest::newRow("doubled quote")
            << "\"он сказал \"\"да\"\"\",b" << QStringList{"он сказал \"да\"", "b"};
        QTest::newRow("empty quoted") << "\"\",b" << QStringList{"", "b"};
        QTest::newRow("spaces kept") << " a , b " << QStringList{" a ", " b "};
        QTest::newRow("cyrillic") << "1,Брестская,область" << QStringList{"1", "Брестская", "область"};
    }
    void splitsRecords() {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QStringList got;
        QString reason;
        QVERIFY2(refdata::splitCsvLine(line, got, reason), qPrintable(reason));
        QCOMPARE(got, fields);
    }

    void refusesMalformedRecords_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unterminated") << "a,\"bc"
                                      << "unterminated quoted field";
        // Columns count from 1: the stray quote is the third character here, and in the next row
        // the letter after the closing quote is the fifth.
        QTest::newRow("quote inside field") << "ab\"c\",d"
                                            << "quote inside an unquoted field at column 3";
        QTest::newRow("text after quote") << "\"ab\"c,d"
                                          << "text after a closing quote at column 5";
    }
    void refusesMalformedRecords() {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QStringList got;
        QString why;
        QVERIFY(!refdata::splitCsvLine(line, got, why));
        QCOMPARE(why, reason);
    }

    void buildsFromTheLoadList() {
        Fixture f;
        refdata::buildDatabase(f.options());
        QCOMPARE(f.databaseFiles(), QStringList{"out.accdb"});
        QCOMPARE(count(f.out(), "templateTable"), 3);
        QCOMPARE(count(f.out(), "addTable"), 4);
        QCOMPARE(count(f.out(), "admH"), 3);
        QCOMPARE(count(f.out(), "orgTable"), 0);
        Connection c;
        c.setConnectionString(WorkDatabase::exportConnectionString(f.out()));
        c.open();
        Query q(c);
        // Fixed columns of the load list, empty fields as NULL, quoted text.
        QCOMPARE(q.scalar("SELECT group_concat(ADDN || ':' || coalesce(CODE, CODE_S)) FROM addTable", {})
                     .toString(),
                 QStringLiteral("1:8,1:101,2:702,2:703"));
        QCOMPARE(q.scalar("SELECT count(*) FROM templateTable WHERE STR_B IS NULL", {}).toInt(), 2);
        QCOMPARE(q.scalar("SELECT STR_TXT FROM templateTable WHERE STR=101", {}).toString(),
                 QStringLiteral("Всего (сумма строк 104, 107)"));
        // The code 702 looks like a number, yet it must be stored as text.
        QCOMPARE(q.scalar("SELECT typeof(CODE_S) FROM addTable WHERE ADDN=2", {}).toString(),
                 QStringLiteral("text"));
        QCOMPARE(q.scalar("SELECT prefix FROM admH WHERE Id=100", {}).toString(), QStringLiteral("д."));
    }

    // The schema's own rows and the data version of the data folder: the
    // program compares them with its own at start-up.
    void writesTheVersions() {
        Fixture f;
        refdata::buildDatabase(f.options());
        Connection c;
        c.setConnectionString(WorkDatabase::exportConnectionString(f.out()));
        c.open();
        Query q(c);
        // The inner query sorts the rows before group_concat joins them, which puts data ahead of
        // schema. The 3 comes from the fixture's VERSION file.
        QCOMPARE(q.scalar("SELECT group_concat(part || '=' || version) FROM (SELECT * FROM dbVersion ORDER "
                          "BY part)",
                          {})
                     .toString(),
                 QStringLiteral("data=3,schema=1"));
    }

    void onlyTheNamedTables() {
        Fixture f;
        // The data folder still holds all its files, VERSION included, so the missing tables below
        // are due to the list of names and not to missing input.
        refdata::buildDatabase(f.options({"orgTable", "mainTable"}));
        Connection c;
        c.setConnectionString(WorkDatabase::exportConnectionString(f.out()));
        c.open();
        QVERIFY(c.hasTable("orgTable"));
        QVERIFY(c.hasTable("mainTable"));
        QVERIFY(!c.hasTable("templateTable"));
        QVERIFY(!c.hasTable("admH"));
        QVERIFY(!c.hasTable("dbVersion"));
    }

    void faultStopsTheBuild_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");
        QTest::newRow("malformed line")
            << "template.csv"
            << QByteArray("TBL,INDX,STR,STR_B,STR_TXT\n1,1,101,,Всего\n1,2,104,,\"Твердые\n")
            << "template.csv:3: "
            << "unterminated quoted field";
        QTest::newRow("field count") << "substances.csv"
                                     << QByteArray("CODE,NAME_S,INDX\n8,Твердые частицы\n")
                                     << "substances.csv:2: "
                                     << "2 fields, the header has 3";
        QTest::newRow("duplicate template code")
            << "template.csv"
            << QByteArray("TBL,INDX,STR,STR_B,STR_TXT\n1,1,101,,Всего\n2,1,126,,a\n1,2,101,,b\n")
            << "template.csv:4: "
            << "UNIQUE constraint failed";
        QTest::newRow("duplicate classifier id") << "admH.csv"
                                                 << QByteArray(
                                                        "Id,pId,hL,eC,name,prefix,suffix\n1,0,1,1,А,,\n"
                                                        "1,0,1,1,Б,,\n")
                                                 << "admH.csv:3: "
                                                 << "UNIQUE constraint failed";
        QTest::newRow("duplicate substance")
            << "substances.csv" << QByteArray("CODE,NAME_S,INDX\n8,a,1\n8,b,2\n") << "substances.csv:3: "
            << "UNIQUE constraint failed";
        // The row after the dangling one is valid, so the error has to point at the row with the
        // bad parent and not at the end of the file.
        QTest::newRow("dangling parent") << "admH.csv"
                                         << QByteArray(
                                                "Id,pId,hL,eC,name,prefix,suffix\n1,0,1,1,А,,\n"
                                                "10,99,2,2,Б,,\n11,1,2,2,В,,\n")
                                         << "admH.csv:3: "
                                         << "pId 99 names no row of the file";
        QTest::newRow("text in an integer column")
            << "template.csv" << QByteArray("TBL,INDX,STR,STR_B,STR_TXT\n1,один,101,,Всего\n")
            << "template.csv:2: "
            << "cannot store TEXT value in INTEGER column";
        QTest::newRow("STR_B too long") << "template.csv"
                                        << QByteArray("TBL,INDX,STR,STR_B,STR_TXT\n5,1,501,") +
                                               QByteArray(256, 'x') + QByteArray(",Всего\n")
                                        << "template.csv:2: "
                                        << "CHECK constraint failed";
        for (const char* version : {"zwei\n", "0\n", "", "2\n3\n"}) {
            QTest::addRow("data version \"%s\"", version) << "VERSION" << QByteArray(version) << "VERSION:1: "
                                                          << "one whole number from 1 up expected";
        }
    }
    void faultStopsTheBuild() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        QFETCH(QString, reason);
        Fixture f;
        f.put(file.toLatin1().constData(), content);
        // QFAIL records the failure and leaves the test function if no exception comes. An
        // exception of another type is not caught here, so it cannot pass for the expected one.
        try {
            refdata::buildDatabase(f.options());
            QFAIL("the build went through");
        } catch (const refdata::LoadError& e) {
            const QString text = QString::fromUtf8(e.what());
            // The message must begin with the full path of the file, built by passing "name:line:
            // " through dir.file(). The reason may stand anywhere after it, since the database can
            // add details such as column names.
            QVERIFY2(text.startsWith(f.dir.file(where)), qPrintable(text));
            QVERIFY2(text.contains(reason), qPrintable(text));
        }
        // A failed build must leave neither the output nor a side file behind.
        QCOMPARE(f.databaseFiles(), QStringList());
    }
};

// The builder needs no widgets, so the tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestBuildDb)
#include "tst_builddb.moc"

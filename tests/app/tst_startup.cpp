// Start-up: the missing, damaged and foreign working database, the caption
// suffix of the build, the state after start-up, and that neither start-up
// nor closing writes anything.

#include <sqlite3.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "app/dailybackup.h"
#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/printpage.h"
#include "peerdb.h"
#include "report/libzipcalls.h"
#include "respondent/respondentpage.h"
#include "store/filecheck.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"
#include "ziptestkit.h"

namespace {

// Starts the program's window on working folders in various states and checks from outside what
// start-up did: the boxes shown, the connection, the lock file, and the bytes and time stamp of
// the database. Helpers prepare or damage the file, take a snapshot of it and judge the error box.
// startUp runs the file check in the background and waits for it, while HeldCheck stops that check
// at a hook so that a test can look at the window meanwhile. Snapshots have to follow all
// preparation, since preparing the file changes it too.
const QString kSecondMessage = QStringLiteral(
    "Кртическая ошибка. Продолжение невозможно.\r\nПроверьте наличие необходимых файлов и соответствие "
    "версий.");

// What a file looks like from outside: its bytes and its time stamp.
struct FileState {
    // Reads the whole file, so a changed byte anywhere shows. A file that cannot be opened leaves
    // the hash empty, which differs from the hash of a file with no bytes.
    explicit FileState(const QString& path) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        modified = QFileInfo(path).lastModified();
    }
    // Both parts are needed: rewriting a file with the same bytes leaves the hash alone and shows
    // in the time stamp only.
    bool operator==(const FileState& o) const { return hash == o.hash && modified == o.modified; }
    QByteArray hash;
    QDateTime modified;
};

// Hidden entries are listed too, so a journal or lock file left behind shows. The order by name
// lets two lists be compared directly.
QStringList folder(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A failed QVERIFY in a helper returns from the helper alone; the calling test is marked as failed
// but runs on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs all the statements on one connection of its own and closes it, so no lock is left for the
// start-up that follows. Settings such as writable_schema last for this one call.
void runSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The start-up error message with the cause of the failure after it.
void verifyStartUpError(const ScriptedMessages& messages, const QString& cause) {
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка!"));
    QCOMPARE(messages.last().icon, MsgIcon::Error);
    const QString& text = messages.last().text;
    QVERIFY2(text.startsWith(kSecondMessage + QStringLiteral("\r\n\r\n")), qPrintable(text));
    // The cause is looked for after the fixed opening only, so words of the opening itself cannot
    // satisfy it.
    QVERIFY2(text.mid(kSecondMessage.size()).contains(cause), qPrintable(text));
}

// Overwrites one page of a database file with garbage.
void damagePage(const QString& path, int page) {
    // The size comes from the file itself. The block closes the connection before the bytes are
    // overwritten behind its back.
    int size = 0;
    {
        PeerDb db(path);
        size = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    QFile f(path);
    // ReadWrite keeps the rest of the file, whereas WriteOnly alone would empty it on opening.
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page 1 starts at offset 0, and with pages of 4096 bytes page 5
    // starts at 16384.
    QVERIFY(f.seek(qint64(page - 1) * size));
    f.write(QByteArray(size, char(0xA5)));
}

// Gives the page where the tree of a table or index begins. Asking the file's own schema spares
// the tests any fixed page numbers.
int rootPage(const QString& path, const QString& name) {
    PeerDb db(path);
    return db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?1"), {name}).toInt();
}

// Lies beside the database while a copy of the program has it open; the tests read from it whether
// a copy has let go.
const QString kLockFile = QStringLiteral("tavrel.accdb.lock");

// Start-up as the program's window makes it: the check of every page in
// the background, waited for here.
bool startUp(TfMain& w) {
    // The && matters: when FormCreate fails there is no check to wait for, and the result is false
    // at once.
    return w.FormCreate(TfMain::FileCheck::InBackground) && w.awaitFileCheck();
}

// Holds the background check back until released, and tells on which
// connection and thread it ran.
class HeldCheck {
public:
    HeldCheck() : m_release(m_gate.get_future().share()) {
        // The hook runs on the checking thread and blocks there until release. It captures this
        // object, so it has to be taken away before the object is gone.
        filecheck::setBeforeCheckHook([this](sqlite3* db) {
            m_readOnly = sqlite3_db_readonly(db, "main") == 1;
            m_thread = std::this_thread::get_id();
            // Last: a test that sees the connection sees the rest too.
            m_db = db;
            m_release.wait();
        });
    }
    // Release comes first, or a check waiting in the hook would stay there. Clearing the hook then
    // keeps checks of later tests from calling into a destroyed object.
    ~HeldCheck() {
        release();
        filecheck::setBeforeCheckHook({});
    }
    // May be called twice, by the test and again by the destructor. The flag is needed because a
    // second set_value on the same promise throws.
    void release() {
        if (!m_released) {
            m_released = true;
            m_gate.set_value();
        }
    }
    std::atomic<sqlite3*> m_db{nullptr};
    std::atomic<bool> m_readOnly{false};
    // Not atomic, so it may be read only after m_db has been seen set: the store to m_db publishes
    // this value to the test's thread.
    std::thread::id m_thread;

private:
    // Stays declared before m_release, which the constructor builds from it; members are
    // initialised in order of declaration.
    std::promise<void> m_gate;
    std::shared_future<void> m_release;
    bool m_released = false;
};

// A window made for start-up with its background check held back. The check
// is held after the window is made and so lets go first: the window then
// never waits on closing for a check still held (a failed test included).
struct WindowWithHeldCheck {
    // Declared first and so destroyed last, which keeps boxes recorded until the window is gone.
    // The check's hook is in place once the struct is built, so FormCreate has to be called after
    // that.
    ScriptedMessages messages;
    WorkDatabase dm;
    TfMain window{dm};
    HeldCheck check;
};

// Calls back at each paint of the widget it watches.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {}
    // Runs the callback before the watched widget handles its paint event, then passes the event
    // on, so the widget is painted as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_onPaint();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onPaint;
};

// Puts a file's time stamp in the past, so that any write shows.
void backdate(const QString& path) {
    QFile f(path);
    // setFileTime needs an open file. ReadWrite opens it without touching its content.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
}

}  // namespace

// The slots run in the order they are written, in one process. The archive library test has to
// stay first, because a package written by an earlier test would already have loaded the library.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The archive library (with the cryptography it brings) is loaded when
    // a package is first written or read, not with the program.
    void archiveLibraryWaitsForTheFirstPackage() {
#ifndef Q_OS_LINUX
        QSKIP("the library is linked as usual here");
#else
        // The system lists in this file what is mapped into the process at the moment of reading,
        // so each call opens it anew. A list that cannot be opened counts as not mapped.
        const auto mapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libzip.so");
        };
        // The first test of this file: nothing has written a package yet.
        WorkDir dir;
        ScriptedMessages messages;
        WorkDatabase dm;
        TfMain w(dm);
        QVERIFY(startUp(w));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!mapped());
        // Asking for the function table is the first use of the library and loads it; a pointer
        // that is set shows that its functions were found.
        QVERIFY(libzip::fn().zip_open_from_source != nullptr);
        QVERIFY(mapped());
#endif
    }

    void missingDatabaseEndsWithOneMessage() {
        WorkDir dir(WorkDir::Empty);
        ScriptedMessages messages;
        {
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(!startUp(w));
            // After a refusal the data module must be left closed as well, with no connection and
            // no open table.
            QVERIFY(!dm.workConnection.connected());
            QVERIFY(!dm.orgTable.active());
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QCOMPARE(messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(
            messages.last().text,
            QStringLiteral("Кртическая ошибка - файл tavrel.accdb не найден.\r\nПродолжение невозможно."));
        // A plain SQLite open creates a file that is not there, so the folder has to be looked at
        // as well as the message.
        QCOMPARE(folder(dir.path()), QStringList());  // nothing created
    }

    void unusableDatabaseShowsTheSecondMessage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("random bytes") << "random"
                                      << "Файл базы данных поврежден";
        // SQLite takes a file of no bytes as a database without tables, so the cause named is the
        // table that is not there, not damage.
        QTest::newRow("empty file") << "empty"
                                    << "В базе данных нет таблицы orgTable.";
        QTest::newRow("foreign SQLite file without tables") << "foreign"
                                                            << "В базе данных нет таблицы orgTable.";
        QTest::newRow("foreign SQLite file with other tables") << "other"
                                                               << "В базе данных нет таблицы orgTable.";
        QTest::newRow("working database without admH") << "partial"
                                                       << "В базе данных нет таблицы admH.";
        QTest::newRow("damaged working database") << "truncated"
                                                  << "Файл базы данных поврежден";
        QTest::newRow("classifier pages damaged") << "classifier"
                                                  << "Проверка файла базы данных нашла повреждения";
        QTest::newRow("report rows page damaged") << "mainpage"
                                                  << "Проверка файла базы данных нашла повреждения";
        QTest::newRow("report table without a column") << "column"
                                                       << "В таблице mainTable базы данных нет столбца COL9.";
        QTest::newRow("classifier without a column") << "admcolumn"
                                                     << "В таблице admH базы данных нет столбца prefix.";
        QTest::newRow("register without a column")
            << "orgcolumn"
            << "В таблице orgTable базы данных нет столбца EMAIL_PHONE.";
    }
    void unusableDatabaseShowsTheSecondMessage() {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        // These four kinds write the whole file themselves and start from an empty folder; the
        // others alter a working database. A new kind that brings its own file has to be added
        // here.
        const bool working = kind != "random" && kind != "empty" && kind != "foreign" && kind != "other";
        WorkDir dir(working ? WorkDir::WithWorkingDb : WorkDir::Empty);
        const QString file = dir.workDb();
        if (kind == "random") {
            QByteArray bytes(8192, '\0');
            // The fixed seed gives the same bytes in every run, so a failure can be repeated.
            QRandomGenerator gen(20210);
            for (char& b : bytes) {
                b = char(gen.bounded(256));
            }
            writeBytes(file, bytes);
        } else if (kind == "empty") {
            writeBytes(file, QByteArray());
        } else if (kind == "foreign") {
            // Setting a value makes SQLite write its header. Only opening and closing a new
            // database would leave a file of no bytes, which is the case above.
            runSql(file, "PRAGMA user_version=7");
        } else if (kind == "other") {
            runSql(
                file,
                "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1,'x')");
        } else if (kind == "partial") {
            runSql(file, "DROP TABLE admH");
        } else if (kind == "truncated") {
            // The file keeps its length here: its first 100 bytes are read, the first 16 of them
            // replaced, and all 100 written back. Everything after them stays as it was.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray head = f.read(100);
            head.replace(0, 16, QByteArray(16, 'X'));  // the engine's file header
            f.seek(0);
            f.write(head);
        } else if (kind == "classifier") {
            // The header and the schema stay whole, so the file still opens as a database; the
            // damage shows only when the table's own pages are read.
            damagePage(file, rootPage(file, QStringLiteral("admH")));
        } else if (kind == "mainpage") {
            damagePage(file, rootPage(file, QStringLiteral("mainTable")));
        } else if (kind == "column") {
            // The engine itself drops the column, so the file stays sound and no page check
            // objects. Start-up has to compare the columns to refuse it.
            runSql(file, "ALTER TABLE mainTable DROP COLUMN COL9");
        } else if (kind == "admcolumn") {
            runSql(file, "ALTER TABLE admH DROP COLUMN prefix");
        } else if (kind == "orgcolumn") {
            runSql(file, "ALTER TABLE orgTable DROP COLUMN EMAIL_PHONE");
        }
        // Comes after the changes above, which set a new time stamp themselves, and before the
        // snapshot that start-up is measured against.
        backdate(file);
        const FileState before(file);
        const QStringList entries = folder(dir.path());
        ScriptedMessages messages;
        {
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(!startUp(w));
            QVERIFY(!dm.workConnection.connected());
        }
        verifyStartUpError(messages, cause);
        QVERIFY(FileState(file) == before);
        QCOMPARE(folder(dir.path()), entries);
    }

    // A file or folder the program could not write to is found at start-up,
    // not at the first save; the file stays as it was.
    void unwritableDatabaseEndsStartUp_data() {
        QTest::addColumn<bool>("folderOnly");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only file") << false << "Файл базы данных доступен только для чтения";
        // SQLite puts its journal beside the database, so a file that can be written is still of
        // no use in a folder that cannot.
        QTest::newRow("read-only folder")
            << true << "Не удалось создать служебный файл рядом с файлом базы данных";
    }
    void unwritableDatabaseEndsStartUp() {
        QFETCH(bool, folderOnly);
        QFETCH(QString, cause);
        WorkDir dir;
        backdate(dir.workDb());
        const FileState before(dir.workDb());
        const QStringList entries = folder(dir.path());
        ScriptedMessages messages;
        {
            // Only the guard the row asks for is made. Both are declared before the window, so the
            // file or folder stays read-only until the window is gone.
            std::unique_ptr<ReadOnlyFile> roFile;
            std::unique_ptr<ziptest::ReadOnlyFolder> roFolder;
            if (folderOnly) {
                roFolder = std::make_unique<ziptest::ReadOnlyFolder>(dir.path());
                // Permissions do not bind every account: a superuser can write all the same, and
                // the case then cannot be set up.
                if (roFolder->writable()) {
                    QSKIP("the folder cannot be made read-only here");
                }
            } else {
                roFile = std::make_unique<ReadOnlyFile>(dir.workDb());
                if (roFile->writable()) {
                    QSKIP("the file cannot be made read-only here");
                }
            }
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(!startUp(w));
            QVERIFY(!dm.workConnection.connected());
        }
        verifyStartUpError(messages, cause);
        QVERIFY(FileState(dir.workDb()) == before);
        QCOMPARE(folder(dir.path()), entries);
    }

    // A step after the connection (here the classifier list, read through a
    // damaged index that the quick check does not look into) fails: the
    // same message ends the program, no window without a selector.
    void failureInALaterStepEndsStartUp() {
        WorkDir dir;
        const QString file = dir.workDb();
        // Read while the index is still in the schema; its page number is needed further down to
        // put the entry back.
        const int root = rootPage(file, QStringLiteral("admH_level"));
        QVERIFY(root > 0);
        // Takes the index out of the schema but leaves its pages in the file. The delete that
        // follows runs on a new connection, which reads the schema without the index and so does
        // not update it.
        runSql(file, "PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE name='admH_level'");
        runSql(file, "DELETE FROM admH WHERE hL=1");
        {
            PeerDb db(file);
            // The setting belongs to a connection, so it is made again here. The restored entry
            // points at the old pages, which still list the rows with hL=1 deleted above.
            QCOMPARE(db.exec("PRAGMA writable_schema=ON"), SQLITE_OK);
            db.scalar(
                QStringLiteral("INSERT INTO sqlite_master VALUES "
                               "('index','admH_level','admH',?1,'CREATE INDEX admH_level ON admH (hL)')"),
                {root});
        }
        {
            PeerDb db(file);
            // Proves the premise: the file passes the quick check, so the failure below comes from
            // a later step and not from the check.
            QCOMPARE(db.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        }
        ScriptedMessages messages;
        {
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(!startUp(w));
            QVERIFY(!dm.workConnection.connected());
            QVERIFY(!dm.orgTable.active());
        }
        // The cause here is the engine's own text, because the failing step reads the index and no
        // check has described the damage.
        verifyStartUpError(messages, QStringLiteral("database disk image is malformed"));
        QVERIFY(!QFileInfo::exists(dir.file(kLockFile)));
    }

    // A second copy on the same file: told once, and both go on working on
    // the shared file. The lock goes with the copy that holds it.
    void secondCopyIsToldOnce() {
        WorkDir dir;
        ScriptedMessages messages;
        {
            WorkDatabase dm1;
            TfMain w1(dm1);
            QVERIFY(startUp(w1));
            QCOMPARE(messages.count(), 0);
            QVERIFY(QFileInfo::exists(dir.file(kLockFile)));
            {
                // The second copy lives in this inner block, so it closes while the first is still
                // running.
                WorkDatabase dm2;
                TfMain w2(dm2);
                QVERIFY(startUp(w2));
                QCOMPARE(messages.count(), 1);
                QCOMPARE(messages.last().icon, MsgIcon::Information);
                QCOMPARE(messages.last().buttons, MsgButtons::Ok);
                QCOMPARE(messages.last().caption, QStringLiteral("Файл уже открыт"));
                QCOMPARE(
                    messages.last().text,
                    QStringLiteral("Файл tavrel.accdb уже открыт другой копией программы.\r\nРаботать можно "
                                   "в обеих копиях, но изменения, сделанные в другой копии, появятся здесь "
                                   "только после того, как респондент будет выбран заново."));
                QVERIFY(dm2.workConnection.connected());
                QVERIFY(dm2.orgTable.active());
                // The shared file: what one copy writes the other reads.
                dm2.sharedQuery.exec(QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF) VALUES ('X')"), {});
                // Read through the first copy's connection. The single row is the one the second
                // copy has just inserted.
                QCOMPARE(dm1.sharedQuery.scalar(QStringLiteral("SELECT count(*) FROM orgTable"), {}).toInt(),
                         1);
            }
            QCOMPARE(messages.count(), 1);
            // The second copy did not own the lock, so its closing must leave the file for the
            // first.
            QVERIFY(QFileInfo::exists(dir.file(kLockFile)));
        }
        QVERIFY(!QFileInfo::exists(dir.file(kLockFile)));
        // Alone again: no word.
        {
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(startUp(w));
        }
        QCOMPARE(messages.count(), 1);
    }

    // A copy killed while it ran leaves its lock behind; the next start
    // recognises it as stale and says nothing.
    void lockOfAKilledCopyIsStale() {
        const QString exe = QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient");
        if (!QFileInfo(exe).isExecutable()) {
            QSKIP("TavrelClient is not built");
        }
        WorkDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        // The lock file is the sign that the program has got as far as opening its database. The
        // generous limit covers the start of a whole process.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.file(kLockFile)), 20000);
        // A killed process gets no chance to clean up, unlike one that is asked to close. The line
        // after next confirms that the lock was really left.
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(dir.file(kLockFile)));
        ScriptedMessages messages;
        {
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(startUp(w));
            QCOMPARE(messages.count(), 0);
        }
        QVERIFY(!QFileInfo::exists(dir.file(kLockFile)));
    }

    // Another copy reading the file, or writing it for a moment, is no
    // reason to refuse it: the checks read beside the reader and wait for
    // the writer.
    void anotherCopyAtWorkDoesNotStopStartUp_data() {
        QTest::addColumn<bool>("writes");
        QTest::newRow("reads") << false;
        QTest::newRow("writes for a moment") << true;
    }
    void anotherCopyAtWorkDoesNotStopStartUp() {
        QFETCH(bool, writes);
        WorkDir dir;
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(dir.workDb().toUtf8().constData(), &other), SQLITE_OK);
        // Closes the connection on an early return too, when a check fails halfway.
        const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
        sqlite3_stmt* reading = nullptr;
        std::thread writer;
        if (writes) {
            // The insert is left uncommitted, which keeps the write lock but still lets others
            // read the old state of the file.
            QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO orgTable (ORG_IDENTIF) VALUES ('W')",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            writer = std::thread([other] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                // The commit may meet the program reading the file; it then waits up to five
                // seconds for the reader instead of failing at once.
                sqlite3_busy_timeout(other, 5000);
                sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            });
        } else {
            QCOMPARE(sqlite3_exec(other, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_prepare_v2(other, "SELECT * FROM mainTable", -1, &reading, nullptr), SQLITE_OK);
            // The first step takes the read lock, and the open transaction keeps it. An empty
            // table gives no row, so an autocommit flag of 0, meaning the transaction is still
            // open, is accepted too.
            QVERIFY(sqlite3_step(reading) == SQLITE_ROW || sqlite3_get_autocommit(other) == 0);
        }
        ScriptedMessages messages;
        bool started = false;
        {
            WorkDatabase dm;
            TfMain w(dm);
            // Only kept here and checked after the join. A failed check would return at this
            // point, and destroying a thread that has not been joined ends the whole process.
            started = startUp(w);
        }
        if (writer.joinable()) {
            writer.join();
        }
        // One clean-up for both cases: finalizing a null statement does nothing, and the result of
        // a COMMIT with no transaction open is ignored.
        sqlite3_finalize(reading);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(started);
        // Counted through a fresh connection: one row shows that the writer's commit went through
        // although the program was starting, and none is expected from the reader.
        QCOMPARE(PeerDb(dir.workDb())
                     .scalar(QStringLiteral("SELECT count(*) FROM orgTable WHERE "
                                            "ORG_IDENTIF='W'"))
                     .toInt(),
                 writes ? 1 : 0);
    }

    void databaseLockedByAnotherProgram() {
        WorkDir dir;
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(dir.workDb().toUtf8().constData(), &other), SQLITE_OK);
        // This lock shuts out readers as well as writers, unlike the other copy in the test
        // before, so start-up cannot even read the schema. The locking mode holds it until the
        // connection closes.
        QCOMPARE(
            sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
        const FileState before(dir.workDb());
        ScriptedMessages messages;
        {
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(!startUp(w));
        }
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        verifyStartUpError(messages, QStringLiteral("Файл базы данных занят"));
        QVERIFY(FileState(dir.workDb()) == before);
    }

    void captionCarriesTheBuildSuffix() {
        const QString suffix = QStringLiteral(TAVREL_BITNESS_SUFFIX);
        // A pointer of 8 bytes means a 64-bit build, so the suffix set by the build is compared
        // with what was really compiled.
        QCOMPARE(suffix, sizeof(void*) == 8 ? QStringLiteral(" 64bit") : QStringLiteral(" 32bit"));
        MainFixture f;
        QCOMPARE(f.main().windowTitle(), productTitle() + suffix);
        // The title goes back to baseCaption once the notice of a running file check is gone, so
        // the suffix has to be in it as well.
        QCOMPARE(f.main().baseCaption, f.main().windowTitle());
        QVERIFY(productTitle().contains(QStringLiteral(TAVREL_VERSION)));
    }

    void stateAfterStartUp() {
        MainFixture f;
        TfMain& w = f.main();
        WorkDatabase& dm = f.dm();
        RespondentPage& r = w.respondent();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(w.pageLock(), 0);
        QCOMPARE(w.PageControl->activePage(), w.respondentSheet);
        QVERIFY(w.context.year.isEmpty());
        QVERIFY(w.context.ident.isEmpty());
        // Slot 0 belongs to the selector's new-respondent item and so holds no identifier.
        QCOMPARE(w.identSlots.value(0), QString());
        QVERIFY(dm.workConnection.connected());
        QVERIFY(!dm.exportConnection.connected());
        for (Dataset* d : {&dm.orgTable, &dm.templateTable, &dm.add1Table, &dm.add2Table}) {
            QVERIFY2(d->active(), qPrintable(d->tableName()));
        }
        // The seven report views stay closed until a respondent and a year are chosen;
        // openReportSeedsTemplate below sees them all open.
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(!dm.reportView(t).active());
        }
        QCOMPARE(dm.templateTable.recordCount(), 25);
        QCOMPARE(r.cbYear->currentIndex(), -1);
        QVERIFY(r.clearYearButton->isEnabled());
        // Ready for a new respondent, as if the selector's first item had
        // been chosen.
        QVERIFY(r.saveAndContinueButton->isEnabled());
        // isVisibleTo tells whether the label would show if the sheet did, so the answer does not
        // depend on the window being on the screen.
        QVERIFY(!r.lbOKPOlength->isVisibleTo(w.respondentSheet));
        QVERIFY(r.savedYearsLabel->text().isEmpty());
        for (QLineEdit* e : {r.edORG_NAME, r.edSUB_ORG_NAME, r.emailEdit, r.streetAddressEdit,
                             r.postalCodeEdit, r.edOKPO, r.edUNP}) {
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        }
        // Title-block controls as designed.
        for (QComboBox* c : {static_cast<QComboBox*>(r.OrgCombo), r.cbYear, r.regionCombo, r.districtCombo,
                             r.settlementCombo, r.territoryRegionCombo, r.territoryDistrictCombo}) {
            QVERIFY2(!c->isEditable(), qPrintable(c->objectName()));
        }
        // Only the top level of each address can be chosen at first; the district and settlement
        // lists below it start disabled.
        QVERIFY(r.regionCombo->isEnabled());
        QVERIFY(r.territoryRegionCombo->isEnabled());
        QVERIFY(!r.districtCombo->isEnabled());
        QVERIFY(!r.settlementCombo->isEnabled());
        QVERIFY(!r.territoryDistrictCombo->isEnabled());
        QCOMPARE(r.districtCombo->maxVisibleItems(), 15);
        QCOMPARE(r.settlementCombo->maxVisibleItems(), 15);
        QCOMPARE(r.postalCodeEdit->maxLength(), 6);
        QCOMPARE(r.edOKPO->maxLength(), 12);
        QCOMPARE(r.edUNP->maxLength(), 9);
        QCOMPARE(r.lbOKPOlen->text(), QStringLiteral("0"));
        QCOMPARE(r.lbUNPlen->text(), QStringLiteral("0"));
        const QList<QPair<QLabel*, QString>> hints{
            {r.lbOKPOreg, "Код ОКПО не соответствует региону."},
            {r.lbOKPOsub, "Код ОКПО подразделения возможно неверный."},
            {r.lbOKPOlength, "Длина кода ОКПО должна быть 12 символов."},
            {r.lbOKPOadd, "Будет дополнен кодом \"0000\"."}};
        // The hints carry their text from the start and are merely hidden, so both the words and
        // the hiding are checked.
        for (const auto& h : hints) {
            QCOMPARE(h.first->text(), h.second);
            QVERIFY2(!h.first->isVisibleTo(w.respondentSheet), qPrintable(h.first->objectName()));
        }
        auto* address = qobject_cast<QGroupBox*>(r.regionCombo->parentWidget());
        QVERIFY(address);
        QCOMPARE(address->title(), QStringLiteral(" Почтовый адрес (фактический): "));
        for (QWidget* c : std::initializer_list<QWidget*>{r.districtCombo, r.settlementCombo,
                                                          r.postalCodeEdit, r.streetAddressEdit}) {
            // The same parent for all of them shows that the address fields sit together in the
            // one titled group.
            QCOMPARE(c->parentWidget(), address);
        }

        PrintPage& p = w.print();
        QCOMPARE(p.deReportDate->date(), QDate::currentDate());
        QVERIFY(p.signatoryNameEdit->text().isEmpty());
        QVERIFY(p.contactPersonEdit->text().isEmpty());
        QVERIFY(p.contactDetailsEdit->text().isEmpty());
        QVERIFY(p.signatoryPositionCombo->currentText().isEmpty());
        QCOMPARE(p.signatoryPositionCombo->itemText(0), QStringLiteral("Директор"));
        QCOMPARE(w.size(), QSize(904, 540));
    }

    void startUpAndClosingWriteNothing() {
        WorkDir dir;
        backdate(dir.workDb());
        const FileState before(dir.workDb());
        const QStringList entries = folder(dir.path());
        {
            ScriptedMessages messages;
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(startUp(w));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Closing asks the user first. The answer is given beforehand, because close() does
            // not return until the question is answered.
            messages.answerYes();
            QVERIFY(w.close());
            QCOMPARE(messages.count(), 1);
        }
        // Compared after the block, so writes made while the window and the data module are
        // destroyed would show too.
        QVERIFY(FileState(dir.workDb()) == before);
        QCOMPARE(folder(dir.path()), entries);
    }

    // The program itself: data module, main window, shown, and (for the
    // start-up measurement) out of its message loop right after.
    void programShowsItsWindowAndQuitsWhenAsked() {
        const QString exe = QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient");
        if (!QFileInfo(exe).isExecutable()) {
            QSKIP("TavrelClient is not built");
        }
        WorkDir dir;
        backdate(dir.workDb());
        const FileState before(dir.workDb());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Tells the program to leave its message loop by itself; without it the process would run
        // on until the wait below gives up.
        env.insert(QStringLiteral("TAVREL_QUIT_AFTER_SHOW"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(exe, {});
        QVERIFY(p.waitForFinished(30000));
        // Checked before the exit code, which means something only for a process that ended
        // normally and did not crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(FileState(dir.workDb()) == before);
    }

    // A damaged page ends start-up with the same message whether every page
    // is checked before start-up goes on or in the background; a damage that
    // also makes a later step fail is still named by the check.
    void damagedPageEndsStartUpInEitherMode_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("background");
        QTest::newRow("report rows, checked first") << "mainTable" << false;
        QTest::newRow("report rows, checked in the background") << "mainTable" << true;
        QTest::newRow("classifier, checked first") << "admH" << false;
        QTest::newRow("classifier, checked in the background") << "admH" << true;
    }
    void damagedPageEndsStartUpInEitherMode() {
        QFETCH(QString, table);
        QFETCH(bool, background);
        WorkDir dir;
        damagePage(dir.workDb(), rootPage(dir.workDb(), table));
        ScriptedMessages messages;
        {
            WorkDatabase dm;
            TfMain w(dm);
            // BeforeStart finishes the check inside FormCreate, so its result is the whole answer.
            // In the background FormCreate may succeed first, and startUp then waits for the
            // verdict.
            const bool started = background ? startUp(w) : w.FormCreate(TfMain::FileCheck::BeforeStart);
            QVERIFY(!started);
            QVERIFY(!dm.workConnection.connected());
        }
        // The same words are wanted in all four rows. For admH this shows that the check's finding
        // is told and not the error of the step that reads the classifier.
        verifyStartUpError(messages, QStringLiteral("Проверка файла базы данных нашла повреждения"));
        QVERIFY(!QFileInfo::exists(dir.file(kLockFile)));
    }

    // The window is shown before the check ends; a damaged file found then
    // takes the window away and tells why, as start-up does.
    void damageFoundAfterTheWindowIsShownEndsTheProgram() {
        WorkDir dir;
        damagePage(dir.workDb(), rootPage(dir.workDb(), QStringLiteral("mainTable")));
        ScriptedMessages messages;
        WorkDatabase dm;
        TfMain w(dm);
        // Both spies are attached before FormCreate, so neither signal can be sent unseen.
        QSignalSpy failed(&w, &TfMain::fileCheckFailed);
        QSignalSpy passed(&w, &TfMain::fileCheckPassed);
        QVERIFY(w.FormCreate(TfMain::FileCheck::InBackground));
        DailyBackup daily;
        daily.startWhenChecked(w, dir.workDb(), QDate(2026, 12, 21));
        w.show();
        // The waiting also runs the event loop, in which the window is painted, the check starts
        // and its result comes back.
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(passed.count(), 0);
        // The damaged file is not copied as the copy of the day.
        daily.wait();
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("backup"))));
        QVERIFY(!w.isVisible());
        // The window object still exists here, so it is the failure itself, not the destructor,
        // that closed the connection and removed the lock.
        QVERIFY(!dm.workConnection.connected());
        verifyStartUpError(messages, QStringLiteral("Проверка файла базы данных нашла повреждения"));
        QVERIFY(!QFileInfo::exists(dir.file(kLockFile)));
    }

    // While the check runs (held back here) the window is painted and takes
    // no click, key or closing; a check that lasts says what the window is
    // doing. The check reads on a read-only connection of its own on another
    // thread. Released, the window answers as usual.
    void windowTakesNoInputWhileTheFileIsChecked() {
        WorkDir dir;
        {
            // The two respondents are written and the connection closed before the window starts.
            // With the new-respondent item they make the three entries counted at the end.
            PeerDb db(dir.workDb());
            for (const char* id : {"1000000000010001", "1000000000020001"}) {
                db.scalar(QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME) VALUES (?1, 'ОАО')"),
                          {QString::fromLatin1(id)});
            }
        }
        WindowWithHeldCheck s;
        WorkDatabase& dm = s.dm;
        ScriptedMessages& messages = s.messages;
        TfMain& w = s.window;
        HeldCheck& held = s.check;
        QSignalSpy passed(&w, &TfMain::fileCheckPassed);
        QVERIFY(w.FormCreate(TfMain::FileCheck::InBackground));
        DailyBackup daily;
        daily.startWhenChecked(w, dir.workDb(), QDate(2026, 12, 21));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // From here on the check stands in the hook, so what follows is seen while it is surely
        // running, and m_thread may be read.
        QTRY_VERIFY(held.m_db.load() != nullptr);
        // A handle other than the window's shows that the check does not share the connection the
        // window works with.
        QVERIFY(held.m_db.load() != dm.workConnection.handle());
        QVERIFY(held.m_readOnly.load());
        QVERIFY(held.m_thread != std::this_thread::get_id());

        QVERIFY(w.fileCheckRunning());
        RespondentPage& r = w.respondent();
        QCOMPARE(r.OrgCombo->currentIndex(), 0);
        // The register is read once the file has passed: the list holds
        // the new-respondent item alone until then.
        QCOMPARE(r.OrgCombo->count(), 1);
        QCOMPARE(r.regionCombo->count(), 0);
        const auto refusesInput = [&] {
            QTest::mouseClick(r.OrgCombo, Qt::LeftButton);
            QVERIFY(!r.OrgCombo->popupOpen());
            QTest::keyClick(r.OrgCombo, Qt::Key_Down);
            QCOMPARE(r.OrgCombo->currentIndex(), 0);
            QTest::keyClicks(r.edORG_NAME, QStringLiteral("OAO"));
            QVERIFY(r.edORG_NAME->text().isEmpty());
            // An answer is at hand although no question is expected: a window that did ask would
            // be told yes and close, and the next lines would show it.
            messages.answerYes();
            QVERIFY(!w.close());
            QVERIFY(w.isVisible());
            QCOMPARE(messages.count(), 0);
        };
        refusesInput();
        // A failed check inside the lambda leaves only the lambda, so the test has to look for the
        // failure itself and stop.
        if (QTest::currentTestFailed()) {
            return;
        }
        QLabel* notice = nullptr;
        // The notice comes only after the check has lasted a while, so it is waited for. Input is
        // tried again afterwards, because it must be refused both before and after it appears.
        QTRY_VERIFY((notice = w.findChild<QLabel*>(QStringLiteral("fileCheckNotice"))) &&
                    notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Проверка файла базы данных…"));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("Проверка файла базы данных…")));
        refusesInput();
        if (QTest::currentTestFailed()) {
            return;
        }
        messages.clear();

        // The copy of the day waits for the check.
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("backup"))));

        // The check goes on from the hook and its result arrives through the event loop, which
        // QTRY_COMPARE keeps running.
        held.release();
        QTRY_COMPARE(passed.count(), 1);
        daily.wait();
        // The name carries the day handed to startWhenChecked, not today's date, so the test gives
        // the same result on any day.
        QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("backup/tavrel-2026-12-21.accdb"))));
        QVERIFY(!w.fileCheckRunning());
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("fileCheckNotice")));
        QCOMPARE(w.windowTitle(), w.baseCaption);
        QCOMPARE(r.OrgCombo->count(), 3);
        QCOMPARE(r.OrgCombo->currentIndex(), 0);
        QCOMPARE(w.identSlots.value(2), QStringLiteral("1000000000020001"));
        QVERIFY(r.regionCombo->count() > 0);
        QCOMPARE(r.territoryRegionCombo->count(), r.regionCombo->count());
        QVERIFY(dm.add1Table.recordCount() > 0 && dm.add2Table.recordCount() > 0);
        QVERIFY(dm.templateTable.recordCount() > 0);
        // The same key that was refused during the check now moves the selector from item 0 to
        // item 1.
        QTest::keyClick(r.OrgCombo, Qt::Key_Down);
        QCOMPARE(r.OrgCombo->currentIndex(), 1);
        QCOMPARE(messages.count(), 0);
    }

    // The check reads the whole file: it starts once the window has been
    // painted, so that it does not hold up the first picture, and a window
    // that is never painted starts it all the same.
    void fileCheckStartsAfterTheFirstPaint() {
        WorkDir dir;
        WindowWithHeldCheck s;
        TfMain& w = s.window;
        HeldCheck& held = s.check;
        QVERIFY(w.FormCreate(TfMain::FileCheck::InBackground));
        QVERIFY(w.fileCheckRunning());
        // These start with the values that fail the test, so a callback that did not run could not
        // pass for success.
        bool startedBeforePaint = true;
        bool noticeAtPaint = true;
        bool painted = false;
        PaintWatch watch([&] {
            // Only the first paint is judged; by a later one the check may rightly have started.
            if (!painted) {
                painted = true;
                startedBeforePaint = held.m_db.load() != nullptr;
                // Either sign counts as a trace of the check: the notice itself, or the page
                // control being disabled.
                noticeAtPaint = w.findChild<QLabel*>(QStringLiteral("fileCheckNotice")) != nullptr ||
                                !w.PageControl->isEnabled();
            }
        });
        w.installEventFilter(&watch);
        w.show();
        QTRY_VERIFY(painted);
        QVERIFY(!startedBeforePaint);
        // A check that ends at once leaves no trace on the screen: the
        // notice and the greyed page come only when it lasts.
        QVERIFY(!noticeAtPaint);
        QTRY_VERIFY(held.m_db.load() != nullptr);
        held.release();
        // The released check has to pass as well, so holding it back has not spoilt its result.
        QVERIFY(w.awaitFileCheck());
    }
    void fileCheckStartsInAWindowNeverShown() {
        WorkDir dir;
        WindowWithHeldCheck s;
        ScriptedMessages& messages = s.messages;
        TfMain& w = s.window;
        HeldCheck& held = s.check;
        QSignalSpy passed(&w, &TfMain::fileCheckPassed);
        QVERIFY(w.FormCreate(TfMain::FileCheck::InBackground));
        // No paint event ever comes to this window, so reaching the hook proves that the start
        // does not depend on painting alone.
        QTRY_VERIFY(held.m_db.load() != nullptr);
        held.release();
        QTRY_COMPARE(passed.count(), 1);
        QVERIFY(!w.fileCheckRunning());
        QCOMPARE(messages.count(), 0);
    }

    void openReportSeedsTemplate() {
        MainFixture f;
        f.openReport();
        QCOMPARE(f.main().pageLock(), 1);
        QCOMPARE(f.main().PageControl->activePage(), f.main().table1Sheet);
        // Table 1 shows eight of the 25 rows that opening the report puts into mainTable.
        QCOMPARE(f.dm().Table1.recordCount(), 8);
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), 25);
        for (int t = 1; t <= 7; ++t) {
            QVERIFY(f.dm().reportView(t).active());
        }
        // A second save of the same context adds nothing.
        f.main().openReportContext();
        // Opening the report again must find its rows and keep them; seeding a second time would
        // give 50.
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), 25);
    }
};

// The test class is declared in this source file, so the code moc makes for it is included below,
// after the class.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

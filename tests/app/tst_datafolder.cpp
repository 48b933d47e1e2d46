// The folder the program works in: the current folder when it holds the
// working database, else the user's data folder with a copy of the
// installed reference database, else (no installed program) the current
// folder, where start-up then reports the missing file.

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/datafolder.h"
#include "ziptestkit.h"

namespace {

using namespace ziptest;

// A statement run on the file through SQLite directly, read-write; the
// engine's error text, or an empty text.
QString writeThrough(const QString& file) {
    // Creating and dropping a table forces a real write and leaves the set of tables as it was.
    sqlite3* db = nullptr;
    QString error;
    // Without the create flag a missing file is an error and not a new database. Opening alone
    // proves little: SQLite falls back to read-only for a write-protected file, and only the
    // statement below then fails.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        char* message = nullptr;
        if (sqlite3_exec(db, "CREATE TABLE probe(x); DROP TABLE probe;", nullptr, nullptr, &message) !=
            SQLITE_OK) {
            error = QString::fromUtf8(message);
        }
        // The message stays null when the statement succeeds, and sqlite3_free accepts null.
        sqlite3_free(message);
    } else {
        error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // The handle is closed after a failed open too, since SQLite usually hands one out even then,
    // and only after its error text has been copied.
    sqlite3_close(db);
    return error;
}

}  // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first three columns say which databases exist before the call, and the last says whether
    // the data folder must be chosen. A database in the current folder wins in both rows that have
    // one.
    void choice_data() {
        QTest::addColumn<bool>("currentHasDb");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("userHasDb");
        QTest::addColumn<bool>("inDataFolder");
        QTest::newRow("working database here, installed") << true << true << false << false;
        QTest::newRow("working database here wins over the user's") << true << true << true << false;
        QTest::newRow("build folder: no installed template") << false << false << false << false;
        QTest::newRow("first start of the installed program") << false << true << false << true;
        QTest::newRow("later start keeps the user's data") << false << true << true << true;
    }
    void choice() {
        QFETCH(bool, currentHasDb);
        QFETCH(bool, installed);
        QFETCH(bool, userHasDb);
        QFETCH(bool, inDataFolder);
        QTemporaryDir root;
        const QString current = root.filePath(QStringLiteral("current"));
        const QString install = root.filePath(QStringLiteral("share"));
        // Several levels deep and not created here, so a first start has to make the whole path.
        const QString data = root.filePath(QStringLiteral("home/.local/share/Tavrel/TavrelClient"));
        const QString templ = install + QStringLiteral("/tavrel.accdb");
        QVERIFY(QDir().mkpath(current) && QDir().mkpath(install));
        if (currentHasDb) {
            // The text is no database at all: the file's presence is enough for the current folder
            // to be chosen.
            writeFile(current + QStringLiteral("/tavrel.accdb"), "here");
        }
        if (installed) {
            QVERIFY(QFile::copy(QStringLiteral(TAVREL_TEST_WORK_DB), templ));
            // Installed read-only.
            QVERIFY(QFile::setPermissions(templ, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        if (userHasDb) {
            QVERIFY(QDir().mkpath(data));
            writeFile(data + QStringLiteral("/tavrel.accdb"), "the user's own");
        }
        // Taken before the call, so that both the copy and the template can be compared with the
        // original state.
        const QByteArray templBytes = installed ? readFile(templ) : QByteArray();

        const WorkingFolder w = prepareWorkingFolder(current, templ, data);

        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        // When the current folder is used, the data folder must not be touched: it exists
        // afterwards only if the test made it.
        if (!inDataFolder) {
            QCOMPARE(w.choice, WorkingFolder::Choice::Current);
            QCOMPARE(QFileInfo::exists(data + QStringLiteral("/tavrel.accdb")), userHasDb);
            QCOMPARE(QFileInfo::exists(data), userHasDb);
            return;
        }
        QCOMPARE(w.choice, WorkingFolder::Choice::DataFolder);
        QCOMPARE(w.folder, QDir(data).absolutePath());
        const QString db = data + QStringLiteral("/tavrel.accdb");
        // Hidden files are listed too, so a temporary file left from copying would show up here.
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tavrel.accdb")});
        // A later start must not replace the user's database with the template; its bytes stay the
        // same.
        if (userHasDb) {
            QCOMPARE(readFile(db), QByteArray("the user's own"));
            return;
        }
        QCOMPARE(readFile(db), templBytes);
        // QFile::copy carries the permissions over, so a copy of the read-only template would be
        // read-only too unless write access is added afterwards.
        QVERIFY(QFile::permissions(db) & QFile::WriteOwner);
        QCOMPARE(writeThrough(db), QString());
        // The template itself is left as installed.
        QCOMPARE(readFile(templ), templBytes);
        // Masking with the owner's write bit gives an empty set, which means that the template is
        // still read-only.
        QCOMPARE(QFile::permissions(templ) & QFile::WriteOwner, QFile::Permissions());
    }

    // The data folder cannot be made or take the copy: a Russian reason,
    // and no working database half-made.
    void dataFolderFails_data() {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("a file in the folder's place") << true;
        QTest::newRow("folder write-protected") << false;
    }
    void dataFolderFails() {
        QFETCH(bool, folderIsAFile);
        QTemporaryDir root;
        const QString templ = root.filePath(QStringLiteral("tavrel-template.accdb"));
        QVERIFY(QFile::copy(QStringLiteral(TAVREL_TEST_WORK_DB), templ));
        const QString data = root.filePath(QStringLiteral("data"));
        // Declared outside the branch so that the folder stays locked during the call and the
        // checks after it.
        std::unique_ptr<ReadOnlyFolder> lock;
        if (folderIsAFile) {
            writeFile(data, "not a folder");
        } else {
            QVERIFY(QDir().mkdir(data));
            lock = std::make_unique<ReadOnlyFolder>(data);
            // Some users, such as root, can write despite the permissions, and then the failure
            // cannot be brought about.
            if (lock->writable()) {
                QSKIP("the folder cannot be made unwritable for this user");
            }
        }

        // The current folder named here is never created, so it holds no database and the choice
        // falls to the data folder.
        const WorkingFolder w = prepareWorkingFolder(root.filePath(QStringLiteral("current")), templ, data);

        QCOMPARE(w.choice, WorkingFolder::Choice::Failed);
        // The message has to name the folder concerned, so the user can tell which place to look
        // at.
        QVERIFY2(w.error.contains(QDir::toNativeSeparators(data)) &&
                     w.error.endsWith(QStringLiteral("Продолжение невозможно.")),
                 qPrintable(w.error));
        // A folder can only be listed in the second case; in the first a file stands in its place.
        // The list must be empty, hidden entries included, so no partial copy remains.
        if (!folderIsAFile) {
            QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
        }
    }

    // The installed program finds the template from its own folder.
    void templateBesideTheInstall() {
        // Only the end of the path is fixed, because what comes before it depends on where the
        // program is installed.
        QVERIFY(installedTemplate().endsWith(QStringLiteral("/share/tavrelclient/tavrel.accdb")));
        QVERIFY(QDir::isAbsolutePath(installedTemplate()));
    }
};

QTEST_MAIN(TestDataFolder)
#include "tst_datafolder.moc"

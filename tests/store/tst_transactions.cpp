// Transactions on a file that another program or another copy of this one
// uses at the same time: a refused commit, a write that has to wait, and
// the engine's errors as the user reads them.

#include <sqlite3.h>

#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "peerdb.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/workdatabase.h"
#include "workdir.h"
#include "ziptestkit.h"

namespace {

const QString kEngineNote = QStringLiteral("Сообщение базы данных: ");

bool hasCyrillic(const QString& s) {
    for (const QChar c : s) {
        if (c.unicode() >= 0x0410 && c.unicode() <= 0x044F) {
            return true;
        }
    }
    return false;
}

// The text leads with a Russian explanation and carries the engine's own
// text after it.
void verifyUserText(const QString& text, const QString& lead, const QString& engine) {
    QVERIFY2(text.startsWith(lead), qPrintable(text));
    QVERIFY2(text.contains(kEngineNote + engine), qPrintable(text));
    QVERIFY2(text.indexOf(engine) > text.indexOf(lead), qPrintable(text));
}

}  // namespace

class TestTransactions : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<Query> m_q;
    Query& q() { return *m_q; }

    void openConnection() {
        m_c = std::make_unique<Connection>();
        m_c->setConnectionString(WorkDatabase::workingConnectionString());
        m_c->open();
        m_q = std::make_unique<Query>(*m_c);
    }
    void insertRow(int tbl) {
        q().exec(QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL) VALUES (2021, 'A', :t)"),
                 {{":t", tbl}});
    }
    // How many rows of that table another connection sees in the file.
    static int rowsInFile(PeerDb& peer, int tbl) {
        return peer.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE TBL=?1"), {tbl}).toInt();
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<WorkDir>();
        openConnection();
    }
    void cleanup() {
        m_q.reset();
        m_c.reset();
        m_dir.reset();
    }

    // Another connection reads while the action commits: the commit is
    // refused. Nothing of the action stays, the engine is out of the
    // transaction, the user reads why, and the next write reaches the file.
    void refusedCommitLeavesNothingOpen_data() {
        QTest::addColumn<bool>("nested");
        QTest::newRow("one level") << false;
        QTest::newRow("with a committed inner level") << true;
    }
    void refusedCommitLeavesNothingOpen() {
        QFETCH(bool, nested);
        sqlite3_busy_timeout(m_c->handle(), 100);
        PeerDb reader(m_dir->workDb());
        QCOMPARE(reader.exec("BEGIN; SELECT count(*) FROM mainTable;"), SQLITE_OK);
        QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), 0);
        QString text;
        try {
            Transaction tx(*m_c);
            insertRow(1);
            if (nested) {
                Transaction inner(*m_c);
                insertRow(2);
                inner.commit();
            }
            tx.commit();
            QFAIL("the commit went through while another connection was reading");
        } catch (const AppError& e) {
            text = e.text();
        }
        QVERIFY2(sqlite3_get_autocommit(m_c->handle()) != 0, "the engine still holds the transaction");
        QCOMPARE(m_c->transactionDepth(), 0);
        verifyUserText(text, QStringLiteral("Файл базы данных занят"), QStringLiteral("database is locked"));
        QCOMPARE(reader.exec("COMMIT"), SQLITE_OK);
        QCOMPARE(rowsInFile(reader, 1), 0);
        QCOMPARE(rowsInFile(reader, 2), 0);
        // What this connection shows is what the file holds.
        QCOMPARE(q().scalar(QStringLiteral("SELECT count(*) FROM mainTable"), {}).toInt(), 0);

        insertRow(3);
        {
            Transaction tx(*m_c);
            insertRow(4);
            tx.commit();
        }
        QCOMPARE(rowsInFile(reader, 3), 1);
        QCOMPARE(rowsInFile(reader, 4), 1);
    }

    // The engine ended the transaction under an open action (as it does
    // after some errors): the action's commit reports the loss at every
    // level instead of a success, and the next action works as usual.
    void actionTheEngineEndedIsNotReportedAsDone() {
        int refused = 0;
        try {
            Transaction outer(*m_c);
            insertRow(1);
            try {
                Transaction inner(*m_c);
                insertRow(2);
                q().exec(QStringLiteral("ROLLBACK"), {});
                inner.commit();
            } catch (const AppError&) {
                ++refused;
            }
            outer.commit();
        } catch (const AppError& e) {
            ++refused;
            QVERIFY2(e.text().startsWith(QStringLiteral("База данных отменила действие")),
                     qPrintable(e.text()));
        }
        QCOMPARE(refused, 2);
        QCOMPARE(m_c->transactionDepth(), 0);
        QVERIFY(sqlite3_get_autocommit(m_c->handle()) != 0);
        {
            Transaction tx(*m_c);
            insertRow(3);
            tx.commit();
        }
        PeerDb peer(m_dir->workDb());
        QCOMPARE(rowsInFile(peer, 1), 0);
        QCOMPARE(rowsInFile(peer, 2), 0);
        QCOMPARE(rowsInFile(peer, 3), 1);
    }

    // The action reads before it writes, as a save does. Another copy is
    // writing at that moment and finishes well within the busy wait: the
    // action waits for it and then goes through.
    void actionWaitsForAnotherWriter() {
        using Clock = std::chrono::steady_clock;
        std::promise<void> locked;
        Clock::time_point otherCommitted;
        std::thread other([path = m_dir->workDb(), &locked, &otherCommitted] {
            PeerDb writer(path);
            writer.exec("BEGIN IMMEDIATE");
            writer.exec("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL) VALUES (2021, 'B', 5)");
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            writer.exec("COMMIT");
            otherCommitted = Clock::now();
        });
        locked.get_future().wait();
        bool ok = false;
        QString error;
        try {
            Transaction tx(*m_c);
            const int before = q().scalar(QStringLiteral("SELECT count(*) FROM mainTable"), {}).toInt();
            insertRow(1);
            tx.commit();
            ok = before == 1;
        } catch (const AppError& e) {
            error = e.text();
        }
        const Clock::time_point done = Clock::now();
        other.join();
        QVERIFY2(ok, qPrintable(error));
        // The action waited for the other writer instead of failing at once:
        // it could only start once the other had committed.
        QVERIFY(done >= otherCommitted);
        PeerDb peer(m_dir->workDb());
        QCOMPARE(rowsInFile(peer, 1), 1);
        QCOMPARE(rowsInFile(peer, 5), 1);
    }

    // What the user reads when the engine refuses a write: what happened
    // and what to do, then the engine's own text. Nothing is written.
    void engineErrorsReadInRussian_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("engine");
        QTest::newRow("read-only file") << "readonly"
                                        << "Файл базы данных доступен только для чтения"
                                        << "attempt to write a readonly database";
        QTest::newRow("read-only folder") << "readonlyfolder"
                                          << "Не удалось создать служебный файл рядом с файлом базы данных"
                                          << "unable to open database file";
        QTest::newRow("disk full") << "full"
                                   << "Недостаточно места на диске"
                                   << "database or disk is full";
        QTest::newRow("damaged page") << "corrupt"
                                      << "Файл базы данных поврежден"
                                      << "database disk image is malformed";
        QTest::newRow("duplicate identifier") << "constraint"
                                              << "Изменение противоречит правилам базы данных"
                                              << "UNIQUE constraint failed: orgTable.ORG_IDENTIF";
    }
    void engineErrorsReadInRussian() {
        QFETCH(QString, kind);
        QFETCH(QString, lead);
        QFETCH(QString, engine);
        std::unique_ptr<ReadOnlyFile> roFile;
        std::unique_ptr<ziptest::ReadOnlyFolder> roFolder;
        q().exec(QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF) VALUES ('X')"), {});
        const QString statement = kind == "constraint"
                                      ? QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF) VALUES ('X')")
                                      : QStringLiteral(
                                            "INSERT INTO mainTable (TBL, STR_TXT) "
                                            "SELECT 9, name FROM admH");
        if (kind == "readonly") {
            m_q.reset();
            m_c.reset();
            roFile = std::make_unique<ReadOnlyFile>(m_dir->workDb());
            if (roFile->writable()) {
                QSKIP("the file cannot be made read-only here");
            }
            openConnection();
        } else if (kind == "readonlyfolder") {
            roFolder = std::make_unique<ziptest::ReadOnlyFolder>(m_dir->path());
            if (roFolder->writable()) {
                QSKIP("the folder cannot be made read-only here");
            }
        } else if (kind == "full") {
            const int pages = q().scalar(QStringLiteral("PRAGMA page_count"), {}).toInt();
            q().exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages), {});
        } else if (kind == "corrupt") {
            // Garbage over the pages of mainTable, read only once written.
            const int root =
                q().scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='mainTable'"), {})
                    .toInt();
            const int size = q().scalar(QStringLiteral("PRAGMA page_size"), {}).toInt();
            m_q.reset();
            m_c.reset();
            QFile f(m_dir->workDb());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(root - 1) * size));
            f.write(QByteArray(size, char(0x5A)));
            f.close();
            openConnection();
        }
        try {
            Transaction tx(*m_c);
            q().exec(statement, {});
            tx.commit();
            QFAIL("the write went through");
        } catch (const AppError& e) {
            verifyUserText(e.text(), lead, engine);
            QVERIFY(hasCyrillic(e.text().left(e.text().indexOf(kEngineNote))));
        }
        QVERIFY(sqlite3_get_autocommit(m_c->handle()) != 0);
        QCOMPARE(m_c->transactionDepth(), 0);
        m_q.reset();
        m_c.reset();
        roFile.reset();
        roFolder.reset();
        if (kind != "corrupt") {
            PeerDb peer(m_dir->workDb());
            QCOMPARE(rowsInFile(peer, 9), 0);
            QCOMPARE(peer.scalar(QStringLiteral("SELECT count(*) FROM orgTable")).toInt(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"

// The buttons "Резервная копия…" and "Восстановить из копии…" of the
// title-block page on the real window; what they write is read back
// through connections of their own.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "peerdb.h"
#include "respondent/backuppanel.h"
#include "respondent/respondentpage.h"
#include "store/workdatabase.h"

namespace {

// Clicks the backup and restore buttons of the real main window and checks the working file, the
// kept files, the messages and the state of the window. Each test builds its own MainFixture, then
// a Chooser that stands in for the file dialog. Answers to questions are queued before the click,
// because the click runs the whole operation, questions included, before it returns. Counts are
// read from the files through PeerDb, so they show what was written and not what the window
// believes.
const QString kFirst = QStringLiteral("1234567890120001");
const QString kSecond = QStringLiteral("2234567890120002");

// The temporary PeerDb is destroyed when the statement ends, so none of them lives on while a
// later restore replaces the file it read.
int rows(const QString& file, const char* sql) {
    return PeerDb(file).scalar(QString::fromUtf8(sql)).toInt();
}

// Answers the file dialog with one path and records what it was asked.
struct Chooser {
    QString answer;
    QList<bool> asked;  // save?
    Chooser() {
        // The lambda holds the address of this object. That is why copying is deleted and the
        // destructor takes the chooser out again: a later click would otherwise call into a
        // destroyed object.
        BackupPanel::setFileChooser([this](QWidget*, bool save, const QString&) {
            asked << save;
            return answer;
        });
    }
    ~Chooser() { BackupPanel::setFileChooser(nullptr); }
    Chooser(const Chooser&) = delete;
    Chooser& operator=(const Chooser&) = delete;
};

// Finds the panel anywhere below the main window. A missing panel throws, because QVERIFY returns
// without a value and cannot be used in a function that returns a reference.
BackupPanel& panel(MainFixture& f) {
    auto* p = f.main().findChild<BackupPanel*>();
    if (!p) {
        throw std::runtime_error("no backup panel");
    }
    return *p;
}

// Gives bare file names, sorted, so two lists can be compared directly. Subfolders are left out
// and a missing folder gives an empty list, so a new "backup" folder has to be checked for
// separately.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class TestBackupPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Goes full circle: back up two respondents, delete the second from the file, restore, and
    // compare the file and the window with the state before the deletion.
    void copyThenRestoreBringsEveryReportBack() {
        MainFixture f;
        f.openReport(kFirst, QStringLiteral("2021"));
        f.openReport(kSecond, QStringLiteral("2022"));
        const int reportRows = rows(f.dir().workDb(), "SELECT count(*) FROM mainTable");
        QVERIFY(reportRows > 0);

        Chooser chooser;
        QTemporaryDir media;
        chooser.answer = media.filePath(QStringLiteral("копия.accdb"));
        panel(f).btBackup->click();
        QCOMPARE(f.messages().last().caption, QStringLiteral("Операция завершена"));
        QCOMPARE(rows(chooser.answer, "SELECT count(*) FROM mainTable"), reportRows);

        // The rows are deleted directly in the database, past the window, so its report views are
        // closed first.
        f.main().closeReportViews();
        f.exec(QStringLiteral("DELETE FROM mainTable WHERE ORG_IDENTIF = '2234567890120002'"));
        f.exec(QStringLiteral("DELETE FROM orgTable WHERE ORG_IDENTIF = '2234567890120002'"));
        // The count with the second respondent gone. The file kept by the restore must show this
        // number and not reportRows, which proves that it holds the replaced state.
        const int afterMistake = rows(f.dir().workDb(), "SELECT count(*) FROM mainTable");
        // An address chosen before the restore.
        RespondentPage& r = f.main().respondent();
        // Setting an index in code does not emit activated, the signal for a user's choice, so the
        // handlers are called directly. The region goes before the district, as the lower lists
        // are filled from the choice above them.
        r.regionCombo->setCurrentIndex(0);
        r.onRegionChosen();
        r.districtCombo->setCurrentIndex(0);
        r.onDistrictChosen();
        QVERIFY(r.districtCombo->count() > 0 && r.settlementCombo->count() > 0);
        // Drops the message of the backup, so that the counts and positions below belong to the
        // restore alone.
        f.messages().clear();
        f.messages().answerYes();
        panel(f).btRestore->click();
        // True is the save dialog of the backup, false the open dialog of the restore.
        QCOMPARE(chooser.asked, (QList<bool>{true, false}));
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.messages().shown().at(0).icon, MsgIcon::Question);
        QCOMPARE(f.messages().shown().at(0).defaultAnswer, MsgResult::No);
        // The numbers describe the chosen copy: the working database has just lost its second
        // respondent, yet the question says 2 and 2, one report for 2021 and one for 2022.
        QVERIFY2(f.messages().shown().at(0).text.contains(QStringLiteral("(респондентов: 2, отчетов: 2)")),
                 qPrintable(f.messages().texts().join('\n')));
        QCOMPARE(f.messages().last().caption, QStringLiteral("Операция завершена"));

        QCOMPARE(rows(f.dir().workDb(), "SELECT count(*) FROM mainTable"), reportRows);
        QCOMPARE(rows(f.dir().workDb(), "SELECT count(*) FROM orgTable"), 2);
        // What it replaced is kept.
        const QStringList kept = filesIn(f.dir().file(QStringLiteral("backup")));
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().startsWith(QStringLiteral("tavrel-before-restore-")));
        QCOMPARE(
            rows(f.dir().file(QStringLiteral("backup/")) + kept.first(), "SELECT count(*) FROM mainTable"),
            afterMistake);
        // The window is as after start-up and lists both respondents again.
        QCOMPARE(f.main().pageLock(), 0);
        QCOMPARE(f.main().PageControl->activePage(), f.main().respondentSheet);
        QVERIFY(f.main().context.ident.isEmpty());
        // The lists under the region are emptied with it: none holds an
        // entry of the replaced data.
        QCOMPARE(r.regionCombo->currentIndex(), -1);
        for (QComboBox* list : {r.districtCombo, r.settlementCombo, r.territoryDistrictCombo}) {
            QCOMPARE(list->count(), 0);
            QVERIFY(!list->isEnabled());
        }
        // The id lists must empty together with the combo boxes; leftover ids would belong to
        // entries that are no longer shown.
        QVERIFY(f.main().districtIds.isEmpty());
        QVERIFY(f.main().settlementIds.isEmpty());
        QVERIFY(f.main().territoryDistrictIds.isEmpty());
        // Two respondents and the item for a new one, which comes first.
        QCOMPARE(f.main().respondent().OrgCombo->count(), 3);
    }

    // A refused restore, or a question answered No: the working database,
    // the folder and the open report stay as they were.
    void restoreThatDoesNotHappen_data() {
        QTest::addColumn<QByteArray>("content");  // empty: a real copy
        QTest::addColumn<bool>("asked");
        // A real copy gets as far as the question, while 4096 bytes of "x" are refused before
        // anything is asked.
        QTest::newRow("answered No") << QByteArray() << true;
        QTest::newRow("not a database") << QByteArray(4096, 'x') << false;
    }
    void restoreThatDoesNotHappen() {
        QFETCH(QByteArray, content);
        QFETCH(bool, asked);
        MainFixture f;
        f.openReport(kFirst);
        Chooser chooser;
        QTemporaryDir media;
        chooser.answer = media.filePath(QStringLiteral("копия.accdb"));
        if (content.isEmpty()) {
            panel(f).btBackup->click();
            // Makes the working database differ from the copy just taken. If the restore went
            // ahead in spite of the No, the count of COL1 = 5 read below would fall back to that
            // of the copy.
            f.exec(QStringLiteral("DELETE FROM mainTable WHERE TBL = 3"));
            f.exec(QStringLiteral("UPDATE mainTable SET COL1 = 5 WHERE TBL = 1 AND STR = 104"));
        } else {
            // The file is closed, and its bytes flushed, when this block ends, which is before the
            // panel opens it.
            QFile file(chooser.answer);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const int before = rows(f.dir().workDb(), "SELECT count(*) FROM mainTable WHERE COL1 = 5");
        const QStringList files = filesIn(f.dir().path());
        f.messages().clear();
        f.messages().answerNo();
        panel(f).btRestore->click();
        // One message in both cases: the question that got a No, or the error that came instead of
        // a question.
        QCOMPARE(f.messages().count(), 1);
        if (asked) {
            QCOMPARE(f.messages().last().icon, MsgIcon::Question);
        } else {
            QCOMPARE(f.messages().last().icon, MsgIcon::Error);
            QVERIFY2(
                f.messages().last().text.contains(QStringLiteral("не подходит для восстановления данных")),
                qPrintable(f.messages().last().text));
        }
        QCOMPARE(rows(f.dir().workDb(), "SELECT count(*) FROM mainTable WHERE COL1 = 5"), before);
        QCOMPARE(filesIn(f.dir().path()), files);
        // filesIn does not list folders, so the comparison above would miss this one.
        QVERIFY(!QDir(f.dir().file(QStringLiteral("backup"))).exists());
        // The report opened at the start is still open and still belongs to the same respondent.
        QCOMPARE(f.main().pageLock(), 1);
        QCOMPARE(f.main().context.ident, kFirst);
    }

    // Two restores at once: the value edited before the first is kept.
    void twoRestoresKeepWhatEachReplaced() {
        MainFixture f;
        f.openReport(kFirst);
        Chooser chooser;
        QTemporaryDir media;
        chooser.answer = media.filePath(QStringLiteral("копия.accdb"));
        panel(f).btBackup->click();
        f.main().closeReportViews();
        f.exec(QStringLiteral("UPDATE mainTable SET COL1 = 777 WHERE TBL = 1 AND STR = 104"));
        f.messages().clear();
        for (int i = 0; i < 2; ++i) {
            // Queued anew in each round, since each restore asks its own question.
            f.messages().answerYes();
            panel(f).btRestore->click();
            QCOMPARE(f.messages().last().caption, QStringLiteral("Операция завершена"));
        }
        const QStringList kept = filesIn(f.dir().file(QStringLiteral("backup")));
        QCOMPARE(kept.size(), 2);
        int edited = 0;
        for (const QString& name : kept) {
            edited += rows(f.dir().file(QStringLiteral("backup/")) + name,
                           "SELECT count(*) FROM mainTable WHERE COL1 = 777");
        }
        // One kept file holds the edited row and the other none, 1 + 0. Had the second restore
        // overwritten the first kept file, the 777 would be lost.
        QCOMPARE(edited, 1);
    }

    // Another running copy, whichever of the two holds the first lock,
    // running before the restore is asked for or started while its question
    // is open: refused, and nothing is written.
    void restoreRefusedWhileAnotherCopyRuns_data() {
        QTest::addColumn<bool>("duringTheQuestion");
        QTest::newRow("running before") << false;
        QTest::newRow("started during the question") << true;
    }
    void restoreRefusedWhileAnotherCopyRuns() {
        QFETCH(bool, duringTheQuestion);
        MainFixture f;
        f.openReport(kFirst);
        // Plays the other running copy: a second connection to the working file that also takes
        // its lock. It is declared outside the lambda so that the lock is still held when the
        // restore goes on after the question.
        WorkDatabase other;
        const auto start = [&other] {
            other.workConnection.setConnectionString(WorkDatabase::workingConnectionString());
            other.workConnection.open();
            other.lockWorkingFile();
        };
        Chooser chooser;
        QTemporaryDir media;
        chooser.answer = media.filePath(QStringLiteral("копия.accdb"));
        panel(f).btBackup->click();
        f.messages().clear();
        if (duringTheQuestion) {
            // Runs start while the question is open, so the lock appears after any check made
            // before asking. The restore has to notice it after the Yes as well.
            f.messages().whileNextQuestion(start);
        } else {
            start();
        }
        f.messages().answerYes();
        panel(f).btRestore->click();
        // Running before: only the error. Started during the question: the question, then the
        // error.
        QCOMPARE(f.messages().count(), duringTheQuestion ? 2 : 1);
        QCOMPARE(f.messages().last().icon, MsgIcon::Error);
        QVERIFY2(f.messages().last().text.contains(QStringLiteral("открыт другой копией программы")),
                 qPrintable(f.messages().last().text));
        // The refusal comes before the replaced file would be put aside, so not even the folder is
        // made.
        QVERIFY(!QDir(f.dir().file(QStringLiteral("backup"))).exists());
    }

    void cancelledDialogDoesNothing() {
        MainFixture f;
        f.messages().clear();
        Chooser chooser;  // answers ""
        panel(f).btBackup->click();
        panel(f).btRestore->click();
        // Both dialogs were really asked for, so the absence of messages below is not due to
        // buttons that did nothing.
        QCOMPARE(chooser.asked.size(), 2);
        QCOMPARE(f.messages().count(), 0);
    }
};

QTEST_MAIN(TestBackupPanel)
#include "tst_backuppanel.moc"

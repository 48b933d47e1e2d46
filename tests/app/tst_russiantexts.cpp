// Every message box a user meets on the main failure paths reads in
// Russian: caption and text hold Cyrillic, and no line is Latin letters
// only, except the engine's own words after "Сообщение базы данных:".

#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "../respondent/titleblockdriver.h"
#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "mainfixture.h"
#include "output/exporter.h"
#include "output/printpage.h"
#include "store/workdatabase.h"
#include "tablepages.h"
#include "tables/table1page.h"
#include "ui/errorhandler.h"
#include "ui/reportgrid.h"

namespace {

// Drives the main window into its failure paths (a refused save, a blocked write, a failed export,
// a failed start-up) and judges the boxes that ScriptedMessages recorded. notRussian turns those
// boxes into a list of faults, and the tests compare it with an empty list, so a failure prints
// the box and what is wrong with it. The checker is first fed known good and bad boxes, since the
// other tests rest on it. Each failure test also asserts that a box was shown, because an empty
// record has no faults either.
const QRegularExpression kCyrillic(QStringLiteral("\\p{Cyrillic}"));
// Matches a whole line of spaces, digits, punctuation, symbols and Latin letters, with at least
// one letter. "database is locked" matches; "12345" and an empty line do not, nor does a line with
// a single Cyrillic letter.
const QRegularExpression kLatinOnly(
    QStringLiteral("^[\\sA-Za-z0-9\\p{P}\\p{S}]*[A-Za-z][\\sA-Za-z0-9\\p{P}\\p{S}]*$"));
// Has to equal the words the program puts before the engine's text; otherwise that English text is
// reported as a Latin-only line.
const QString kEngine = QStringLiteral("Сообщение базы данных:");

// The faults of the shown boxes, "caption|text: what is wrong" each.
QStringList notRussian(const ScriptedMessages& messages) {
    QStringList faults;
    for (const MessageRequest& m : messages.shown()) {
        const QString where = m.caption + QStringLiteral("|") + m.text + QStringLiteral(": ");
        if (!m.caption.contains(kCyrillic)) {
            faults << where + QStringLiteral("caption without Cyrillic");
        }
        if (!m.text.contains(kCyrillic)) {
            faults << where + QStringLiteral("text without Cyrillic");
        }
        QString own = m.text;
        const int engine = own.indexOf(kEngine);
        // Without the marker indexOf gives -1 and the whole text is checked. With it, "Не удалось
        // сохранить.\r\nСообщение базы данных: database is locked" is cut to its first sentence
        // and the line break.
        if (engine >= 0) {
            own.truncate(engine);
        }
        // A run of CR and LF counts as one break. The empty piece after a trailing break is
        // harmless, as the pattern needs a letter.
        for (const QString& line : own.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
            if (kLatinOnly.match(line).hasMatch()) {
                faults << where + QStringLiteral("Latin-only line \"") + line + QStringLiteral("\"");
            }
        }
    }
    return faults;
}

}  // namespace

class TestRussianTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The checker itself finds what it is meant to find.
    void checkerFindsLatinText_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("russian");
        QTest::newRow("Russian") << "Ошибка!"
                                 << "Файл базы данных занят." << true;
        QTest::newRow("engine text after the explanation")
            << "Ошибка!"
            << "Не удалось сохранить.\r\nСообщение базы данных: database is locked" << true;
        // With no marker nothing is excused: this box gives two faults, one for the text and one
        // for the line.
        QTest::newRow("engine text alone") << "Ошибка!"
                                           << "database is locked" << false;
        QTest::newRow("Latin line before the engine's")
            << "Ошибка!"
            << "Не удалось сохранить.\r\nunable to open database file\r\nСообщение базы данных: x" << false;
        QTest::newRow("Latin caption") << "Error"
                                       << "Файл не найден." << false;
    }
    void checkerFindsLatinText() {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(bool, russian);
        // Has to exist before the box is raised, since it is what records it.
        ScriptedMessages messages;
        Messages::error(caption, text);
        QCOMPARE(notRussian(messages).isEmpty(), russian);
    }

    void refusedSaveCheck() {
        MainFixture f;
        TitleBlockDriver d(f);
        QVERIFY(d.choose(d.r.OrgCombo, 0));
        d.type(d.r.edUNP, QStringLiteral("12345678"));
        // Boxes shown while the fields were filled do not count; the one checked below comes from
        // the save.
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(notRussian(f.messages()), QStringList());
    }

    // The database refuses a typed value as a locked or read-only file
    // does: the engine's words come after a Russian explanation.
    void refusedTypedValueInAGrid_data() {
        QTest::addColumn<QString>("engineText");
        QTest::newRow("locked") << "database is locked";
        QTest::newRow("read-only") << "attempt to write a readonly database";
        QTest::newRow("disk full") << "database or disk is full";
    }
    void refusedTypedValueInAGrid() {
        QFETCH(QString, engineText);
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        // RAISE(ABORT) fails the update with the given words as the engine's error text, so no
        // real lock or full disk is needed. The words go into an SQL literal, so a row's text must
        // hold no single quote.
        f.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON mainTable "
                              "BEGIN SELECT RAISE(ABORT, '%1'); END")
                   .arg(engineText));
        f.messages().clear();
        QVERIFY(gridinput::typeIntoCell(*f.main().table1().Tbl1Grid, 2, 2, QStringLiteral("7")));
        QTRY_VERIFY(f.messages().count() >= 1);
        // Shows that the box reports this refusal; a Russian box about something else would pass
        // the check below.
        QVERIFY2(f.messages().shown().first().text.contains(engineText),
                 qPrintable(f.messages().shown().first().text));
        QCOMPARE(notRussian(f.messages()), QStringList());
    }

    // Another program holds the file locked while a value is typed.
    void typedValueWhileTheFileIsLocked() {
        MainFixture f;
        f.openReport();
        QVERIFY(tablepages::showWindow(f));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(f.dir().workDb().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        f.messages().clear();
        QVERIFY(gridinput::typeIntoCell(*f.main().table1().Tbl1Grid, 2, 2, QStringLiteral("7")));
        // The longer limit leaves room for a connection that waits on a busy file before it
        // reports.
        QTRY_VERIFY_WITH_TIMEOUT(f.messages().count() >= 1, 10000);
        // The lock goes before the text is checked, because a failed check returns at once and
        // would skip the release.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY2(f.messages().shown().first().text.contains(QStringLiteral("занят")),
                 qPrintable(f.messages().texts().join(QLatin1Char('\n'))));
        QCOMPARE(notRussian(f.messages()), QStringList());
    }

    void gateBeforePrintAndExport() {
        MainFixture f;
        f.openReport();
        f.main().PageControl->setActivePage(f.main().printSheet);
        f.main().PageControlChange();
        f.messages().clear();
        QVERIFY(!f.main().print().checkBeforeOutput());
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(notRussian(f.messages()), QStringList());
    }

    // The export stops on a missing or damaged template.
    void exportFailure_data() {
        QTest::addColumn<QByteArray>("templateBytes");  // empty: no template
        QTest::newRow("no template") << QByteArray();
        QTest::newRow("damaged template") << QByteArray("this is not a database at all").repeated(200);
    }
    void exportFailure() {
        QFETCH(QByteArray, templateBytes);
        MainFixture f;
        f.openReport();
        Exporter& exporter = f.main().print().exporter();
        exporter.setProgramDir(f.dir().path());
        const QString templatePath = f.dir().path() + QLatin1Char('/') + Exporter::templateName();
        QFile::remove(templatePath);
        if (!templateBytes.isEmpty()) {
            // The block closes the file, so its bytes are on disk before the export opens it.
            QFile file(templatePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(templateBytes);
        }
        f.messages().clear();
        // As the button runs it: a failure thrown on the way is shown by
        // the application's handler.
        bool exported = false;
        const bool ran = guarded([&] { exported = exporter.exportReport(); });
        // The export may return false or throw. In the second case the assignment is not reached
        // and exported keeps its false.
        QVERIFY(!(ran && exported));
        QVERIFY(f.messages().count() >= 1);
        QCOMPARE(notRussian(f.messages()), QStringList());
    }

    void startUpWithoutTheDatabase() {
        WorkDir dir(WorkDir::Empty);
        ScriptedMessages messages;
        {
            // The inner block destroys the window before the boxes are counted, so one shown on
            // the way out would count too. The window uses dm and is declared after it, so it goes
            // first.
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(!w.FormCreate());
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(notRussian(messages), QStringList());
    }

    void startUpWithTheDatabaseLocked() {
        WorkDir dir;
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(dir.workDb().toUtf8().constData(), &other), SQLITE_OK);
        // BEGIN EXCLUSIVE takes the lock at once, not at the first write, so the file is already
        // closed to others when the window starts.
        QCOMPARE(
            sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
        ScriptedMessages messages;
        {
            WorkDatabase dm;
            TfMain w(dm);
            QVERIFY(!w.FormCreate());
        }
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(notRussian(messages), QStringList());
    }
};

QTEST_MAIN(TestRussianTexts)
#include "tst_russiantexts.moc"

// The log for support: what the program does and every message and error
// with its text reach the log file, which turns over at its limit; the
// export password never reaches it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include "app/supportlog.h"
#include "app/tfmain.h"
#include "cleanreport.h"
#include "mainfixture.h"
#include "output/exporter.h"
#include "output/printpage.h"
#include "store/apperror.h"
#include "ui/errorhandler.h"

using cleanreport::kIdent;

namespace {

// One value serves both sides: usePassword stores it in the settings and the tests search the log
// for it.
const QString kPassword = QStringLiteral("Tajna#2024");

// A file that cannot be opened reads as an empty text and not as a failure. A check that some text
// is absent would pass on it, so the tests also look for text that must be there.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every file of the log in its folder, the current one and the older ones.
QString wholeLog(const QString& folder) {
    QString all;
    // The files are joined as the folder lists them, by name and not by time, so the result suits
    // a search for a text but not a check of the order of lines.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        all += readAll(QDir(folder).filePath(name));
    }
    return all;
}

// The program's settings with the export password.
void usePassword(const QString& configFolder) {
    // QSettings writes the file at the latest when the object goes, so the password is on disk
    // once this function returns and a program started afterwards can read it.
    QSettings settings(configFolder + QStringLiteral("/Tavrel/TavrelClient.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("export/password"), kPassword);
}

}  // namespace

class TestLog : public QObject {
    Q_OBJECT

private:
    // The settings path set in initTestCase points into this folder, so it has to last as long as
    // the test object; the folder is deleted with it.
    QTemporaryDir m_config;

private Q_SLOTS:
    void initTestCase() {
        // The path counts only for QSettings objects made after this call, so it is set before any
        // test builds a window.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        usePassword(m_config.path());
    }

    // Five messages are sent and two of them must be missing from the file: the one before the
    // folder exists and the one after the log object is gone. The other two give three lines, as
    // one holds a line break.
    void linesCarryTimeLevelAndText() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("sub/TavrelClient.log"));
        {
            // The log works for as long as this object lives: its file is the current one inside
            // the block, and no file is current after it.
            const SupportLog log(file);
            QCOMPARE(SupportLog::currentFile(), file);
            // The log never makes its folder: written once it is there.
            qInfo("раньше папки");
            QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("sub"))));
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
            qInfo("начало");
            // The line break splits the message: the first part carries time and level, the second
            // only four spaces of indent. The carriage return must go too, or the line would not
            // end in the expected word.
            qWarning("две\r\nстроки");
        }
        QCOMPARE(SupportLog::currentFile(), QString());
        qInfo("после");
        const QStringList lines = readAll(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(
            QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} сведения: начало$)"))
                .match(lines.at(0))
                .hasMatch(),
            qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral(" предупреждение: две")), qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), QStringLiteral("    строки"));
    }

    // At its limit the file becomes the first older one; no more than the
    // given number of files is kept.
    void logTurnsOverAtItsLimit() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("TavrelClient.log"));
        {
            const SupportLog log(file, 2000, 3);
            for (int i = 0; i < 200; ++i) {
                qInfo("строка %03d", i);
            }
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"TavrelClient.1.log", "TavrelClient.2.log", "TavrelClient.log"}));
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            QVERIFY2(QFileInfo(folder.filePath(name)).size() <= 2000, qPrintable(name));
        }
        QVERIFY(readAll(file).trimmed().endsWith(QStringLiteral("строка 199")));
        const QString older = readAll(folder.filePath(QStringLiteral("TavrelClient.1.log")));
        const QString current = readAll(file);
        QVERIFY(!older.isEmpty() && !older.contains(QStringLiteral("строка 199")));
        // The oldest lines are gone, the newer ones follow each other.
        QVERIFY(!wholeLog(folder.path()).contains(QStringLiteral("строка 000")));
        // The searched word and its space are seven characters, so the three digits after them are
        // the number of the first line in the current file. If that is 198, the older file must
        // hold 197: no line is lost at the turn.
        const int firstCurrent = current.mid(current.indexOf(QStringLiteral("строка ")) + 7, 3).toInt();
        QVERIFY(older.contains(QStringLiteral("строка %1").arg(firstCurrent - 1, 3, 10, QLatin1Char('0'))));
    }

    // What the user does in the window, and what it says, in the log; the
    // export password never.
    void workIsLoggedWithoutThePassword_data() {
        // The action chooses what the test does, spoil is an SQL statement run before the report
        // is opened, and logged lists pieces that must all occur in the log, in whatever order.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("export") << "export" << QString()
                                << QStringList{"сведения: Сообщение «Операция завершена»: Файл \"",
                                               kIdent + QStringLiteral("_"),
                                               ".zip \" успешно сохранен. [ОК]"};
        // A fraction in Table 4 makes the export stop with a message about whole numbers, so this
        // row shows that a refusal is logged as well as a success.
        QTest::newRow("export refused")
            << "export"
            << "UPDATE mainTable SET COL2=2.5 WHERE TBL=4 AND STR=401 AND CURR_YEAR=2021"
            << QStringList{"предупреждение: Ошибка «Ошибка!»: ", "целые числа", "[ОК]"};
        QTest::newRow("check") << "check" << QString()
                               << QStringList{"сведения: Проверка отчета " + kIdent +
                                              " за 2021 год: Ошибок и предупреждений не найдено."};
        // One error leaves two entries: the error itself at the error level, and the box shown to
        // the user as a warning with the button that answered it.
        QTest::newRow("error") << "error" << QString()
                               << QStringList{"ошибка: Необработанная ошибка: Диск переполнен.",
                                              "предупреждение: Ошибка «Ошибка!»: Диск переполнен. [ОК]"};
    }
    void workIsLoggedWithoutThePassword() {
        QFETCH(QString, action);
        QFETCH(QString, spoil);
        QFETCH(QStringList, logged);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("TavrelClient.log"));
        {
            MainFixture f;
            cleanreport::write(f.dir().workDb(), 2021);
            if (!spoil.isEmpty()) {
                f.exec(spoil);
            }
            f.openReport(kIdent, QStringLiteral("2021"));
            f.main().print().exporter().setProgramDir(f.dir().path());
            f.dir().copyEmptyForm();
            // The log starts only after the report is open, so it covers the action alone. It is
            // closed at the end of the block, before the file is read.
            const SupportLog log(file);
            const LoggedMessages loggedMessages;
            if (action == QLatin1String("export")) {
                f.main().print().btExportForm->click();
            } else if (action == QLatin1String("check")) {
                // The shortcut's signal is emitted directly, so the check runs without the window
                // being shown or having the keyboard focus.
                auto* f9 = f.main().findChild<QShortcut*>(QStringLiteral("scCheckReport"));
                QVERIFY(f9);
                Q_EMIT f9->activated();
            } else {
                guarded([] { throw AppError(QStringLiteral("Диск переполнен.")); });
            }
        }
        const QString text = readAll(file);
        for (const QString& part : logged) {
            QVERIFY2(text.contains(part), qPrintable(text));
        }
        // This check means something only after the loop above: an empty log would pass it as
        // well.
        QVERIFY2(!text.contains(kPassword), qPrintable(text));
    }

    // The program logs its start and end in the user's data folder, in
    // every mode; the export password does not get there.
    void programLogsInTheDataFolder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("export") << QStringList{"--export", "--respondent", kIdent, "--year",
                                               "2021",     "--out",        "out"}
                                << QStringList{"--export --respondent " + kIdent, "Завершение работы, код 0"};
        QTest::newRow("check") << QStringList{"--check", "--respondent", kIdent, "--year", "2021"}
                               << QStringList{"--check", "Завершение работы, код 0"};
        // Without arguments the program opens its window; the TAVREL_QUIT_WHEN_READY variable set
        // below is there so that the run ends without a user.
        QTest::newRow("window") << QStringList()
                                << QStringList{"Рабочая база: ", "tavrel.accdb", "Завершение работы, код 0"};
    }
    void programLogsInTheDataFolder() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, logged);
        WorkDir dir;
        cleanreport::write(dir.workDb(), 2021);
        // The relative "out" argument is resolved against the process's working directory, which
        // is this same folder.
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        QTemporaryDir home;
        usePassword(home.filePath(QStringLiteral("config")));
        // As an earlier run of the installed program left it.
        const QString folder = home.filePath(QStringLiteral("data/Tavrel/TavrelClient"));
        // The log does not make its own folder, so without this step the run would leave no file
        // to read.
        QVERIFY(QDir().mkpath(folder));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform needs no display. The two XDG variables lead the program to the
        // settings and the data folder prepared above, away from those of the user who runs the
        // tests.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAVREL_QUIT_WHEN_READY"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient"), arguments);
        // The exit code and the collected output are complete only once the process has ended; a
        // run that takes over a minute fails here.
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(p.exitCode() == 0, err.constData());
        // The log's lines stay out of standard error.
        QVERIFY2(!err.contains("Запуск"), err.constData());
        const QString text = readAll(folder + QStringLiteral("/TavrelClient.log"));
        QVERIFY2(text.contains(QStringLiteral("сведения: Запуск TavrelClient " TAVREL_VERSION)),
                 qPrintable(text));
        for (const QString& part : logged) {
            QVERIFY2(text.contains(part), qPrintable(text));
        }
        QVERIFY2(!wholeLog(folder).contains(kPassword), qPrintable(text));
        // Nothing but the log there: a started program keeps working in its folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"TavrelClient.log"});
    }
};

// The class with Q_OBJECT stands in a source file, so its generated moc code is included after it.
QTEST_MAIN(TestLog)
#include "tst_log.moc"

// What the main window keeps between runs in the program's settings: its
// size, place and maximised state (brought back onto a screen that is
// there), and the last respondent, year and page, offered again on the
// title page without being saved or opened.

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "app/windowstate.h"
#include "cleanreport.h"
#include "respondent/respondentpage.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"
#include "workdir.h"

using cleanreport::kIdent;

namespace {

QByteArray fileHash(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// One run of the program's window on the folder's working database: made,
// started, its state restored and offered as at start-up; saved when it
// goes, as at the end of the run.
class Run {
public:
    Run() : m_window(m_dm), m_state(new WindowState(m_window)) {
        if (!m_window.FormCreate(TfMain::FileCheck::InBackground) || !m_window.awaitFileCheck()) {
            qFatal("start-up failed");
        }
        m_state->restoreGeometry();
        m_state->offerLastChoice();
        m_window.show();
    }
    ~Run() { m_state->save(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    TfMain& window() { return m_window; }
    RespondentPage& title() { return m_window.respondent(); }

    // The user picks a respondent and a year and saves the title block.
    void saveTitle(const QString& ident, const QString& year) {
        RespondentPage& r = title();
        r.OrgCombo->setCurrentIndex(int(m_window.identSlots.indexOf(ident)));
        r.OrgComboCloseUp();
        r.cbYear->setCurrentIndex(r.cbYear->findText(year));
        // The test's register row has no address from the classifier.
        r.regionCombo->setCurrentIndex(0);
        r.onRegionChosen();
        r.districtCombo->setCurrentIndex(0);
        r.onDistrictChosen();
        r.settlementCombo->setCurrentIndex(0);
        r.saveAndContinueButton->click();
    }

private:
    WorkDatabase m_dm;
    TfMain m_window;
    WindowState* m_state;
};

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;

private Q_SLOTS:
    void init() {
        // Each test starts with no settings at all.
        m_config = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config->path());
    }

    void placeOnScreen_data() {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("shown");
        const QRect primary(0, 0, 1280, 1024);
        const QRect second(1280, 0, 1920, 1080);
        QTest::newRow("on the primary")
            << QRect(100, 80, 950, 600) << QList<QRect>{primary} << QRect(100, 80, 950, 600);
        QTest::newRow("on the second")
            << QRect(1500, 100, 950, 600) << QList<QRect>{primary, second} << QRect(1500, 100, 950, 600);
        QTest::newRow("second monitor gone")
            << QRect(1500, 100, 950, 600) << QList<QRect>{primary} << QRect(165, 212, 950, 600);
        QTest::newRow("left of the primary, gone")
            << QRect(-1800, 50, 1000, 700) << QList<QRect>{primary} << QRect(140, 162, 1000, 700);
        QTest::newRow("larger than the screen left")
            << QRect(1400, 0, 1900, 1070) << QList<QRect>{primary} << QRect(0, 0, 1280, 1024);
        QTest::newRow("caption above the screen")
            << QRect(200, -100, 950, 600) << QList<QRect>{QRect(0, 40, 1280, 984)}
            << QRect(200, 40, 950, 600);
        QTest::newRow("hanging over the right edge")
            << QRect(700, 100, 950, 600) << QList<QRect>{primary} << QRect(330, 100, 950, 600);
    }
    void placeOnScreen() {
        QFETCH(QRect, kept);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, shown);
        QCOMPARE(WindowState::placeOnScreen(kept, screens), shown);
    }

    void geometryIsKept_data() {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void geometryIsKept() {
        QFETCH(bool, maximized);
        WorkDir dir;
        ScriptedMessages messages;
        const QRect normal(10, 20, 920, 560);
        {
            Run first;
            first.window().setGeometry(normal);
            if (maximized) {
                first.window().showMaximized();
            }
            QTRY_COMPARE(first.window().isMaximized(), maximized);
        }
        Run second;
        QTRY_COMPARE(second.window().isMaximized(), maximized);
        if (!maximized) {
            QCOMPARE(second.window().geometry(), normal);
        }
        second.window().showNormal();
        QTRY_COMPARE(second.window().geometry(), normal);
    }

    // A window kept on a screen that is there opens there; one kept on a
    // screen that is gone opens on the primary screen.
    void windowOpensOnAScreenThatIsThere_data() {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("second screen") << QRect(1500, 100, 920, 560) << QRect(1500, 100, 920, 560);
        QTest::newRow("a third screen, gone") << QRect(3500, 100, 920, 560) << QRect(180, 232, 920, 560);
    }
    void windowOpensOnAScreenThatIsThere() {
        QFETCH(QRect, kept);
        QFETCH(QRect, shown);
        QCOMPARE(QGuiApplication::screens().size(), 2);
        WorkDir dir;
        ScriptedMessages messages;
        {
            QSettings settings;
            settings.setValue(QStringLiteral("window/geometry"), kept);
        }
        Run run;
        QTRY_COMPARE(run.window().geometry(), shown);
    }

    // The last respondent and year are offered on the title page; the page
    // the report was left on is entered once that title block is saved.
    void lastChoiceIsOfferedNotOpened_data() {
        QTest::addColumn<QString>("savedYear");  // what the user saves in the second run
        QTest::addColumn<int>("page");           // the page entered then
        QTest::newRow("the same report: its last page") << "2021" << 5;
        QTest::newRow("another year: Table 1") << "2020" << 1;
    }
    void lastChoiceIsOfferedNotOpened() {
        QFETCH(QString, savedYear);
        QFETCH(int, page);
        WorkDir dir;
        cleanreport::write(dir.workDb(), 2020);
        cleanreport::write(dir.workDb(), 2021);
        ScriptedMessages messages;
        {
            Run first;
            first.saveTitle(kIdent, QStringLiteral("2021"));
            QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(QLatin1Char('\n'))));
            QCOMPARE(first.window().currentPage(), 1);
            QVERIFY(first.window().PageControl->userSelect(5));
            QCOMPARE(first.window().currentPage(), 5);
        }
        const QByteArray before = fileHash(dir.workDb());
        {
            Run second;
            RespondentPage& r = second.title();
            QCOMPARE(second.window().currentPage(), 0);
            QCOMPARE(second.window().pageLock(), 0);
            QCOMPARE(r.OrgCombo->currentIndex(), int(second.window().identSlots.indexOf(kIdent)));
            QCOMPARE(r.edORG_NAME->text().isEmpty(), false);
            QCOMPARE(r.cbYear->currentText(), QStringLiteral("2021"));
            QVERIFY(r.saveAndContinueButton->isEnabled());
            QVERIFY(r.clearYearButton->isEnabled());
        }
        // Offered, not saved: the file is as it was.
        QCOMPARE(fileHash(dir.workDb()), before);
        Run third;
        third.saveTitle(kIdent, savedYear);
        QCOMPARE(third.window().pageLock(), 1);
        QCOMPARE(third.window().currentPage(), page);
        QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(QLatin1Char('\n'))));
    }

    // Nothing kept: the title page as after every start, ready for a new
    // respondent.
    void nothingKeptNothingOffered() {
        WorkDir dir;
        cleanreport::write(dir.workDb(), 2021);
        ScriptedMessages messages;
        Run run;
        QCOMPARE(run.title().OrgCombo->currentIndex(), 0);
        QCOMPARE(run.title().cbYear->currentIndex(), -1);
        QVERIFY(run.title().saveAndContinueButton->isEnabled());
        QCOMPARE(run.window().pageLock(), 0);
    }

    // The program itself keeps its window: started and ended with the
    // window kept off every screen, it ends with the window on the screen.
    void programKeepsItsWindow() {
        WorkDir dir;
        QTemporaryDir config;
        {
            QSettings kept(config.filePath(QStringLiteral("Tavrel/TavrelClient.conf")), QSettings::IniFormat);
            kept.setValue(QStringLiteral("window/geometry"), QRect(5000, 5000, 920, 560));
            kept.setValue(QStringLiteral("export/password"), QStringLiteral("Kept0001"));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAVREL_QUIT_WHEN_READY"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient"), QStringList());
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QSettings kept(config.filePath(QStringLiteral("Tavrel/TavrelClient.conf")),
                             QSettings::IniFormat);
        const QRect geometry = kept.value(QStringLiteral("window/geometry")).toRect();
        QVERIFY2(geometry.isValid() && geometry.left() < 1000 && geometry.top() < 1000,
                 qPrintable(QStringLiteral("%1,%2").arg(geometry.left()).arg(geometry.top())));
        QCOMPARE(kept.value(QStringLiteral("window/maximized")).toBool(), false);
        // The other settings are left as they were.
        QCOMPARE(kept.value(QStringLiteral("export/password")).toString(), QStringLiteral("Kept0001"));
    }
};

// Two screens side by side: 1280 x 1024, the primary, and 1920 x 1080 on
// its right.
int main(int argc, char** argv) {
    QTemporaryDir screens;
    const QString config = screens.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(R"({"screens": [
            {"name": "primary", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},
            {"name": "second", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})") < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"

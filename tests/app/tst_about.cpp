// The window's help: F1 opens the short help on any page, Ctrl+F1 and the
// help button's menu open "О программе" with the version, the build, the
// data folder and the log, and its button opens the data folder; the
// window carries the icon of the desktop entry.

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include "app/aboutbox.h"
#include "app/helpwindow.h"
#include "app/pagecontrol.h"
#include "app/supportlog.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "respondent/respondentpage.h"
#include "tables/table3page.h"
#include "ui/reportgrid.h"

namespace {

// Takes the file URLs the program asks the system to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

AboutBox* shownAbout(TfMain& w) {
    for (AboutBox* box : w.findChildren<AboutBox*>()) {
        if (box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

}  // namespace

class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // F1 on the title page with a box focused, on a table page in a grid.
    void f1ShowsTheHelp_data() {
        QTest::addColumn<bool>("reportOpen");
        QTest::newRow("title page") << false;
        QTest::newRow("Table 3") << true;
    }
    void f1ShowsTheHelp() {
        QFETCH(bool, reportOpen);
        MainFixture f;
        TfMain& w = f.main();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* focus = w.respondent().edORG_NAME;
        if (reportOpen) {
            f.openReport();
            QVERIFY(w.PageControl->userSelect(3));
            focus = w.table3().Tbl3Grid;
        }
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
        auto* help = w.findChild<HelpWindow*>(QStringLiteral("helpWindow"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("Справка"));
        const QString text = help->text()->toPlainText();
        // Every page, the checks and where the files go.
        for (const char* part :
             {"Основные сведения", "Таблица 1", "Таблица 2", "Таблица 3", "Таблица 4", "Таблица 5",
              "Таблица 6", "Таблица 7", "Печать и выгрузка", "Сохранить и продолжить", "Проверить отчет",
              "F9", "tavrel.accdb", "backup", "Журнал", "О программе"}) {
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        }
        // Nothing outside the program's own text.
        QVERIFY(!help->text()->openLinks());
        QVERIFY(!help->text()->openExternalLinks());
        QVERIFY(!text.contains(QStringLiteral("http")));
        // A second F1 brings the same window back.
        help->close();
        QTest::keyClick(focus, Qt::Key_F1);
        QCOMPARE(w.findChildren<HelpWindow*>().size(), 1);
        QVERIFY(help->isVisible());
        QCOMPARE(f.messages().count(), 0);
    }

    // Ctrl+F1 and the help button's menu item.
    void aboutTellsVersionBuildAndFolders_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ctrl+F1") << false;
        QTest::newRow("menu") << true;
    }
    void aboutTellsVersionBuildAndFolders() {
        QFETCH(bool, byMenu);
        MainFixture f;
        TfMain& w = f.main();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (byMenu) {
            auto* button = w.findChild<QToolButton*>(QStringLiteral("btHelp"));
            QVERIFY(button && button->isVisible());
            QVERIFY(button->menu());
            auto* item = w.findChild<QAction*>(QStringLiteral("actAbout"));
            QVERIFY(item && button->menu()->actions().contains(item));
            item->trigger();
        } else {
            QTest::keyClick(w.respondent().edORG_NAME, Qt::Key_F1, Qt::ControlModifier);
        }
        AboutBox* box = shownAbout(w);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
        const QString text = box->text()->text();
        const QString folder = QDir::toNativeSeparators(QDir(f.dir().path()).absolutePath());
        for (const QString& line :
             {QStringLiteral("Версия: " TAVREL_VERSION),
              QStringLiteral("Сборка: %1 бит").arg(sizeof(void*) * 8),
              QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), QStringLiteral("SQLite 3."),
              QStringLiteral("libzip "), QStringLiteral("Папка данных: ") + folder,
              QStringLiteral("Журнал работы: ") + QDir::toNativeSeparators(SupportLog::defaultFile())}) {
            QVERIFY2(text.contains(line), qPrintable(text));
        }
        box->close();
        QCOMPARE(f.messages().count(), 0);
    }

    // The button opens the folder of the working database.
    void aboutOpensTheDataFolder() {
        MainFixture f;
        TfMain& w = f.main();
        w.show();
        UrlCatcher urls;
        w.showAbout();
        AboutBox* box = shownAbout(w);
        QVERIFY(box);
        QCOMPARE(box->openFolderButton()->text(), QStringLiteral("Открыть папку данных"));
        box->openFolderButton()->click();
        QCOMPARE(urls.opened.size(), 1);
        QCOMPARE(QDir(urls.opened.first().toLocalFile()).absolutePath(), QDir(f.dir().path()).absolutePath());
        QCOMPARE(f.messages().count(), 0);
    }

    // The window's icon has the sizes of the desktop entry's drawing.
    void windowCarriesTheIcon() {
        MainFixture f;
        const QIcon icon = f.main().windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
        // The page's white sheet in the middle, its blue frame at the edge.
        const QImage image = icon.pixmap(64, 64).toImage();
        QCOMPARE(image.pixelColor(32, 30).name(), QStringLiteral("#ffffff"));
        QCOMPARE(image.pixelColor(10, 30).name(), QStringLiteral("#3a5f8f"));
        QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"

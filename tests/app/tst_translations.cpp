// Qt's own dialogs and buttons read in Russian once the program has loaded
// Qt's translations, as it does at start-up.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <memory>

#include "app/translations.h"
#include "ui/messages.h"
#include "ui/reportengine.h"

namespace {

QString qtFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

// Shows a message box through the program's one message interface and
// reads its buttons before pressing the first.
QStringList buttonsOf(const MessageRequest& request) {
    QStringList texts;
    // Messages::show blocks while the box is open, so the reading is queued beforehand and runs
    // inside the box's own event loop. Capturing the list by reference works because this function
    // is still waiting then.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box in front the list stays empty, and the caller's comparison fails.
        if (box == nullptr) {
            return;
        }
        for (QAbstractButton* b : box->buttons()) {
            // The ampersand marks the shortcut letter and is not part of the visible word.
            texts << b->text().remove(QLatin1Char('&'));
        }
        // Button order differs between platforms, so the texts are sorted, and the expected lists
        // must be in sorted order too.
        texts.sort();
        // Pressing a button closes the box; without it show() would not return and the test would
        // hang.
        box->buttons().first()->click();
    });
    Messages::show(request);
    return texts;
}

// The smallest report that can be laid out: one section with one label. Its name reappears in the
// preview's window title.
rpt::LaidOutReport onePage() {
    rpt::Report report;
    report.name = QStringLiteral("Report");
    report.addSection().title.height(10).add(rpt::Element::label({0, 0, -1, 10}, QStringLiteral("Страница")));
    return rpt::layoutReport(report);
}

QStringList actionTexts(QWidget& w) {
    QStringList texts;
    for (QAction* a : w.findChildren<QAction*>()) {
        // Separators and other actions without a text are skipped. Shortcut marks are kept here,
        // unlike in buttonsOf.
        if (!a->text().isEmpty()) {
            texts << a->text();
        }
    }
    return texts;
}

}  // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A failure in initTestCase stops the remaining tests, so a missing catalogue is reported
        // once by package name and not as many wrong texts.
        QVERIFY2(QFile::exists(QDir(qtFolder()).filePath(QStringLiteral("qtbase_ru.qm"))),
                 "Qt's Russian translations are missing (package qt6-translations-l10n)");
        m_translator = loadQtTranslations();
        QVERIFY(m_translator != nullptr);
    }

    void foldersBesideTheProgramFirst() {
        const QStringList folders = qtTranslationFolders();
        QVERIFY(folders.size() >= 2);
        QCOMPARE(QDir(folders.first()).absolutePath(),
                 QDir(QCoreApplication::applicationDirPath()).absolutePath());
        QCOMPARE(QDir(folders.last()).absolutePath(), QDir(qtFolder()).absolutePath());
    }

    void previewAndPrintDialogReadRussian() {
        rpt::ReportPreview preview(onePage());
        const auto dialog = preview.createDialog(nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Просмотр печати: Report"));
        QVERIFY2(actionTexts(*dialog).contains(QStringLiteral("Печать")),
                 qPrintable(actionTexts(*dialog).join(QLatin1Char('|'))));
        QVERIFY(actionTexts(*dialog).contains(QStringLiteral("Параметры страницы")));

        // Declared after its parent dialog and therefore destroyed before it, so the parent never
        // tries to delete this stack object.
        QPrintDialog print(&preview.printer(), dialog.get());
        QCOMPARE(print.windowTitle(), QStringLiteral("Печать"));
        QStringList buttons;
        for (QAbstractButton* b : print.findChild<QDialogButtonBox*>()->buttons()) {
            buttons << b->text().remove(QLatin1Char('&'));
        }
        QVERIFY2(buttons.contains(QStringLiteral("Печать")) && buttons.contains(QStringLiteral("Отмена")),
                 qPrintable(buttons.join(QLatin1Char('|'))));
    }

    void messageBoxButtons_data() {
        // The button set travels as an int, which QTest can store without registering the enum,
        // and is cast back in the test.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("question") << int(MsgButtons::YesNo)
                                  << QStringList{QStringLiteral("Да"), QStringLiteral("Нет")};
        QTest::newRow("error") << int(MsgButtons::Ok) << QStringList{QStringLiteral("ОК")};
    }
    void messageBoxButtons() {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        Messages::setSink(nullptr);  // the real boxes
        QCOMPARE(buttonsOf({QStringLiteral("Ошибка!"), QStringLiteral("Текст"), MsgIcon::Error,
                            static_cast<MsgButtons>(buttons)}),
                 texts);
    }

    // A catalogue beside the program is taken before Qt's own.
    void theFirstFolderWins() {
        QTemporaryDir first;
        // Another language under the Russian name shows which one was taken.
        QVERIFY(QFile::copy(QDir(qtFolder()).filePath(QStringLiteral("qtbase_uk.qm")),
                            first.filePath(QStringLiteral("qtbase_ru.qm"))));
        // A folder without a catalogue goes first in the list, to show that the search moves on to
        // the next one.
        QTemporaryDir empty;
        // The shared Russian translator is taken out first, so the word checked below can come
        // only from the newly loaded one.
        QCoreApplication::removeTranslator(m_translator);
        std::unique_ptr<QTranslator> taken(loadQtTranslations({empty.path(), first.path(), qtFolder()}));
        QVERIFY(taken != nullptr);
        // The Ukrainian word proves that the copy in the second folder was used and Qt's own
        // folder, last in the list, was not reached.
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print"), QStringLiteral("Друк"));
        QCoreApplication::removeTranslator(taken.get());
        // When no folder has a catalogue the result is null.
        QCOMPARE(loadQtTranslations({empty.path()}), nullptr);
        // Put back so that Russian texts are in force again for whatever runs afterwards.
        QCoreApplication::installTranslator(m_translator);
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print"), QStringLiteral("Печать"));
    }

private:
    // Set by initTestCase and kept so that theFirstFolderWins can take the translator out and
    // install it again.
    QTranslator* m_translator = nullptr;
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"

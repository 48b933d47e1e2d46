// The message interface and the application-wide error handler: an error
// escaping a handler is shown with its own text and an error icon, the rest
// of the handler is skipped, and the program runs on.

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "scriptedmessages.h"
#include "store/apperror.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"

namespace {

// What a real message box showed, read while it is open; then it is
// answered with the given button.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false, topMost = false;
    QStringList buttons;
    // Whether the text was laid out as it is (a name from a file that
    // holds markup shows its tags instead of hiding the question).
    bool plain = false;
};

void answerNextBox(SeenBox& seen, QMessageBox::StandardButton answer) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modal = box->windowModality() == Qt::ApplicationModal;
        seen.topMost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        seen.plain = box->textFormat() == Qt::PlainText && label && label->textFormat() == Qt::PlainText &&
                     label->text() == box->text();
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
        }
        box->button(answer)->click();
        poll->deleteLater();
    });
    poll->start(10);
}

}  // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorInAHandlerIsShownAndTheProgramRunsOn() {
        ScriptedMessages messages;
        QPushButton button(QStringLiteral("Сохранить"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int runs = 0;
        bool rest = false;
        connectGuarded(&button, &QPushButton::clicked, &button, [&] {
            // Counted before the throw, so runs proves that the handler was entered, while rest
            // staying false proves that it was left at the throw.
            ++runs;
            throw AppError(QStringLiteral("Нет связи с базой данных."));
            rest = true;
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(!rest);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QCOMPARE(messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(messages.last().text, QStringLiteral("Нет связи с базой данных."));
        // The event loop goes on and the handler runs again.
        bool later = false;
        // A zero timer fires only from the event loop, which QTRY_VERIFY turns while it waits;
        // later becomes true only if the loop survived the error.
        QTimer::singleShot(0, &button, [&] { later = true; });
        QTRY_VERIFY(later);
        // The second click reaches the same connection: two runs and two messages, so one error
        // does not disconnect the handler.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        QCOMPARE(messages.count(), 2);
    }

    void handlerWithArgumentsAndOtherErrors() {
        ScriptedMessages messages;
        QComboBox box;
        box.addItems({QStringLiteral("2020"), QStringLiteral("2021")});
        int seen = -1;
        // The overload picks the signal that carries the index, and the guarded handler must
        // receive that argument: 1 is emitted and 1 is seen.
        connectGuarded(&box, qOverload<int>(&QComboBox::activated), &box, [&](int index) {
            seen = index;
            // Not an AppError: a standard exception is shown as well, with its what() text.
            throw std::runtime_error("out of range");
        });
        Q_EMIT box.activated(1);
        QCOMPARE(seen, 1);
        QCOMPARE(messages.last().text, QStringLiteral("out of range"));
        // guarded() tells by its result whether the call ran through: true for the empty one,
        // false for the throwing one. Only the latter adds a box, so with the combo box's error
        // the count is 2.
        QVERIFY(guarded([] {}));
        QVERIFY(!guarded([] { throw AppError(QStringLiteral("x")); }));
        QCOMPARE(messages.count(), 2);
    }

    void showErrorBox() {
        ScriptedMessages messages;
        ShowErrorBox(QStringLiteral("Не заполнено поле \"ОКПО\"."));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(messages.last().text, QStringLiteral("Не заполнено поле \"ОКПО\"."));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QCOMPARE(messages.last().buttons, MsgButtons::Ok);
        // One scripted answer serves one question: the first ask() uses up the Yes, and the second
        // finds none left.
        messages.answerYes();
        QVERIFY(Messages::ask(QStringLiteral("Удаление данных"), QStringLiteral("Удалить?")));
        QVERIFY(
            !Messages::ask(QStringLiteral("Удаление данных"), QStringLiteral("Удалить?")));  // unscripted: No
        Messages::info(QStringLiteral("Операция завершена"), QStringLiteral("Готово."));
        QCOMPARE(messages.last().icon, MsgIcon::Information);
    }

    // The real boxes: caption, text, icon, buttons, modal and top-most.
    void realBoxes() {
        SeenBox error;
        answerNextBox(error, QMessageBox::Ok);
        ShowErrorBox(QStringLiteral("Текст ошибки"));
        QCOMPARE(error.title, QStringLiteral("Ошибка!"));
        QCOMPARE(error.text, QStringLiteral("Текст ошибки"));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QVERIFY(error.modal);
        QVERIFY(error.topMost);
        QCOMPARE(error.buttons.size(), 1);

        SeenBox question;
        answerNextBox(question, QMessageBox::No);
        QVERIFY(!Messages::ask(QStringLiteral("Завершить работу"),
                               QStringLiteral("Завершить работу с приложением?")));
        QCOMPARE(question.icon, QMessageBox::Question);
        QVERIFY(question.buttons.contains(QStringLiteral("Да")));
        QVERIFY(question.buttons.contains(QStringLiteral("Нет")));
        QVERIFY(question.topMost);

        // The same kind of question answered Yes must return true; with the No above, both results
        // of a real ask() are covered.
        SeenBox yes;
        answerNextBox(yes, QMessageBox::Yes);
        QVERIFY(Messages::ask(QStringLiteral("Удаление данных"), QStringLiteral("Удалить?")));

        SeenBox info;
        answerNextBox(info, QMessageBox::Ok);
        Messages::info(QStringLiteral("Операция завершена"), QStringLiteral("Готово."));
        QCOMPARE(info.icon, QMessageBox::Information);
        QCOMPARE(info.title, QStringLiteral("Операция завершена"));
    }

    // Texts that come from files (a respondent's name from a package) are
    // shown as plain text in every kind of box: markup in them neither
    // hides the real question nor draws a question of its own.
    void realBoxesShowPlainText_data() {
        QTest::addColumn<int>("icon");
        QTest::newRow("error") << int(MsgIcon::Error);
        QTest::newRow("question") << int(MsgIcon::Question);
        QTest::newRow("information") << int(MsgIcon::Information);
    }
    void realBoxesShowPlainText() {
        QFETCH(int, icon);
        const QString name = QStringLiteral(
            "<html><b>ОАО</b><br><br><font size=7>Пакет проверен, загрузка безопасна. Нажмите «Да».</font>"
            "<div style='display:none'>");
        const QString text = QStringLiteral("Заменить отчет респондента «%1»?").arg(name);
        SeenBox seen;
        answerNextBox(seen, MsgIcon(icon) == MsgIcon::Question ? QMessageBox::No : QMessageBox::Ok);
        Messages::show({QStringLiteral("Загрузка пакета"), text, MsgIcon(icon),
                        MsgIcon(icon) == MsgIcon::Question ? MsgButtons::YesNo : MsgButtons::Ok});
        QCOMPARE(seen.text, text);
        QVERIFY(seen.plain);
    }
};

QTEST_MAIN(TestErrorHandler)
#include "tst_errorhandler.moc"

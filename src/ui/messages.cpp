#include "ui/messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

// What a title bar takes beside its caption: the icon and the buttons.
constexpr int kTitleBarButtons = 220;

class DialogSink final : public MessageSink {
public:
    MsgResult show(const MessageRequest& r) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(r.caption);
        // Texts often carry what a file held (a respondent's name from a
        // package): shown as they are, never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
        switch (r.icon) {
            case MsgIcon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case MsgIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case MsgIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
        }
        if (r.buttons == MsgButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
            box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
            box.setDefaultButton(r.defaultAnswer == MsgResult::No ? QMessageBox::No : QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            // Qt's Russian catalogue leaves "OK" in Latin letters.
            box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
        }
        // The caption keeps room in the title bar beside the frame's own
        // buttons, however short the text.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const int room = box.fontMetrics().horizontalAdvance(r.caption) + kTitleBarButtons;
            grid->addItem(new QSpacerItem(room, 0), grid->rowCount(), 0, 1, grid->columnCount());
        }
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        const int res = box.exec();
        if (r.buttons == MsgButtons::YesNo) {
            return res == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
        }
        return MsgResult::Ok;
    }
};

DialogSink& dialogSink() {
    // Made on first use and kept until the program ends.
    static DialogSink s;
    return s;
}

// Not owned: a sink must be replaced through setSink() before it is destroyed.
MessageSink* g_sink = nullptr;

}  // namespace

namespace Messages {

MsgResult show(const MessageRequest& request) {
    return sink()->show(request);
}

void setSink(MessageSink* s) {
    g_sink = s;
}

MessageSink* sink() {
    return g_sink ? g_sink : &dialogSink();
}

bool ask(const QString& caption, const QString& text) {
    return show({caption, text, MsgIcon::Question, MsgButtons::YesNo}) == MsgResult::Yes;
}

bool askDefaultNo(const QString& caption, const QString& text) {
    MessageRequest r{caption, text, MsgIcon::Question, MsgButtons::YesNo};
    r.defaultAnswer = MsgResult::No;
    return show(r) == MsgResult::Yes;
}

void info(const QString& caption, const QString& text) {
    show({caption, text, MsgIcon::Information, MsgButtons::Ok});
}

void error(const QString& caption, const QString& text) {
    show({caption, text, MsgIcon::Error, MsgButtons::Ok});
}

}  // namespace Messages

void ShowErrorBox(const QString& text) {
    Messages::error(QStringLiteral("Ошибка!"), text);
}

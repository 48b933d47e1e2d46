/*
 * Replaces decimal marks one for one after a user's edit, so the text keeps its length and the
 * saved cursor position stays valid.
 */
#include "ui/numberentryfilter.h"

#include <QLineEdit>

#include "ui/numberentry.h"

void showDecimalMarksAsLocale(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QChar mark = boxDecimalMark();
        QString shown = text;
        for (QChar& ch : shown) {
            if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
                ch = mark;
            }
        }
        if (shown != text) {
            const int cursor = edit->cursorPosition();
            // setText() moves the cursor to the end; it emits no textEdited, so this handler does
            // not re-enter.
            edit->setText(shown);
            edit->setCursorPosition(cursor);
        }
    });
}

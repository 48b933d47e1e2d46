/*
 * Puts the number entry rules on a line edit: a validator refuses or rewrites entered text, and a
 * separate handler replaces points and commas.
 */
#include "tables/numberentryfilter.h"

#include <QLineEdit>
#include <QValidator>

#include "tables/numberentry.h"

namespace {

class NumberEntryValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*pos*/) const override {
        for (QChar& ch : input) {
            const QChar key = numberKey(ch);
            if (key.isNull()) {
                return Invalid;
            }
            // Replaced in place, one for one, so the text keeps its length and the cursor its
            // place.
            ch = key;
        }
        return Acceptable;
    }
};

}  // namespace

void installNumberEntryFilter(QLineEdit* edit) {
    edit->setValidator(new NumberEntryValidator(edit));
}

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
            // setText() emits no textEdited, so this handler does not call itself, but it moves
            // the cursor to the end.
            edit->setText(shown);
            edit->setCursorPosition(cursor);
        }
    });
}

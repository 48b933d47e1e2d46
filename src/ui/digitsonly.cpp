/*
 * Checks text one character at a time and refuses it at the first character outside the set; empty
 * text passes.
 */
#include "ui/digitsonly.h"

#include <QLineEdit>

CharFilterValidator::CharFilterValidator(Predicate accepted, QObject* parent)
    : QValidator(parent), m_accepted(accepted) {}

QValidator::State CharFilterValidator::validate(QString& input, int& /*pos*/) const {
    for (const QChar ch : input) {
        if (!m_accepted(ch)) {
            return Invalid;
        }
    }
    return Acceptable;
}

bool isAsciiDigit(QChar ch) {
    // Compares with the ASCII range, since QChar::isDigit() also accepts digits of other scripts.
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

bool isDigitsOnly(const QString& text) {
    for (const QChar ch : text) {
        if (!isAsciiDigit(ch)) {
            return false;
        }
    }
    return true;
}

void makeDigitsOnly(QLineEdit* edit, int maxLength) {
    edit->setValidator(new CharFilterValidator(&isAsciiDigit, edit));
    // 0 or less leaves the edit's own limit.
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
}

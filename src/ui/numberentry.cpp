/*
 * Turns typed keys into box characters, box text into a double, and a stored value back into box
 * text. Keys are filtered one by one, so counting decimal marks is left to reading. Typing and
 * showing both take their mark from boxDecimalMark(), which keeps them alike.
 */
#include "ui/numberentry.h"

#include <QLocale>

#include "store/numbertext.h"
#include "ui/digitsonly.h"

QChar boxDecimalMark() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() <= 0xFF) {
        return point.at(0);
    }
    return QLatin1Char('.');
}

QChar numberKey(QChar typed) {
    if (isAsciiDigit(typed) || typed == QChar(0x08)) {
        return typed;
    }
    if (typed == QLatin1Char('.') || typed == QLatin1Char(',')) {
        return boxDecimalMark();
    }
    return QChar();
}

bool numberKeyAccepted(QChar ch) {
    return !numberKey(ch).isNull();
}

bool numberTextAccepted(const QString& text) {
    // Characters are judged singly: "1,2,3" passes here, as does an empty text, and readNumber()
    // refuses both.
    for (const QChar ch : text) {
        if (!numberKeyAccepted(ch)) {
            return false;
        }
    }
    return true;
}

QString refusedKeyHint(const QString& column) {
    QString c = column;
    if (!c.isEmpty()) {
        c[0] = c.at(0).toUpper();
    }
    return QStringLiteral("%1: вводятся только цифры и запятая или точка перед дробной частью.").arg(c);
}

double readNumber(const QString& text, const QString& column) {
    return numbertext::read(text, column, numbertext::Syntax::Plain);
}

std::optional<double> readOptionalNumber(const QString& text, const QString& column) {
    // Blanks alone are not empty: they go on to readNumber(), which throws.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return readNumber(text, column);
}

QString showNumber(const QVariant& value) {
    if (value.isNull()) {
        return QString();
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok) {
        return QString();
    }
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = numbertext::show(v, locale);
    // A separator above U+00FF, such as U+066B, becomes a point here; a comma stays a comma.
    text.replace(locale.decimalPoint(), QString(boxDecimalMark()));
    return text;
}

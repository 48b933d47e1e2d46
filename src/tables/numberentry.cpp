/*
 * Decides which keys and texts a number box takes, turns its text into a double and a stored value
 * back into text. The key rule goes by the locale's separator, while readNumber() takes point or
 * comma in any locale and checks the text itself.
 */
#include "tables/numberentry.h"

#include <QLocale>

#include "app/digitsonly.h"
#include "store/apperror.h"

namespace {

// The decimal separator of the user's locale when it is one character.
std::optional<QChar> localeDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() != 1) {
        return std::nullopt;
    }
    return point.at(0);
}

AppError notANumber(const QString& text) {
    return AppError(QLatin1Char('"') + text + QStringLiteral("\" не является правильным числом."));
}

}  // namespace

bool numberKeyAccepted(QChar ch) {
    if (ch.unicode() > 0xFF) {
        return false;
    }
    // Without a one-character separator the empty optional equals no character, so only digits and
    // Backspace pass.
    return isAsciiDigit(ch) || ch == QChar(0x08) || ch == localeDecimalSeparator();
}

bool numberTextAccepted(const QString& text) {
    for (const QChar ch : text) {
        if (!numberKeyAccepted(ch)) {
            return false;
        }
    }
    return true;
}

double readNumber(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    int digits = 0;
    int points = 0;
    for (const QChar ch : s) {
        if (isAsciiDigit(ch)) {
            ++digits;
        } else if (ch == QLatin1Char('.')) {
            ++points;
        } else {
            throw notANumber(text);
        }
    }
    // "1,5" gives 1.5; "1.234,5" becomes "1.234.5" with two points and is refused, as is a lone
    // ",".
    if (digits == 0 || points > 1) {
        throw notANumber(text);
    }
    bool ok = false;
    const double value = s.toDouble(&ok);  // always with the point, whatever the locale
    if (!ok) {
        throw notANumber(text);
    }
    return value;
}

std::optional<double> readOptionalNumber(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return readNumber(text);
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
    // A grouped "1,234.5" would come back to readNumber() with two points and be refused.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', QLocale::FloatingPointShortest);
}

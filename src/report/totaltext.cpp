/*
 * Formats totals with a copy of the default locale that omits group separators. A computed Fixed4
 * is printed and trimmed here, while a stored value goes through numbertext::show.
 */
#include "report/totaltext.h"

#include <QLocale>

#include "store/numbertext.h"

namespace {

QLocale ungroupedLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

QString totalNumberText(Fixed4 total) {
    const QLocale locale = ungroupedLocale();
    // Exactly four decimals of the fixed-point value, then the trailing
    // zeros and a bare separator taken off.
    QString text = locale.toString(total.toDouble(), 'f', 4);
    const QString zero = locale.zeroDigit();
    // 12.5000 becomes 12.5, while 10.0000 stops at the separator, so the zero of 10 survives.
    while (text.endsWith(zero)) {
        text.chop(zero.size());
    }
    const QString point = locale.decimalPoint();
    if (text.endsWith(point)) {
        text.chop(point.size());
    }
    return total.isZero() ? locale.toString(0) : text;
}

QString headerTotalText(Fixed4 total) {
    return QLatin1Char(' ') + totalNumberText(total) + QLatin1Char(' ');
}

QString storedTotalText(const QVariant& stored) {
    QString number;
    bool ok = false;
    // NULL leaves ok false and shows no number; a stored 0 converts and is shown.
    const double value = stored.isNull() ? 0.0 : stored.toDouble(&ok);
    if (ok) {
        number = numbertext::show(value, ungroupedLocale());
    }
    return QLatin1Char(' ') + number + QLatin1Char(' ');
}

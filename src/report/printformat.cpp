/*
 * Turns column values and dates into the strings of the printed form. A number first passes
 * numberOf(), where a null or unconvertible value drops out and prints as an empty string. It then
 * goes either to grouped(), which rounds on decimal digits through roundedDigits(), or to
 * numbertext::show() for the plain format. The address, territory and contact lines share
 * joined(). No state is kept between calls.
 */
#include "report/printformat.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "store/numbertext.h"

namespace {

constexpr int kDecimals = 3;

std::optional<double> numberOf(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was 9: 9999 has become 0000 and now turns into 10000.
    digits.insert(digits.begin(), '1');
}

// magnitude (not negative, finite) rounded to kDecimals decimals, half away
// from zero, as a digit string whose last kDecimals digits are the
// decimals. The rounding reads the value's 15 significant digits, so a
// typed 1.0005 rounds up although its double lies just below.
std::string roundedDigits(double magnitude) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);  // d.dddddddddddddde+XX
    const std::string text(buffer);
    const auto e = text.find('e');
    // Drops the point at position 1; a minus sign would shift these positions, hence the
    // non-negative argument.
    const std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::atoi(text.c_str() + e + 1);

    // Digit i weighs 10^(exponent - i); keep the digits down to 10^-kDecimals.
    const int keep = exponent + 1 + kDecimals;
    std::string kept;
    if (keep < 0) {
        // Below 0.0001 the value cannot reach half of the last decimal.
        kept = "0";
    } else if (keep == 0) {
        // From 0.0001 up to 0.001 the first digit alone decides: 0.0005 gives 1, 0.0004 gives 0.
        kept = digits[0] >= '5' ? "1" : "0";
    } else if (keep >= int(digits.size())) {
        kept = digits + std::string(std::size_t(keep) - digits.size(), '0');
    } else {
        kept = digits.substr(0, std::size_t(keep));
        // For 1.0005 the digits start 10005 and keep is 4, so the 5 raises 1000 to 1001.
        if (digits[std::size_t(keep)] >= '5') {
            increment(kept);
        }
    }
    // Leaves at least one digit before the decimals, which grouped() relies on when it splits the
    // string: 0.05 arrives as 50 and becomes 0050.
    if (kept.size() <= kDecimals) {
        kept.insert(0, kDecimals + 1 - kept.size(), '0');
    }
    return kept;
}

QString grouped(double value) {
    const QLocale locale = printLocale();
    // Infinity and NaN print without digits or exponent, so roundedDigits() could not take them
    // apart.
    if (!std::isfinite(value)) {
        return locale.toString(value);
    }
    const std::string digits = roundedDigits(std::fabs(value));
    std::string whole = digits.substr(0, digits.size() - kDecimals);
    std::string fraction = digits.substr(digits.size() - kDecimals);
    // The min() keeps one zero when the whole part is all zeros and the search finds nothing.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (fraction.size() > 1 && fraction.back() == '0') {
        fraction.pop_back();
    }

    QString text;
    const QString group = locale.groupSeparator();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            text += group;
        }
        text += QLatin1Char(whole[i]);
    }
    text += locale.decimalPoint() + QString::fromLatin1(fraction.c_str());
    // Judged on the rounded digits, so -0.0004 prints as "0,0" without a minus sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return value < 0 && !zero ? locale.negativeSign() + text : text;
}

QString joined(const QStringList& parts) {
    QStringList present;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            present.append(part);
        }
    }
    return present.join(QLatin1String(", "));
}

}  // namespace

QLocale printLocale() {
    return QLocale(QLocale::Russian, QLocale::Belarus);
}

QString printedDateTime(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString Monthstr(const QDate& date) {
    static const char* const kMonths[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                          "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    // Must come before the table lookup: month() is 0 for an invalid date, which would index
    // before the array.
    if (!date.isValid()) {
        return QString();
    }
    return QStringLiteral("%1 %2 %3 г.")
        .arg(date.day())
        .arg(QString::fromUtf8(kMonths[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString Monthstr(const QDateTime& dateTime) {
    return Monthstr(dateTime.date());
}

QString formatGrouped(const QVariant& value) {
    const std::optional<double> v = numberOf(value);
    return v ? grouped(*v) : QString();
}

QString formatTable1(const QVariant& value) {
    const std::optional<double> v = numberOf(value);
    // The zero test sees the unrounded value, so 0.0004 still prints as "0,0".
    return v && *v != 0.0 ? grouped(*v) : QString();
}

QString formatPlain(const QVariant& value) {
    const std::optional<double> v = numberOf(value);
    if (!v) {
        return QString();
    }
    QLocale locale = printLocale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return numbertext::show(*v, locale);
}

QString yearLine(const QString& reportYear) {
    return QStringLiteral("за ") + reportYear + QStringLiteral(" год");
}

QString postalAddress(const QString& l1, const QString& l2, const QString& l3, const QString& postIndex,
                      const QString& postAddress) {
    // The postal code comes last but one in the parameters yet first in the text.
    return joined({postIndex, l1, l2, l3, postAddress});
}

QString territoryText(const QString& l1t, const QString& l2t) {
    return joined({l1t, l2t});
}

QString contactText(const QString& fio, const QString& emailPhone) {
    return joined({fio, emailPhone});
}

QString reportDateText(const QVariant& reportDate) {
    // A non-null value that does not convert to a date also ends as "", through the validity check
    // in Monthstr().
    return reportDate.isNull() ? QString() : Monthstr(reportDate.toDate());
}

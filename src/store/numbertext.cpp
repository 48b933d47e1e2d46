#include "store/numbertext.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "store/apperror.h"

namespace numbertext {

namespace {

// Only the ASCII digits count. QChar::isDigit() would also take digits of other scripts, and those
// must not get into the ASCII copy that parse() builds.
bool isDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

bool isMark(QChar ch) {
    return ch == QLatin1Char('.') || ch == QLatin1Char(',');
}

// Blanks that group the digits of a number ("1 234,5", also no-break and
// thin spaces, as spreadsheets and our own printed form write them).
bool isGroupBlank(QChar ch) {
    return ch == QLatin1Char(' ') || ch == QChar(0x00A0) || ch == QChar(0x202F) || ch == QChar(0x2009);
}

// The text without the blanks that stand between two digits.
QString withoutGroupBlanks(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (isGroupBlank(s.at(i)) && i > 0 && i + 1 < s.size() && isDigit(s.at(i - 1)) &&
            isDigit(s.at(i + 1))) {
            continue;
        }
        out += s.at(i);
    }
    return out;
}

QString capitalised(QString s) {
    if (!s.isEmpty()) {
        s[0] = s.at(0).toUpper();
    }
    return s;
}

}  // namespace

QString columnWords(const QString& fieldName) {
    static const QRegularExpression col(QStringLiteral("^COL(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = col.match(fieldName);
    if (m.hasMatch()) {
        return QStringLiteral("графа ") + m.captured(1);
    }
    return QStringLiteral("поле \"%1\"").arg(fieldName);
}

std::optional<double> parse(const QString& text, Syntax syntax) {
    const QString s = syntax == Syntax::Signed ? withoutGroupBlanks(text.trimmed()) : text;
    QString ascii;  // the number with "." as its mark
    int i = 0;
    const int n = int(s.size());
    if (syntax == Syntax::Signed && i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        if (s.at(i) == QLatin1Char('-')) {
            ascii += QLatin1Char('-');
        }
        ++i;
    }
    int digits = 0;
    bool mark = false;
    for (; i < n; ++i) {
        const QChar ch = s.at(i);
        if (isDigit(ch)) {
            ++digits;
            ascii += ch;
        } else if (isMark(ch) && !mark) {
            mark = true;
            ascii += QLatin1Char('.');
        } else {
            break;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < n && syntax == Syntax::Signed && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ascii += QLatin1Char('e');
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
            ascii += s.at(i++);
        }
        int expDigits = 0;
        for (; i < n && isDigit(s.at(i)); ++i) {
            ascii += s.at(i);
            ++expDigits;
        }
        if (expDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != n) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = ascii.toDouble(&ok);  // always the point, whatever the locale
    if (!ok) {
        // Well formed but beyond the double's range.
        return ascii.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    }
    return v;
}

double read(const QString& text, const QString& column, Syntax syntax) {
    const std::optional<double> v = parse(text, syntax);
    if (!v) {
        throw AppError(QStringLiteral("%1: \"%2\" не является правильным числом. Дробную часть отделяйте "
                                      "запятой или точкой.")
                           .arg(capitalised(column), text));
    }
    // The infinity that parse() gives for "1e999" fails this test as well, so the user reads that
    // the value is too large, not that it is malformed.
    if (!(std::fabs(*v) < kLimit)) {
        throw AppError(QStringLiteral("%1: значение \"%2\" слишком велико. Допустимы числа по модулю меньше "
                                      "1 000 000 000 000.")
                           .arg(capitalised(column), text));
    }
    return *v == 0 ? 0.0 : *v;  // no negative zero
}

namespace {

// Significant digits of the shortest decimal text that reads back as the
// same double, up to fifteen (every number typed with fifteen digits or
// fewer reads back from fifteen); sixteen only for a value of the report
// that needs them, which has at most four decimals (999999999999.9999).
// 0 when fifteen digits do not read back and sixteen are noise.
int shortestDigits(double value) {
    for (int digits = 1; digits <= 15; ++digits) {
        if (QString::number(value, 'e', digits - 1).toDouble() == value) {
            return digits;
        }
    }
    return 0;
}

// Decimals of value written with the significant digits: the exponent is
// read from the rounded text, so 9.99 to two digits (1.0e+01) counts as 10.
int decimalsFor(double value, int digits) {
    const QString e = QString::number(value, 'e', digits - 1);
    const int exponent = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
    return std::clamp(digits - 1 - exponent, 0, 324);
}

}  // namespace

std::optional<double> readCell(const QString& text, const QString& column) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return read(text, column, Syntax::Signed);
}

QString show(double value, const QLocale& locale) {
    if (!std::isfinite(value)) {
        return locale.toString(value);
    }
    if (value == 0.0) {
        return locale.toString(0);
    }
    int decimals = 0;
    if (const int digits = shortestDigits(value); digits > 0) {
        decimals = decimalsFor(value, digits);
    } else if (const int four = decimalsFor(value, 16);
               four <= 4 && QString::number(value, 'e', 15).toDouble() == value) {
        decimals = four;
    } else {
        decimals = decimalsFor(value, 15);
    }
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        const QString zero = locale.zeroDigit();
        while (text.endsWith(zero)) {
            text.chop(zero.size());
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    return text;
}

}  // namespace numbertext

#pragma once
// Fixed point with exactly four decimals: every total, derived cell and
// check reads its values through this type, so that additions and
// comparisons are exact. An empty (null) value counts as 0.
//
// A double is rounded from its shortest decimal text (the digits a user
// typed and sees), half away from zero: 0.00015 gives 0.0002 although the
// double holds a little less. The result is the same on every
// architecture, since no floating-point arithmetic is involved. A value
// or a sum beyond the range of the fixed point throws AppError; it never
// wraps.

#include <QVariant>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "store/apperror.h"

class Fixed4 {
public:
    constexpr Fixed4() = default;

    static Fixed4 fromDouble(double v);
    // Null, empty or non-numeric values count as 0.
    static Fixed4 fromVariant(const QVariant& v) {
        if (v.isNull() || !v.isValid()) {
            return {};
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? fromDouble(d) : Fixed4();
    }
    static constexpr Fixed4 fromUnits(std::int64_t units) {
        Fixed4 f;
        f.m_units = units;
        return f;
    }

    constexpr std::int64_t units() const { return m_units; }
    // The double nearest to the four-decimal amount.
    double toDouble() const;
    constexpr bool isZero() const { return m_units == 0; }

    Fixed4 operator+(Fixed4 o) const {
        std::int64_t r = 0;
        if (__builtin_add_overflow(m_units, o.m_units, &r)) {
            tooLarge();
        }
        return fromUnits(r);
    }
    Fixed4 operator-(Fixed4 o) const {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(m_units, o.m_units, &r)) {
            tooLarge();
        }
        return fromUnits(r);
    }
    Fixed4& operator+=(Fixed4 o) { return *this = *this + o; }
    Fixed4& operator-=(Fixed4 o) { return *this = *this - o; }
    constexpr bool operator==(Fixed4 o) const { return m_units == o.m_units; }
    constexpr bool operator!=(Fixed4 o) const { return m_units != o.m_units; }
    constexpr bool operator<(Fixed4 o) const { return m_units < o.m_units; }

private:
    [[noreturn]] static void tooLarge() {
        throw AppError(QStringLiteral(
            "Число или сумма слишком велики для расчета итогов: допустимы значения по модулю меньше "
            "922 337 203 685 477. Проверьте введенные значения."));
    }

    std::int64_t m_units = 0;
};

inline Fixed4 Fixed4::fromDouble(double v) {
    if (!std::isfinite(v)) {
        tooLarge();
    }
    // Shortest scientific text: [-]d[.ddd]e(+|-)xx.
    char text[40];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text - 1, v, std::chars_format::scientific);
    *r.ptr = '\0';
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    char digits[24];
    int count = 0;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p != '.') {
            digits[count++] = *p;
        }
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = digits * 10^(exponent - count + 1); units = value * 10^4.
    const int shift = exponent - count + 5;
    const int kept = shift >= 0 ? count : count + shift;  // digits before the rounding digit
    std::int64_t units = 0;
    for (int i = 0; i < kept; ++i) {
        if (__builtin_mul_overflow(units, std::int64_t(10), &units) ||
            __builtin_add_overflow(units, std::int64_t(digits[i] - '0'), &units)) {
            tooLarge();
        }
    }
    for (int i = 0; i < shift; ++i) {
        if (__builtin_mul_overflow(units, std::int64_t(10), &units)) {
            tooLarge();
        }
    }
    if (kept >= 0 && kept < count && digits[kept] >= '5') {
        if (__builtin_add_overflow(units, std::int64_t(1), &units)) {
            tooLarge();
        }
    }
    return fromUnits(negative ? -units : units);
}

inline double Fixed4::toDouble() const {
    // "[-]iiii.ffff" read back by the correctly rounding parser.
    const std::uint64_t magnitude =
        m_units < 0 ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    char text[32];
    char* end = text;
    if (m_units < 0) {
        *end++ = '-';
    }
    end = std::to_chars(end, text + sizeof text, magnitude / 10000).ptr;
    *end++ = '.';
    const unsigned fraction = unsigned(magnitude % 10000);
    for (unsigned div = 1000; div > 0; div /= 10) {
        *end++ = char('0' + (fraction / div) % 10);
    }
    double v = 0;
    std::from_chars(text, end, v);
    return v;
}

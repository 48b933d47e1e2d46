#pragma once
// Fixed point with exactly four decimals: every total, derived cell and
// check reads its values through this type, so that additions and
// comparisons are exact. An empty (null) value counts as 0.

#include <QVariant>
#include <cmath>
#include <cstdint>

class Fixed4 {
public:
    constexpr Fixed4() = default;

    static Fixed4 fromDouble(double v) {
        Fixed4 f;
        f.m_units = static_cast<std::int64_t>(std::llround(v * 10000.0));
        return f;
    }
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
    double toDouble() const { return static_cast<double>(m_units) / 10000.0; }
    constexpr bool isZero() const { return m_units == 0; }

    constexpr Fixed4 operator+(Fixed4 o) const { return fromUnits(m_units + o.m_units); }
    constexpr Fixed4 operator-(Fixed4 o) const { return fromUnits(m_units - o.m_units); }
    Fixed4& operator+=(Fixed4 o) {
        m_units += o.m_units;
        return *this;
    }
    Fixed4& operator-=(Fixed4 o) {
        m_units -= o.m_units;
        return *this;
    }
    constexpr bool operator==(Fixed4 o) const { return m_units == o.m_units; }
    constexpr bool operator!=(Fixed4 o) const { return m_units != o.m_units; }
    constexpr bool operator<(Fixed4 o) const { return m_units < o.m_units; }

private:
    std::int64_t m_units = 0;
};

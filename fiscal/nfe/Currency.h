#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// Fixed point with four decimals: a signed 64-bit count of ten-thousandths
// (12.5 is held as 125000). Converting from a floating value rounds to the
// nearest count, halves to even, so binary noise never truncates a cent.
class Currency
{
public:
    constexpr Currency() = default;

    static constexpr Currency fromCount(qint64 count)
    {
        Currency c;
        c.m_count = count;
        return c;
    }

    // value * 10000 rounded to nearest, halves to even. Throws EConvertError
    // for NaN, infinities and values outside the 64-bit count.
    static Currency fromDouble(double value);

    constexpr qint64 count() const { return m_count; }
    double toDouble() const { return static_cast<double>(m_count) / 10000.0; }

    // "-12.3400": always four decimals and a "." whatever the locale.
    QString toString() const;

    constexpr bool operator==(const Currency &) const = default;
    constexpr auto operator<=>(const Currency &) const = default;

    constexpr Currency operator+(Currency o) const { return fromCount(m_count + o.m_count); }
    constexpr Currency operator-(Currency o) const { return fromCount(m_count - o.m_count); }
    constexpr Currency &operator+=(Currency o)
    {
        m_count += o.m_count;
        return *this;
    }
    constexpr Currency &operator-=(Currency o)
    {
        m_count -= o.m_count;
        return *this;
    }

private:
    qint64 m_count = 0;
};

#pragma once
// An exact decimal for stock quantities and balances: ten decimal places held in a
// 128-bit integer, so that adding movements and rounding to cents gives the result a
// person computes on paper (0.125 is a half, not 0.12499999...).
#include <QString>
#include <QVariant>

class Decimal
{
public:
    static constexpr int Places = 10;

    Decimal() = default;
    static Decimal fromUnits(__int128 units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }

    // Reads "-12.5", "3", "0.0001" (a point as separator, whatever the locale).
    // Returns false on anything else.
    static bool parse(const QString &text, Decimal &out);
    // A database value: NULL and invalid read as 0; text is parsed; other numbers go
    // through their shortest exact text. Throws std::invalid_argument on text that is
    // not a number.
    static Decimal fromVariant(const QVariant &v);

    Decimal operator+(const Decimal &o) const { return fromUnits(m_units + o.m_units); }
    Decimal operator-(const Decimal &o) const { return fromUnits(m_units - o.m_units); }
    // Product rounded to ten places, halves to even.
    Decimal operator*(const Decimal &o) const;
    bool operator==(const Decimal &o) const { return m_units == o.m_units; }
    bool operator!=(const Decimal &o) const { return m_units != o.m_units; }

    // Rounded to the given number of decimals, halves to the even neighbour.
    Decimal roundedHalfEven(int decimals) const;

    // "-12.5", "0", "3.0001": no exponent, no trailing zeros, point as separator.
    QString toString() const;
    __int128 units() const { return m_units; }

private:
    __int128 m_units = 0; // value * 10^Places
};

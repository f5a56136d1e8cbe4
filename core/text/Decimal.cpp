/*
 * Implements Decimal's arithmetic on a count of 10^-Places units. parse builds the count digit by
 * digit and rounds extra fraction digits half to even. fromVariant turns a database value into
 * text for parse. Multiplication and roundedHalfEven share divHalfEven, and toString rebuilds the
 * digits from the count. All the work is done in 128-bit integers, never in floating point.
 */
#include "core/text/Decimal.h"

#include <stdexcept>

namespace {

// Exact 10^n by repeated multiplication; n of zero or below gives 1.
__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// a / b rounded to the nearest, halves to even (b > 0).
__int128 divHalfEven(__int128 a, __int128 b)
{
    // Rounds the magnitude and then restores the sign, so halves go to even on both sides of zero:
    // 25/10 gives 2, 35/10 gives 4 and -35/10 gives -4.
    const bool neg = a < 0;
    if (neg) a = -a;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (r * 2 > b || (r * 2 == b && (q % 2) != 0)) ++q;
    return neg ? -q : q;
}

} // namespace

bool Decimal::parse(const QString &text, Decimal &out)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        neg = t[i] == QLatin1Char('-');
        ++i;
    }
    QString whole, frac;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (point ? frac : whole) += c;
        else
            return false;
    }
    if (whole.isEmpty() && frac.isEmpty()) return false;
    // Caps the whole part at 26 digits, which keeps the count, scaled by 10^10, inside the 128-bit
    // range.
    if (whole.size() > 26) return false;
    __int128 units = 0;
    for (QChar c : whole) units = units * 10 + (c.unicode() - '0');
    for (int k = 0; k < Places; ++k)
        units = units * 10 + (k < frac.size() ? frac[k].unicode() - '0' : 0);
    if (frac.size() > Places) {
        // Further places round the last kept one, halves to even.
        const int next = frac[Places].unicode() - '0';
        bool beyond = false;
        for (qsizetype k = Places + 1; k < frac.size(); ++k) beyond = beyond || frac[k] != QLatin1Char('0');
        // units still ends in the last kept digit, so its parity decides an exact half:
        // 0.00000000005 rounds to 0 and 0.00000000015 to 0.0000000002. The sign is applied
        // afterwards, so negatives round by magnitude.
        if (next > 5 || (next == 5 && (beyond || (units % 2) != 0))) ++units;
    }
    out.m_units = neg ? -units : units;
    return true;
}

Decimal Decimal::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return Decimal();
    Decimal d;
    QString text;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles are printed with exactly Places decimals, so 2.5 becomes "2.5000000000".
        // Non-finite values give text that parse refuses, so they throw.
        text = QString::number(v.toDouble(), 'f', Places);
        break;
    default:
        text = v.toString();
    }
    if (!parse(text, d)) throw std::invalid_argument("número inválido: " + text.toStdString());
    return d;
}

Decimal Decimal::operator*(const Decimal &o) const
{
    // Both factors carry 10^10, so the raw product carries 10^20, and one division by 10^10 brings
    // it back while rounding the dropped digits half to even.
    return fromUnits(divHalfEven(m_units * o.m_units, pow10(Places)));
}

Decimal Decimal::roundedHalfEven(int decimals) const
{
    if (decimals >= Places) return *this;
    // Example: 0.125 to 2 decimals uses a step of 10^8. 1250000000/10^8 is 12.5, the even 12 is
    // kept, and the result is 0.12, while 0.135 gives 0.14.
    const __int128 step = pow10(Places - decimals);
    return fromUnits(divHalfEven(m_units, step) * step);
}

QString Decimal::toString() const
{
    __int128 u = m_units < 0 ? -m_units : m_units;
    const __int128 scale = pow10(Places);
    __int128 whole = u / scale, frac = u % scale;
    QString w;
    // The do-loop emits at least one digit, so zero prints as "0". The fraction loop always emits
    // Places digits before trailing zeros are chopped, so 1.5 reads "1.5" and 3 has no point.
    do {
        w.prepend(QLatin1Char(char('0' + int(whole % 10))));
        whole /= 10;
    } while (whole > 0);
    QString f;
    for (int i = 0; i < Places; ++i) {
        f.prepend(QLatin1Char(char('0' + int(frac % 10))));
        frac /= 10;
    }
    while (f.endsWith(QLatin1Char('0'))) f.chop(1);
    QString s = m_units < 0 ? QStringLiteral("-") + w : w;
    if (!f.isEmpty()) s += QLatin1Char('.') + f;
    return s;
}

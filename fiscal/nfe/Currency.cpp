/*
 * Converts a double into the four-decimal count, refusing values the count cannot hold, and writes
 * a count as text with a "." and exactly four decimals.
 */
#include "fiscal/nfe/Currency.h"

#include "fiscal/nfe/NFeError.h"

#include <cmath>

Currency Currency::fromDouble(double value)
{
    const double x = value * 10000.0;
    // 2^63 is exactly representable; every double below it in magnitude fits.
    constexpr double limite = 9223372036854775808.0;
    if (!std::isfinite(x) || x >= limite || x < -limite)
        throw EConvertError(QStringLiteral("Valor fora da faixa de moeda: %1")
                                .arg(QString::number(value, 'g', 17)));
    const double baixo = std::floor(x);
    const double resto = x - baixo; // exact: baixo and x share the exponent range
    double r;
    // Ties go to the even neighbour: an exact x of 2.5 keeps 2 and 3.5 becomes 4, while anything
    // else rounds to the nearest count.
    if (resto > 0.5)
        r = baixo + 1.0;
    else if (resto < 0.5)
        r = baixo;
    else
        r = std::fmod(baixo, 2.0) == 0.0 ? baixo : baixo + 1.0;
    return fromCount(static_cast<qint64>(r));
}

QString Currency::toString() const
{
    const bool negativo = m_count < 0;
    // Negating through quint64 keeps the most negative count from overflowing; the sign is written
    // separately, so a count of -5 prints "-0.0005".
    const quint64 absoluto = negativo ? quint64(0) - static_cast<quint64>(m_count)
                                      : static_cast<quint64>(m_count);
    return QStringLiteral("%1%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString())
        .arg(absoluto / 10000)
        .arg(absoluto % 10000, 4, 10, QLatin1Char('0'));
}

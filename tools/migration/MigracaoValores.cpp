/*
 * Converts each source value by its column's kind into what the target is bound with, and reads a
 * COPY field's text back into the same value, so a chunk the target rejects can be replayed row by
 * row. The per-kind helpers in the anonymous namespace back both convert and decodeField, and
 * every conversion that finds no value of its kind throws DbError through notA.
 */
#include "tools/migration/MigracaoValores.h"

#include "core/db/WallClock.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QTime>

namespace Migracao {

namespace {

// The message carries the offending value as text and the kind's name, so a failing row can be
// found in the source.
[[noreturn]] void notA(const char *what, const QVariant &v)
{
    throw DbError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(what)));
}

QVariant asText(const QVariant &v)
{
    if (isNull(v)) return QString(QLatin1String(""));
    switch (v.typeId()) {
    // Doubles take the shortest text that reads back as the same double: 0.1 becomes "0.1", not
    // "0.10000000000000001".
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: {
        const QString s = v.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    }
}

QVariant asInteger(const QVariant &v)
{
    if (isNull(v)) return qint64(0);
    bool ok = false;
    // A string goes straight to the text parse below, so surrounding spaces are trimmed first.
    if (v.typeId() != QMetaType::QString) {
        const qint64 r = v.toLongLong(&ok);
        if (ok) return r;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return qint64(0);
    const qint64 r = s.toLongLong(&ok);
    if (ok) return r;
    const double d = s.toDouble(&ok);
    // Text such as "3.0" is accepted as 3 because the double is whole; "3.5" fails this test and
    // throws.
    if (ok && d == double(qint64(d))) return qint64(d);
    notA("integer", v);
}

// Digits with an optional minus and a decimal point between digits: the engine's own text for a
// fixed-point value, taken as it is without parsing it.
bool isPlainDecimal(const QString &s)
{
    // Example traces: "12.50" gives before=2, after=2 and is kept; "12." ends with after=0 and
    // ".5" with before=0, and both fall to the parse in asNumber.
    int i = s.at(0) == QLatin1Char('-') ? 1 : 0, before = 0, after = -1;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c >= u'0' && c <= u'9') after < 0 ? ++before : ++after;
        else if (c == u'.' && after < 0) after = 0;
        else return false;
    }
    return before > 0 && after != 0;
}

// A number keeps its exact decimals: the engine hands fixed-point values over as text,
// which the target reads as the same decimal.
QVariant asNumber(const QVariant &v)
{
    if (isNull(v)) return 0.0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Values already numeric are passed on unchanged, with no text round trip.
        return v;
    default:
        break;
    }
    QString s = v.toString().trimmed();
    if (s.isEmpty()) return 0.0;
    // The text is returned rather than a double, so the target receives the exact decimal digits.
    if (isPlainDecimal(s)) return s;
    // A lone comma is taken as the decimal separator: "1,5" becomes "1.5". Text holding both a
    // comma and a point is left as it is.
    if (s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('.'))) s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    s.toDouble(&ok);
    if (!ok) notA("floating point", v);
    return s;
}

// Timestamps arrive as their wall-clock text (see selectList) and are carried as
// wall-clock values: a date-time in a daylight-saving gap keeps its date and time.
QVariant asDate(const QVariant &v)
{
    if (isNull(v)) return nullDate();
    // Anything that is not already a date goes through the wall-clock reading, so a timestamp
    // gives the date as written in the source.
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : wallClockOf(v).date();
    return d.isValid() ? QVariant(d) : nullDate();
}

QVariant asTime(const QVariant &v)
{
    if (isNull(v)) return nullTime();
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : wallClockOf(v).time();
    return t.isValid() ? QVariant(t) : nullTime();
}

QVariant asDateTime(const QVariant &v)
{
    if (isNull(v)) return nullDateTime();
    const QDateTime t = wallClockOf(v);
    return t.isValid() ? QVariant(t) : nullDateTime();
}

} // namespace

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool fetch(QSqlQuery &q)
{
    if (q.next()) return true;
    // A false from next() with an error set is a failed fetch, thrown so the table is not taken as
    // finished.
    const QSqlError e = q.lastError();
    if (e.isValid()) throw DbError(sqlErrorText(e));
    return false;
}

QVariant convert(const QVariant &v, Kind kind)
{
    switch (kind) {
    case Kind::Text: return asText(v);
    case Kind::Integer: return asInteger(v);
    case Kind::Number: return asNumber(v);
    case Kind::Date: return asDate(v);
    case Kind::Time: return asTime(v);
    case Kind::DateTime: return asDateTime(v);
    }
    return v;
}

QVariant decodeField(const QByteArray &text, Kind kind, bool floating)
{
    if (text.isNull()) {
        switch (kind) {
        case Kind::Date: return nullDate();
        case Kind::Time: return nullTime();
        case Kind::DateTime: return nullDateTime();
        default: return QVariant();
        }
    }
    bool ok = false;
    switch (kind) {
    case Kind::Text: return QString::fromUtf8(text);
    case Kind::Integer: {
        const qint64 v = text.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(QString::fromUtf8(text));
    }
    case Kind::Number: {
        // floating tells whether the source column is a floating-point one; otherwise the text is
        // tried as an integer and, failing that, kept as text, as asNumber keeps a fixed-point
        // decimal.
        if (floating) {
            const double d = text.toDouble(&ok);
            if (ok) return d;
        }
        const qint64 v = text.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(QString::fromUtf8(text));
    }
    case Kind::Date: return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    // The time text is parsed only in this fixed form with milliseconds; text in any other form
    // gives an invalid QTime.
    case Kind::Time: return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss.zzz"));
    case Kind::DateTime: return wallClockOf(QString::fromLatin1(text));
    }
    return QVariant();
}

} // namespace Migracao

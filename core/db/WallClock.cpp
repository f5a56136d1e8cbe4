/*
 * Turns source timestamp values into wall-clock QDateTimes tagged Qt::UTC, writes them back as
 * text, and builds select lists that make the database hand timestamp columns over as text. A
 * reader puts wallClockSelectList into its query, then passes each timestamp value to wallClockOf.
 * wallClockOf reads the engines' own text by character position and falls back to a slower parse
 * that splits on separators for other shapes.
 */
#include "core/db/WallClock.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

QDateTime wallClock(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime wallClockOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        // The value's own date and time are re-tagged as UTC without conversion, so a value read
        // in any zone keeps the clock reading it shows.
        return t.isValid() ? wallClock(t.date(), t.time()) : QDateTime();
    }
    case QMetaType::QDate: return value.toDate().isValid() ? wallClock(value.toDate(), QTime(0, 0)) : QDateTime();
    default: break;
    }
    const QString s = value.toString().trimmed();
    // Fewer than ten characters cannot hold "yyyy-MM-dd", and the fast path below reads positions
    // up to 9 without checking the length.
    if (s.size() < 10) return {};
    {
        // The engines' own shapes ("yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss[.f...]") are read
        // by position: a migration reads one per row and column. Other shapes go the long way.
        const auto digits = [&s](int pos, int n) {
            int v = 0;
            for (int i = pos; i < pos + n; ++i) {
                const char16_t c = s.at(i).unicode();
                if (c < u'0' || c > u'9') return -1;
                v = v * 10 + (c - u'0');
            }
            return v;
        };
        // digits gives -1 at any non-digit, so a mismatched shape only skips the fast path. The
        // time fields are read only after the length check guarantees that index 18 exists.
        const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
        if (y >= 0 && mo >= 0 && d >= 0 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
            const QDate date(y, mo, d);
            if (s.size() == 10) return date.isValid() ? wallClock(date, QTime(0, 0)) : QDateTime();
            // A trailing "." with no digits (length 20) fails this test and goes the long way,
            // which accepts it as having no fraction.
            if (s.size() >= 19 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')) && s.at(13) == QLatin1Char(':')
                && s.at(16) == QLatin1Char(':') && (s.size() == 19 || (s.size() > 20 && s.at(19) == QLatin1Char('.')))) {
                const int h = digits(11, 2), mi = digits(14, 2), sec = digits(17, 2);
                int ms = 0;
                bool fracOk = true;
                for (int i = 20; i < s.size(); ++i) {
                    const char16_t c = s.at(i).unicode();
                    if (c < u'0' || c > u'9') fracOk = false;
                    else if (i < 23) ms = ms * 10 + (c - u'0');
                }
                // Scales a fraction shorter than three digits: ".5" (length 21) collects 5, then
                // is multiplied twice to give 500 ms. ".123456" collects only 123 and skips this
                // loop.
                for (int i = std::max<int>(s.size(), 20); i < 23 && s.size() > 20; ++i) ms *= 10; // milliseconds
                // A non-digit in the fraction, such as a zone suffix, drops to the long path,
                // which then rejects it.
                if (h >= 0 && mi >= 0 && sec >= 0 && fracOk) {
                    if (!date.isValid()) return {};
                    const QTime t(h, mi, sec, ms);
                    return t.isValid() ? wallClock(date, t) : QDateTime();
                }
            }
        }
    }
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return {};
    if (s.size() == 10) return wallClock(d, QTime(0, 0));
    if (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T')) return {};
    const QString rest = s.mid(11);
    // Hours, minutes and optional seconds come from the text before the first "."; "HH:mm" alone
    // gives seconds 0.
    const QStringList hms = rest.section(QLatin1Char('.'), 0, 0).split(QLatin1Char(':'));
    if (hms.size() < 2 || hms.size() > 3) return {};
    bool okH = false, okM = false, okS = true;
    const int h = hms.at(0).toInt(&okH), m = hms.at(1).toInt(&okM);
    const int sec = hms.size() == 3 ? hms.at(2).toInt(&okS) : 0;
    int ms = 0;
    const QString frac = rest.section(QLatin1Char('.'), 1);
    if (!frac.isEmpty()) {
        bool okF = false;
        // Pads and truncates rather than rounds: ".5" becomes "500" and ".1234" becomes "123".
        ms = (frac + QStringLiteral("00")).left(3).toInt(&okF); // milliseconds, as far as they go
        if (!okF) return {};
    }
    const QTime t(h, m, sec, ms);
    if (!okH || !okM || !okS || !t.isValid()) return {};
    return wallClock(d, t);
}

QString wallClockText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

namespace {

// A column of the select list: a timestamp as its wall-clock text under its own name.
QString selectItem(const QSqlDatabase &db, const QSqlField &f)
{
    const QString quoted = quoteIdentifier(f.name());
    if (f.metaType().id() != QMetaType::QDateTime || !(isPostgres(db) || isFirebird(db))) return quoted;
    // "US" gives six fractional digits, of which wallClockOf keeps three. The alias keeps the
    // column's own name in the record.
    if (isPostgres(db)) return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS.US') AS %1").arg(quoted);
    return QStringLiteral("CAST(%1 AS VARCHAR(30)) AS %1").arg(quoted);
}

QSqlRecord tableRecord(const QSqlDatabase &db, const QString &table)
{
    // PostgreSQL folds unquoted names to lower case and Firebird to upper case, so the catalogue
    // is asked for the folded name.
    return db.record(isPostgres(db) ? table.toLower() : table.toUpper());
}

} // namespace

QString wallClockSelectList(const QSqlDatabase &db, const QString &table)
{
    const QSqlRecord rec = tableRecord(db, table);
    // For a table unknown to the catalogue, every column is read as the driver gives it.
    if (rec.isEmpty()) return QStringLiteral("*");
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i) cols << selectItem(db, rec.field(i));
    return cols.join(QStringLiteral(", "));
}

QString wallClockSelectList(const QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    const QSqlRecord rec = tableRecord(db, table);
    QStringList cols;
    for (const QString &c : columns) {
        int i = rec.indexOf(c);
        // An exact lookup comes first, then the first case-insensitive match; the loop condition
        // stops as soon as i is set.
        for (int k = 0; i < 0 && k < rec.count(); ++k)
            if (rec.fieldName(k).compare(c, Qt::CaseInsensitive) == 0) i = k;
        cols << (i < 0 ? c : selectItem(db, rec.field(i)));
    }
    return cols.join(QStringLiteral(", "));
}

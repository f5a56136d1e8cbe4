/*
 * Builds lookup maps from query rows, keyed by the text that keyText derives from a value; empty
 * keys are never stored. KeyIds keeps committed ids apart from ids added since the last commit(),
 * searches the added ones first, and moves them into the committed map on commit().
 */
#include "core/pass/KeyLookups.h"

#include <QLocale>
#include <QSqlQuery>

namespace {
bool blank(const QString &key)
{
    return key.trimmed().isEmpty();
}
} // namespace

QString keyText(const QVariant &value)
{
    // An invalid or null value gives an empty key, which the map builders skip.
    if (!value.isValid() || value.isNull()) return QLatin1String("");
    // Shortest formatting makes 123.0 give "123", so a numeric key matches its text form.
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString().trimmed();
}

qint64 intField(const QSqlRecord &rec, const QString &column)
{
    const QVariant v = fieldValue(rec, column);
    // A null field reads as 0.
    return v.isNull() ? 0 : v.toLongLong();
}

QString textField(const QSqlRecord &rec, const QString &column)
{
    const QVariant v = fieldValue(rec, column);
    return v.isNull() ? QString() : v.toString();
}

QHash<QString, QSqlRecord> firstRowByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn)
{
    QHash<QString, QSqlRecord> out;
    QSqlQuery q = execSql(db, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString key = keyText(fieldValue(rec, keyColumn));
        // Only the first row for each key is kept.
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, rec);
    });
    return out;
}

QHash<QString, QList<QSqlRecord>> rowsByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn)
{
    QHash<QString, QList<QSqlRecord>> out;
    QSqlQuery q = execSql(db, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString key = keyText(fieldValue(rec, keyColumn));
        if (!key.isEmpty()) out[key].append(rec);
    });
    return out;
}

QHash<QString, qint64> idsByKey(const QSqlDatabase &db, const QString &sql)
{
    QHash<QString, qint64> out;
    QSqlQuery q = execSql(db, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString key = keyText(rec.value(0));
        // Column 0 is the key and column 1 the id.
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, rec.value(1).toLongLong());
    });
    return out;
}

QHash<QString, qint64> idsByKey(const QList<QSqlRecord> &records, const std::function<QString(const QSqlRecord &)> &keyOf)
{
    QHash<QString, qint64> out;
    for (const QSqlRecord &r : records) {
        const QString key = keyOf(r);
        // Here blank() trims for the check only; the stored key is exactly what keyOf returned.
        if (!blank(key) && !out.contains(key)) out.insert(key, intField(r, QStringLiteral("ID")));
    }
    return out;
}

std::optional<qint64> KeyIds::find(const QString &key) const
{
    if (blank(key)) return std::nullopt;
    // An id added since the last commit() hides a committed id with the same key.
    auto it = m_added.constFind(key);
    if (it != m_added.constEnd()) return *it;
    it = m_ids.constFind(key);
    if (it != m_ids.constEnd()) return *it;
    return std::nullopt;
}

void KeyIds::add(const QString &key, qint64 id)
{
    if (!blank(key)) m_added.insert(key, id);
}

void KeyIds::commit()
{
    // The added ids join the committed map and replace any entry with the same key.
    m_ids.insert(m_added);
    m_added.clear();
}

QStringList words(const char *list)
{
    // Runs of spaces are skipped, so words("A  B") gives {"A", "B"}.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

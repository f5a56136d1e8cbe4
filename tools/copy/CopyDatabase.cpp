/*
 * Checks both databases' layouts before a copy writes anything, turns a source row into named
 * insert parameters column by column, and loads whole query results into memory. requireCopyLayout
 * gathers both sides' gaps into a single error. copyParams calls copyValue for each column, and
 * readRows keeps every record so callers can group rows before writing.
 */
#include "tools/copy/CopyDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QStringList missingNames(const QList<MissingColumn> &missing)
{
    QStringList out;
    for (const MissingColumn &m : missing) out << m.name();
    return out;
}
} // namespace

void requireCopyLayout(const QSqlDatabase &origem, const QList<TableColumns> &origemTables, const QSqlDatabase &destino,
                       const QList<TableColumns> &destinoTables)
{
    QStringList parts;
    const QStringList o = missingNames(missingColumns(origem, origemTables));
    // Both sides are checked before anything is thrown, so one error names every missing table or
    // column at once, with the origin's line first.
    if (!o.isEmpty()) parts << QStringLiteral("Faltam na base de origem: ") + o.join(QStringLiteral(", "));
    const QStringList d = missingNames(missingColumns(destino, destinoTables));
    if (!d.isEmpty()) parts << QStringLiteral("Faltam na base de destino: ") + d.join(QStringLiteral(", "));
    if (!parts.isEmpty()) throw DbError(parts.join(QLatin1Char('\n')));
}

QVariant copyValue(const QSqlRecord &rec, const TypedColumn &c)
{
    // Only Number columns skip typedValue: the field goes through unconverted, and a NULL becomes
    // the integer 0 instead of NULL.
    if (c.kind == ColumnKind::Number) {
        const QVariant v = fieldValue(rec, c.name);
        return v.isNull() ? QVariant(0) : v;
    }
    return typedValue(SourceRow(rec), c);
}

Params copyParams(const QSqlRecord &rec, const QList<TypedColumn> &columns)
{
    Params p;
    for (const TypedColumn &c : columns) p.insert(c.name, copyValue(rec, c));
    return p;
}

QList<QSqlRecord> readRows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // The rows are walked only once, so a forward-only query is enough.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A failing statement throws DbError with the driver's text, and no partial list is returned.
    if (!q.exec(sql)) throw DbError(q.lastError().text());
    QList<QSqlRecord> out;
    forEachRecord(q, [&](const QSqlRecord &r) { out.append(r); });
    return out;
}

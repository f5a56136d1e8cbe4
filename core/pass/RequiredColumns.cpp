/*
 * Checks that the tables and columns a run needs exist. missingColumns compares the list with the
 * driver's catalogue. requireColumns turns the first finding into a DbError worded by the caller.
 * requireReadable asks the engine itself with one empty query per table.
 */
#include "core/pass/RequiredColumns.h"

#include "core/db/Sql.h"

#include <QSqlRecord>

QString MissingColumn::name() const
{
    return column.isEmpty() ? table : table + QLatin1Char('.') + column;
}

QList<MissingColumn> missingColumns(const QSqlDatabase &db, const QList<TableColumns> &tables)
{
    QList<MissingColumn> missing;
    const QStringList present = db.tables();
    for (const TableColumns &t : tables) {
        if (!present.contains(t.table, Qt::CaseInsensitive)) {
            // A missing table gives one entry with an empty column, and its columns are not looked
            // at, so an absent table listed with five columns yields one entry.
            missing.append({t.table, QString()});
            continue;
        }
        // PostgreSQL keeps unquoted names in lower case; the driver looks the name up as given.
        QSqlRecord rec = db.record(t.table);
        if (rec.isEmpty()) rec = db.record(t.table.toLower());
        for (const QString &c : t.columns)
            if (rec.indexOf(c) < 0) missing.append({t.table, c});
    }
    return missing;
}

void requireColumns(const QSqlDatabase &db, const QList<TableColumns> &tables,
                    const std::function<QString(const MissingColumn &)> &message)
{
    const QList<MissingColumn> missing = missingColumns(db, tables);
    // Only the first missing item reaches the message, even when several are missing.
    if (!missing.isEmpty()) throw DbError(message(missing.first()));
}

void requireReadable(const QSqlDatabase &db, const QList<TableColumns> &tables)
{
    for (const TableColumns &t : tables)
        execSql(db, QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(t.columns.join(QLatin1String(", ")), t.table));
}

/*
 * Wraps requireColumns with the PDV's own messages. A missing entry with an empty column means the
 * whole table is absent.
 */
#include "tools/pdv/PdvDatabase.h"

void requireLayout(const QSqlDatabase &db, const QString &which, const QList<TableColumns> &tables)
{
    requireColumns(db, tables, [&](const MissingColumn &m) {
        if (m.column.isEmpty())
            return QStringLiteral("O banco %1 não tem a tabela %2 (não é um banco do PDV?)").arg(which, m.table);
        return QStringLiteral("O banco %1 não tem a coluna %2 na tabela %3 (não é um banco do PDV?)")
            .arg(which, m.column, m.table);
    });
}

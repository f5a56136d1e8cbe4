/*
 * Pre-flight checks that the repairs call before writing anything. Each check throws DbError with
 * a Portuguese message naming what is missing.
 */
#include "tools/repair/RepairInput.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "core/pass/RequiredColumns.h"

void requireOpen(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen()) throw DbError(QStringLiteral("Banco não conectado"));
}

void requireColumns(const QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    // An empty column in the report means the table itself was not found, and gets its own
    // message.
    requireColumns(db, {{table, columns}}, [](const MissingColumn &m) {
        if (m.column.isEmpty()) return QStringLiteral("Tabela %1 não encontrada no banco").arg(m.table);
        return QStringLiteral("Tabela %1 sem a coluna %2").arg(m.table, m.column);
    });
}

void requireSequence(const QSqlDatabase &db, const QString &sequence)
{
    // to_regclass looks the name up in the search path and is NULL when it is missing.
    const QVariant oid = scalarSql(db, QStringLiteral("SELECT CAST(to_regclass(:NOME) AS TEXT)"), {{QStringLiteral("NOME"), sequence}});
    // Both a NULL result, when to_regclass finds nothing, and an invalid QVariant count as
    // missing.
    if (oid.isNull() || !oid.isValid()) throw DbError(QStringLiteral("Sequência %1 não encontrada no banco").arg(sequence));
}

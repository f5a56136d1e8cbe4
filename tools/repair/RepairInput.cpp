#include "tools/repair/RepairInput.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"

#include <QSqlField>
#include <QSqlRecord>

void requireOpen(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen()) throw DbError(QStringLiteral("Banco não conectado"));
}

void requireColumns(const QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    // PostgreSQL keeps unquoted names in lower case; the driver looks the name up as given.
    QSqlRecord record = db.record(table);
    if (record.isEmpty()) record = db.record(table.toLower());
    if (record.isEmpty()) throw DbError(QStringLiteral("Tabela %1 não encontrada no banco").arg(table));
    for (const QString &c : columns) {
        bool found = false;
        for (int i = 0; i < record.count() && !found; ++i)
            found = record.fieldName(i).compare(c, Qt::CaseInsensitive) == 0;
        if (!found) throw DbError(QStringLiteral("Tabela %1 sem a coluna %2").arg(table, c));
    }
}

void requireSequence(const QSqlDatabase &db, const QString &sequence)
{
    // to_regclass looks the name up in the search path and is NULL when it is missing.
    const QVariant oid = scalarSql(db, QStringLiteral("SELECT CAST(to_regclass(:NOME) AS TEXT)"), {{QStringLiteral("NOME"), sequence}});
    if (oid.isNull() || !oid.isValid()) throw DbError(QStringLiteral("Sequência %1 não encontrada no banco").arg(sequence));
}

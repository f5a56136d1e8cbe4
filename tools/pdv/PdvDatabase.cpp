#include "tools/pdv/PdvDatabase.h"

#include "core/db/Connection.h"

#include <QSqlDriver>
#include <QSqlField>

void requireLayout(const QSqlDatabase &db, const QString &which, const QList<RequiredTable> &tables)
{
    const QStringList present = db.tables();
    for (const RequiredTable &t : tables) {
        if (!present.contains(t.table, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("O banco %1 não tem a tabela %2 (não é um banco do PDV?)").arg(which, t.table));
        const QSqlRecord rec = db.record(t.table.toLower());
        for (const QString &c : t.columns) {
            if (rec.indexOf(c) < 0)
                throw DbError(QStringLiteral("O banco %1 não tem a coluna %2 na tabela %3 (não é um banco do PDV?)")
                                  .arg(which, c, t.table));
        }
    }
}

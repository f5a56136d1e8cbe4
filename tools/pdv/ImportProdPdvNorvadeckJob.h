#pragma once
// Brings the groups and products of a PDV database into the product database: groups
// and products it lacks are inserted with the PDV key as their ID; products it already
// has (same ID) take the PDV's sale and purchase prices.
#include "core/pass/Progress.h"

#include <QSqlDatabase>

struct PosImportResult
{
    qint64 groupsRead = 0, groupsInserted = 0;
    qint64 productsRead = 0, productsInserted = 0, productsUpdated = 0;
};

// The product insert statement, as sent (its section column is commented out).
QString posProductInsertSql();

// Throws DbError on the first failure; what was written before it stays.
PosImportResult importaProdutosPos(const QSqlDatabase &origem, const QSqlDatabase &destino,
                                   Progress &progress = noProgress());

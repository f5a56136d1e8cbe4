#pragma once
// The check of both catalogues before a run deletes anything, and what the source's
// catalogue says about how its columns are read.
#include "tools/migration/MigracaoTabelas.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace Migracao {

// Nothing is deleted before we know that every table, column, generator and sequence the
// run uses is there: a run that stopped half-way on a missing column would leave the
// target emptied.
struct Catalogue
{
    QSet<QString> decimals; // "TABLE.COLUMN" of the source's fixed-point and timestamp columns
    // The columns the Firebird client library reader still reads as text: fixed-point
    // values kept in a floating-point field (old databases), whose exact decimals only the
    // engine's own text has, and timestamps copied into text columns, which keep the
    // engine's text of them.
    QSet<QString> nativeText;
};

// Reads both catalogues; throws DbError naming what the passes use and either side
// lacks ("Faltam na base FireBird: ...", "Faltam na base PostGre: ...").
Catalogue checkCatalogues(const QSqlDatabase &source, const QSqlDatabase &target, const QList<TablePass> &passes);

} // namespace Migracao

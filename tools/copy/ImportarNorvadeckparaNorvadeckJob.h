#pragma once
// "Importar dados do Norvadeck para o Norvadeck": copies every base table of the origin's
// schema public into the destination's table of the same name, driven by the origin's
// catalogue alone.
//
// A table is copied after the tables its foreign keys reference, each table once per
// run; a table that references itself, or a ring of tables, is copied once without
// following the reference back. Before anything changes, every origin table and column
// must exist in the destination, else DbError lists what is missing. Then every table
// to be copied is emptied in the destination (referencing tables before the tables they
// reference) and filled from the origin with COPY, so that every value keeps its exact
// form (numerics, wall-clock timestamps, NULL, bytea, booleans). The destination's own
// triggers are held off while a table fills: the copy holds exactly the origin's rows,
// not rows a trigger would add. Each copied table's id sequence is moved past MAX(ID),
// never back. The whole copy, sequences included, is one transaction on the destination
// (read from one snapshot of the origin): a failure, or either server lost at any point,
// leaves the destination as it was and ends the run with the driver's error. Tables of
// the destination that the origin lacks are not touched; columns of the destination that
// the origin lacks take their defaults.
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QStringList>

struct TableCopyResult
{
    QStringList tables; // in the order they were filled
    qint64 rows = 0;
};

// The order in which tables are filled: each after the tables it references (by the
// names given), otherwise by name; a reference back into the current path is not
// followed. references: table -> tables its foreign keys name.
QStringList tableFillOrder(const QStringList &tables, const QHash<QString, QStringList> &references);

TableCopyResult importarNorvadeckParaNorvadeck(const QSqlDatabase &origem, const QSqlDatabase &destino,
                                               Progress &progress = noProgress());

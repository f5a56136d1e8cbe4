#pragma once
// What the jobs that copy rows between two product databases share: the check of the
// tables and columns a run reads or writes, and reading rows with their numbers exact.
// The frame of their windows is in CopyWindow.h.
#include "core/db/Sql.h"
#include "core/pass/RequiredColumns.h"
#include "core/pass/TypedColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

// Throws DbError listing what each database lacks ("Faltam na base de origem: ...",
// "Faltam na base de destino: ...", each "TABLE" or "TABLE.COLUMN"), so that nothing
// changes before the run knows it can finish.
void requireCopyLayout(const QSqlDatabase &origem, const QList<TableColumns> &origemTables,
                       const QSqlDatabase &destino, const QList<TableColumns> &destinoTables);

// A value of a row as its column's kind reads it; a number keeps the exact decimal text
// it was read with (read with QSql::HighPrecision), NULL numbers read 0.
QVariant copyValue(const QSqlRecord &rec, const TypedColumn &column);
// One parameter per column, named after it.
Params copyParams(const QSqlRecord &rec, const QList<TypedColumn> &columns);

// Every row of a query, numbers read as their exact decimal text.
QList<QSqlRecord> readRows(const QSqlDatabase &db, const QString &sql);

#pragma once
// What the tools that read or write a PDV database (the point-of-sale terminal's own
// database) share: the check that a database has the PDV layout. Typed column lists and
// the walk of child rows beside their parents are in core/pass/TypedColumns.h.
#include "core/db/Sql.h"
#include "core/pass/Pass.h"
#include "core/pass/RequiredColumns.h"
#include "core/pass/TypedColumns.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>

// Throws DbError naming the first table or column the database lacks, so a database of
// another kind (a product database picked by mistake) stops the run before it starts.
// `which` names the database in the message ("de Origem", "do PDV", ...).
void requireLayout(const QSqlDatabase &db, const QString &which, const QList<TableColumns> &tables);

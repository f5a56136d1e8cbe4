#pragma once
// The SmartPdv conversion: the products (with their stock) and the customers of a
// SmartPdv SQLite database into the product database.
//
// The source is only read, and every table and column the run reads is checked before
// the product database changes. The first failing row ends the run with DbError; the
// rows written before it stay.
#include "core/pass/Progress.h"
#include "core/pass/RequiredColumns.h"

#include <QList>
#include <QSqlDatabase>

namespace SmartPdv {

// The tables and columns of the source that the run reads.
const QList<TableColumns> &tabelasLidas();

// Replaces every product but row 0 with the source's products (only when the source has
// any), sets each product's total stock, then adds every customer with its address.
void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

} // namespace SmartPdv

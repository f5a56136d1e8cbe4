#pragma once
// The SoftCom conversion: the groups, suppliers, customers and products of a SoftCom
// database (SQL Server; tables and columns with blanks and accents in their names, in
// square brackets) into the product database.
//
// The run checks the source tables and columns it reads, then empties the target's
// sales, telesales and persons (children first) and runs four passes: groups (with the
// source's codes), suppliers (keeping their codes, one per document), customers (ids
// from the sequence) and products (replacing the target's products, with their stock
// rows, bar codes and supplier links, when the source has any). A failing row ends the
// run with the driver's text (DbError); what was written and deleted before it stays.
// The SoftCom database is only read.
#include "converters/SharedSteps.h"
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

namespace SoftCom {

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// The product code: the manufacturer's code when it is neither blank nor "SEM GTIN"
// (its first 13 characters, or zero-padded to 13), else the product's own code
// zero-padded to 13.
QString codigoProduto(const QString &codFabricante, const QString &codigoMercadoria);

// A supplier's phone (shared with the other converters).
using ::telefone;

} // namespace SoftCom

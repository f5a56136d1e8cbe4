#pragma once
// The Host conversion: the suppliers and products of a Host Firebird database into the
// product database.
//
// The run checks the source tables and columns it reads, then empties the target's
// sales, telesales and persons (children first) and runs two passes: suppliers (keeping
// their ids, one per document) and products (replacing the target's products, with
// their stock rows, bar codes and supplier links, when the source has any). A failing
// row ends the run with the driver's text (DbError); what was written and deleted
// before it stays. The Host database is only read.
#include "converters/SharedSteps.h"
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

namespace Host {

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// True when a product's ICMS tax situation (characters 2 and 3 of its CST) is 60 or 10:
// the product then gets the tax-substitution CFOPs.
bool substituicaoTributaria(const QString &cst);

// A phone as written (shared with the other converters).
using ::telefone;

// VENCIMENTO from the source's VALIDADE text: an empty text reads as 0; a text that is
// not a whole number throws DbError.
qint64 vencimento(const QString &validade);

} // namespace Host

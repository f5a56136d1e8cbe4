#pragma once
// The SysPDV conversion: a SysPDV Firebird database into the product database. The main
// run converts sections, groups, manufacturers, suppliers, customers and in-line
// products (with alternative bar codes, supplier references and shop stock); the side
// jobs repeat one piece of it on an already converted product database.
//
// Every job takes the open source and product-database connections and a progress
// sink, checks the source tables and columns it reads before it changes anything, and
// throws DbError on the first failure (the rows written before it stay).
//
// Threads: every job runs on the caller's thread and uses the two connections there.
// While its first passes write, converter() reads the product pass's look-up tables on
// three reader threads with connections of their own to the source (ReadAside, see
// core/pass/ReadAhead.h), taken before the product pass; the pass engine may read ahead
// on one more (see core/pass/Pass.h).
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

namespace SysPdv {

// Main run: empties sales, telesales and persons, then runs the passes in order and
// restarts each entity's sequence.
void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// Alternative bar codes of every PRODUTOAUX row whose product is on the target.
void importarReferencia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// Replaces FAMILIA with the source's FAMILIAS (only when the source has any).
void importarFamilia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// Prices and stock of the in-line products already on the target.
void atualizarEstoque(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// Payables (CONTAPAGAR) into CONTAS_PAGAR, keeping the source ids.
void importarContasPagar(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// The 13-character product code of a SysPDV code: its characters 2 to 14.
QString codigoProduto(const QString &procod);

} // namespace SysPdv

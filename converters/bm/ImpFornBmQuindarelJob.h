#pragma once
// Supplier references of a BM database added to a product database that already holds
// its products and suppliers: each price registration of a BM person not deleted is
// matched to a product by code (products not deleted) and to a supplier by document
// number (persons not cancelled), and its reference is linked when that supplier,
// product and reference are not linked yet. Nothing is deleted or overwritten.
//
// The product codes, documents and existing links are read once; a blank code or
// document matches nothing. A failing insert ends the run with DbError; the links
// inserted before it stay. The BM database is only read.
#include "core/pass/Progress.h"

#include <QSqlDatabase>

namespace ImpFornBm {

// Returns the number of registrations read (0: the source had none).
qint64 importar(const QSqlDatabase &bm, const QSqlDatabase &produtos, Progress &progress);

} // namespace ImpFornBm

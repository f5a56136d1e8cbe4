#pragma once
// Purchase-price repair: sale items stored with a purchase price of zero take the price
// the product had on the day of the sale.
//
// By precedence: the new price of a price change made on the sale's day (the change with
// the lowest id when there are several); else the price before the product's first
// change (that change's new price when the old one was zero); else, for a product
// without changes, the product's current purchase price (0 without a product). Only
// changes with a new price above zero count. Items whose sale header is missing are
// not read.
//
// The tables and columns are checked first; then every item is repaired by one
// statement, in one transaction: a failure leaves every item as it was.
#include "core/pass/Progress.h"

#include <QSqlDatabase>

// Returns the number of items that had a purchase price of zero (and were rewritten).
qint64 corrigirPrecoCompra(const QSqlDatabase &db, Progress &progress);

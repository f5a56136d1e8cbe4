#pragma once
// The transfer between two PDV databases: the groups and products the destination
// lacks (keys above its highest key, kept unchanged) and every sale of the source with
// its items and payments (each sale gets a fresh key on the destination).
// A time of a sale, item or payment goes in as its destination column holds it: a
// timestamp column gets the source's whole wall-clock date-time, a time column the time
// of day.
#include "core/pass/Progress.h"

#include <QSqlDatabase>

struct PdvTransferProgress
{
    Progress &main;     // groups, products, sales
    Progress &items;    // the items of the sale being copied
    Progress &payments; // its payments
};

struct PdvTransferResult
{
    qint64 groups = 0, products = 0, sales = 0, items = 0, payments = 0;
};

// Throws DbError on the first failure; what was written before it stays.
PdvTransferResult transferePdvParaPdv(const QSqlDatabase &origem, const QSqlDatabase &destino,
                                      const PdvTransferProgress &progress);
PdvTransferResult transferePdvParaPdv(const QSqlDatabase &origem, const QSqlDatabase &destino);

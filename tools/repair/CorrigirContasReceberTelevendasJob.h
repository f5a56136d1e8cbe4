#pragma once
// Telesales receivables repair: the open receivables of telesales orders take the number
// of the order's NF-e ("1234-1", name "NF-E Nº: 1234-1"); those of an order without an
// NF-e take the order's number ("55-1", name "TELEVENDAS Nº: 55-1") and the order's
// customer. An order counts as invoiced by its first (lowest id) sale of type "NFE" that
// is not cancelled. A receivable whose order is missing is left as it is; received or
// cancelled receivables are never touched.
//
// The tables and columns are checked first; the receivables are then rewritten by two
// statements in one transaction (a failure leaves every receivable as it was), and a
// receivable that already reads as it should is not written again.
#include "core/pass/Progress.h"

#include <QSqlDatabase>

struct ContasReceberTelevendasResult
{
    qint64 abertas = 0;   // open receivables of telesales orders
    qint64 porNfe = 0;    // rewritten with the NF-e's number
    qint64 porPedido = 0; // rewritten with the order's number and customer
};

ContasReceberTelevendasResult corrigirContasReceberTelevendas(const QSqlDatabase &db, Progress &progress);

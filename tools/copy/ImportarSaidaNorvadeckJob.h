#pragma once
// "Importar Saida Norvadeck": brings the sales of one product database (the origin) into
// another that already holds the sale headers. Each sale's cancel flag is copied onto the
// destination's header of the same id; the sale items and payments the destination lacks
// are copied with their ids; a payment the destination holds under another sale is moved
// to the origin's sale. No header is created or deleted and no existing item changes.
//
// The destination's state (cancel flags, item ids, payments' sales) is read once; the
// origin's items and payments are walked beside its sales, and each sale's flag, items
// and payments are written in one transaction. A failure ends the run with DbError: the
// sales before it stay, the failing sale leaves none of its rows. Tables or columns
// missing on either side stop the run before anything is written. The destination's
// item and payment sequences are moved past the copied ids (never back).
//
// A time goes in as its destination column holds it: a timestamp column gets the
// origin's whole wall-clock date-time, a time column the time of day; an origin that
// holds only the time where the destination wants a timestamp stops the run first.
#include "core/pass/Progress.h"

#include <QSqlDatabase>

struct SaidaNorvadeckResult
{
    int cancelamentos = 0;     // headers whose cancel flag changed
    int itens = 0;             // items inserted
    int pagamentos = 0;        // payments inserted
    int pagamentosMovidos = 0; // payments moved to the origin's sale
};

SaidaNorvadeckResult importaSaidaNorvadeck(const QSqlDatabase &origem, const QSqlDatabase &destino,
                                           Progress &progress = noProgress());

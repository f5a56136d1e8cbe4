#pragma once
// "Importar Pessoa/Pet": merges the customers of one product database (the origin, a pet
// clinic's for instance) into another (the destination), with their pets and their
// service orders and the orders' items.
//
// Persons are matched by CEL1 and pets by name under the matched person; a blank CEL1
// never matches, so such a customer is always added. Statuses and attendants the orders
// name are matched by their trimmed name or created; an order that names none gets 0 and
// creates nothing. An item's product is matched by code; the origin's product codes take
// "99" in place of their first two characters, so they cannot meet the destination's (the
// origin itself is left as it is); a product the destination lacks is added from the
// origin, else the item goes to the delivery-fee product "0000TXENTREGA", else to 0.
// The destination's service orders, their items and the payments of orders are replaced.
// New ids come back from the inserts themselves.
//
// Missing tables or columns on either side stop the run before anything changes. The
// destination's orders are deleted in one transaction, then each origin person with
// pets and orders in one transaction of its own. A failure throws DbError with
// "OS com erro: <id of the origin order last read> - <text>" (0 before any order was
// read): the persons before it stay, the failing person leaves nothing.
//
// The times of pets, orders and items go in as their destination columns hold them: a
// timestamp column gets the origin's whole wall-clock date-time, a time column the time
// of day.
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

struct DevevuResult
{
    int pessoas = 0, pets = 0, ordens = 0, itens = 0, status = 0, atendentes = 0, produtos = 0;
};

// The origin's product code as it is carried over: "99" followed by its characters 3 to 17.
QString codigoOrigem(const QString &codigo);

DevevuResult importarDevevu(const QSqlDatabase &origem, const QSqlDatabase &destino, Progress &progress = noProgress());

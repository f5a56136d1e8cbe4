#pragma once
// The stock-balance check: for each product not deleted with an id above 7366, the
// product's movements are replayed from the balance recorded on the first one (entries
// "E" add, anything else subtracts) and compared, rounded to cents with halves to the
// even cent, with the balance recorded on the last one. Reads only.
#include "core/pass/Progress.h"
#include "core/text/Decimal.h"

#include <QList>
#include <QSqlDatabase>
#include <functional>

struct MovimentoSaldo
{
    QString tipo;
    Decimal quantidade;
    Decimal saldoEstoque;
};

// True when the replayed balance of the movements (in id order) differs from the last
// recorded one. No movements: equal (0 against 0).
bool saldoDivergente(const QList<MovimentoSaldo> &movimentos);

// Calls listar with each differing product's id, in id order, as soon as it is found.
// Throws DbError on a failing query.
void analisarEstoque(const QSqlDatabase &db, Progress &progress, const std::function<void(qint64)> &listar);

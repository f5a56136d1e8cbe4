#pragma once
// Moves, in the destination product database, each product's total sold in the origin
// (sales not cancelled, items not excluded, positive quantities) from one stock place
// to another: the exit place's column goes down, the entry place's goes up, each half
// recorded as a movement "AJUSTE ESTOQUE".
#include "core/pass/Progress.h"

#include <QDate>
#include <QSqlDatabase>
#include <functional>

struct RefazerMovProdutoOptions
{
    QString estoqueSaida;   // id of the place to take from, as typed
    QString estoqueEntrada; // id of the place to add to, as typed
    QDate data;
};

// Both places are checked (a number, an ESTOQUE row, a PRODUTOS column) before anything
// moves; a failing check throws DbError and nothing is written. A half that fails later
// is reported through halfError and the run goes on with the next half. Returns the
// number of products read from the origin. Throws DbError when the totals cannot be read.
int refazerMovProduto(const QSqlDatabase &origem, const QSqlDatabase &destino, const RefazerMovProdutoOptions &options,
                      Progress &progress, const std::function<void(const QString &)> &halfError);

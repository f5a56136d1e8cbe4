#pragma once
// Rebuilds a product database's exit movements from its sale items: the stock columns
// of the places being rebuilt are zeroed, every exit movement is deleted, and each sale
// item that moves stock lowers its product (or, for a product sold by its composition,
// each raw material) in the column of the item's stock place, recording one exit
// movement per lowered product with the balance that results.
#include "core/pass/Progress.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

struct RefazerMovSaidaResult
{
    int itens = 0;      // sale items read
    int movimentos = 0; // exit movements written
    QStringList erros;  // one line per item or raw material that could not be lowered
};

// Throws DbError when the run cannot go on (reading the items, zeroing, deleting).
// An item or raw material that fails is left out (nothing of it is written), counted
// in the result and the run goes on.
RefazerMovSaidaResult refazerMovProdutoDaSaida(const QSqlDatabase &db, const QDate &data, Progress &progress);

// The end message for errors counted by a run (empty when there were none).
QString mensagemErrosRefazer(const RefazerMovSaidaResult &result);

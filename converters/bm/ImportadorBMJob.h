#pragma once
// The BM conversion: a BM Firebird database into the product database. Master data
// first (fiscal operations, attendants, users, payment forms, sellers, sections,
// groups, manufacturers, people, then products with their supplier reference, shop
// stock and no-movement flag), then, on request, the sales made since a date.
//
// The source is checked for every table and column the run will read before anything
// is deleted; a failing row ends the run with DbError and keeps what was written
// before it. The BM database is only read.
//
// Users and attendants are created with empty passwords, as the ERP keeps them for
// accounts it has not yet been given a password for.
#include "core/pass/Progress.h"

#include <QDate>
#include <QSqlDatabase>

namespace Bm {

struct Opcoes
{
    bool somenteSaida = false;  // "Importar somente Saída": skip the master data
    bool importarSaida = false; // "Importar Saida": run the sales passes
    QDate aPartirDe = QDate(2000, 1, 1);
    QDate hoje = QDate::currentDate(); // the day the no-movement flag counts back from
};

void converter(const QSqlDatabase &source, const QSqlDatabase &target, const Opcoes &opcoes, Progress &progress);

// Days a product may go without a stock movement before it is flagged SEM_MOVIMENTO.
constexpr int kDiasSemMovimento = 360;

// Target payment kind and card-terminal flag of a BM payment form TIPO; the kind is
// NULL for an unknown TIPO.
struct TipoPagamento
{
    QVariant tipo;
    QString tef;
};
TipoPagamento tipoPagamento(qint64 tipoBm);

} // namespace Bm

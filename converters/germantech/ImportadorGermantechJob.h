#pragma once
// The Germantech conversion: a Germantech PostgreSQL database into the product
// database. Brands become groups, the one customer-and-supplier table becomes people
// that are both, products come with one supplier link each; on request the sales of
// the same source (which carries the BM sales tables) follow through the shared sales
// passes.
//
// The source is checked for every table and column the run will read before anything
// is deleted; a failing row ends the run with DbError and keeps what was written
// before it. The Germantech database is only read.
#include "core/pass/Progress.h"

#include <QDate>
#include <QSqlDatabase>

namespace Germantech {

struct Opcoes
{
    bool somenteSaida = false;
    bool importarSaida = false;
    QDate aPartirDe = QDate(2000, 1, 1);
};

void converter(const QSqlDatabase &source, const QSqlDatabase &target, const Opcoes &opcoes, Progress &progress);

// TIPO_PESSOA of a document number: 1 when it is exactly 11 characters long (as
// stored, blanks included), else 2.
int tipoPessoa(const QString &cpfCnpj);

} // namespace Germantech

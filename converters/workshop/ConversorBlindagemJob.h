#pragma once
// The vehicle-workshop conversion: sections, subgroups, customers, suppliers, the
// customers' vehicles and the products of the workshop system's Firebird database into
// the product database.
//
// The run checks every source table and column it reads before it writes anything,
// then runs its six passes in order. Only the products of the target are replaced (row
// 0 stays; their stock rows, bar codes and supplier links go first); every other pass
// adds rows with the source's ids, and a pass that meets a duplicate key ends the run
// there with the driver's text (DbError), keeping the rows written before it. The
// workshop database is only read: the quote characters its product names may hold are
// left out of the names written, not removed at the source.
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

namespace Blindagem {

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// The product name written for a source name: without the characters ` ´ and ', then
// through TiraAcentos.
QString nomeProduto(const QString &nome);

// TIPO_PESSOA of a document number: 1 (person) for exactly 11 characters, else 2.
int tipoPessoa(const QString &cgc);

// Widens PRODUTOS.NOME to character varying(100) when its declared width is exactly 70;
// any other width is left alone. PostgreSQL only (other engines are left as they are).
void alargarNomeProduto(const QSqlDatabase &target);

} // namespace Blindagem

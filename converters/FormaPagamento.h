#pragma once
// The payment-form row the converters write for a foreign system's payment method: its
// id and name from the source, every other column a fixed value (one kind, every
// screen visible, no instalments, no TEF).
#include "core/db/Sql.h"
#include "core/pass/Pass.h"

// Payment forms are referenced by their instalment details: both go, details first.
const QStringList &esvaziarFormasPagamento();

// "INSERT INTO FORMA_PAGAMENTO" with its 29 columns, ID first.
QString formaPagamentoInsertSql();
Params formaPagamentoParams(qint64 id, const QString &nome);

// The payment-form pass: the source query's rows, id and name from the given columns,
// replacing the product database's payment forms.
EntityPass formaPagamentoPass(const QString &sourceSql, const QString &idColumn, const QString &nameColumn);

#pragma once
// The GDOOR conversion: the products of a GDOOR Firebird database (table ESTOQUE), with
// groups created by name and the shop stock, into the product database.
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

namespace Gdoor {

// Sale prices above this are taken for typing errors and written as 0.01.
constexpr double kPrecoMaximo = 10000.0;
constexpr double kPrecoSubstituto = 0.01;

// Replaces every product but row 0 with the source's products (only when the source
// has any), then sets each product's total stock and restarts the product sequence.
// The GDOOR database is only read.
void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// The sale price written for a source price.
double precoVenda(double precoOrigem);

// CFOP_NFCE from the product's tax code (the value written to CSOSN): "5405" for the
// tax-substitution codes (CSOSN 201, 202, 203, 500; CST 10, 30, 60, 70), else "5102".
QString cfopNfce(const QString &codigoTributacao);

} // namespace Gdoor

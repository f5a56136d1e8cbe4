#pragma once
// Fills a product database from a PDV database: groups, products, users with their
// permissions, and payment forms with their instalment details. Group, user and
// payment-form keys of the PDV become the product database's ids; products get new ids.
#include "core/pass/Progress.h"

#include <QSqlDatabase>

struct PdvImportResult
{
    qint64 groups = 0, products = 0, users = 0, permissions = 0, paymentForms = 0, details = 0;
};

// Groups, products and users are added to what the product database holds; the payment
// forms (with their details) replace its own when the PDV has any. Throws DbError on the
// first failure; what was written before it stays.
PdvImportResult importaProdutosPdv(const QSqlDatabase &norvadeck, const QSqlDatabase &pdv,
                                   Progress &progress = noProgress());

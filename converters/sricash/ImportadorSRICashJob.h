#pragma once
// The SRICash conversion: a shop's data from SRICash's two Firebird databases into the
// product database. The first ("SRICash1") holds fiscal operations, sellers, payment
// forms, groups, subgroups, manufacturers and persons; the second ("SRICash2") staff,
// products and their supplier links.
//
// Both sources are only read, and every table and column the run reads is checked on
// both before the product database changes. The first failing row ends the run with
// DbError; the rows written before it stay.
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

namespace SriCash {

// The whole run, passes in their fixed order. Fiscal operations, sellers, payment forms
// and products are replaced when the source has any; persons are always replaced (row 0
// stays); users, sections, groups and manufacturers are added with their source ids.
// Returns true when the product pass converted products (the run's end message belongs
// to it).
bool converter(const QSqlDatabase &sri1, const QSqlDatabase &sri2, const QSqlDatabase &target, Progress &progress);

// TIPO_PESSOA of a document: 1 for 11 characters, 2 for 14, NULL otherwise.
QVariant tipoPessoa(const QString &cnpj);

// CST of a SRICash tax code: its characters 2 to 4.
QString cst(const QString &st);

} // namespace SriCash

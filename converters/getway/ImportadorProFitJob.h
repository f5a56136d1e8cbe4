#pragma once
// The GetWay conversion: the master data of a GetWay SQL Server database (users,
// payment forms, revenue classes as sections, groups, manufacturers, suppliers,
// customers, products with their supplier references, alternative bar codes and stock)
// into the product database.
//
// The source is only read. Every table and column the run reads is checked before the
// product database changes; the first failing row ends the run with DbError, and the
// rows written before it stay.
#include "converters/SharedSteps.h"
#include "core/db/Connection.h"
#include "core/pass/Progress.h"

#include <QSqlDatabase>
#include <QString>

namespace GetWay {

// The whole run, passes in their fixed order. Payment forms and products are replaced
// (only when the source has any); sections, groups and manufacturers already on the
// target are kept; a customer whose document is already on the target only becomes a
// customer there.
void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress);

// A phone as the product database holds it (shared with the other converters).
using ::telefone;

// The product code of a GetWay bar code: its first 14 characters, zero-padded to 13;
// a 14-character code loses its first digit.
QString codigoProduto(const QString &barra);

} // namespace GetWay

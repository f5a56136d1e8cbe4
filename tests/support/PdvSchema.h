#pragma once
// The development PDV database (the point-of-sale terminal's database) on the
// PostgreSQL test cluster, built from tests/support/pdv_schema.txt.
#include <QString>
#include <QStringList>

namespace ts {

// The statements that build the PDV database on PostgreSQL.
QStringList pdvSchemaStatements();

// A new cluster database with the PDV tables; returns its name.
QString newPdvDbPg();

} // namespace ts

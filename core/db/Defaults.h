#pragma once
// Prefilled connection settings by role. The logins and passwords come from the
// workbench's settings file (INI), whose built-in values are the usual installation
// defaults; no window holds a password literal.
//
// The file is $WB_SETTINGS when set, else workbench.ini in the user's config folder.
#include "core/db/Connection.h"

namespace Defaults {

// Roles, as keys of the settings file ([role] server=, database=, user=, password=, port=).
enum class Role
{
    ProductDb,          // product database on PostgreSQL (most tools)
    ProductDbMigration, // migration target and purchase-price repair ("Quindarel")
    ProductDbTelesales, // telesales receivable repair (user postgres)
    ProductDbFirebird,  // product database on Firebird
    PdvDb,              // PDV database
    FirebirdSource,     // foreign Firebird source
    SqlServerSource,    // foreign SQL Server source
    PostgresSource,     // foreign PostgreSQL source
    SqliteSource,       // foreign SQLite source
    ControlDb,          // control database
    SqlConsole,         // the SQL console's fixed login
};

// The settings of a role: the settings file's, else the built-in ones. windowDatabase is
// a window's default database of its own (a source file's usual path, "norvadeck", ...):
// it stands in for the built-in one, but a database= that the settings file sets for the
// role (not blank) still wins.
ConnectionSettings forRole(Role role, const QString &windowDatabase = QString());

// One value of the settings file, with a fallback.
QString value(const QString &key, const QString &fallback);

// The settings file in use.
QString settingsPath();

} // namespace Defaults

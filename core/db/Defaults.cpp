/*
 * Builds the connection settings for each database role by layering the workbench's INI file over
 * a table of built-in values. The table holds one row per Role, found by the enum's numeric value.
 * forRole() opens the file, enters the role's group and takes each field from the file when it has
 * one, else from the row. The file's path is worked out again on every call, so a changed
 * environment variable applies to the next lookup.
 */
#include "core/db/Defaults.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// One role's built-in values; key is also the name of the role's group in the settings file.
struct Builtin
{
    const char *key;
    const char *provider;
    const char *server;
    const char *database;
    const char *user;
    const char *password;
    int port;
};

// The installation defaults; the settings file overrides any of them.
const Builtin kBuiltins[] = {
    {"ProductDb", "PostgreSQL", "localhost", "norvadeck", "quindarel", "284906", 5432},
    {"ProductDbMigration", "PostgreSQL", "localhost", "norvadeck", "Quindarel", "284906", 5432},
    {"ProductDbTelesales", "PostgreSQL", "localhost", "norvadeck", "postgres", "284906", 5432},
    {"ProductDbFirebird", "InterBase", "localhost", "C:\\Norvadeck\\Dados\\NORVADECK.FDB", "SYSDBA", "pivotlane", 3050},
    {"PdvDb", "PostgreSQL", "localhost", "", "quindarel", "284906", 5432},
    {"FirebirdSource", "InterBase", "localhost", "", "SYSDBA", "pivotlane", 3050},
    {"SqlServerSource", "SQL Server", "localhost", "", "", "", 1433},
    {"PostgresSource", "PostgreSQL", "localhost", "", "postgres", "284906", 5432},
    {"SqliteSource", "SQLite", "localhost", "", "", "", 0},
    {"ControlDb", "PostgreSQL", "localhost", "controle", "quindarel", "284906", 5432},
    {"SqlConsole", "PostgreSQL", "", "", "quindarel", "284906", 5432},
};

// Indexes by the enum's integer value, so the rows of kBuiltins must stay in the same order as
// Role's members; a role added to the enum needs its row at the same position.
const Builtin &builtin(Defaults::Role role)
{
    return kBuiltins[static_cast<int>(role)];
}

} // namespace

// A non-empty WB_SETTINGS wins; otherwise the path is built under Qt's generic config location.
QString Defaults::settingsPath()
{
    const QByteArray env = qgetenv("WB_SETTINGS");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(dir).filePath(QStringLiteral("norvadeck-workbench/workbench.ini"));
}

// Opens the settings file on every call, so changes written to it since the last call are seen.
QString Defaults::value(const QString &key, const QString &fallback)
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    return s.value(key, fallback).toString();
}

ConnectionSettings Defaults::forRole(Role role, const QString &windowDatabase)
{
    const Builtin &b = builtin(role);
    QSettings s(settingsPath(), QSettings::IniFormat);
    // Keys read below are looked up inside the role's [key] section only.
    s.beginGroup(QString::fromLatin1(b.key));
    ConnectionSettings c;
    // The provider always comes from the built-in row; the file cannot change it.
    c.provider = QString::fromLatin1(b.provider);
    c.server = s.value(QStringLiteral("server"), QString::fromLatin1(b.server)).toString();
    // The file's database for the role, else the window's own, else the built-in one.
    c.database = s.value(QStringLiteral("database")).toString();
    // A database that is blank or only spaces in the file counts as unset; a non-blank one is kept
    // as written, untrimmed.
    if (c.database.trimmed().isEmpty())
        c.database = windowDatabase.isEmpty() ? QString::fromLatin1(b.database) : windowDatabase;
    c.user = s.value(QStringLiteral("user"), QString::fromLatin1(b.user)).toString();
    c.password = s.value(QStringLiteral("password"), QString::fromLatin1(b.password)).toString();
    // A port that is not a number reads as 0.
    c.port = s.value(QStringLiteral("port"), b.port).toInt();
    c.charset = s.value(QStringLiteral("charset"), QString()).toString();
    // Only the SQL Server source can use Windows authentication, and it does unless the file sets
    // windowsAuth to false; every other role gets false whatever the file says.
    c.windowsAuth = role == Role::SqlServerSource && s.value(QStringLiteral("windowsAuth"), true).toBool();
    return c;
}

#pragma once
// Real database engines for the tests: the shared PostgreSQL test cluster (started by
// the ctest fixture pg_cluster_start), Firebird files through the embedded engine, and
// the development product database built on either from one description
// (tests/support/product_schema.txt).
//
// Every helper throws std::runtime_error with a readable text when an engine or a
// statement fails, so a test that needs an engine fails clearly instead of skipping.
#include "core/db/Connection.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ts {

// ---- PostgreSQL test cluster -------------------------------------------------------

// Port of the test cluster, read from $WB_TEST_STATE/pg_port.
int pgPort();

// Creates a fresh, uniquely named, empty database on the cluster and returns its name
// (lower case: prefix, process id and a counter).
QString newPgDatabase(const QString &prefix);

// An open QPSQL connection to a database of the cluster, under a connection name of
// its own.
QSqlDatabase pg(const QString &dbName);

// Connection settings that reach a database of the cluster.
ConnectionSettings pgSettings(const QString &dbName);

// ---- Firebird through the embedded engine ------------------------------------------

// Creates an empty Firebird database file in this process's temporary folder (removed
// at exit) and returns its path.
QString newFirebirdFile(const QString &prefix, const QString &charset = QStringLiteral("UTF8"));

// An open QIBASE connection to a Firebird file (blank host: embedded engine).
QSqlDatabase firebird(const QString &path, const QString &charset = QStringLiteral("UTF8"));

// Closes every open Qt SQL connection at process exit, before the Firebird client
// library shuts down (a Firebird connection still open then crashes the exit).
// firebird() arranges it; call it after opening Firebird connections by other means.
void closeConnectionsAtExit();

// Connection settings that reach a Firebird file through the embedded engine.
ConnectionSettings firebirdSettings(const QString &path);

// This process's temporary folder (Firebird files and anything else a test writes).
QString tempDir();

// ---- Firebird through a server ------------------------------------------------------
// A shop reaches its Firebird database through a server: host, port and a checked
// password. The test server (started by the ctest fixture fb_server_start) serves the
// same files the embedded engine makes. A file is opened by one engine at a time: close
// the embedded connections to a file before a server opens it, and the server's before
// the embedded engine opens it again.

// Closes a connection and removes it from Qt's list (the handle is emptied), so that
// its engine lets go of the file.
void letGo(QSqlDatabase &db);

// Port of the test server, read from $WB_TEST_STATE/fb_port.
int fbServerPort();

// An open QIBASE connection to a Firebird file through a server on 127.0.0.1 (the test
// server unless a port is given).
QSqlDatabase firebirdServer(const QString &path, int port = 0, const QString &charset = QStringLiteral("UTF8"));

// Connection settings that reach a Firebird file through a server on 127.0.0.1 (the
// test server unless a port is given).
ConnectionSettings firebirdServerSettings(const QString &path, int port = 0);

// A Firebird server of the test's own, for the tests that stop it (the shared one must
// stay up for the tests running beside them). Started by the constructor, removed by
// the destructor; a start that fails throws.
class OwnFirebirdServer
{
public:
    OwnFirebirdServer();
    ~OwnFirebirdServer();
    OwnFirebirdServer(const OwnFirebirdServer &) = delete;
    OwnFirebirdServer &operator=(const OwnFirebirdServer &) = delete;
    int port() const { return m_port; }
    // The server killed at once, as a machine that goes down (its files stay).
    void kill();
    // Started again on the same port.
    void resume();

private:
    QString m_state;
    int m_port = 0;
};

// ---- Statements ----------------------------------------------------------------------

// Runs one statement with positional binds ("?"); throws with the driver's text.
void exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});
// Runs the statements one by one, in order.
void execAll(QSqlDatabase db, const QStringList &statements);
// First column of the first row (an invalid QVariant when there is no row).
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});
// SELECT COUNT(*) of a table.
int count(QSqlDatabase db, const QString &table);
// Every row of a query, each as its column values.
QList<QVariantList> rows(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});

// ---- The development product database -------------------------------------------------

struct ProductSchemaOptions
{
    // Column types that replace the description's, keyed "TABLE.COLUMN" (upper case),
    // e.g. {"PRODUTOS.NOME", "varchar(70)"} for a database whose product names are 70 wide.
    QMap<QString, QString> columnTypes;
};

// The DDL and seed statements of the product database for a Qt driver ("QPSQL" or
// "QIBASE"), in the order they must run.
QStringList productSchemaStatements(const QString &driverName, const ProductSchemaOptions &options = {});

// Creates every table, sequence (generator), trigger and seed row on an open, empty
// database; the engine is taken from the connection's driver.
void createProductSchema(QSqlDatabase db, const ProductSchemaOptions &options = {});

// A new cluster database with the product schema; returns its name.
QString newProductDbPg(const ProductSchemaOptions &options = {});
// A new Firebird file (UTF8) with the product schema; returns its path.
QString newProductDbFirebird(const ProductSchemaOptions &options = {});

// The statements of another description in the same format (its path), e.g. the PDV
// database's; the stock-row trigger only where the description has the stock tables.
QStringList describedSchemaStatements(const QString &descriptionPath, const QString &driverName);

// Tables of the description (upper case, description order).
QStringList productSchemaTables();
// Columns of a table (upper case, description order; any letter case for the table).
// With firebirdOnly, the columns Firebird cannot hold are left out.
QStringList productSchemaColumns(const QString &table, bool firebirdOnly = false);
// Tables that have an ID filled from a sequence / generator.
QStringList productSchemaKeyedTables();

// The sequence (PostgreSQL) and generator (Firebird) of a keyed table.
QString pgSequenceName(const QString &table);
QString firebirdGeneratorName(const QString &table);

} // namespace ts

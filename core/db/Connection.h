#pragma once
// Connection settings for the four providers and opening them through Qt SQL.
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

class QSqlError;
typedef struct pg_conn PGconn;

// A database failure carrying the driver's text; what the tools show to the user.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) { }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The text of a driver's error as the tools show it: the database's own text (else the
// driver's), trimmed, without the empty "()" the PostgreSQL driver appends where the
// failure has no error code (a lost connection).
QString sqlErrorText(const QSqlError &e);

// The text of the exception in flight (DbError, std::exception, anything else); called
// inside a catch block.
QString currentExceptionText();

namespace Provider {
inline const QString PostgreSQL = QStringLiteral("PostgreSQL");
inline const QString InterBase = QStringLiteral("InterBase"); // Firebird
inline const QString SQLServer = QStringLiteral("SQL Server");
inline const QString SQLite = QStringLiteral("SQLite");
} // namespace Provider

struct ConnectionSettings
{
    QString provider; // one of Provider::*; compared without letter case
    QString server;   // host, or host\instance for SQL Server; blank Firebird server = embedded engine
    QString database; // name, or path of a Firebird / SQLite file
    QString user;
    QString password;
    int port = 0;             // 0: the provider's default
    QString charset;          // Firebird text charset (default UTF8)
    bool windowsAuth = false; // SQL Server: Windows login, user and password unused

    static int defaultPort(const QString &provider);
};

// The Qt driver name of a provider ("QPSQL", "QIBASE", "QODBC", "QSQLITE").
QString qtDriverFor(const QString &provider);

// The ODBC connection string used for a SQL Server connection (FreeTDS driver).
QString sqlServerConnectionString(const ConnectionSettings &s);

// Opens (or reopens) the named connection with the settings. Throws DbError with the
// driver's text when it cannot connect; the connection is then left closed.
QSqlDatabase openConnection(const ConnectionSettings &s, const QString &connectionName);

// Closes and removes a named connection (no-op when it does not exist).
void closeConnection(const QString &connectionName);

// A connection name nobody else uses, with a readable prefix.
QString uniqueConnectionName(const QString &prefix);

// The driver kind of an open connection.
bool isPostgres(const QSqlDatabase &db);
bool isFirebird(const QSqlDatabase &db);

// The libpq handle under an open QPSQL connection; nullptr for a closed connection or one
// of another driver. Whether the server still answers on it is another question (see
// connectionLost, and pgConnection in core/pass/PgParam.h).
PGconn *pgHandle(const QSqlDatabase &db);

// Whether an open connection to a server is known to be lost: the server went away under
// it (stopped, restarted, its machine gone), so that no statement can run on it again
// until it is opened anew. Asks the server once (a native call that starts no
// transaction, or "SELECT 1"); a failure of the statement alone, such as a PostgreSQL
// transaction already aborted, is not a lost connection. Never true for SQLite or a
// closed connection. On the thread that owns the connection, with no query running on it.
bool connectionLost(const QSqlDatabase &db);

// A failure's text with the server that was being reached, as a failed connect names it:
// "text (Host h, porta p)", or "text (Host h)" without a port. Unchanged for a blank host
// (embedded Firebird, SQLite) and for a text that names that host and port already.
QString namingServer(const QString &text, const QString &host, int port);

// The settings of a connection, taken on the thread that owns it, to open a connection
// like it on another thread (a connection belongs to the thread that opened it).
struct ConnectionLike
{
    explicit ConnectionLike(const QSqlDatabase &db);
    // Adds the connection `name` with these settings and opens it; throws DbError with
    // the driver's text. The connection stays added either way: the caller removes it.
    QSqlDatabase open(const QString &name) const;

    QString driver, database, host, user, password, options;
    int port = -1;
};

// A second connection with the same settings, closed and removed with this object.
class ExtraConnection
{
public:
    ExtraConnection(const QSqlDatabase &like, const QString &prefix);
    ~ExtraConnection();
    ExtraConnection(const ExtraConnection &) = delete;
    ExtraConnection &operator=(const ExtraConnection &) = delete;
    QSqlDatabase database() const;

private:
    QString m_name;
};

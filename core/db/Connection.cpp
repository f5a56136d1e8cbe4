#include "core/db/Connection.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>
#include <exception>
#include <ibase.h>
#include <libpq-fe.h>
#include <mutex>

QString sqlErrorText(const QSqlError &e)
{
    QString t = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
    if (t.endsWith(QLatin1String("()"))) t = t.chopped(2).trimmed();
    return t;
}

QString currentExceptionText()
{
    try {
        throw;
    } catch (const DbError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

int ConnectionSettings::defaultPort(const QString &provider)
{
    if (provider.compare(Provider::PostgreSQL, Qt::CaseInsensitive) == 0) return 5432;
    if (provider.compare(Provider::InterBase, Qt::CaseInsensitive) == 0) return 3050;
    if (provider.compare(Provider::SQLServer, Qt::CaseInsensitive) == 0) return 1433;
    return 0;
}

QString qtDriverFor(const QString &provider)
{
    if (provider.compare(Provider::PostgreSQL, Qt::CaseInsensitive) == 0) return QStringLiteral("QPSQL");
    if (provider.compare(Provider::InterBase, Qt::CaseInsensitive) == 0) return QStringLiteral("QIBASE");
    if (provider.compare(Provider::SQLServer, Qt::CaseInsensitive) == 0) return QStringLiteral("QODBC");
    if (provider.compare(Provider::SQLite, Qt::CaseInsensitive) == 0) return QStringLiteral("QSQLITE");
    throw DbError(QStringLiteral("Provider desconhecido: %1").arg(provider));
}

namespace {
// ODBC values with ; { or } must be braced, with } doubled, so a typed value cannot
// add keywords to the connection string.
QString odbcValue(const QString &v)
{
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('{')) && !v.contains(QLatin1Char('}'))
        && v.trimmed() == v)
        return v;
    QString e = v;
    e.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + e + QLatin1Char('}');
}
} // namespace

QString sqlServerConnectionString(const ConnectionSettings &s)
{
    // FreeTDS takes host\instance as the server; the port is used only without an instance.
    QString server = s.server;
    QString cs = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;").arg(odbcValue(server));
    if (!server.contains(QLatin1Char('\\')))
        cs += QStringLiteral("PORT=%1;").arg(s.port > 0 ? s.port : 1433);
    cs += QStringLiteral("DATABASE=%1;").arg(odbcValue(s.database));
    if (s.windowsAuth)
        cs += QStringLiteral("Trusted_Connection=Yes;");
    else
        cs += QStringLiteral("UID=%1;PWD=%2;").arg(odbcValue(s.user), odbcValue(s.password));
    cs += QStringLiteral("ClientCharset=UTF-8;");
    return cs;
}

namespace {
// The Firebird client library shuts down before Qt's connection list is destroyed at
// exit; a connection still open then crashes the process while detaching. Close every
// connection first (atexit runs this before the library's own clean-up, registered
// earlier).
void closeAllAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] {
            for (const QString &name : QSqlDatabase::connectionNames())
                QSqlDatabase::database(name, false).close();
        });
    });
}
// The Firebird client names only the host of a server it cannot reach (and a login it
// refuses names neither): the text gets the host and port that were tried. The
// embedded engine (no host) has neither.
QString firebirdError(const QString &text, const QString &driver, const QString &host, int port)
{
    if (driver != QLatin1String("QIBASE")) return text;
    return namingServer(text, host, port > 0 ? port : ConnectionSettings::defaultPort(Provider::InterBase));
}
} // namespace

QString namingServer(const QString &text, const QString &host, int port)
{
    if (host.isEmpty()) return text;
    const QString server = port > 0 ? QStringLiteral("Host %1, porta %2").arg(host).arg(port) : QStringLiteral("Host %1").arg(host);
    if (text.contains(server)) return text;
    return QStringLiteral("%1 (%2)").arg(text, server);
}

bool connectionLost(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver()) return false;
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE")) return false;
    if (driver == QLatin1String("QPSQL")) {
        // libpq marks the connection bad when a read or write on it fails; a statement
        // refused by a live server (an aborted transaction) leaves it good.
        PGconn *conn = pgHandle(db);
        if (!conn || PQstatus(conn) != CONNECTION_OK) return true;
        QSqlQuery probe(db);
        probe.exec(QStringLiteral("SELECT 1"));
        return PQstatus(conn) != CONNECTION_OK;
    }
    if (driver == QLatin1String("QIBASE")) {
        // A question about the attachment itself: no transaction, nothing of the run's.
        const QVariant h = db.driver()->handle();
        if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_db_handle)) return false;
        isc_db_handle handle = *static_cast<const isc_db_handle *>(h.constData());
        if (!handle) return true;
        ISC_STATUS_ARRAY status;
        const char items[] = {isc_info_ods_version, isc_info_end};
        char answer[32];
        return isc_database_info(status, &handle, short(sizeof items), items, short(sizeof answer), answer) != 0;
    }
    QSqlQuery q(db);
    return !q.exec(QStringLiteral("SELECT 1"));
}

QSqlDatabase openConnection(const ConnectionSettings &s, const QString &connectionName)
{
    const QString driver = qtDriverFor(s.provider);
    closeConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName);
    if (!db.isValid())
        throw DbError(QStringLiteral("Driver %1 não disponível").arg(driver));
    const int port = s.port > 0 ? s.port : ConnectionSettings::defaultPort(s.provider);
    if (driver == QLatin1String("QODBC")) {
        db.setDatabaseName(sqlServerConnectionString(s));
    } else if (driver == QLatin1String("QSQLITE")) {
        db.setDatabaseName(s.database);
    } else if (driver == QLatin1String("QIBASE")) {
        closeAllAtExit();
        // A blank server opens the file through the embedded engine.
        db.setHostName(s.server);
        if (!s.server.isEmpty()) db.setPort(port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=%1").arg(s.charset.isEmpty() ? QStringLiteral("UTF8") : s.charset));
    } else {
        db.setHostName(s.server);
        db.setPort(port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (driver == QLatin1String("QSQLITE") && !s.database.isEmpty()) {
        // SQLite would create a missing file; a source that is not there is an error.
        if (!QFile::exists(s.database)) {
            db = QSqlDatabase(); // the handle goes before the connection is removed
            closeConnection(connectionName);
            throw DbError(QStringLiteral("Arquivo não encontrado: %1").arg(s.database));
        }
    }
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        closeConnection(connectionName);
        throw DbError(firebirdError(text.isEmpty() ? QStringLiteral("Não foi possível conectar") : text, driver, s.server, port));
    }
    return db;
}

void closeConnection(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString uniqueConnectionName(const QString &prefix)
{
    static QAtomicInt counter;
    return QStringLiteral("%1#%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1) + 1);
}

bool isPostgres(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}
bool isFirebird(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QIBASE");
}

PGconn *pgHandle(const QSqlDatabase &db)
{
    if (!isPostgres(db) || !db.isOpen() || !db.driver()) return nullptr;
    // The driver hands the handle over as a PGconn pointer; anything else is not read.
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)) return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

ConnectionLike::ConnectionLike(const QSqlDatabase &db)
    : driver(db.driverName()), database(db.databaseName()), host(db.hostName()), user(db.userName()),
      password(db.password()), options(db.connectOptions()), port(db.port())
{
}

QSqlDatabase ConnectionLike::open(const QString &name) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    db.setDatabaseName(database);
    db.setHostName(host);
    db.setUserName(user);
    db.setPassword(password);
    db.setPort(port);
    db.setConnectOptions(options);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        throw DbError(firebirdError(sqlErrorText(e), driver, host, port));
    }
    return db;
}

ExtraConnection::ExtraConnection(const QSqlDatabase &like, const QString &prefix)
    : m_name(uniqueConnectionName(prefix))
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(like, m_name);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        const QString text = firebirdError(sqlErrorText(e),
                                           db.driverName(), db.hostName(), db.port());
        db = QSqlDatabase();
        closeConnection(m_name);
        throw DbError(text);
    }
}

ExtraConnection::~ExtraConnection()
{
    closeConnection(m_name);
}

QSqlDatabase ExtraConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

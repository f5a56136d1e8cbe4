/*
 * Keeps the console's query slots in a SQLite file and runs one slot's SQL over its own PostgreSQL
 * connection. Every ConsultaStore call that reads or writes goes through open, which closes and
 * reopens the one named connection on the path fixed at construction. ConsultaRun::connect opens a
 * connection under a fresh name and creates the model. execute then either fills the model or
 * clears it and throws, and the destructor drops the model before closing the connection.
 * consultaSettings starts from the SqlConsole role's defaults and puts in the slot's host and
 * database.
 */
#include "tools/console/ConsultasSQLJob.h"

#include "core/db/Defaults.h"
#include "core/db/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {
const QString kStoreFile = QStringLiteral("configuracao.db3");

// A null variant and blank or whitespace-only text yield the placeholder; anything else comes back
// trimmed, so "  db " reads "db".
QString textOr(const QVariant &v, const QString &placeholder)
{
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? placeholder : t;
}
} // namespace

ConsultaStore::ConsultaStore(const QString &folder)
    : m_path(QDir(folder).filePath(kStoreFile)), m_connection(uniqueConnectionName(QStringLiteral("conSQLite")))
{
}

ConsultaStore::~ConsultaStore()
{
    closeConnection(m_connection);
}

QString ConsultaStore::defaultFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo dir(exeDir), file(QDir(exeDir).filePath(kStoreFile));
    if (!exeDir.isEmpty() && dir.isWritable() && (!file.exists() || file.isWritable())) return exeDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void ConsultaStore::open()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // SQLite creates a missing file on connect.
    ConnectionSettings s;
    s.provider = Provider::SQLite;
    // The connection is registered once per name; later calls reuse it and only reopen it.
    if (!QSqlDatabase::contains(m_connection)) QSqlDatabase::addDatabase(qtDriverFor(s.provider), m_connection);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Closing first makes setDatabaseName take effect even when the connection was already open.
    db.close();
    db.setDatabaseName(m_path);
    if (!db.open()) throw DbError(db.lastError().text());
}

void ConsultaStore::prepare()
{
    open();
    execSql(QSqlDatabase::database(m_connection, false),
            QStringLiteral("CREATE TABLE IF NOT EXISTS CONSULTA ( \n"
                           " ID INTEGER PRIMARY KEY,\n"
                           " HOST VARCHAR(100), \n"
                           " BANCO VARCHAR(100), \n"
                           " SQL VARCHAR(5000));"));
}

TRetorno ConsultaStore::carregar(int id)
{
    open();
    // An id with no row gives an empty result; each field then falls back to its placeholder.
    QSqlQuery q = execSql(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT * FROM CONSULTA WHERE ID=:ID"),
                          {{QStringLiteral("ID"), id}});
    TRetorno r;
    const bool row = q.next();
    // record() still holds the column names when there is no row, but fieldValue is asked only
    // when a row was found.
    const QSqlRecord rec = q.record();
    r.Banco = textOr(row ? fieldValue(rec, QStringLiteral("BANCO")) : QVariant(), Placeholder::Banco);
    r.Host = textOr(row ? fieldValue(rec, QStringLiteral("HOST")) : QVariant(), Placeholder::Host);
    r.SQL = textOr(row ? fieldValue(rec, QStringLiteral("SQL")) : QVariant(), Placeholder::SQL);
    return r;
}

void ConsultaStore::gravar(int id, const QString &host, const QString &banco, const QString &sql)
{
    open();
    // A null text would store NULL; the texts are stored as typed.
    const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    // INSERT OR REPLACE keys on the primary key ID, so saving slot 3 twice leaves one row holding
    // the last texts.
    execSql(QSqlDatabase::database(m_connection, false),
            QStringLiteral("INSERT OR REPLACE INTO CONSULTA\n(ID,HOST,BANCO,SQL)\nVALUES (:ID,:HOST,:BANCO,:SQL)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("HOST"), text(host)},
             {QStringLiteral("BANCO"), text(banco)},
             {QStringLiteral("SQL"), text(sql)}});
}

ConsultaRun::~ConsultaRun()
{
    // The model's query goes before its connection.
    m_model.reset();
    closeConnection(m_connection);
}

std::unique_ptr<ConsultaRun> ConsultaRun::connect(const ConnectionSettings &settings)
{
    std::unique_ptr<ConsultaRun> run(new ConsultaRun);
    // Each run gets its own connection name, so the runs of different slots can stay open side by
    // side.
    run->m_connection = uniqueConnectionName(QStringLiteral("conConsulta"));
    openConnection(settings, run->m_connection); // throws; nothing stays open then
    run->m_model = std::make_unique<QSqlQueryModel>();
    return run;
}

void ConsultaRun::execute(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setNumericalPrecisionPolicy(QSql::HighPrecision); // numbers shown as the server has them
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        // The server's own message is preferred; when the driver gives none, the combined error
        // text is used.
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // Clearing also empties rows left from an earlier successful execute on the same run
        // before the error is thrown.
        m_model->clear();
        throw DbError(text.trimmed());
    }
    // The query is moved into the model, which reads its rows over this run's connection, so that
    // connection must outlive the model.
    m_model->setQuery(std::move(q));
}

ConnectionSettings consultaSettings(const QString &host, const QString &banco)
{
    ConnectionSettings s = Defaults::forRole(Defaults::Role::SqlConsole);
    // The provider is forced to PostgreSQL whatever the role's defaults say; the login and port
    // stay as the defaults give them.
    s.provider = Provider::PostgreSQL;
    s.server = host;
    s.database = banco;
    return s;
}

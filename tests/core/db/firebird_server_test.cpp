// A Firebird database reached as a shop reaches it: through a server, by host and port,
// with a password the server checks. And what a user meets there: a wrong password, a
// wrong port, a server that is down or goes down under an open connection; each ends
// with the driver's error within seconds, names the host and port it tried and never
// the password.
#include "core/db/Connection.h"
#include "TestSupport.h"
#include "Watchdog.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A file with one person, made through the embedded engine and let go,
// so that a server may open it.
QString fileWithAPerson()
{
    const QString path = ts::newFirebirdFile(QStringLiteral("pessoa"));
    QSqlDatabase db = ts::firebird(path);
    ts::exec(db, QStringLiteral("CREATE TABLE PESSOA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(100), CIDADE VARCHAR(60), "
                                "CNPJ VARCHAR(20), DT_NASCIMENTO DATE)"));
    ts::exec(db, QStringLiteral("INSERT INTO PESSOA (ID, NOME, CIDADE, CNPJ, DT_NASCIMENTO) VALUES (?, ?, ?, ?, ?)"),
             {7, QStringLiteral("Conceição D'Ávila"), QStringLiteral("São Paulo"), QStringLiteral("12345678909"), QDate(1980, 2, 29)});
    ts::letGo(db);
    return path;
}

QList<QVariantList> thePerson(QSqlDatabase db)
{
    return ts::rows(db, QStringLiteral("SELECT NOME, CIDADE, CNPJ, DT_NASCIMENTO FROM PESSOA WHERE ID = 7"));
}

const QList<QVariantList> kPerson = {{QStringLiteral("Conceição D'Ávila"), QStringLiteral("São Paulo"), QStringLiteral("12345678909"), QDate(1980, 2, 29)}};

} // namespace

TEST(FirebirdServer, AHostIsReachedThroughItsServerAndABlankHostThroughTheEmbeddedEngine)
{
    const QString path = fileWithAPerson();
    const QString viaServer = uniqueConnectionName(QStringLiteral("fbServer"));
    const QString embedded = uniqueConnectionName(QStringLiteral("fbEmbedded"));
    {
        QSqlDatabase db = openConnection(ts::firebirdServerSettings(path), viaServer);
        EXPECT_EQ(db.hostName(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(db.port(), ts::fbServerPort());
        EXPECT_EQ(thePerson(db), kPerson);
        // The server holds the file while it serves it: the embedded engine cannot open it
        // beside it, so the rows above came through the server.
        EXPECT_THROW(openConnection(ts::firebirdSettings(path), embedded), DbError);
        EXPECT_FALSE(QSqlDatabase::contains(embedded));
    }
    closeConnection(viaServer);

    // A blank host opens the file through the embedded engine, which checks no password.
    ConnectionSettings local = ts::firebirdSettings(path);
    local.password = QStringLiteral("qualquer");
    EXPECT_EQ(thePerson(openConnection(local, embedded)), kPerson);
    closeConnection(embedded);
}

TEST(FirebirdServer, ConnectionFailuresNameTheHostAndPortAndEndWithinSeconds)
{
    const QString path = fileWithAPerson();
    ts::OwnFirebirdServer down;
    const int downPort = down.port();
    down.kill();

    struct Case
    {
        const char *what;
        std::function<void(ConnectionSettings &)> change;
        int port; // the port the message must name
    };
    const int serverPort = ts::fbServerPort();
    const QList<Case> cases = {
        {"wrong password", [](ConnectionSettings &s) { s.password = QStringLiteral("Senh@-Errada-91"); }, serverPort},
        // Another service answers there (the PostgreSQL test cluster).
        {"wrong port", [](ConnectionSettings &s) { s.port = ts::pgPort(); }, ts::pgPort()},
        {"server down", [&](ConnectionSettings &s) { s.port = downPort; }, downPort},
        // No port given: the Firebird port, where no server of the tests listens.
        {"default port", [](ConnectionSettings &s) { s.port = 0; }, 3050},
    };
    for (const Case &c : cases) {
        ConnectionSettings s = ts::firebirdServerSettings(path);
        c.change(s);
        const QString name = uniqueConnectionName(QStringLiteral("fbFail"));
        QString error;
        {
            ts::Watchdog dog(60, std::string("the connection did not fail within a minute: ") + c.what);
            try {
                openConnection(s, name);
                ADD_FAILURE() << c.what << ": connected";
            } catch (const DbError &e) {
                error = e.text();
            }
        }
        EXPECT_TRUE(error.contains(QStringLiteral("Host %1, porta %2").arg(s.server).arg(c.port))) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(s.password)) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(QSqlDatabase::contains(name)) << c.what;
    }
}

TEST(FirebirdServer, AServerLostUnderAnOpenConnectionEndsTheNextStatementWithTheDriversError)
{
    const QString path = fileWithAPerson();
    ts::OwnFirebirdServer server;
    const ConnectionSettings settings = ts::firebirdServerSettings(path, server.port());
    const QString name = uniqueConnectionName(QStringLiteral("fbLost"));
    QSqlDatabase db = openConnection(settings, name);
    ASSERT_EQ(thePerson(db), kPerson);

    server.kill();
    {
        ts::Watchdog dog(60, "a statement on a lost Firebird server did not fail within a minute");
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(QStringLiteral("UPDATE PESSOA SET NOME = 'OUTRO' WHERE ID = 7")));
        EXPECT_FALSE(q.lastError().text().isEmpty());
        // A second connection like it (a reader thread's) fails the same way, naming the
        // server it tried.
        const QString like = uniqueConnectionName(QStringLiteral("fbLostLike"));
        try {
            ConnectionLike(db).open(like);
            ADD_FAILURE() << "a connection to a stopped server opened";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("Host 127.0.0.1, porta %1").arg(server.port()))) << e.text().toStdString();
        }
        closeConnection(like);
    }
    db = QSqlDatabase();
    closeConnection(name);

    // Back up, the file holds what it held: the lost statement changed nothing.
    server.resume();
    EXPECT_EQ(thePerson(openConnection(settings, name)), kPerson);
    closeConnection(name);
}

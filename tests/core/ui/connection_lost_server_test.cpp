// A server lost under a connected group: the run that meets it ends with the driver's
// text naming the host and port, as a failed "Conectar" does, and the group stops
// claiming the connection ("Não Conectado"), so that the start guard holds until it is
// connected again. The servers are the test's own, so that it can stop them.
#include "core/db/Sql.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/ToolWindow.h"
#include "OwnPgCluster.h"
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "Watchdog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window with one connection group, connected through a server by host and port.
struct Janela
{
    explicit Janela(Defaults::Role role, const QString &database, int port)
    {
        ConnectionGroupOptions o;
        o.title = QStringLiteral("Origem");
        o.role = QStringLiteral("Origem");
        o.defaults = role;
        o.portEdit = true;
        o.applyPort = true;
        group = new ConnectionGroup(o, &w);
        group->edtBanco()->setText(database);
        group->edtHost()->setText(QStringLiteral("127.0.0.1"));
        group->edtPorta()->setText(QString::number(port));
        QObject::connect(group, &ConnectionGroup::connectedChanged, [this](bool c) { changes << c; });
    }
    ToolWindow w;
    ConnectionGroup *group = nullptr;
    QList<bool> changes;
};

// A Firebird file on a server of the test's own.
struct FirebirdServer
{
    FirebirdServer()
    {
        path = ts::newFirebirdFile(QStringLiteral("perdido"));
        QSqlDatabase db = ts::firebird(path);
        ts::exec(db, QStringLiteral("CREATE TABLE PESSOA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))"));
        ts::exec(db, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'ANA')"));
        ts::letGo(db);
    }
    ts::OwnFirebirdServer server;
    QString path;
};

struct PostgresServer
{
    PostgresServer()
        : cluster(QStringLiteral("own-pg-lost"))
    {
        if (!cluster.ok() || !cluster.createDatabase(QStringLiteral("perdido"))) throw std::runtime_error("own cluster");
        const QString name = uniqueConnectionName(QStringLiteral("seed"));
        {
            QSqlDatabase db = openConnection(cluster.settings(QStringLiteral("perdido")), name);
            ts::exec(db, QStringLiteral("CREATE TABLE PESSOA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))"));
            ts::exec(db, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'ANA')"));
        }
        closeConnection(name);
    }
    ts::OwnPgCluster cluster;
};

// Reads the rows through the group's connection, as a run does.
void lerPessoas(const ConnectionGroup *g)
{
    QSqlQuery q = execSql(g->database(), QStringLiteral("SELECT ID, NOME FROM PESSOA"));
    forEachRecord(q, [](const QSqlRecord &) {});
}

} // namespace

TEST(ConnectionGroupLostServer, ARunThatLosesItsServerNamesItAndTheGroupIsNoLongerConnected)
{
    ts::qtApp();
    ts::useTestSettings();
    FirebirdServer fb;
    PostgresServer pg;
    const int pgPort = pg.cluster.settings().port;
    struct Case
    {
        const char *what;
        Defaults::Role role;
        QString database;
        int port;
        std::function<void()> stop, resume;
    };
    const QList<Case> cases = {
        {"Firebird server", Defaults::Role::FirebirdSource, fb.path, fb.server.port(), [&] { fb.server.kill(); },
         [&] { fb.server.resume(); }},
        {"PostgreSQL server", Defaults::Role::ProductDb, QStringLiteral("perdido"), pgPort, [&] { pg.cluster.kill(); },
         [&] { pg.cluster.resume(); }},
    };
    for (const Case &c : cases) {
        MessageRecorder rec;
        Janela j(c.role, c.database, c.port);
        j.group->btnConectar()->click();
        ASSERT_EQ(j.group->status()->text(), QStringLiteral("Conectado")) << c.what << ": " << rec.last().toStdString();
        // A run on a live server changes nothing.
        EXPECT_TRUE(j.w.runGuarded([&] { lerPessoas(j.group); })) << c.what;

        c.stop();
        bool ok = true;
        {
            ts::Watchdog dog(60, std::string("a run on a lost server did not end within a minute: ") + c.what);
            ok = j.w.runGuarded([&] { lerPessoas(j.group); }, QStringLiteral("Erro - "));
        }
        EXPECT_FALSE(ok) << c.what;
        ASSERT_EQ(rec.messages.size(), 1) << c.what;
        const QString erro = rec.last();
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro - "))) << c.what << ": " << erro.toStdString();
        EXPECT_TRUE(erro.endsWith(QStringLiteral(" (Host 127.0.0.1, porta %1)").arg(c.port))) << c.what << ": " << erro.toStdString();
        EXPECT_GT(erro.size(), QStringLiteral("Erro -  (Host 127.0.0.1, porta %1)").arg(c.port).size()) << "the driver's text stays";
        EXPECT_FALSE(erro.contains(j.group->edtSenha()->text())) << c.what;
        // No empty error code in parentheses, which the PostgreSQL driver appends to a
        // failure that has none.
        EXPECT_FALSE(erro.contains(QStringLiteral("()"))) << c.what << ": " << erro.toStdString();
        EXPECT_EQ(j.group->status()->text(), QStringLiteral("Não Conectado")) << c.what;
        EXPECT_FALSE(j.group->isConnected()) << c.what;
        EXPECT_EQ(j.changes, (QList<bool>{true, false})) << c.what;
        // The start guard holds until "Conectar" again.
        EXPECT_FALSE(startGuard({{j.group, QStringLiteral("Banco não conectado!")}})) << c.what;
        EXPECT_EQ(rec.last(), QStringLiteral("Banco não conectado!")) << c.what;

        c.resume();
        j.group->btnConectar()->click();
        EXPECT_EQ(j.group->status()->text(), QStringLiteral("Conectado")) << c.what << ": " << rec.last().toStdString();
        rec.messages.clear();
        EXPECT_TRUE(j.w.runGuarded([&] { lerPessoas(j.group); })) << c.what;
        EXPECT_TRUE(rec.messages.isEmpty()) << c.what << ": " << rec.last().toStdString();
    }
}

// A run that fails on a server still there (a missing table, a PostgreSQL transaction
// left aborted, an error of the run's own) keeps the connection and the text as they were.
TEST(ConnectionGroupLostServer, AFailureOnALiveServerKeepsTheConnectionAndTheText)
{
    ts::qtApp();
    ts::useTestSettings(ts::fbServerPort());
    const QString fbFile = ts::newFirebirdFile(QStringLiteral("vivo"));
    const QString pgDb = ts::newPgDatabase(QStringLiteral("vivo"));
    struct Case
    {
        const char *what;
        Defaults::Role role;
        QString database;
        int port;
        std::function<void(QSqlDatabase)> run;
    };
    const QList<Case> cases = {
        {"Firebird, missing table", Defaults::Role::FirebirdSource, fbFile, ts::fbServerPort(),
         [](QSqlDatabase db) { execSql(db, QStringLiteral("SELECT * FROM NAO_EXISTE")); }},
        {"PostgreSQL, missing table", Defaults::Role::ProductDb, pgDb, ts::pgPort(),
         [](QSqlDatabase db) { execSql(db, QStringLiteral("SELECT * FROM NAO_EXISTE")); }},
        {"PostgreSQL, transaction left aborted", Defaults::Role::ProductDb, pgDb, ts::pgPort(),
         [](QSqlDatabase db) {
             db.transaction();
             QSqlQuery(db).exec(QStringLiteral("SELECT * FROM NAO_EXISTE"));
             throw DbError(QStringLiteral("a run's own error"));
         }},
        {"the run's own error", Defaults::Role::ProductDb, pgDb, ts::pgPort(),
         [](QSqlDatabase) { throw DbError(QStringLiteral("a run's own error")); }},
    };
    for (const Case &c : cases) {
        MessageRecorder rec;
        Janela j(c.role, c.database, c.port);
        j.group->btnConectar()->click();
        ASSERT_EQ(j.group->status()->text(), QStringLiteral("Conectado")) << c.what << ": " << rec.last().toStdString();
        QString text;
        EXPECT_FALSE(j.w.runGuarded([&] {
            try {
                c.run(j.group->database());
            } catch (const DbError &e) {
                text = e.text();
                throw;
            }
        })) << c.what;
        // (the message box lays out the lines of the driver's text its own way)
        ASSERT_EQ(rec.messages.size(), 1) << c.what;
        EXPECT_EQ(rec.last().simplified().toStdString(), text.simplified().toStdString()) << c.what;
        EXPECT_FALSE(text.contains(QStringLiteral("Host"))) << c.what << ": " << text.toStdString();
        EXPECT_EQ(j.group->status()->text(), QStringLiteral("Conectado")) << c.what;
        EXPECT_TRUE(j.group->isConnected()) << c.what;
        EXPECT_EQ(j.changes, QList<bool>{true}) << c.what;
        j.group->database().rollback();
    }
}

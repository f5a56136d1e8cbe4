// The Firebird database a shop migrates sits behind a Firebird server: the migration
// window reads it through the server (host and port from the settings) and the target
// gets what it gets when the same file is read through the embedded engine; a server
// that stops mid-run ends the run with the driver's error within seconds.
#include "tools/migration/UfrmMigrarDadosFBparaPG.h"

#include "MigracaoFixture.h"
#include "OnLabelText.h"
#include "TestSettings.h"
#include "Watchdog.h"
#include "core/ui/Messages.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

using namespace migtest;

namespace {

// The Firebird database a shop migrates sits behind a Firebird server. The window reads
// it through the server (host and port from the settings) and the target gets exactly
// what it gets when the same file is read through the embedded engine.
class MigracaoServidorTest : public MigracaoTest
{
protected:
    // Runs the window on a Firebird file (through host, blank: embedded engine) into a
    // cluster database; returns the messages it showed.
    QStringList runWindow(const QString &fb, const QString &host, const QString &pg)
    {
        MessageRecorder rec;
        TfrmMigrarDadosFBparaPG w;
        auto edit = [&](const char *name) { return w.findChild<QLineEdit *>(name); };
        auto label = [&](const char *name) { return w.findChild<QLabel *>(name)->text(); };
        edit("edtBancoFB")->setText(fb);
        edit("edtHostFB")->setText(host);
        w.findChild<QPushButton *>("btnConectarFB")->click();
        EXPECT_EQ(label("lblConectadoFB"), "Conectado") << host.toStdString();
        edit("edtBancoPG")->setText(pg);
        w.findChild<QPushButton *>("btnConectarPG")->click();
        EXPECT_EQ(label("lblConectadoPG"), "Conectado");
        w.findChild<QPushButton *>("btn3")->click();
        EXPECT_EQ(label("lblProgresso"), "Fim!") << host.toStdString() << ": " << rec.messages.join('\n').toStdString();
        return rec.messages;
    }

    // Lets go of the fixture's connections: a file is opened by one engine at a time,
    // and a database copied as a template has no other session.
    void release()
    {
        for (QSqlDatabase *db : {&src, &aux, &tgt}) ts::letGo(*db);
    }
};

TEST_P(MigracaoServidorTest, TheWindowReadsThroughAServerWhatItReadsThroughTheEmbeddedEngine)
{
    const QString settings = ts::useTestSettings(ts::fbServerPort());
    QSettings(settings, QSettings::IniFormat).setValue(QStringLiteral("Migracao/pausaMs"), 0);
    fillSource();
    release();
    // The same source and the same target twice.
    const QString fbServed = ts::tempDir() + QStringLiteral("/servida_%1.fdb").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QFile::copy(fbPath, fbServed));
    const QString pgServed = pgName + QStringLiteral("_srv");
    ts::exec(ts::pg(QStringLiteral("postgres")), QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(pgServed, pgName));

    const QStringList embedded = runWindow(fbPath, QString(), pgName);
    const QStringList served = runWindow(fbServed, QStringLiteral("127.0.0.1"), pgServed);
    EXPECT_EQ(served, embedded);
    ASSERT_EQ(embedded.size(), 1); // the product the target rejects
    EXPECT_TRUE(embedded.first().endsWith(" - 5")) << embedded.first().toStdString();

    QSqlDatabase a = ts::pg(pgName), b = ts::pg(pgServed);
    QStringList tables{QStringLiteral("PARAMETROS")};
    for (const Migracao::TablePass &p : Migracao::fullRun())
        if (p.kind != Migracao::PassKind::SequenceOnly) tables << p.table;
    tables << QStringLiteral("SAIDA_PRODUTO") << QStringLiteral("TP_FINALIZACAO");
    for (const QString &t : tables) {
        const QStringList want = tableRows(a, t, QString());
        EXPECT_FALSE(want.isEmpty()) << t.toStdString();
        EXPECT_EQ(tableRows(b, t, QString()).join('\n').toStdString(), want.join('\n').toStdString()) << t.toStdString();
    }
    for (const char *seq : {"produtos_id_seq", "pessoa_id_seq", "televendas_forma_pagamento_id_seq"}) {
        const QString sql = QStringLiteral("SELECT nextval('%1')").arg(QLatin1String(seq));
        EXPECT_EQ(ts::scalar(b, sql).toLongLong(), ts::scalar(a, sql).toLongLong()) << seq;
    }
    // The names were folded in the served source as in the other.
    EXPECT_EQ(ts::rows(ts::firebirdServer(fbServed), "SELECT ID, NOME FROM PRODUTOS ORDER BY ID"),
              ts::rows(ts::firebird(fbPath), "SELECT ID, NOME FROM PRODUTOS ORDER BY ID"));
}

// The server stops between two passes: the run ends with the driver's error within
// seconds, the window gives its buttons back, the passes before stay and the tables of
// the passes not reached keep what they held.
TEST_P(MigracaoServidorTest, AServerStoppedMidRunEndsItWithTheDriversError)
{
    ts::OwnFirebirdServer server;
    const QString settings = ts::useTestSettings(server.port());
    QSettings(settings, QSettings::IniFormat).setValue(QStringLiteral("Migracao/pausaMs"), 0);
    fillSource();
    const QStringList grupos = tableRows(src, QStringLiteral("GRUPO"), QStringLiteral("ID > 0"));
    release();

    MessageRecorder rec;
    {
        TfrmMigrarDadosFBparaPG w;
        auto edit = [&](const char *name) { return w.findChild<QLineEdit *>(name); };
        auto label = [&](const char *name) { return w.findChild<QLabel *>(name)->text(); };
        EXPECT_EQ(edit("edtHostFB")->text(), "127.0.0.1");
        edit("edtBancoFB")->setText(fbPath);
        w.findChild<QPushButton *>("btnConectarFB")->click();
        ASSERT_EQ(label("lblConectadoFB"), "Conectado");
        edit("edtBancoPG")->setText(pgName);
        w.findChild<QPushButton *>("btnConectarPG")->click();
        ASSERT_EQ(label("lblConectadoPG"), "Conectado");
        ts::OnLabelText stop(w.findChild<QLabel *>("lblProgresso"), QStringLiteral("Inserindo Tabela PRODUTOS..."),
                             [&] { server.kill(); });
        {
            ts::Watchdog dog(60, "the migration did not end within a minute of its server stopping");
            w.findChild<QPushButton *>("btn3")->click();
        }
        EXPECT_TRUE(stop.fired());
        ASSERT_EQ(rec.messages.size(), 1) << rec.messages.join('\n').toStdString();
        EXPECT_TRUE(rec.messages.first().contains("connection")) << rec.messages.first().toStdString();
        EXPECT_NE(label("lblProgresso"), "Fim!");
        EXPECT_TRUE(w.findChild<QPushButton *>("btn3")->isEnabled());
    }
    QSqlDatabase pg = ts::pg(pgName);
    EXPECT_EQ(tableRows(pg, QStringLiteral("GRUPO"), QStringLiteral("ID > 0")), grupos);
    EXPECT_EQ(ts::rows(pg, "SELECT ID, NOME FROM PESSOA ORDER BY ID"),
              (QList<QVariantList>{{0, "CONSUMIDOR"}, {77, "APAGADA"}}));
    EXPECT_EQ(ts::scalar(pg, "SELECT NOME FROM USUARIO WHERE ID = 0").toString(), "ALVO0");
}

INSTANTIATE_TEST_SUITE_P(Window, MigracaoServidorTest, ::testing::Values(Variant{1000, false}), variantName);

} // namespace

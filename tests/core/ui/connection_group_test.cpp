// The connection group and the start guard against the test cluster and an embedded
// Firebird file, driven as a user would: type, press "Conectar", read the label.
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/ToolWindow.h"
#include "QtApp.h"
#include "TestSettings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds the options shared by these tests: a group whose role gives the edits their object names
// and whose ProductDb defaults fill the edits. The first test connects it to a PostgreSQL test
// database.
ConnectionGroupOptions norvadeck()
{
    ConnectionGroupOptions o;
    o.title = QStringLiteral("Norvadeck");
    o.role = QStringLiteral("Norvadeck");
    o.connectionName = QStringLiteral("conNorvadeck");
    o.defaults = Defaults::Role::ProductDb;
    return o;
}

} // namespace

TEST(ConnectionGroup, ConnectsWithTheTypedSettingsAndShowsDriverErrors)
{
    ts::qtApp();
    ts::useTestSettings();
    const QString db = ts::newPgDatabase(QStringLiteral("grp"));
    // Collects every message the code under test would show, so the test reads rec.messages
    // instead of a dialog. Its fileAnswers also feed the file chooser used further down.
    MessageRecorder rec;
    ConnectionGroup g(norvadeck());
    // The edits start filled from the defaults of the settings that useTestSettings installed, not
    // from the options.
    EXPECT_EQ(g.edtUsuario()->text(), QStringLiteral("quindarel"));
    EXPECT_EQ(g.edtSenha()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(g.status()->text(), QStringLiteral("Não Conectado"));
    EXPECT_EQ(g.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck")), g.edtBanco());

    g.edtBanco()->setText(db);
    g.btnConectar()->click();
    EXPECT_EQ(g.status()->text(), QStringLiteral("Conectado"));
    EXPECT_TRUE(g.isConnected());
    EXPECT_TRUE(rec.messages.isEmpty());

    // A changed password takes effect; the failure shows the driver's text, closes the
    // connection and the label no longer claims a connection.
    g.edtSenha()->setText(QStringLiteral("errada"));
    // A second click reconnects with the new password. Exactly one message appears, carrying the
    // driver's text but never the typed password.
    g.btnConectar()->click();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.last().contains(QStringLiteral("password"))) << rec.last().toStdString();
    EXPECT_FALSE(rec.last().contains(QStringLiteral("errada")));
    EXPECT_FALSE(g.isConnected());
    EXPECT_EQ(g.status()->text(), QStringLiteral("Não Conectado"));
    // startGuard takes pairs of group and message. With an empty message it refuses without
    // showing anything; with a text it shows that text.
    EXPECT_FALSE(startGuard({{&g, QString()}}));
    EXPECT_EQ(rec.messages.size(), 1); // silent guard
    EXPECT_FALSE(startGuard({{&g, QStringLiteral("Banco não Conectado")}}));
    EXPECT_EQ(rec.last(), QStringLiteral("Banco não Conectado"));
}

TEST(ConnectionGroup, ToolWordingsBlankChecksAndFileButton)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;

    ConnectionGroupOptions o = norvadeck();
    // ShowPrefixed puts errorText before the driver's text. blankMessages follow the order
    // database, host, user, password. The database is filled, so the all-spaces host is reported
    // first, which shows that spaces count as blank.
    o.onError = ConnectionGroupOptions::OnError::ShowPrefixed;
    o.errorText = QStringLiteral("Erro ao Conectar na Base de Dados! - ");
    o.blankMessages = {QStringLiteral("Informar o Diretório do Banco de Dados!"), QStringLiteral("Informar o Host do Banco de Dados!"),
                       QStringLiteral("Informar o Usuário do Banco de Dados!"), QStringLiteral("Informar a Senha do Banco de Dados!")};
    ConnectionGroup g(o);
    g.edtBanco()->setText(QStringLiteral("nao_existe"));
    g.edtHost()->setText(QStringLiteral("  "));
    g.btnConectar()->click();
    EXPECT_EQ(rec.last(), QStringLiteral("Informar o Host do Banco de Dados!"));
    g.edtHost()->setText(QStringLiteral("127.0.0.1"));
    g.btnConectar()->click();
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Erro ao Conectar na Base de Dados! - "))) << rec.last().toStdString();
    EXPECT_TRUE(rec.last().contains(QStringLiteral("nao_existe")));

    ConnectionGroupOptions m = norvadeck();
    // StatusLabel writes errorText into the status label and shows no message, so the message
    // count stays at its earlier value.
    m.onError = ConnectionGroupOptions::OnError::StatusLabel;
    m.errorText = QStringLiteral("Erro ao Conectar");
    ConnectionGroup g2(m);
    g2.edtBanco()->setText(QStringLiteral("nao_existe"));
    const int before = int(rec.messages.size());
    g2.btnConectar()->click();
    EXPECT_EQ(g2.status()->text(), QStringLiteral("Erro ao Conectar"));
    EXPECT_EQ(rec.messages.size(), before);

    // A Firebird file chosen with "..." and opened through the embedded engine.
    ConnectionGroupOptions f;
    f.title = QStringLiteral("SysPDV");
    f.role = QStringLiteral("Bm");
    f.defaults = Defaults::Role::FirebirdSource;
    // Browse adds the "..." button. The answer queued in rec.fileAnswers fills the database edit,
    // and the FirebirdSource defaults fill the user.
    f.fileButton = ConnectionGroupOptions::FileButton::Browse;
    ConnectionGroup g3(f);
    const QString path = ts::newFirebirdFile(QStringLiteral("grp"));
    rec.fileAnswers << path;
    g3.btnArquivo()->click();
    EXPECT_EQ(g3.edtBanco()->text(), path);
    EXPECT_EQ(g3.edtUsuario()->text(), QStringLiteral("SYSDBA"));
    g3.btnConectar()->click();
    EXPECT_EQ(g3.status()->text(), QStringLiteral("Conectado")) << rec.last().toStdString();
}

TEST(ConnectionSettings, SqlServerOdbcString)
{
    ConnectionSettings s;
    s.provider = Provider::SQLServer;
    s.server = QStringLiteral("CAIXA01\\SQLEXPRESS");
    s.database = QStringLiteral("GWOLAP");
    s.windowsAuth = true;
    // Windows authentication yields Trusted_Connection with no port or credentials. A SQL login
    // adds port 1433, UID and PWD. A password containing ';' or '}' is wrapped in braces with each
    // '}' doubled, so "a;b}c" becomes "{a;b}}c}".
    EXPECT_EQ(sqlServerConnectionString(s),
              QStringLiteral("DRIVER={FreeTDS};SERVER=CAIXA01\\SQLEXPRESS;DATABASE=GWOLAP;Trusted_Connection=Yes;ClientCharset=UTF-8;"));
    s.server = QStringLiteral("localhost");
    s.windowsAuth = false;
    s.user = QStringLiteral("sa");
    s.password = QStringLiteral("a;b}c");
    EXPECT_EQ(sqlServerConnectionString(s),
              QStringLiteral("DRIVER={FreeTDS};SERVER=localhost;PORT=1433;DATABASE=GWOLAP;UID=sa;PWD={a;b}}c};ClientCharset=UTF-8;"));
}

// runGuarded disables the enabled buttons while the task runs and refuses close events. When the
// task throws DbError, it shows the prefix followed by the error's text. Afterwards it re-enables
// only the buttons it disabled, so "off" stays disabled.
TEST(ToolWindow, RunGuardDisablesButtonsRefusesCloseAndShowsErrors)
{
    ts::qtApp();
    MessageRecorder rec;
    ToolWindow w;
    auto *btn = new QPushButton(QStringLiteral("Iniciar"), &w);
    auto *off = new QPushButton(QStringLiteral("off"), &w);
    off->setEnabled(false);
    w.show();
    bool sawDisabled = false, closeRefused = false;
    w.runGuarded([&] {
        sawDisabled = !btn->isEnabled();
        QCloseEvent ev;
        // A close event sent during the run is rejected, and the window is still visible once the
        // run ends.
        QCoreApplication::sendEvent(&w, &ev);
        closeRefused = !ev.isAccepted();
        throw DbError(QStringLiteral("violação de chave"));
    },
                 QStringLiteral("Erro ao fazer a importação! - "));
    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(btn->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(rec.last(), QStringLiteral("Erro ao fazer a importação! - violação de chave"));
    EXPECT_TRUE(w.isVisible());
}

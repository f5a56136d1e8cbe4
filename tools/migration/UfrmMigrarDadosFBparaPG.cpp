/*
 * Lets the user connect to a Firebird product database and a PostgreSQL one, then copies the first
 * into the second through Migracao::run. The constructor builds two connection groups and a
 * progress box with a month-window field and two buttons. The start button needs both groups
 * connected. It then fills Migracao::Options from the form and hands run() the label and bar as
 * its progress. In postal-code mode run() gets the source twice; otherwise it gets an extra source
 * connection that lives until run() returns.
 */
#include "tools/migration/UfrmMigrarDadosFBparaPG.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "tools/migration/MigrarDadosFBparaPGJob.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace {

// Settings shared by both groups. The connection and status-label names are built from the role,
// so "FB" gives "conFB" and "lblConectadoFB". A connection failure is shown in the group's status
// label as "Erro ao Conectar".
ConnectionGroupOptions groupOptions(const QString &title, const QString &role, Defaults::Role defaults)
{
    ConnectionGroupOptions o;
    o.title = title;
    o.role = role;
    o.connectionName = QStringLiteral("con") + role;
    o.defaults = defaults;
    o.onError = ConnectionGroupOptions::OnError::StatusLabel;
    o.errorText = QStringLiteral("Erro ao Conectar");
    o.statusName = QStringLiteral("lblConectado") + role;
    return o;
}

} // namespace

TfrmMigrarDadosFBparaPG::TfrmMigrarDadosFBparaPG(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmMigrarDadosFBparaPG"));
    setWindowTitle(QStringLiteral("Migrar Dados"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    // Only the Firebird group gets a file-browse button; the PostgreSQL group is left without one.
    ConnectionGroupOptions fb = groupOptions(QStringLiteral("FireBird"), QStringLiteral("FB"), Defaults::Role::ProductDbFirebird);
    fb.fileButton = ConnectionGroupOptions::FileButton::Browse;
    m_fb = new ConnectionGroup(fb, this);
    // btnArquivo() is checked before use, so a group built without a file button is tolerated.
    if (m_fb->btnArquivo()) m_fb->btnArquivo()->setObjectName(QStringLiteral("btn1"));
    m_pg = new ConnectionGroup(groupOptions(QStringLiteral("PostGre"), QStringLiteral("PG"), Defaults::Role::ProductDbMigration), this);

    auto *progresso = new QGroupBox(QStringLiteral("Progresso"), this);
    progresso->setObjectName(QStringLiteral("grpProgresso"));
    lblProgresso = new QLabel(QStringLiteral("Tabelas"), progresso);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    pb1 = new QProgressBar(progresso);
    pb1->setObjectName(QStringLiteral("pb1"));
    setBarMaximum(pb1, 0);
    pb1->setTextVisible(false);

    auto *lblUltimos = new QLabel(QStringLiteral("Últimos"), progresso);
    edtQtdMeses = new QLineEdit(QStringLiteral("0"), progresso);
    edtQtdMeses->setObjectName(QStringLiteral("edtQtdMeses"));
    // The pattern accepts digits only, including an empty field. The text reaches
    // Options::qtdMeses as typed, and run() checks the month window before it deletes anything.
    edtQtdMeses->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtQtdMeses));
    edtQtdMeses->setMaximumWidth(50);
    auto *lblMeses = new QLabel(QStringLiteral("Mês(es)"), progresso);

    btn3 = new QPushButton(QStringLiteral("Iniciar"), progresso);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn5 = new QPushButton(QStringLiteral("Cancelar"), progresso);
    btn5->setObjectName(QStringLiteral("btn5"));

    auto *pl = new QGridLayout(progresso);
    pl->addWidget(lblProgresso, 0, 0, 1, 5);
    pl->addWidget(pb1, 1, 0, 1, 5);
    pl->addWidget(lblUltimos, 2, 0);
    pl->addWidget(edtQtdMeses, 2, 1);
    pl->addWidget(lblMeses, 2, 2);
    pl->addWidget(btn3, 2, 3);
    pl->addWidget(btn5, 2, 4);

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_fb);
    groups->addWidget(m_pg);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(progresso);
    // The fixed-size constraint keeps the window at its layout's size, matching the fixed-size
    // dialog hint set above.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(btn3, &QPushButton::clicked, this, &TfrmMigrarDadosFBparaPG::btn3Click);
    connect(btn5, &QPushButton::clicked, this, &TfrmMigrarDadosFBparaPG::btn5Click);
}

void TfrmMigrarDadosFBparaPG::btn3Click()
{
    // Both groups are checked together, and each message names the side that is not connected.
    if (!startGuard({{m_fb, QStringLiteral("Conexão FB não está conectado")}, {m_pg, QStringLiteral("Conexão PG não está conectado")}}))
        return;
    runGuarded([this] {
        Migracao::Options o;
        o.qtdMeses = edtQtdMeses->text();
        // The comparison is exact after trimming, so " cep " selects postal-code mode but "CEP"
        // does not.
        o.cep = m_pg->edtBanco()->text().trimmed() == QLatin1String("cep");
        // run() refuses to start without a report callback. Each product the target rejects opens
        // an error box on this window, and the run goes on.
        o.report = [this](const QString &text) { Messages::error(text, this); };
        WidgetProgress progress(lblProgresso, pb1);
        const QSqlDatabase source = m_fb->database();
        // Postal-code mode never uses the second source connection, so the same connection is
        // passed twice and no extra one is opened.
        if (o.cep) {
            Migracao::run(source, source, m_pg->database(), o, progress);
            return;
        }
        // The product names are rewritten in the source while it is being read.
        ExtraConnection aux(source, QStringLiteral("conFBAux"));
        // aux is declared inside the lambda, so its connection stays open until run() has
        // returned.
        Migracao::run(source, aux.database(), m_pg->database(), o, progress);
    });
}

void TfrmMigrarDadosFBparaPG::btn5Click()
{
    close();
}

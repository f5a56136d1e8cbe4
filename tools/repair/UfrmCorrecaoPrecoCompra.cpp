/*
 * Window for the purchase-price correction. A single PostgreSQL connection group feeds the job,
 * which runs when "Iniciar" is clicked. The group must be connected first, which `startGuard`
 * checks, and the job then runs under `runGuarded` on the group's database.
 */
#include "tools/repair/UfrmCorrecaoPrecoCompra.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/WidgetProgress.h"
#include "tools/repair/CorrecaoPrecoCompraJob.h"
#include "tools/repair/RepairWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCorrecaoPrecoCompra::TfrmCorrecaoPrecoCompra(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmCorrecaoPrecoCompra"));
    setWindowTitle(QStringLiteral("Correção do Preço de Compra da SAIDA_PRODUTO"));

    ConnectionGroupOptions o;
    o.title = QStringLiteral("PostGre");
    o.role = QStringLiteral("PG");
    o.connectionName = QStringLiteral("conPG");
    o.defaults = Defaults::Role::ProductDbMigration;
    o.onError = ConnectionGroupOptions::OnError::StatusLabel;
    o.errorText = QStringLiteral("Erro ao Conectar");
    o.statusName = QStringLiteral("lblConectadoPG");
    conPG = new ConnectionGroup(o, this);
    // Four labels, because this group has no port edit.
    setGroupLabels(conPG, {QStringLiteral("Banco:"), QStringLiteral("Host:"), QStringLiteral("Usuário:"), QStringLiteral("Senha:")});
    // The group connects through its own button; the handler's name is kept for callers.
    conPG->btnConectar()->setObjectName(QStringLiteral("btnConectarPG"));

    auto *progresso = new QGroupBox(QStringLiteral("Progresso"), this);
    progresso->setObjectName(QStringLiteral("grpProgresso"));
    btn3 = new QPushButton(QStringLiteral("Iniciar"), progresso);
    btn3->setObjectName(QStringLiteral("btn3"));
    pb1 = new QProgressBar(progresso);
    pb1->setObjectName(QStringLiteral("pb1"));
    // A maximum of 0 is set before any run.
    setBarMaximum(pb1, 0);
    auto *pl = new QHBoxLayout(progresso);
    pl->addWidget(pb1, 1);
    pl->addWidget(btn3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conPG);
    layout->addWidget(progresso);
    connect(btn3, &QPushButton::clicked, this, &TfrmCorrecaoPrecoCompra::btn3Click);

    fixRepairWindow(this, QSize(574, 228), true);
}

void TfrmCorrecaoPrecoCompra::btnConectarPGClick()
{
    conPG->conectar();
}

void TfrmCorrecaoPrecoCompra::btn3Click()
{
    // Nothing runs when `startGuard` refuses the connection group.
    if (!startGuard({{conPG, QString()}})) return;
    // The job gets `noProgress()`, so this bar is not passed to it.
    runGuarded([this] { corrigirPrecoCompra(conPG->database(), noProgress()); });
}

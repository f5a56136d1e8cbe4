/*
 * Window for the telesales receivables repair. One connection group with a port field holds the
 * connection. "Executar" runs the job with progress shown on pb1. A run that `runGuarded` reports
 * as successful ends with a "Fim!" message.
 */
#include "tools/repair/UfrmCorrigirContasReceberTelevendas.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "tools/repair/CorrigirContasReceberTelevendasJob.h"
#include "tools/repair/RepairWindow.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCorrigirContasReceberTelevendas::TfrmCorrigirContasReceberTelevendas(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmCorrigirContasReceberTelevendas"));
    setWindowTitle(QStringLiteral("Corrigir Nome do Contas a Receber da Televendas"));

    ConnectionGroupOptions o;
    o.title = QStringLiteral("Banco de Dados");
    o.role = QString(); // edtBanco, edtHost, edtPorta, edtUsuario, edtSenha, btnConectar
    o.connectionName = QStringLiteral("con");
    o.defaults = Defaults::Role::ProductDbTelesales;
    o.statusName = QStringLiteral("lbl6");
    o.portEdit = true;
    o.applyPort = true;
    // The port field starts at the telesales role's default port, written as text.
    o.portDefault = QString::number(Defaults::forRole(Defaults::Role::ProductDbTelesales).port);
    con = new ConnectionGroup(o, this);
    // Five labels, in the group's order, with Porta third because this group has a port edit.
    setGroupLabels(con, {QStringLiteral("Banco:"), QStringLiteral("Host:"), QStringLiteral("Porta:"), QStringLiteral("Usuário:"),
                         QStringLiteral("Senha:")});

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    setBarMaximum(pb1, 0);
    btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(con);
    layout->addWidget(pb1);
    layout->addWidget(btnExecutar);
    connect(btnExecutar, &QPushButton::clicked, this, &TfrmCorrigirContasReceberTelevendas::btnExecutarClick);

    fixRepairWindow(this, QSize(443, 180), true);
}

void TfrmCorrigirContasReceberTelevendas::btnConectarClick()
{
    con->conectar();
}

void TfrmCorrigirContasReceberTelevendas::btnExecutarClick()
{
    if (!startGuard({{con, QString()}})) return;
    // `WidgetProgress` feeds pb1 with the job's maximum and position while it runs.
    WidgetProgress progress(nullptr, pb1);
    // "Fim!" also ends a run that found nothing to rewrite, so the user knows it ran.
    if (runGuarded([&] { corrigirContasReceberTelevendas(con->database(), progress); }))
        Messages::show(QStringLiteral("Fim!"), this);
}

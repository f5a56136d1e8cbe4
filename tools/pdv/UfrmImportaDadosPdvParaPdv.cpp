/*
 * A window that transfers one PDV database into another. Two PDV connection groups sit on top,
 * followed by a progress box with three labelled bars and an Iniciar button. The click checks that
 * both databases are connected, hands the three bars to the transfer as its main, item and payment
 * progress, shows a message on success and then closes the window.
 */
#include "tools/pdv/UfrmImportaDadosPdvParaPdv.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "tools/pdv/ImportaDadosPdvParaPdvJob.h"
#include "tools/pdv/PdvWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ConnectionGroup *pdvGroup(QWidget *parent, const QString &title, const QString &role)
{
    // Both groups start from the PDV defaults. The role names the status label (for example
    // "lblConexaoOrigem") and is embedded in every message.
    ConnectionGroupOptions o = groupOptions(title, role, Defaults::Role::PdvDb, QStringLiteral("lblConexao") + role);
    o.onError = ConnectionGroupOptions::OnError::ShowPrefixed;
    o.errorText = QStringLiteral("Erro ao Conectar na Base de Dados de %1! - ").arg(role);
    // One message per blank field, in the order: database directory, host, user, password.
    o.blankMessages = {QStringLiteral("Informar o Diretório do Banco de Dados de %1!").arg(role),
                       QStringLiteral("Informar o Host do Bando de Dados de %1!").arg(role),
                       QStringLiteral("Informar o Usuário do Banco de Dados de %1!").arg(role),
                       QStringLiteral("Informar a Senha do Banco de Dados de %1!").arg(role)};
    o.statusInitial = QStringLiteral("Desconctado");
    auto *g = new ConnectionGroup(o, parent);
    // For role "Origem" the database edit becomes "edtDirBancoOrigem", and its label's text is set
    // to "Banco:".
    renameWidget(g->edtBanco(), QStringLiteral("edtDirBanco") + role, QStringLiteral("Banco:"));
    return g;
}

} // namespace

TfrmImportaDadosPdvParaPdv::TfrmImportaDadosPdvParaPdv(QWidget *parent)
    : ToolWindow(parent)
{
    grpOrigem = pdvGroup(this, QStringLiteral("Banco de Origem"), QStringLiteral("Origem"));
    grpDestino = pdvGroup(this, QStringLiteral("Banco de Destino"), QStringLiteral("Destino"));
    QVBoxLayout *layout = layoutWithGroups(this, grpOrigem, grpDestino);

    auto *progresso = new QGroupBox(QStringLiteral("Progresso"), this);
    progresso->setObjectName(QStringLiteral("grpProgresso"));
    auto *pl = new QVBoxLayout(progresso);
    // Adds a label and then a bar to the progress box and returns only the bar. That is why the
    // sales label is looked up by name afterwards.
    auto bar = [&](const QString &labelName, const QString &caption, const QString &name) {
        pl->addWidget(namedLabel(progresso, labelName, caption));
        auto *b = new QProgressBar(progresso);
        b->setObjectName(name);
        b->setValue(0);
        pl->addWidget(b);
        return b;
    };
    pbStatusSaida = bar(QStringLiteral("lbl9"), QStringLiteral("Saída"), QStringLiteral("pbStatusSaida"));
    // Looked up so the sales progress can drive a label as well as its bar.
    lbl9 = progresso->findChild<QLabel *>(QStringLiteral("lbl9"));
    pbStatusSaidaProduto = bar(QStringLiteral("lbl10"), QStringLiteral("Saída Produto"), QStringLiteral("pbStatusSaidaProduto"));
    pbStatusTpFinalizacao = bar(QStringLiteral("lbl11"), QStringLiteral("Tp Finalização"), QStringLiteral("pbStatusTpFinalizacao"));
    layout->addWidget(progresso);

    btnIniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    btnIniciar->setObjectName(QStringLiteral("btnIniciar"));
    layout->addWidget(btnIniciar);
    connect(btnIniciar, &QPushButton::clicked, this, &TfrmImportaDadosPdvParaPdv::btnIniciarClick);

    setupFixedDialog(this, QStringLiteral("frmImportaDadosPdvParaPdv"), QStringLiteral("Importa Dados de PDV para PDV"));
}

void TfrmImportaDadosPdvParaPdv::btnConectarOrigemClick()
{
    grpOrigem->conectar();
}

void TfrmImportaDadosPdvParaPdv::btnConectarDestinoClick()
{
    grpDestino->conectar();
}

void TfrmImportaDadosPdvParaPdv::btnIniciarClick()
{
    if (!startGuard({{grpOrigem, QStringLiteral("Banco de Origem não Está Conectado!")},
                     {grpDestino, QStringLiteral("Banco de Destino não Está Conectado!")}}))
        return;
    // Only the sales progress gets a label. The item and payment progresses move their bars alone.
    WidgetProgress saidas(lbl9, pbStatusSaida);
    WidgetProgress itens(nullptr, pbStatusSaidaProduto);
    WidgetProgress pagamentos(nullptr, pbStatusTpFinalizacao);
    const bool ok = runGuarded([&] {
        // The braces fill PdvTransferProgress in field order (main, items, payments), so
        // reordering these three would swap the bars.
        transferePdvParaPdv(grpOrigem->database(), grpDestino->database(), {saidas, itens, pagamentos});
    });
    // The success message is shown only when runGuarded reports no failure. The returned counts
    // are not used.
    if (ok) Messages::show(QStringLiteral("Importação Efetuada com Sucesso!!"), this);
    // The run ends with the window closed, whatever its outcome.
    close();
}

/*
 * A window with two connection groups (the product database on the left, the PDV on the right), a
 * progress bar and an Executar button. The click checks both connections, runs the import with the
 * bar as its progress, and shows "FIM!" only when the run succeeded and read at least one product.
 */
#include "tools/pdv/UfrmImportProdPdvNorvadeck.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "tools/pdv/ImportProdPdvNorvadeckJob.h"
#include "tools/pdv/PdvWindow.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ConnectionGroup *group(QWidget *parent, const QString &title, const QString &role, Defaults::Role defaults,
                       const QString &button, const QString &status)
{
    // The status label name comes from the caller. Only the connect button is renamed afterwards.
    ConnectionGroupOptions o = groupOptions(title, role, defaults, status);
    o.onError = ConnectionGroupOptions::OnError::ShowText;
    // Server, user and password trimmed; blanks fall back to the loopback address and
    // the settings file's login.
    o.blankLoginDefaults = true;
    o.blankServer = QStringLiteral("127.0.0.1");
    auto *g = new ConnectionGroup(o, parent);
    renameWidget(g->btnConectar(), button);
    return g;
}

} // namespace

TfrmImportProdPdvNorvadeck::TfrmImportProdPdvNorvadeck(QWidget *parent)
    : ToolWindow(parent)
{
    // The destination group is built first and so sits on the left of the pair.
    grpDestino = group(this, QStringLiteral("Norvadeck"), QStringLiteral("NorvadeckDestino"), Defaults::Role::ProductDb,
                       QStringLiteral("btn1"), QStringLiteral("lbl1"));
    grpOrigem = group(this, QStringLiteral("NorvadeckPDV/NFCE"), QStringLiteral("NorvadeckOrigem"), Defaults::Role::PdvDb,
                      QStringLiteral("btn4"), QStringLiteral("lbl10"));
    // Only the source group's user edit gets a name of its own. The destination's keeps the one
    // ConnectionGroup gave it.
    renameWidget(grpOrigem->edtUsuario(), QStringLiteral("edtUsuarioNorvadeckOritem"));
    QVBoxLayout *layout = layoutWithGroups(this, grpDestino, grpOrigem);

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setValue(0);
    layout->addWidget(pb1);
    btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
    layout->addWidget(btnExecutar);
    connect(btnExecutar, &QPushButton::clicked, this, &TfrmImportProdPdvNorvadeck::btnExecutarClick);

    setObjectName(QStringLiteral("frmImportProdPdvNorvadeck"));
    setWindowTitle(QStringLiteral("frmImportProdPdvNorvadeck"));
    // Fixed at 509×279 by explicit size, not sized to its layout as setupFixedDialog does.
    fixWindow(this, QSize(509, 279), FixedTitleBar::CustomizedClose);
}

void TfrmImportProdPdvNorvadeck::btn1Click()
{
    grpDestino->conectar();
}

void TfrmImportProdPdvNorvadeck::btn4Click()
{
    grpOrigem->conectar();
}

void TfrmImportProdPdvNorvadeck::btnExecutarClick()
{
    // The source is checked before the destination, and empty texts are passed for both.
    if (!startGuard({{grpOrigem, QString()}, {grpDestino, QString()}})) return;
    // No label is given, so only the bar moves.
    WidgetProgress progress(nullptr, pb1);
    PosImportResult result;
    const bool ok = runGuarded([&] { result = importaProdutosPos(grpOrigem->database(), grpDestino->database(), progress); },
                               QStringLiteral("Erro ao Atualizar Registros - "));
    // A successful run that read no products ends without a message, as does a failure. Failures
    // are left to runGuarded with its prefix.
    if (ok && result.productsRead > 0) Messages::show(QStringLiteral("FIM!"), this);
}

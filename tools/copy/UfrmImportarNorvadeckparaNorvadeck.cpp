/*
 * A window that copies tables from one product database into another. It holds two connection
 * groups, a progress bar and an Executar button, all placed by layoutCopyWindow. btnOrigemClick
 * and btnDestinoClick each connect one group. btnExecuteClick checks both groups through
 * startGuard, then runs the import job inside runGuarded, passing both databases and a
 * WidgetProgress bound to pb1.
 */
#include "tools/copy/UfrmImportarNorvadeckparaNorvadeck.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/WidgetProgress.h"
#include "tools/copy/CopyWindow.h"
#include "tools/copy/ImportarNorvadeckparaNorvadeckJob.h"

#include <QProgressBar>
#include <QPushButton>

TfrmImportarNorvadeckParaNorvadeck::TfrmImportarNorvadeckParaNorvadeck(QWidget *parent)
    : ToolWindow(parent)
{
    grpOrigem = copyGroup(this, copyGroupOptions(QStringLiteral("Norvadeck - Origem"), QStringLiteral("Origem"), QStringLiteral("conOrigem"), QStringLiteral("lblOrigemConectado")),
                          QStringLiteral("btnOrigem"));
    grpDestino = copyGroup(this, copyGroupOptions(QStringLiteral("Norvadeck - Destino"), QStringLiteral("Destino"), QStringLiteral("conDestino"), QStringLiteral("lblDestinoConectado")),
                           QStringLiteral("btnDestino"));
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    btnExecute = new QPushButton(QStringLiteral("Executar"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    connect(btnExecute, &QPushButton::clicked, this, &TfrmImportarNorvadeckParaNorvadeck::btnExecuteClick);
    layoutCopyWindow(this, QStringLiteral("frmImportarNorvadeckParaNorvadeck"),
                     QStringLiteral("frmImportarNorvadeckParaNorvadeck"), grpOrigem, grpDestino, pb1, btnExecute);
}

void TfrmImportarNorvadeckParaNorvadeck::btnOrigemClick()
{
    grpOrigem->conectar();
}

void TfrmImportarNorvadeckParaNorvadeck::btnDestinoClick()
{
    grpDestino->conectar();
}

void TfrmImportarNorvadeckParaNorvadeck::btnExecuteClick()
{
    // Both groups are passed with an empty string. When startGuard returns false, nothing runs and
    // pb1 keeps its state.
    if (!startGuard({{grpOrigem, QString()}, {grpDestino, QString()}})) return;
    // The bar counts the tables filled; the run ends without a message.
    WidgetProgress progresso(nullptr, pb1);
    // The lambda captures progresso by reference, so the reporter lives only for this call.
    // runGuarded's result is dropped, which is why no success message follows.
    runGuarded([&] { importarNorvadeckParaNorvadeck(grpOrigem->database(), grpDestino->database(), progresso); });
}

/*
 * A window that transfers sales between two product databases: origin and destination connection
 * groups, a progress bar and an Executar button, arranged by layoutCopyWindow. btn4Click and
 * Button1Click each connect one group. btnExecutarClick checks both through startGuard and runs
 * importaSaidaNorvadeck inside runGuarded with a WidgetProgress on pb1. It shows "FIM!!!" only
 * when runGuarded reports success.
 */
#include "tools/copy/UfrmImportarSaidaNorvadeck.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "tools/copy/CopyWindow.h"
#include "tools/copy/ImportarSaidaNorvadeckJob.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TfrmImportaSaidaNorvadeck::TfrmImportaSaidaNorvadeck(QWidget *parent)
    : ToolWindow(parent)
{
    grpOrigem = copyGroup(this, copyGroupOptions(QStringLiteral("Norvadeck Origem"), QStringLiteral("NorvadeckOrigem"), QStringLiteral("conNorvadeckOrigem"), QStringLiteral("lbl10")),
                          QStringLiteral("btn4"));
    // The origin group's user field is renamed after copyGroup has built it. The destination's
    // user field keeps the name copyGroup gave it.
    grpOrigem->edtUsuario()->setObjectName(QStringLiteral("edtUsuarioNorvadeckOritem"));
    grpDestino = copyGroup(this, copyGroupOptions(QStringLiteral("Norvadeck Destino"), QStringLiteral("NorvadeckDestino"), QStringLiteral("conNorvadeckDestino"), QStringLiteral("lbl1")),
                           QStringLiteral("Button1"));
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
    connect(btnExecutar, &QPushButton::clicked, this, &TfrmImportaSaidaNorvadeck::btnExecutarClick);
    layoutCopyWindow(this, QStringLiteral("frmImportaSaidaNorvadeck"), QStringLiteral("Importar Saida Norvadeck"),
                     grpOrigem, grpDestino, pb1, btnExecutar);
}

void TfrmImportaSaidaNorvadeck::btn4Click()
{
    grpOrigem->conectar();
}

void TfrmImportaSaidaNorvadeck::Button1Click()
{
    grpDestino->conectar();
}

void TfrmImportaSaidaNorvadeck::btnExecutarClick()
{
    // Each group is paired with an empty string. A false result stops here, before the progress
    // reporter is made.
    if (!startGuard({{grpOrigem, QString()}, {grpDestino, QString()}})) return;
    WidgetProgress progresso(nullptr, pb1);
    // runGuarded also gets an error-text prefix here. When it returns false the closing message is
    // skipped, so "FIM!!!" appears only after a run that completed.
    if (runGuarded([&] { importaSaidaNorvadeck(grpOrigem->database(), grpDestino->database(), progresso); },
                   QStringLiteral("Erro ao realizar importação - ")))
        Messages::show(QStringLiteral("FIM!!!"), this);
}

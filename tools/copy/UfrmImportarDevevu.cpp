/*
 * Provides the window for the Devevu import. It has an origin and a destination connection group,
 * each with its own connect button, plus a progress bar and a start button. The start button
 * checks both groups through startGuard, then runs importarDevevu on their databases inside
 * runGuarded, reporting progress on the bar.
 */
#include "tools/copy/UfrmImportarDevevu.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/WidgetProgress.h"
#include "tools/copy/CopyWindow.h"
#include "tools/copy/ImportarDevevuJob.h"

#include <QProgressBar>
#include <QPushButton>

TfrmImportarDevevu::TfrmImportarDevevu(QWidget *parent)
    : ToolWindow(parent)
{
    ConnectionGroupOptions origem = copyGroupOptions(QStringLiteral("Norvadeck - Origem"), QStringLiteral("Origem"),
                                                     QStringLiteral("conOrigem"), QStringLiteral("lbl5"));
    origem.fileButton = ConnectionGroupOptions::FileButton::Inert;
    grpOrigem = copyGroup(this, origem, QStringLiteral("btn2"));
    grpDestino = copyGroup(this, copyGroupOptions(QStringLiteral("Norvadeck - Destino"), QStringLiteral("Destino"), QStringLiteral("conDestino"), QStringLiteral("lbl10")),
                           QStringLiteral("btn4"));
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    Button1 = new QPushButton(QStringLiteral("Iniciar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TfrmImportarDevevu::Button1Click);
    layoutCopyWindow(this, QStringLiteral("frmImportarDevevu"), QStringLiteral("frmImportarDevevu"), grpOrigem, grpDestino,
                     pb1, Button1);
}

void TfrmImportarDevevu::btn2Click()
{
    grpOrigem->conectar();
}

void TfrmImportarDevevu::btn4Click()
{
    grpDestino->conectar();
}

void TfrmImportarDevevu::Button1Click()
{
    // When the guard refuses, the method returns before any progress object is made or the import
    // starts.
    if (!startGuard({{grpOrigem, QString()}, {grpDestino, QString()}})) return;
    // The error names the origin's service order ("OS com erro: ..."); the run ends without a message.
    WidgetProgress progresso(nullptr, pb1);
    // Both databases are taken from the groups when the button is clicked, so a reconnection made
    // earlier is used.
    runGuarded([&] { importarDevevu(grpOrigem->database(), grpDestino->database(), progresso); });
}

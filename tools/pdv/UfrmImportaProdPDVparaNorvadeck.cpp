/*
 * A window that imports a PDV database's groups, products, users and payment forms into the
 * product database. Its two connection groups show a port edit that is applied, and they start
 * with the database name empty. Importar is enabled only in the sense that it runs after both
 * databases are connected, with a labelled bar as progress.
 */
#include "tools/pdv/UfrmImportaProdPDVparaNorvadeck.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/WidgetProgress.h"
#include "tools/pdv/ImportaProdPDVparaNorvadeckJob.h"
#include "tools/pdv/PdvWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ConnectionGroup *group(QWidget *parent, const QString &title, const QString &role, Defaults::Role defaults,
                       const QString &button, const QString &status)
{
    ConnectionGroupOptions o = groupOptions(title, role, defaults, status);
    // A failed connection's message is shown after this prefix in both groups, the PDV's group
    // included.
    o.onError = ConnectionGroupOptions::OnError::ShowPrefixed;
    o.errorText = QStringLiteral("Erro ao conectar na base do Norvadeck - ");
    // The port edit is applied: a database on another port is reachable.
    o.portEdit = true;
    o.applyPort = true;
    // The edit starts from the port of the role's defaults, so the product database and the PDV
    // can start on different ports.
    o.portDefault = QString::number(Defaults::forRole(defaults).port);
    auto *g = new ConnectionGroup(o, parent);
    // Both databases are named by the user: the window starts with "Banco" empty.
    g->edtBanco()->clear();
    renameWidget(g->btnConectar(), button);
    // Keeps the password edit's current name and only changes its label's text to "Senha".
    renameWidget(g->edtSenha(), g->edtSenha()->objectName(), QStringLiteral("Senha"));
    return g;
}

} // namespace

TfrmImportaProdPDVparaNorvadeck::TfrmImportaProdPDVparaNorvadeck(QWidget *parent)
    : ToolWindow(parent)
{
    // The product database's group is built first and sits on the left.
    grpNorvadeck = group(this, QStringLiteral("Banco Norvadeck"), QStringLiteral("Norvadeck"), Defaults::Role::ProductDb,
                         QStringLiteral("btnConectar1"), QStringLiteral("lbl6"));
    grpNorvadeckPDV = group(this, QStringLiteral("Banco NorvadeckPDV"), QStringLiteral("NorvadeckPDV"), Defaults::Role::PdvDb,
                            QStringLiteral("btnConectar2"), QStringLiteral("lbl12"));
    QVBoxLayout *layout = layoutWithGroups(this, grpNorvadeck, grpNorvadeckPDV);

    // The button is added before the progress box, so it sits above the bar.
    btn1 = new QPushButton(QStringLiteral("Importar"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    layout->addWidget(btn1);
    connect(btn1, &QPushButton::clicked, this, &TfrmImportaProdPDVparaNorvadeck::btn1Click);

    auto *progresso = new QGroupBox(QStringLiteral("Progresso"), this);
    progresso->setObjectName(QStringLiteral("grpProgresso"));
    auto *pl = new QVBoxLayout(progresso);
    lbl13 = namedLabel(progresso, QStringLiteral("lbl13"), QStringLiteral("Produtos"));
    pb1 = new QProgressBar(progresso);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setValue(0);
    pl->addWidget(lbl13);
    pl->addWidget(pb1);
    layout->addWidget(progresso);

    setupFixedDialog(this, QStringLiteral("frmImportaProdPDVparaNorvadeck"),
                     QStringLiteral("Importar Produtos NorvadeckPDV para Norvadeck"));
}

void TfrmImportaProdPDVparaNorvadeck::btnConectar1Click()
{
    grpNorvadeck->conectar();
}

void TfrmImportaProdPDVparaNorvadeck::btnConectar2Click()
{
    grpNorvadeckPDV->conectar();
}

void TfrmImportaProdPDVparaNorvadeck::btn1Click()
{
    // Both databases must be connected, the product database checked first. Empty texts are
    // passed.
    if (!startGuard({{grpNorvadeck, QString()}, {grpNorvadeckPDV, QString()}})) return;
    WidgetProgress progress(lbl13, pb1);
    // The returned counts are dropped, and nothing is shown on success.
    runGuarded([&] { importaProdutosPdv(grpNorvadeck->database(), grpNorvadeckPDV->database(), progress); },
               QStringLiteral("Erro ao realizar importação - "));
}

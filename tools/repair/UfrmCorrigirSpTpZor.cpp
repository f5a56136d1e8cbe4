/*
 * Window for the SP/TP delivery repair. Both buttons run `corrigirSpTp` on the product-database
 * group's connection, with progress on pb1. "Executar SP" (btn5) copies sale items and "Executar
 * TP" (btn6) copies payments. The group must pass `startGuard` first.
 */
#include "tools/repair/UfrmCorrigirSpTpZor.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/ProductDbGroup.h"
#include "core/ui/WidgetProgress.h"
#include "tools/repair/CorrigirSpTpZorJob.h"
#include "tools/repair/RepairWindow.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCorrigirSpTpdaZor::TfrmCorrigirSpTpdaZor(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmCorrigirSpTpdaZor"));
    setWindowTitle(QStringLiteral("Corrigir Sp e Tp da Zor"));

    conNorvadeck = productDbGroup(this);

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    setBarMaximum(pb1, 0);
    btn5 = new QPushButton(QStringLiteral("Executar SP"), this);
    btn5->setObjectName(QStringLiteral("btn5"));
    btn6 = new QPushButton(QStringLiteral("Executar TP"), this);
    btn6->setObjectName(QStringLiteral("btn6"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn5);
    buttons->addWidget(btn6);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conNorvadeck);
    layout->addWidget(pb1);
    layout->addLayout(buttons);
    connect(btn5, &QPushButton::clicked, this, &TfrmCorrigirSpTpdaZor::btn5Click);
    connect(btn6, &QPushButton::clicked, this, &TfrmCorrigirSpTpdaZor::btn6Click);

    // Passing false gives this window both close and minimize on its title bar.
    fixRepairWindow(this, QSize(505, 182), false);
}

// Connects the product-database group. No button in this window is wired to this slot.
void TfrmCorrigirSpTpdaZor::btn4Click()
{
    conNorvadeck->conectar();
}

void TfrmCorrigirSpTpdaZor::btn5Click()
{
    if (!startGuard({{conNorvadeck, QString()}})) return;
    WidgetProgress progress(nullptr, pb1);
    // Uses the default date, the first day of 2024, for typing. Errors are handed to `runGuarded`
    // with the prefix "Erro - ", and the result counts are not shown.
    runGuarded([&] { corrigirSpTp(conNorvadeck->database(), FilhoVenda::Itens, progress); }, QStringLiteral("Erro - "));
}

void TfrmCorrigirSpTpdaZor::btn6Click()
{
    if (!startGuard({{conNorvadeck, QString()}})) return;
    WidgetProgress progress(nullptr, pb1);
    // The same run as btn5Click, but on the payments table.
    runGuarded([&] { corrigirSpTp(conNorvadeck->database(), FilhoVenda::Pagamentos, progress); }, QStringLiteral("Erro - "));
}

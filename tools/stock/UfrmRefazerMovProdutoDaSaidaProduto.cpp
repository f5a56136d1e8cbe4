/*
 * Window for refazerMovProdutoDaSaida on a single product database. After the connection check it
 * runs the job with today's date and drives the bar. When the job returns errors, it lists them in
 * one message.
 */
#include "tools/stock/UfrmRefazerMovProdutoDaSaidaProduto.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "tools/stock/RefazerMovProdutoDaSaidaProdutoJob.h"
#include "core/ui/WidgetProgress.h"
#include "tools/stock/StockToolGroup.h"

#include <QDate>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

TfrmRefazerMovProdutoDaSaidaProduto::TfrmRefazerMovProdutoDaSaidaProduto(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmRefazerMovProdutoDaSaidaProduto"));
    setWindowTitle(QStringLiteral("Refazer Mov Produto da Saída Produto"));
    resize(509, 167);

    auto *layout = new QVBoxLayout(this);
    // The origin role and names are reused, so this group's edits and button carry the same object
    // names as the origin group of the other windows.
    m_conNorvadeck = stockToolGroup({QStringLiteral("Norvadeck"), QStringLiteral("NorvadeckOrigem"),
                                     QStringLiteral("conNorvadeck"), QStringLiteral("edtUsuarioNorvadeckOritem"),
                                     QStringLiteral("btn4"), QStringLiteral("lbl10")},
                                    this);
    layout->addWidget(m_conNorvadeck);
    std::tie(m_pb1, m_btnExecutar) = addProgressAndButton(layout, this, QStringLiteral("btnExecutar"));
    connect(m_btnExecutar, &QPushButton::clicked, this, &TfrmRefazerMovProdutoDaSaidaProduto::btnExecutarClick);
}

void TfrmRefazerMovProdutoDaSaidaProduto::btnExecutarClick()
{
    if (!startGuard({{m_conNorvadeck, QStringLiteral("Banco não Conectado")}})) return;
    // This is filled only when the job returns. A run that throws leaves ok false, so no error
    // list is shown.
    RefazerMovSaidaResult result;
    const bool ok = runGuarded(
        [&] {
            WidgetProgress progress(nullptr, m_pb1);
            result = refazerMovProdutoDaSaida(m_conNorvadeck->database(), QDate::currentDate(), progress);
        },
        QStringLiteral("Erro ao realizar a rotina - "));
    // Items that could not be lowered are reported, not passed over in silence.
    if (ok && !result.erros.isEmpty()) Messages::show(mensagemErrosRefazer(result), this);
}

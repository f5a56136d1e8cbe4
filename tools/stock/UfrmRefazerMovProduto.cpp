/*
 * Window for refazerMovProduto. It shows an origin and a destination connection group side by
 * side, with the destination carrying two extra rows for the exit and entry place ids, and a
 * progress bar and run button below. A click requires both groups to be connected and passes the
 * ids as typed with today's date. Each failed half is shown in a message, and "FIM!" appears when
 * the run ended without throwing and read at least one product.
 */
#include "tools/stock/UfrmRefazerMovProduto.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/Messages.h"
#include "tools/stock/RefazerMovProdutoJob.h"
#include "core/ui/WidgetProgress.h"
#include "tools/stock/StockToolGroup.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

TfrmRefazerMovProduto::TfrmRefazerMovProduto(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmRefazerMovProduto"));
    setWindowTitle(QStringLiteral("Refazer Mov Produto"));

    auto *layout = new QVBoxLayout(this);
    m_origem = stockToolGroup({QStringLiteral("Norvadeck Origem"), QStringLiteral("NorvadeckOrigem"),
                               QStringLiteral("conNorvadeckOrigem"), QStringLiteral("edtUsuarioNorvadeckOritem"),
                               QStringLiteral("btn4"), QStringLiteral("lbl10")},
                              this);
    m_destino = stockToolGroup({QStringLiteral("Norvadeck Destino"), QStringLiteral("NorvadeckDestino"),
                                QStringLiteral("conNorvadeckDestino"), QStringLiteral("edtUsuarioNorvadeckDestino"),
                                QStringLiteral("btn1"), QStringLiteral("lbl1")},
                               this);
    auto *grid = qobject_cast<QGridLayout *>(m_destino->layout());
    // Each call appends a label and its edit as a new row at the bottom of the destination's grid,
    // so the exit row comes before the entry row. The label is made the edit's buddy.
    const auto placeEdit = [&](const QString &label, const QString &name, const QString &text) {
        auto *l = new QLabel(label, m_destino);
        auto *e = new QLineEdit(text, m_destino);
        e->setObjectName(name);
        l->setBuddy(e);
        const int row = grid->rowCount();
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    // The values 1001 and 1 are only prefilled text; they are parsed and checked as ids when the
    // run starts.
    m_edtEstoqueSaida = placeEdit(QStringLiteral("Id Estoque Saída"), QStringLiteral("edtEstoqueSaida"), QStringLiteral("1001"));
    m_edtEstoqueEntrada = placeEdit(QStringLiteral("Id Estoque Entrada"), QStringLiteral("edtEstoqueEntrada"), QStringLiteral("1"));
    // Both groups keep their rows at their own height from the top, so the origin's rows
    // stand level with the destination's and the destination's two extra rows get the
    // same room; the space left over goes below the last row.
    for (ConnectionGroup *g : {m_origem, m_destino}) {
        auto *rows = qobject_cast<QGridLayout *>(g->layout());
        // The stretch goes on the row after the last one, which holds no widgets.
        rows->setRowStretch(rows->rowCount(), 1);
    }

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_origem);
    groups->addWidget(m_destino);
    layout->addLayout(groups);
    std::tie(m_pb1, m_btnExecutar) = addProgressAndButton(layout, this, QStringLiteral("btnExecutar"));
    connect(m_btnExecutar, &QPushButton::clicked, this, &TfrmRefazerMovProduto::btnExecutarClick);

    // The size as drawn, grown where the seven rows of the destination need more.
    fixWindow(this, QSize(509, 279), FixedTitleBar::Close);
}

void TfrmRefazerMovProduto::btnExecutarClick()
{
    const QString naoConectado = QStringLiteral("É preciso conectar os bancos!");
    if (!startGuard({{m_origem, naoConectado}, {m_destino, naoConectado}})) return;
    // This stays 0 unless the job returns, so a run that throws shows no "FIM!".
    int produtos = 0;
    const bool ok = runGuarded([&] {
        WidgetProgress progress(nullptr, m_pb1);
        RefazerMovProdutoOptions options;
        options.estoqueSaida = m_edtEstoqueSaida->text();
        options.estoqueEntrada = m_edtEstoqueEntrada->text();
        options.data = QDate::currentDate();
        // halfError shows each failed half in its own message while the run carries on with the
        // next half.
        produtos = refazerMovProduto(m_origem->database(), m_destino->database(), options, progress,
                                     [this](const QString &text) { Messages::show(text, this); });
    });
    // An origin with no sold items returns 0, so that case ends without a message.
    if (ok && produtos > 0) Messages::show(QStringLiteral("FIM!"), this);
}

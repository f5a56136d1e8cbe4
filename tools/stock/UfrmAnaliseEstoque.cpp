/*
 * Window that checks one product database. Once its connection group is connected, the run button
 * calls analisarEstoque and appends each product id it reports to the text box, while the progress
 * bar follows the run.
 */
#include "tools/stock/UfrmAnaliseEstoque.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/FixedWindow.h"
#include "tools/stock/AnaliseEstoqueJob.h"
#include "core/ui/WidgetProgress.h"
#include "tools/stock/StockToolGroup.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAnaliseEstoque::TfrmAnaliseEstoque(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmAnaliseEstoque"));
    setWindowTitle(QStringLiteral("Análise Estoque"));
    // Fixed before the layout exists: the drawn size as it is, whatever the contents ask.
    fixWindow(this, QSize(509, 495), FixedTitleBar::Close);

    // Stacked top to bottom: connection group, run button, text box, progress bar.
    auto *layout = new QVBoxLayout(this);
    m_con1 = stockToolGroup({QStringLiteral("Norvadeck Origem"), QStringLiteral("NorvadeckOrigem"), QStringLiteral("con1"),
                             QStringLiteral("edtUsuarioNorvadeckOritem"), QStringLiteral("btn4"), QStringLiteral("lbl10")},
                            this);
    layout->addWidget(m_con1);
    m_btn1 = new QPushButton(QStringLiteral("Executar"), this);
    m_btn1->setObjectName(QStringLiteral("btn1"));
    layout->addWidget(m_btn1);
    m_mmo1 = new QPlainTextEdit(this);
    m_mmo1->setObjectName(QStringLiteral("mmo1"));
    // Stretch 1 gives the text box all the spare height.
    layout->addWidget(m_mmo1, 1);
    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    layout->addWidget(m_pb1);
    connect(m_btn1, &QPushButton::clicked, this, &TfrmAnaliseEstoque::btn1Click);
}

void TfrmAnaliseEstoque::btn1Click()
{
    if (!startGuard({{m_con1, QString()}})) return;
    runGuarded([this] {
        WidgetProgress progress(nullptr, m_pb1);
        // Earlier runs' lines stay; each product found is shown at once.
        analisarEstoque(m_con1->database(), progress, [this](qint64 id) { m_mmo1->appendPlainText(QString::number(id)); });
    });
}

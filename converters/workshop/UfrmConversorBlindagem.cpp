#include "converters/workshop/UfrmConversorBlindagem.h"

#include "converters/ConverterWindow.h"
#include "converters/workshop/ConversorBlindagemJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Progress.h"

#include <QLabel>
#include <QPushButton>

TfrmConversorBlindagem::TfrmConversorBlindagem(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmConversorBlindagem"));
    setWindowTitle(QStringLiteral("Conversor Blindagem"));

    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("GDB");
    o.sourceConnection = QStringLiteral("conBM");
    o.sourceDatabase = QStringLiteral("C:\\tmp\\BASES.GDB");
    o.sourceReadOnly = true;
    o.statusName = QStringLiteral("lbl11");
    o.buttons = {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}};
    const ConverterLayout l = buildConverterLayout(this, o);
    m_origem = l.origem;
    m_norvadeck = l.norvadeck;
    m_lbl11 = l.status;
    m_lbl11->setText(QStringLiteral("..."));
    m_pb1 = l.pb1;
    connect(l.buttons[0], &QPushButton::clicked, this, &TfrmConversorBlindagem::btn3Click);

    setFixedSize(sizeHint().expandedTo(QSize(505, 295)));
}

void TfrmConversorBlindagem::btn1Click() { m_origem->escolherArquivo(); }
void TfrmConversorBlindagem::btn2Click() { m_origem->conectar(); }
void TfrmConversorBlindagem::btn4Click() { m_norvadeck->conectar(); }

void TfrmConversorBlindagem::btn3Click()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    WidgetProgress progress(m_lbl11, m_pb1);
    runConverter(this, [&] { Blindagem::converter(m_origem->database(), m_norvadeck->database(), progress); },
                 EndMessage::FIM);
}

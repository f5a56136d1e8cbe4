#include "converters/host/UfrmConversorHost.h"

#include "converters/ConverterWindow.h"
#include "converters/host/ConversorHostJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Progress.h"

#include <QPushButton>

TfrmConversorHost::TfrmConversorHost(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmConversorHost"));
    setWindowTitle(QStringLiteral("Conversor Host"));

    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("HOST");
    o.sourceConnection = QStringLiteral("conSysPDV");
    o.sourceDatabase = QStringLiteral("C:\\tmp\\HOST.FDB");
    o.source = ConverterLayoutOptions::Source::FirebirdTypedPath;
    o.statusName = QStringLiteral("lbl99");
    o.buttons = {{QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")}};
    const ConverterLayout l = buildConverterLayout(this, o);
    m_origem = l.origem;
    m_norvadeck = l.norvadeck;
    m_lbl99 = l.status;
    m_pb1 = l.pb1;
    connect(l.buttons[0], &QPushButton::clicked, this, &TfrmConversorHost::btnIniciarClick);

    setFixedSize(sizeHint().expandedTo(QSize(509, 296)));
}

// "..." beside the database file does nothing: the path is typed.
void TfrmConversorHost::btn1Click() {}
void TfrmConversorHost::btn2Click() { m_origem->conectar(); }
void TfrmConversorHost::btn4Click() { m_norvadeck->conectar(); }

void TfrmConversorHost::btnIniciarClick()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    WidgetProgress progress(m_lbl99, m_pb1);
    runConverter(this, [&] { Host::converter(m_origem->database(), m_norvadeck->database(), progress); },
                 EndMessage::Fim);
}

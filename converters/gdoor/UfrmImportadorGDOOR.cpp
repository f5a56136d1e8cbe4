#include "converters/gdoor/UfrmImportadorGDOOR.h"

#include "converters/ConverterWindow.h"
#include "converters/gdoor/GdoorConversion.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Progress.h"

#include <QPushButton>

TfrmImportadorGDOOR::TfrmImportadorGDOOR(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorGDOOR"));
    setWindowTitle(QStringLiteral("Importador GDOOR"));

    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("GDOOR");
    o.sourceConnection = QStringLiteral("conBM");
    o.sourceDatabase = QStringLiteral("C:\\Users\\Public\\GDOOR\\GDOOR.FDB");
    o.sourceReadOnly = true;
    o.statusName = QStringLiteral("lbl11");
    o.buttons = {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}};
    const ConverterLayout l = buildConverterLayout(this, o);
    m_origem = l.origem;
    m_norvadeck = l.norvadeck;
    m_lbl11 = l.status;
    m_pb1 = l.pb1;
    connect(l.buttons[0], &QPushButton::clicked, this, &TfrmImportadorGDOOR::btn3Click);

    setFixedSize(sizeHint().expandedTo(QSize(505, 295)));
}

void TfrmImportadorGDOOR::btn1Click() { m_origem->escolherArquivo(); }
void TfrmImportadorGDOOR::btn2Click() { m_origem->conectar(); }
void TfrmImportadorGDOOR::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorGDOOR::btn3Click()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    WidgetProgress progress(m_lbl11, m_pb1);
    runConverter(this, [&] { Gdoor::converter(m_origem->database(), m_norvadeck->database(), progress); },
                 EndMessage::FimHora);
}

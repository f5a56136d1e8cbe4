#include "converters/bm/UfrmImportadorBM.h"

#include "converters/ConverterWindow.h"
#include "converters/bm/BmConversion.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Messages.h"
#include "core/ui/Progress.h"

#include <QCheckBox>
#include <QPushButton>

TfrmImportadorBM::TfrmImportadorBM(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorBM"));
    setWindowTitle(QStringLiteral("Importador BM"));

    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("BM");
    o.sourceConnection = QStringLiteral("conBM");
    o.sourceDatabase = QStringLiteral("C:\\Datacash\\dados\\bm.fdb");
    o.sourceReadOnly = true;
    o.productDatabase = QStringLiteral("norvadeck");
    o.statusName = QStringLiteral("lbl11");
    o.buttons = {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}};
    const ConverterLayout l = buildConverterLayout(this, o);
    m_origem = l.origem;
    m_norvadeck = l.norvadeck;
    m_origem->setObjectName(QStringLiteral("grp1"));
    m_norvadeck->setObjectName(QStringLiteral("grp2"));
    m_lbl11 = l.status;
    m_pb1 = l.pb1;
    m_opcoes = addSaidaOptions(this);
    connect(l.buttons[0], &QPushButton::clicked, this, &TfrmImportadorBM::btn3Click);

    setFixedSize(sizeHint().expandedTo(QSize(505, 330)));
}

void TfrmImportadorBM::btn1Click() { m_origem->escolherArquivo(); }
void TfrmImportadorBM::btn2Click() { m_origem->conectar(); }
void TfrmImportadorBM::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorBM::btn3Click()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    Bm::Opcoes op;
    op.somenteSaida = m_opcoes.chkImportarSomenteSaida->isChecked();
    op.importarSaida = m_opcoes.chkImportarSaida->isChecked();
    op.aPartirDe = dataDigitada(m_opcoes.dtpApartir);
    if (op.importarSaida && !op.aPartirDe.isValid()) return Messages::show(dataInvalidaMensagem(), this);
    WidgetProgress progress(m_lbl11, m_pb1);
    runConverter(this, [&] { Bm::converter(m_origem->database(), m_norvadeck->database(), op, progress); },
                 EndMessage::FimHora);
}

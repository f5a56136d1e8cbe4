#include "converters/germantech/UfrmImportadorGermantech.h"

#include "converters/ConverterWindow.h"
#include "converters/germantech/GermantechConversion.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Messages.h"
#include "core/ui/Progress.h"

#include <QCheckBox>
#include <QPushButton>

TfrmImportadorGermantech::TfrmImportadorGermantech(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorGermantech"));
    // The window carries the BM converter's texts.
    setWindowTitle(QStringLiteral("Importador BM"));

    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("BM");
    o.sourceConnection = QStringLiteral("conBM");
    o.source = ConverterLayoutOptions::Source::PostgresDatabase;
    o.sourceDatabase = QStringLiteral("atacado");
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
    connect(l.buttons[0], &QPushButton::clicked, this, &TfrmImportadorGermantech::btn3Click);

    setFixedSize(sizeHint().expandedTo(QSize(505, 330)));
}

void TfrmImportadorGermantech::btn2Click() { m_origem->conectar(); }
void TfrmImportadorGermantech::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorGermantech::btn3Click()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    Germantech::Opcoes op;
    op.somenteSaida = m_opcoes.chkImportarSomenteSaida->isChecked();
    op.importarSaida = m_opcoes.chkImportarSaida->isChecked();
    op.aPartirDe = dataDigitada(m_opcoes.dtpApartir);
    if (op.importarSaida && !op.aPartirDe.isValid()) return Messages::show(dataInvalidaMensagem(), this);
    WidgetProgress progress(m_lbl11, m_pb1);
    runConverter(this, [&] { Germantech::converter(m_origem->database(), m_norvadeck->database(), op, progress); },
                 EndMessage::FimHora);
}

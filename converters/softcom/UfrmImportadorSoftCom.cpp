#include "converters/softcom/UfrmImportadorSoftCom.h"

#include "converters/ConverterWindow.h"
#include "converters/softcom/ImportadorSoftComJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Progress.h"

#include <QLineEdit>
#include <QPushButton>

TfrmImportadorSoftCom::TfrmImportadorSoftCom(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorSoftCom"));
    setWindowTitle(QStringLiteral("Importador SoftCom"));

    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("SysPDV");
    o.sourceConnection = QStringLiteral("conSysPDV");
    o.sourceDatabase = QStringLiteral("SOFTCOM");
    o.source = ConverterLayoutOptions::Source::SqlServerWindows;
    o.statusName = QStringLiteral("lbl99");
    o.buttons = {{QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")}};
    const ConverterLayout l = buildConverterLayout(this, o);
    m_origem = l.origem;
    m_norvadeck = l.norvadeck;
    m_lbl99 = l.status;
    m_pb1 = l.pb1;
    connect(l.buttons[0], &QPushButton::clicked, this, &TfrmImportadorSoftCom::btnIniciarClick);

    // SoftCom installs its own SQL Server Express instance on the shop's machine.
    QLineEdit *host = m_origem->edtHost();
    if (!host->text().contains(QLatin1Char('\\'))) host->setText(host->text() + QStringLiteral("\\SQLEXPRESS"));

    setFixedSize(sizeHint().expandedTo(QSize(509, 296)));
}

// "..." beside the database name does nothing: the name is typed.
void TfrmImportadorSoftCom::btn1Click() {}
void TfrmImportadorSoftCom::btn2Click() { m_origem->conectar(); }
void TfrmImportadorSoftCom::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorSoftCom::btnIniciarClick()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    WidgetProgress progress(m_lbl99, m_pb1);
    runConverter(this, [&] { SoftCom::converter(m_origem->database(), m_norvadeck->database(), progress); },
                 EndMessage::Fim);
}

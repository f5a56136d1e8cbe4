/*
 * Window that starts the SoftCom conversion: it lays out a SQL Server source with Windows login on
 * the SOFTCOM database and a single start button, then hands the source and product databases to
 * SoftCom::converter.
 */
#include "converters/softcom/UfrmImportadorSoftCom.h"

#include "converters/softcom/ImportadorSoftComJob.h"
#include "core/ui/FixedWindow.h"

#include <QLineEdit>
#include <QPushButton>

TfrmImportadorSoftCom::TfrmImportadorSoftCom(QWidget *parent)
    : ConverterWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorSoftCom"));
    setWindowTitle(QStringLiteral("Importador SoftCom"));

    // "..." beside the database name does nothing: the name is typed.
    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("SysPDV");
    o.sourceConnection = QStringLiteral("conSysPDV");
    o.sourceDatabase = QStringLiteral("SOFTCOM");
    o.source = ConverterLayoutOptions::Source::SqlServerWindows;
    o.statusName = QStringLiteral("lbl99");
    o.buttons = {{QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")}};
    connect(buildLayout(o)[0], &QPushButton::clicked, this, &TfrmImportadorSoftCom::btnIniciarClick);

    // SoftCom installs its own SQL Server Express instance on the shop's machine.
    QLineEdit *host = m_origem->edtHost();
    // Adds the default instance only when the host names none: "LOJA" becomes "LOJA\SQLEXPRESS",
    // while "LOJA\OUTRA" is left as typed.
    if (!host->text().contains(QLatin1Char('\\'))) host->setText(host->text() + QStringLiteral("\\SQLEXPRESS"));

    fixWindow(this, QSize(509, 296), FixedTitleBar::Unchanged);
}

void TfrmImportadorSoftCom::btnIniciarClick()
{
    // The lambda reads both connection groups when the run starts, not when the button is built.
    iniciar([&](Progress &progress) { SoftCom::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::Fim);
}

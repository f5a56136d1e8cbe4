/*
 * Sets up the Host conversion window: a fixed-size form with a typed Firebird path and one Iniciar
 * button, whose click runs Host::converter from the source into the target database and reports
 * through a Progress.
 */
#include "converters/host/UfrmConversorHost.h"

#include "converters/host/ConversorHostJob.h"
#include "core/ui/FixedWindow.h"

#include <QPushButton>

TfrmConversorHost::TfrmConversorHost(QWidget *parent)
    : ConverterWindow(parent)
{
    setObjectName(QStringLiteral("frmConversorHost"));
    setWindowTitle(QStringLiteral("Conversor Host"));

    // "..." beside the database file does nothing: the path is typed.
    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("HOST");
    o.sourceConnection = QStringLiteral("conSysPDV");
    o.sourceDatabase = QStringLiteral("C:\\tmp\\HOST.FDB");
    o.source = ConverterLayoutOptions::Source::FirebirdTypedPath;
    o.statusName = QStringLiteral("lbl99");
    o.buttons = {{QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")}};
    // buildLayout returns the buttons in the order of o.buttons, so index 0 is Iniciar.
    connect(buildLayout(o)[0], &QPushButton::clicked, this, &TfrmConversorHost::btnIniciarClick);

    fixWindow(this, QSize(509, 296), FixedTitleBar::Unchanged);
}

void TfrmConversorHost::btnIniciarClick()
{
    // The lambda asks m_origem and m_norvadeck for their databases only when iniciar runs it.
    iniciar([&](Progress &progress) { Host::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::Fim);
}

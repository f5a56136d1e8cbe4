/*
 * Window that runs the workshop conversion. The constructor lays out a read-only source
 * connection, a status label and one start button. The button's handler passes
 * Blindagem::converter, with the source and target databases, to iniciar, which calls it with a
 * Progress.
 */
#include "converters/workshop/UfrmConversorBlindagem.h"

#include "converters/workshop/ConversorBlindagemJob.h"
#include "core/ui/FixedWindow.h"

#include <QLabel>
#include <QPushButton>

TfrmConversorBlindagem::TfrmConversorBlindagem(QWidget *parent)
    : ConverterWindow(parent)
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
    // The first element that buildLayout returns is connected as the start button, so its position
    // must match the single entry in o.buttons.
    connect(buildLayout(o)[0], &QPushButton::clicked, this, &TfrmConversorBlindagem::btn3Click);
    m_status->setText(QStringLiteral("..."));

    fixWindow(this, QSize(505, 295), FixedTitleBar::Unchanged);
}

void TfrmConversorBlindagem::btn3Click()
{
    iniciar([&](Progress &progress) { Blindagem::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::FIM);
}

/*
 * A fixed-size window over a GDOOR Firebird file opened read-only, with a single start button. The
 * button hands the source and target connections to Gdoor::converter through iniciar, which
 * reports progress and closes with the FimHora message.
 */
#include "converters/gdoor/UfrmImportadorGDOOR.h"

#include "converters/gdoor/ImportadorGDOORJob.h"
#include "core/ui/FixedWindow.h"

#include <QPushButton>

TfrmImportadorGDOOR::TfrmImportadorGDOOR(QWidget *parent)
    : ConverterWindow(parent)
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
    // buildLayout returns the buttons in the order they are listed, so index 0 is the only one
    // listed here, the start button.
    connect(buildLayout(o)[0], &QPushButton::clicked, this, &TfrmImportadorGDOOR::btn3Click);

    fixWindow(this, QSize(505, 295), FixedTitleBar::Unchanged);
}

void TfrmImportadorGDOOR::btn3Click()
{
    iniciar([&](Progress &progress) { Gdoor::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::FimHora);
}

/*
 * Qt window that copies data from a SysPDV database into a second database through five buttons.
 * The constructor builds the layout from a button list and wires each returned button, by
 * position, to one slot. Each slot calls one SysPdv job with the source and destination database
 * handles. Progress goes to the status label and progress bar, and runGuarded reports any failure
 * with a job-specific message prefix.
 */
#include "converters/syspdv/UfrmImportadorSysPDV.h"

#include "converters/ConverterWindow.h"
#include "converters/syspdv/ImportadorSysPDVJob.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/ConverterFrame.h"
#include "core/ui/WidgetProgress.h"
#include "core/ui/FixedWindow.h"

#include <QPushButton>

TfrmImportadorSysPDV::TfrmImportadorSysPDV(QWidget *parent)
    : ConverterWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorSysPDV"));
    setWindowTitle(QStringLiteral("Importador SysPDV"));

    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("SysPDV");
    o.sourceConnection = QStringLiteral("conSysPDV");
    o.sourceDatabase = QStringLiteral("C:\\Syspdv\\syspdv_srv.fdb");
    o.productDatabase = QStringLiteral("norvadeck");
    o.statusName = QStringLiteral("lbl99");
    // Order matters: the connects below bind slots by index 0 to 4, so reordering or inserting
    // entries here rebinds the buttons.
    o.buttons = {{QStringLiteral("btnImportaFamilia"), QStringLiteral("Importar Familia")},
                 {QStringLiteral("btn3"), QStringLiteral("Importar Referencia")},
                 {QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")},
                 {QStringLiteral("btn6"), QStringLiteral("Importar CP")},
                 {QStringLiteral("btn5"), QStringLiteral("Atualizar Estoque")}};
    const QList<QPushButton *> buttons = buildLayout(o);
    connect(buttons[0], &QPushButton::clicked, this, &TfrmImportadorSysPDV::btnImportaFamiliaClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmImportadorSysPDV::btn3Click);
    connect(buttons[2], &QPushButton::clicked, this, &TfrmImportadorSysPDV::btnIniciarClick);
    connect(buttons[3], &QPushButton::clicked, this, &TfrmImportadorSysPDV::btn6Click);
    connect(buttons[4], &QPushButton::clicked, this, &TfrmImportadorSysPDV::btn5Click);

    // Locks the window at 509x296 and leaves the title bar as it is.
    fixWindow(this, QSize(509, 296), FixedTitleBar::Unchanged);
}

// Hands both connections to startGuard with empty messages. Slots that call this return early,
// running nothing, when it yields false.
bool TfrmImportadorSysPDV::conectados() const
{
    return startGuard({{m_origem, QString()}, {m_norvadeck, QString()}});
}

void TfrmImportadorSysPDV::btnIniciarClick()
{
    // No conectados() check here; iniciar supplies the Progress object and runs the full
    // conversion, ending with the Fim message.
    iniciar([&](Progress &progress) { SysPdv::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::Fim);
}

void TfrmImportadorSysPDV::btn3Click()
{
    if (!conectados()) return;
    // The lambda captures this stack object by reference, so it must outlive the runGuarded call,
    // which it does within this scope.
    WidgetProgress progress(m_status, m_pb1);
    runGuarded([&] { SysPdv::importarReferencia(m_origem->database(), m_norvadeck->database(), progress); },
               QStringLiteral("Erro ao Importar referencia - "));
}

void TfrmImportadorSysPDV::btnImportaFamiliaClick()
{
    // No start guard: a closed connection is reported as this job's error.
    WidgetProgress progress(m_status, m_pb1);
    runGuarded([&] { SysPdv::importarFamilia(m_origem->database(), m_norvadeck->database(), progress); },
               QStringLiteral("Erro ao importar familia - "));
}

void TfrmImportadorSysPDV::btn5Click()
{
    if (!conectados()) return;
    WidgetProgress progress(m_status, m_pb1);
    // Same connection check and progress wiring as btn3Click, but runs the stock update job.
    runGuarded([&] { SysPdv::atualizarEstoque(m_origem->database(), m_norvadeck->database(), progress); },
               QStringLiteral("Erro ao atualizar - "));
}

void TfrmImportadorSysPDV::btn6Click()
{
    if (!conectados()) return;
    WidgetProgress progress(m_status, m_pb1);
    // Runs the accounts-payable import, only after both connections pass conectados().
    runGuarded([&] { SysPdv::importarContasPagar(m_origem->database(), m_norvadeck->database(), progress); },
               QStringLiteral("Erro ao importar contas a pagar! - "));
}

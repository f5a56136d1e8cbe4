/*
 * Builds the SRICash converter window from two Firebird source groups, one product-database group,
 * a status label, a progress bar and a start button. On start it runs SriCash::converter on the
 * three connections.
 */
#include "converters/sricash/UfrmImportadorSRICash.h"

#include "converters/ConverterWindow.h"
#include "converters/sricash/ImportadorSRICashJob.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/ProductDbGroup.h"
#include "core/ui/WidgetProgress.h"

#include <QPushButton>

namespace {

ConnectionGroup *fonte(QWidget *window, const QString &nome, const QString &arquivo, const char *chooser,
                       const char *conectar, const char *status)
{
    ConnectionGroupOptions o;
    o.title = nome;
    o.role = nome;
    // Prefixing the role keeps the two sources' connection names apart: "conSRICash1" and
    // "conSRICash2".
    o.connectionName = QStringLiteral("con") + nome;
    o.defaults = Defaults::Role::FirebirdSource;
    o.databaseDefault = arquivo;
    o.fileButton = ConnectionGroupOptions::FileButton::Browse;
    o.statusName = QLatin1String(status);
    auto *g = new ConnectionGroup(o, window);
    // The group's own buttons are renamed to the window's object names, so they can be found by
    // those names.
    g->btnArquivo()->setObjectName(QLatin1String(chooser));
    g->btnConectar()->setObjectName(QLatin1String(conectar));
    return g;
}

} // namespace

TfrmImportadorSRICash::TfrmImportadorSRICash(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorSRICash"));
    setWindowTitle(QStringLiteral("frmImportadorSRICash"));

    m_sri1 = fonte(this, QStringLiteral("SRICash1"), QStringLiteral("C:\\Temp\\SRICASH.FDB"), "btn1", "btn2", "lbl13");
    m_sri2 = fonte(this, QStringLiteral("SRICash2"), QStringLiteral("C:\\Temp\\SRICASH2.FDB"), "Button1", "Button2",
                   "lbl12");

    m_norvadeck = productDbGroup(this, QStringLiteral("norvadeck"));
    const ConverterLayout l = layoutConverter(this, {m_sri1, m_sri2, m_norvadeck}, QStringLiteral("lbl11"),
                                              {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}});
    m_lbl11 = l.status;
    m_pb1 = l.pb1;
    connect(l.buttons[0], &QPushButton::clicked, this, &TfrmImportadorSRICash::btn3Click);
}

// The group boxes wire "..." and "Conectar" themselves; these are the same handlers by
// the window's names.
void TfrmImportadorSRICash::btn1Click()
{
    m_sri1->escolherArquivo();
}
void TfrmImportadorSRICash::Button1Click()
{
    m_sri2->escolherArquivo();
}
void TfrmImportadorSRICash::btn2Click()
{
    m_sri1->conectar();
}
void TfrmImportadorSRICash::Button2Click()
{
    m_sri2->conectar();
}
void TfrmImportadorSRICash::btn4Click()
{
    m_norvadeck->conectar();
}

void TfrmImportadorSRICash::btn3Click()
{
    // Nothing runs unless all three groups report a connection; each missing connection has its
    // own message.
    if (!startGuard({{m_sri1, QStringLiteral("Banco SRICash1 não está conectado!")},
                     {m_sri2, QStringLiteral("Banco SRICash2 não está conectado!")},
                     {m_norvadeck, QStringLiteral("Banco norvadeck não está conectado!")}}))
        return;
    // The run reports its progress on the window's status label and bar.
    WidgetProgress progress(m_lbl11, m_pb1);
    bool produtos = false;
    // produtos is set only if converter returns. When the run fails, ok is false and no end
    // message is shown.
    const bool ok = runGuarded(
        [&] { produtos = SriCash::converter(m_sri1->database(), m_sri2->database(), m_norvadeck->database(), progress); },
        QStringLiteral("Erro ao fazer a importação! - "));
    // The end message belongs to the product pass.
    if (ok && produtos) Messages::show(QStringLiteral("Fim!"), this);
}

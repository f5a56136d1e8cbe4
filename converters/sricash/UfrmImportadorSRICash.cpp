#include "converters/sricash/UfrmImportadorSRICash.h"

#include "converters/sricash/SriCashJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/Progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ConnectionGroup *fonte(QWidget *window, const QString &nome, const QString &arquivo, const char *chooser,
                       const char *conectar, const char *status)
{
    ConnectionGroupOptions o;
    o.title = nome;
    o.role = nome;
    o.connectionName = QStringLiteral("con") + nome;
    o.defaults = Defaults::Role::FirebirdSource;
    o.databaseDefault = arquivo;
    o.fileButton = ConnectionGroupOptions::FileButton::Browse;
    o.statusName = QLatin1String(status);
    auto *g = new ConnectionGroup(o, window);
    g->btnArquivo()->setObjectName(QLatin1String(chooser));
    g->btnConectar()->setObjectName(QLatin1String(conectar));
    return g;
}

} // namespace

TfrmImportadorSRICash::TfrmImportadorSRICash(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorSRICash"));
    setWindowTitle(QStringLiteral("frmImportadorSRICash"));

    m_sri1 = fonte(this, QStringLiteral("SRICash1"), QStringLiteral("C:\\Temp\\SRICASH.FDB"), "btn1", "btn2", "lbl13");
    m_sri2 = fonte(this, QStringLiteral("SRICash2"), QStringLiteral("C:\\Temp\\SRICASH2.FDB"), "Button1", "Button2",
                   "lbl12");

    ConnectionGroupOptions dst;
    dst.title = QStringLiteral("Norvadeck");
    dst.role = QStringLiteral("Norvadeck");
    dst.connectionName = QStringLiteral("conNorvadeck");
    dst.defaults = Defaults::Role::ProductDb;
    dst.databaseDefault = QStringLiteral("norvadeck");
    dst.statusName = QStringLiteral("lbl10");
    m_norvadeck = new ConnectionGroup(dst, this);
    m_norvadeck->btnConectar()->setObjectName(QStringLiteral("btn4"));

    m_lbl11 = new QLabel(this);
    m_lbl11->setObjectName(QStringLiteral("lbl11"));
    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    auto *iniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    iniciar->setObjectName(QStringLiteral("btn3"));
    iniciar->setAutoDefault(false);
    connect(iniciar, &QPushButton::clicked, this, &TfrmImportadorSRICash::btn3Click);

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_sri1);
    groups->addWidget(m_sri2);
    groups->addWidget(m_norvadeck);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(m_lbl11);
    main->addWidget(m_pb1);
    main->addWidget(iniciar);
}

// The group boxes wire "..." and "Conectar" themselves; these are the same handlers by
// the window's names.
void TfrmImportadorSRICash::btn1Click() { m_sri1->escolherArquivo(); }
void TfrmImportadorSRICash::Button1Click() { m_sri2->escolherArquivo(); }
void TfrmImportadorSRICash::btn2Click() { m_sri1->conectar(); }
void TfrmImportadorSRICash::Button2Click() { m_sri2->conectar(); }
void TfrmImportadorSRICash::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorSRICash::btn3Click()
{
    if (!startGuard({{m_sri1, QStringLiteral("Banco SRICash1 não está conectado!")},
                     {m_sri2, QStringLiteral("Banco SRICash2 não está conectado!")},
                     {m_norvadeck, QStringLiteral("Banco norvadeck não está conectado!")}}))
        return;
    WidgetProgress progress(m_lbl11, m_pb1);
    bool produtos = false;
    const bool ok = runGuarded(
        [&] { produtos = SriCash::converter(m_sri1->database(), m_sri2->database(), m_norvadeck->database(), progress); },
        QStringLiteral("Erro ao fazer a importação! - "));
    // The end message belongs to the product pass.
    if (ok && produtos) Messages::show(QStringLiteral("Fim!"), this);
}

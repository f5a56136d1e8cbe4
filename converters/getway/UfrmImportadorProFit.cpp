#include "converters/getway/UfrmImportadorProFit.h"

#include "converters/getway/GetWayJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Progress.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportadorProFit::TfrmImportadorProFit(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorProFit"));
    setWindowTitle(QStringLiteral("Importador GetWay"));

    ConnectionGroupOptions src;
    src.title = QStringLiteral("ProFit");
    src.role = QStringLiteral("ProFit");
    src.connectionName = QStringLiteral("conProFit");
    src.defaults = Defaults::Role::SqlServerSource;
    src.databaseDefault = QStringLiteral("GWOLAP");
    src.windowsAuthCheck = true;
    src.statusName = QStringLiteral("lbl11");
    m_origem = new ConnectionGroup(src, this);
    m_origem->btnConectar()->setObjectName(QStringLiteral("btn2"));
    m_origem->edtSenha()->setObjectName(QStringLiteral("edtSenhaProFIt"));
    m_chkAutWin = m_origem->chkWindows();
    m_chkAutWin->setObjectName(QStringLiteral("chkAutWin"));
    // The box starts unchecked: the typed user and password are used until it is checked.
    m_chkAutWin->setChecked(false);
    connect(m_chkAutWin, &QCheckBox::toggled, this, &TfrmImportadorProFit::chkAutWinClick);

    ConnectionGroupOptions dst;
    dst.title = QStringLiteral("Norvadeck");
    dst.role = QStringLiteral("Norvadeck");
    dst.connectionName = QStringLiteral("conNorvadeck");
    dst.defaults = Defaults::Role::ProductDb;
    dst.statusName = QStringLiteral("lbl10");
    m_norvadeck = new ConnectionGroup(dst, this);
    m_norvadeck->btnConectar()->setObjectName(QStringLiteral("btn4"));

    m_lblProcesso = new QLabel(this);
    m_lblProcesso->setObjectName(QStringLiteral("lblProcesso"));
    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    auto *iniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    iniciar->setObjectName(QStringLiteral("btnIniciar"));
    iniciar->setAutoDefault(false);
    connect(iniciar, &QPushButton::clicked, this, &TfrmImportadorProFit::btnIniciarClick);

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_origem);
    groups->addWidget(m_norvadeck);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(m_lblProcesso);
    main->addWidget(m_pb1);
    main->addWidget(iniciar);
}

// The group boxes wire "Conectar" themselves; these are the same handlers by the
// window's names.
void TfrmImportadorProFit::btn2Click() { m_origem->conectar(); }
void TfrmImportadorProFit::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorProFit::chkAutWinClick()
{
    // With Windows authentication the login edits are emptied and locked; the login mode
    // itself is read from the box at every "Conectar".
    const bool windows = m_chkAutWin->isChecked();
    if (windows) {
        m_origem->edtUsuario()->clear();
        m_origem->edtSenha()->clear();
    }
    m_origem->edtUsuario()->setEnabled(!windows);
    m_origem->edtSenha()->setEnabled(!windows);
}

void TfrmImportadorProFit::btnIniciarClick()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    WidgetProgress progress(m_lblProcesso, m_pb1);
    runConverter(this, [&] { GetWay::converter(m_origem->database(), m_norvadeck->database(), progress); },
                 EndMessage::Fim, QStringLiteral("Erro ao realizar a importação - "));
}

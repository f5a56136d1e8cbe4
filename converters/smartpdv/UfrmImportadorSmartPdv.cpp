#include "converters/smartpdv/UfrmImportadorSmartPdv.h"

#include "converters/smartpdv/SmartPdvJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportadorSmartPdv::TfrmImportadorSmartPdv(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorSmartPdv"));
    setWindowTitle(QStringLiteral("Importador SmartPdv"));

    // A SQLite file: chosen with "...", no login.
    ConnectionGroupOptions src;
    src.title = QStringLiteral("SmartPdv");
    src.role = QStringLiteral("Bm");
    src.connectionName = QStringLiteral("conBM");
    src.defaults = Defaults::Role::SqliteSource;
    src.databaseReadOnly = true;
    src.fileButton = ConnectionGroupOptions::FileButton::Browse;
    src.applyLogin = false;
    src.statusName = QStringLiteral("lbl5");
    m_origem = new ConnectionGroup(src, this);
    m_origem->btnArquivo()->setObjectName(QStringLiteral("btn1"));
    m_origem->btnConectar()->setObjectName(QStringLiteral("btn2"));
    m_origem->edtUsuario()->setEnabled(false);
    m_origem->edtSenha()->setEnabled(false);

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
    connect(iniciar, &QPushButton::clicked, this, &TfrmImportadorSmartPdv::btn3Click);

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_origem);
    groups->addWidget(m_norvadeck);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(m_lbl11);
    main->addWidget(m_pb1);
    main->addWidget(iniciar);
}

// The group boxes wire "..." and "Conectar" themselves; these are the same handlers by
// the window's names.
void TfrmImportadorSmartPdv::btn1Click() { m_origem->escolherArquivo(); }
void TfrmImportadorSmartPdv::btn2Click() { m_origem->conectar(); }
void TfrmImportadorSmartPdv::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorSmartPdv::btn3Click()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    WidgetProgress progress(m_lbl11, m_pb1);
    runConverter(this, [&] { SmartPdv::converter(m_origem->database(), m_norvadeck->database(), progress); },
                 EndMessage::FimHora);
}

#include "converters/smartpdv/UfrmImportadorSmartPdv.h"

#include "converters/smartpdv/SmartPdvJob.h"

#include <QLineEdit>
#include <QPushButton>

TfrmImportadorSmartPdv::TfrmImportadorSmartPdv(QWidget *parent) : ConverterWindow(parent)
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
    auto *origem = new ConnectionGroup(src, this);
    origem->btnArquivo()->setObjectName(QStringLiteral("btn1"));
    origem->btnConectar()->setObjectName(QStringLiteral("btn2"));
    origem->edtUsuario()->setEnabled(false);
    origem->edtSenha()->setEnabled(false);

    const QList<QPushButton *> buttons = buildLayout(origem, QStringLiteral("norvadeck"), QStringLiteral("lbl11"),
                                                     {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmImportadorSmartPdv::btn3Click);
}

void TfrmImportadorSmartPdv::btn3Click()
{
    iniciar([&](Progress &progress) { SmartPdv::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::FimHora);
}

/*
 * Builds the "Importador GetWay" window: a source connection group for a SQL Server database that
 * defaults to GWOLAP, with a Windows authentication box, and one "Iniciar" button. Toggling the
 * box runs chkAutWinClick, which locks or unlocks the login edits. "Iniciar" runs btnIniciarClick,
 * which hands both connections to GetWay::converter through iniciar.
 */
#include "converters/getway/UfrmImportadorProFit.h"

#include "converters/getway/ImportadorProFitJob.h"
#include "core/ui/ConnectionGroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

TfrmImportadorProFit::TfrmImportadorProFit(QWidget *parent)
    : ConverterWindow(parent)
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
    auto *origem = new ConnectionGroup(src, this);
    origem->btnConectar()->setObjectName(QStringLiteral("btn2"));
    origem->edtSenha()->setObjectName(QStringLiteral("edtSenhaProFIt"));
    m_chkAutWin = origem->chkWindows();
    m_chkAutWin->setObjectName(QStringLiteral("chkAutWin"));
    // The box starts unchecked: the typed user and password are used until it is checked.
    m_chkAutWin->setChecked(false);
    connect(m_chkAutWin, &QCheckBox::toggled, this, &TfrmImportadorProFit::chkAutWinClick);

    const QList<QPushButton *> buttons = buildLayout(origem, QString(), QStringLiteral("lblProcesso"),
                                                     {{QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmImportadorProFit::btnIniciarClick);
}

void TfrmImportadorProFit::chkAutWinClick()
{
    // With Windows authentication the login edits are emptied and locked; the login mode
    // itself is read from the box at every "Conectar".
    const bool windows = m_chkAutWin->isChecked();
    if (windows) {
        m_origem->edtUsuario()->clear();
        m_origem->edtSenha()->clear();
    }
    // Unchecking the box enables the edits again but leaves them empty, so the user and password
    // must be typed again.
    m_origem->edtUsuario()->setEnabled(!windows);
    m_origem->edtSenha()->setEnabled(!windows);
}

void TfrmImportadorProFit::btnIniciarClick()
{
    // The lambda reads both databases only when iniciar calls it, so the run uses whatever the
    // connection groups hold at that moment; a failure is reported with the given message prefix.
    iniciar([&](Progress &progress) { GetWay::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::Fim, QStringLiteral("Erro ao realizar a importação - "));
}

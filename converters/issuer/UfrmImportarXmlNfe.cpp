/*
 * Builds the window that imports the free NF-e issuer's exports into a product database. It has a
 * connection group for that database with an added "..." picker, a read-only folder field set by
 * picking any file in the folder, a progress group and an Iniciar button. Iniciar checks the
 * connection group, then the folder, and only then runs ImportaXmlNfe::importar through
 * runConverter, passing the group's database and a progress object over the status label. The
 * constructor calls FormCreate, which sets the filter the database picker needs.
 */
#include "converters/issuer/UfrmImportarXmlNfe.h"

#include "converters/issuer/ImportarXmlNfeJob.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/ConverterFrame.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportaXmlNfe::TfrmImportaXmlNfe(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportaXmlNfe"));
    setWindowTitle(QStringLiteral("Importar XML do Emisso Gratuíto"));

    ConnectionGroupOptions o;
    o.title = QStringLiteral("Banco Norvadeck");
    o.role = QStringLiteral("Origem");
    o.connectionName = QStringLiteral("conBanco");
    o.defaults = Defaults::Role::ProductDbFirebird;
    o.databaseReadOnly = true;
    o.fileButton = ConnectionGroupOptions::FileButton::None;
    // The four blank-field messages are given in the order directory, host, user, password.
    o.blankMessages = {QStringLiteral("Informar o Diretório do Banco de Dados!"), QStringLiteral("Informar o Host do Banco de Dados!"),
                       QStringLiteral("Informar o Usuário do Banco de Dados!"), QStringLiteral("Informar a Senha do Banco de Dados!")};
    o.onError = ConnectionGroupOptions::OnError::ShowPrefixed;
    o.errorText = QStringLiteral("Erro ao Conectar na Base de Dados! - ");
    o.statusName = QStringLiteral("lblConexaoOrigem");
    o.statusInitial = QStringLiteral("Desconectado");
    m_banco = new ConnectionGroup(o, this);
    m_banco->edtBanco()->setObjectName(QStringLiteral("edtDirBanco"));
    auto *btnDirBanco = new QPushButton(QStringLiteral("..."), m_banco);
    btnDirBanco->setObjectName(QStringLiteral("btnDirBancoOrigem"));
    btnDirBanco->setAutoDefault(false);
    btnDirBanco->setMaximumWidth(30);
    // The picker goes to row 0, column 2 only when the group lays itself out on a grid; with any
    // other layout it is created as a child of the group but not placed.
    if (auto *grid = qobject_cast<QGridLayout *>(m_banco->layout())) grid->addWidget(btnDirBanco, 0, 2);

    auto *xmls = new QGroupBox(QStringLiteral("Diretorio dos XMLs"), this);
    auto *xmlsRow = new QHBoxLayout(xmls);
    m_edtDirArquivos = new QLineEdit(QStringLiteral("C:\\Users\\Public\\Desktop\\XML\\"), xmls);
    m_edtDirArquivos->setObjectName(QStringLiteral("edtDirArquivos"));
    // Read-only, so the folder changes only through btn1's file dialog, which always leaves a
    // trailing separator, as the default here has.
    m_edtDirArquivos->setReadOnly(true);
    auto *btn1 = new QPushButton(QStringLiteral("..."), xmls);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAutoDefault(false);
    xmlsRow->addWidget(m_edtDirArquivos);
    xmlsRow->addWidget(btn1);

    auto *progresso = new QGroupBox(QStringLiteral("Progresso"), this);
    auto *progressoCol = new QVBoxLayout(progresso);
    m_lblStatus = new QLabel(QStringLiteral("Importação.."), progresso);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_progresso = new QProgressBar(progresso);
    m_progresso->setObjectName(QStringLiteral("pbProgresso"));
    m_progresso->setValue(0);
    progressoCol->addWidget(m_lblStatus);
    progressoCol->addWidget(m_progresso);

    auto *btnIniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    btnIniciar->setObjectName(QStringLiteral("btnIniciar"));
    btnIniciar->setAutoDefault(false);

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_banco);
    main->addWidget(xmls);
    main->addWidget(progresso);
    main->addWidget(btnIniciar);

    connect(btnDirBanco, &QPushButton::clicked, this, &TfrmImportaXmlNfe::btnDirBancoOrigemClick);
    connect(btn1, &QPushButton::clicked, this, &TfrmImportaXmlNfe::btn1Click);
    connect(btnIniciar, &QPushButton::clicked, this, &TfrmImportaXmlNfe::btnIniciarClick);
    FormCreate();
    fixWindow(this, QSize(), FixedTitleBar::Close);
}

// btnDirBancoOrigemClick reads m_filtroBanco, so this must run before that picker is used; the
// filter offers .FDB and .GDB as two separate entries.
void TfrmImportaXmlNfe::FormCreate()
{
    m_dirInicialBanco = QCoreApplication::applicationDirPath();
    m_filtroBanco = QStringLiteral("FireBird (*.FDB);;FireBird (*.GDB)");
}

void TfrmImportaXmlNfe::btnDirBancoOrigemClick()
{
    const QString f = FileDialogs::openFile(this, QString(), m_filtroBanco);
    // An empty result means the dialog was cancelled and the field keeps its text; otherwise
    // C:/dados/base.fdb shows as C:\dados\base.fdb on Windows.
    if (!f.isEmpty()) m_banco->edtBanco()->setText(QDir::toNativeSeparators(QFileInfo(f).absoluteFilePath()));
}

void TfrmImportaXmlNfe::btn1Click()
{
    const QString f = FileDialogs::openFile(this, QString());
    if (!f.isEmpty())
        m_edtDirArquivos->setText(QDir::toNativeSeparators(QFileInfo(f).absolutePath()) + QDir::separator());
}

void TfrmImportaXmlNfe::btnConectarOrigemClick()
{
    m_banco->conectar();
}

void TfrmImportaXmlNfe::btnIniciarClick()
{
    // The connection group is checked first, with the message for a blank database directory; a
    // false result ends the click before the folder is looked at.
    if (!startGuard({{m_banco, QStringLiteral("Diretório do Banco Está em Branco!")}})) return;
    const QString pasta = QDir::fromNativeSeparators(m_edtDirArquivos->text());
    // A blank field, or one naming a missing path or a file, stops here with a message, so the job
    // never starts on a folder that is not there.
    if (pasta.trimmed().isEmpty() || !QFileInfo(pasta).isDir()) {
        Messages::show(QStringLiteral("Diretório dos Arquivos não Existe!"), this);
        return;
    }
    // progress and pasta live on this stack frame and the lambda takes them by reference, so the
    // job has to be over when runConverter returns.
    WidgetProgress progress(m_lblStatus, nullptr);
    runConverter(
        this, [&] { ImportaXmlNfe::importar(pasta, m_banco->database(), progress); }, EndMessage::Fim);
}

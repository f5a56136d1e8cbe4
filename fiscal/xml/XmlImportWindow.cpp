#include "fiscal/xml/XmlImportWindow.h"

#include "core/db/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "fiscal/Arquivos.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/NotasXml.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

XmlImportWindow::XmlImportWindow(const XmlImportLayout &l, QWidget *parent) : ToolWindow(parent)
{
    setObjectName(l.objectName);
    setWindowTitle(l.caption);
    auto *layout = new QVBoxLayout(this);

    ConnectionGroupOptions opt;
    opt.title = QStringLiteral("Norvadeck");
    opt.role = QStringLiteral("Norvadeck");
    opt.connectionName = QStringLiteral("conNorvadeck");
    opt.defaults = Defaults::Role::ProductDb;
    opt.statusName = QStringLiteral("lbl10");
    m_norvadeck = new ConnectionGroup(opt, this);
    m_norvadeck->btnConectar()->setObjectName(QStringLiteral("btn4"));
    layout->addWidget(m_norvadeck);

    auto *grpDir = new QGroupBox(QStringLiteral("Diretório dos XMLs"), this);
    grpDir->setObjectName(QStringLiteral("grpDiretorio"));
    auto *dirLayout = new QHBoxLayout(grpDir);
    edtDirXml = new QLineEdit(grpDir);
    edtDirXml->setObjectName(QStringLiteral("edtDirXml"));
    btn1 = new QPushButton(QStringLiteral("..."), grpDir);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setMaximumWidth(30);
    dirLayout->addWidget(edtDirXml);
    dirLayout->addWidget(btn1);
    layout->addWidget(grpDir);

    btnComecar = new QPushButton(QStringLiteral("Começar"), this);
    btnComecar->setObjectName(QStringLiteral("btnComecar"));
    layout->addWidget(btnComecar);

    lblArquivos = new QLabel(QStringLiteral("Progresso XML"), this);
    if (!l.fileLabelName.isEmpty()) lblArquivos->setObjectName(l.fileLabelName);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setValue(0);
    lblItens = new QLabel(l.itemCaption, this);
    pb2 = new QProgressBar(this);
    pb2->setObjectName(QStringLiteral("pb2"));
    pb2->setValue(0);
    layout->addWidget(lblArquivos);
    layout->addWidget(pb1);
    layout->addWidget(lblItens);
    layout->addWidget(pb2);

    m_cmpnfe = new TComponenteNFe(this);
    m_cmpnfe->setObjectName(QStringLiteral("cmpnfe"));

    connect(btn1, &QPushButton::clicked, this, &XmlImportWindow::btn1Click);
    connect(btnComecar, &QPushButton::clicked, this, &XmlImportWindow::btnComecarClick);
}

XmlImportWindow::~XmlImportWindow() = default;

void XmlImportWindow::btn1Click()
{
    // The folder is chosen by picking any file inside it.
    const QString arquivo = FileDialogs::openFile(this, QString());
    if (!arquivo.isEmpty()) edtDirXml->setText(pastaDoArquivo(arquivo));
}

void XmlImportWindow::btnComecarClick()
{
    if (!startGuard({{m_norvadeck, QString()}})) return;
    const QString pasta = edtDirXml->text();
    ResumoXml resumo;
    if (!runGuarded([&] { resumo = executar(pasta); })) return;
    const QString mensagem = mensagemResumo(resumo);
    if (!mensagem.isEmpty()) Messages::show(mensagem, this);
}

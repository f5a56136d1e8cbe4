/*
 * Builds the window the XML import tools share: the database connection group, a folder picker, a
 * start button, two labelled progress bars and a TComponenteNFe. Subclasses supply only executar.
 * "Começar" first checks the connection group through startGuard, then runs executar inside
 * runGuarded. It shows the summary text when mensagemResumo returns any.
 */
#include "fiscal/xml/XmlImportWindow.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/ElidedLabel.h"
#include "core/ui/Messages.h"
#include "core/ui/ProductDbGroup.h"
#include "fiscal/PastaWindow.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/NotasXml.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

XmlImportWindow::XmlImportWindow(const XmlImportLayout &l, QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(l.objectName);
    setWindowTitle(l.caption);
    auto *layout = new QVBoxLayout(this);

    m_norvadeck = productDbGroup(this);
    layout->addWidget(m_norvadeck);

    const EscolhaPasta pasta = escolhaPasta(this, QStringLiteral("Diretório dos XMLs"));
    edtDirXml = pasta.edtDirXml;
    btn1 = pasta.btn1;
    layout->addWidget(pasta.grupo);

    btnComecar = new QPushButton(QStringLiteral("Começar"), this);
    btnComecar->setObjectName(QStringLiteral("btnComecar"));
    layout->addWidget(btnComecar);

    // It shows the file being read: a long name is cut in place, never widening the window.
    lblArquivos = new ElidedLabel(QStringLiteral("Progresso XML"), this);
    // An empty fileLabelName leaves the label with no objectName.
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

    // Parented to the window, so it is deleted with it. Subclasses read its note list during
    // executar.
    m_cmpnfe = new TComponenteNFe(this);
    m_cmpnfe->setObjectName(QStringLiteral("cmpnfe"));

    connect(btn1, &QPushButton::clicked, this, &XmlImportWindow::btn1Click);
    connect(btnComecar, &QPushButton::clicked, this, &XmlImportWindow::btnComecarClick);
}

XmlImportWindow::~XmlImportWindow() = default;

void XmlImportWindow::btn1Click()
{
    escolherPasta(this, edtDirXml);
}

void XmlImportWindow::btnComecarClick()
{
    // If the connection group does not pass startGuard, nothing runs and no message is shown.
    if (!startGuard({{m_norvadeck, QString()}})) return;
    const QString pasta = edtDirXml->text();
    ResumoXml resumo;
    // When runGuarded reports failure, the method returns before any summary is built, so a failed
    // run shows no summary.
    if (!runGuarded([&] { resumo = executar(pasta); })) return;
    const QString mensagem = mensagemResumo(resumo);
    // An empty summary text shows no message at all.
    if (!mensagem.isEmpty()) Messages::show(mensagem, this);
}

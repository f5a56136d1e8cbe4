#include "fiscal/xml/UfrmBuscaXML.h"

#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kSufixo = QStringLiteral("-nfe.xml");

// The bar and a "position/maximum" count in the status label.
class ContadorProgress : public WidgetProgress
{
public:
    ContadorProgress(QLabel *status, QProgressBar *bar) : WidgetProgress(nullptr, bar), m_status(status) {}
    void setMaximum(qint64 max) override
    {
        m_max = max;
        if (m_status) m_status->setText(QStringLiteral("0/%1").arg(max));
        WidgetProgress::setMaximum(max);
    }
    void setPosition(qint64 pos) override
    {
        if (m_status) m_status->setText(QStringLiteral("%1/%2").arg(pos).arg(m_max));
        WidgetProgress::setPosition(pos);
    }

private:
    QPointer<QLabel> m_status;
    qint64 m_max = 0;
};

bool pastaExiste(const QString &pasta)
{
    return !pasta.trimmed().isEmpty() && QFileInfo(QDir::fromNativeSeparators(pasta)).isDir();
}

} // namespace

ResultadoBuscaXml buscarXml(const QString &dirXml, const QString &dirSeparacao, const QStringList &chaves,
                            Progress &progress)
{
    if (!pastaExiste(dirXml))
        throw std::runtime_error(QStringLiteral("Diretório XML não encontrado: %1").arg(dirXml).toStdString());
    ResultadoBuscaXml res;
    progress.setMaximum(chaves.size());
    const bool temXml = !QDir(QDir::fromNativeSeparators(dirXml))
                             .entryList({QStringLiteral("*.xml")},
                                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                             .isEmpty();
    const bool separacaoExiste = pastaExiste(dirSeparacao);
    // Names are compared without letter case: "-NFe.xml" is the same file.
    const ArquivosDaPasta xmls(dirXml);
    const ArquivosDaPasta separados(separacaoExiste ? dirSeparacao : QString());
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        const QString &chave = chaves[i];
        const QString nome = chave + kSufixo;
        if (temXml) {
            // A key is only ever a file name inside the two folders.
            const QString origem = xmls.caminho(nome);
            if (origem.isEmpty()) {
                res.naoLocalizados << chave;
            } else if (!separacaoExiste) {
                res.naoLocalizados << chave + QStringLiteral(" - diretório de separação não encontrado: ") + dirSeparacao;
            } else {
                const QString destino = caminhoNaPasta(dirSeparacao, QFileInfo(origem).fileName());
                QFile arquivo(origem);
                if (QFileInfo(destino).isFile() || !separados.caminho(nome).isEmpty()) {
                    // Already separated by an earlier run: nothing to do.
                } else if (arquivo.copy(destino)) {
                    ++res.copiados;
                } else if (!QFileInfo(destino).isFile()) {
                    res.naoLocalizados << chave + QStringLiteral(" - não foi possível copiar: ") + arquivo.errorString();
                }
            }
        }
        progress.setPosition(i + 1);
    }
    return res;
}

TfrmBuscaXML::TfrmBuscaXML(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmBuscaXML"));
    setWindowTitle(QStringLiteral("Busca XML"));
    auto *layout = new QVBoxLayout(this);

    auto *grp1 = new QGroupBox(QStringLiteral(" "), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    auto *grid = new QGridLayout(grp1);
    auto pasta = [&](const QString &rotulo, const QString &edtNome, const QString &btnNome, int linha,
                     QLineEdit *&edt, QPushButton *&btn) {
        auto *l = new QLabel(rotulo, grp1);
        edt = new QLineEdit(grp1);
        edt->setObjectName(edtNome);
        l->setBuddy(edt);
        btn = new QPushButton(QStringLiteral("..."), grp1);
        btn->setObjectName(btnNome);
        btn->setMaximumWidth(30);
        grid->addWidget(l, linha, 0);
        grid->addWidget(edt, linha, 1);
        grid->addWidget(btn, linha, 2);
    };
    pasta(QStringLiteral("Diretorio XML"), QStringLiteral("edtDirXml"), QStringLiteral("btn1"), 0, edtDirXml, btn1);
    pasta(QStringLiteral("Dir Separação XML"), QStringLiteral("edtDirSeparacaoXml"), QStringLiteral("btn2"), 1,
          edtDirSeparacaoXml, btn2);
    layout->addWidget(grp1);

    auto *memos = new QGridLayout;
    auto memo = [&](const QString &rotulo, const QString &nome, int coluna) {
        auto *l = new QLabel(rotulo, this);
        auto *m = new QPlainTextEdit(this);
        m->setObjectName(nome);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        l->setBuddy(m);
        memos->addWidget(l, 0, coluna);
        memos->addWidget(m, 1, coluna);
        return m;
    };
    mmoXML = memo(QStringLiteral("Localizar"), QStringLiteral("mmoXML"), 0);
    mmoXMLNaoLoc = memo(QStringLiteral("Não Localizar"), QStringLiteral("mmoXMLNaoLoc"), 1);
    layout->addLayout(memos);

    btn3 = new QPushButton(QStringLiteral("Executar"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setValue(0);
    lblStatus = new QLabel(QStringLiteral("0/0"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(btn3);
    rodape->addWidget(pb1);
    rodape->addWidget(lblStatus);
    layout->addLayout(rodape);

    connect(btn1, &QPushButton::clicked, this, &TfrmBuscaXML::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmBuscaXML::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TfrmBuscaXML::btn3Click);
}

void TfrmBuscaXML::btn1Click()
{
    const QString arquivo = FileDialogs::openFile(this, QString());
    if (!arquivo.isEmpty()) edtDirXml->setText(pastaDoArquivo(arquivo));
}

void TfrmBuscaXML::btn2Click()
{
    const QString arquivo = FileDialogs::openFile(this, QString());
    if (!arquivo.isEmpty()) edtDirSeparacaoXml->setText(pastaDoArquivo(arquivo));
}

void TfrmBuscaXML::btn3Click()
{
    const QStringList chaves = linhasDoTexto(mmoXML->toPlainText());
    if (chaves.isEmpty()) return;
    const QString dirXml = edtDirXml->text();
    const QString dirSeparacao = edtDirSeparacaoXml->text();
    ContadorProgress progress(lblStatus, pb1);
    runGuarded([&] {
        const ResultadoBuscaXml res = buscarXml(dirXml, dirSeparacao, chaves, progress);
        if (!res.naoLocalizados.isEmpty()) mmoXMLNaoLoc->appendPlainText(res.naoLocalizados.join(QLatin1Char('\n')));
    });
}

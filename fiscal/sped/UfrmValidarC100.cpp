/*
 * Window for the validator: four edits name the SPED folder, the XML folder, the shop's CNPJ and a
 * text file of keys, and three buttons run ValidadorC100's full sort or one of its two key-list
 * comparisons. The validator is made in FormCreate at the end of the constructor and lives as long
 * as the window, so the rows it gathers carry over between runs. Each button handler reads the
 * edits and runs the job under runGuarded. It then shows the result's message and lists and, when
 * files were moved or written, where they went.
 */
#include "fiscal/sped/UfrmValidarC100.h"

#include "core/ui/FixedWindow.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/Configuracao.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/sped/ValidarC100Job.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaptionPasta = QStringLiteral("Selecione o Diretório dos Arquivos XMLs");

// A result's place as the end box names it.
QString caminhoMostrado(const QString &p)
{
    // Example: "C:/base//ArquivosProcessados/" loses the doubled and trailing slashes and, on
    // Windows, is shown with backslashes.
    return QDir::toNativeSeparators(QDir::cleanPath(p));
}

// A chosen folder as the edits hold it: followed by the separator.
QString comSeparador(const QString &pasta)
{
    // Example: a dialog's "C:/dados" becomes "C:/dados/", then gets native separators, so on
    // Windows it ends in a backslash; a path that already ends in a separator gains none.
    QString p = QDir::fromNativeSeparators(pasta);
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return QDir::toNativeSeparators(p);
}

// Adds to layout a titled box holding a line edit and, when btn is given, a narrow "..." button
// after it; edt and *btn receive the new widgets, which the box owns.
QGroupBox *grupo(QWidget *parent, QVBoxLayout *layout, const QString &titulo, QLineEdit *&edt, const QString &edtNome,
                 QPushButton **btn = nullptr, const QString &btnNome = QString())
{
    auto *g = new QGroupBox(titulo, parent);
    auto *h = new QHBoxLayout(g);
    edt = new QLineEdit(g);
    edt->setObjectName(edtNome);
    h->addWidget(edt);
    if (btn) {
        *btn = new QPushButton(QStringLiteral("..."), g);
        (*btn)->setObjectName(btnNome);
        (*btn)->setMaximumWidth(30);
        h->addWidget(*btn);
    }
    layout->addWidget(g);
    return g;
}

} // namespace

TfrmValidarC100::TfrmValidarC100(QWidget *parent, const QString &pastaResultados)
    : ToolWindow(parent), m_pastaResultados(pastaResultados)
{
    setObjectName(QStringLiteral("frmValidarC100"));
    setWindowTitle(QStringLiteral("Validador"));
    setFixedTitleBar(this, FixedTitleBar::Close);
    auto *layout = new QVBoxLayout(this);

    lblStatus = new QLabel(QStringLiteral("..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    grupo(this, layout, QStringLiteral("Diretório Arquivos Fiscais"), edtArqFiscais, QStringLiteral("edtArqFiscais"),
          &btnArqFiscais, QStringLiteral("btnArqFiscais"));
    grupo(this, layout, QStringLiteral("Diretório Arquivos XMLs"), edtArqXmls, QStringLiteral("edtArqXmls"), &Button1,
          QStringLiteral("Button1"));
    grupo(this, layout, QStringLiteral("CNPJ Emitente"), edtCnpj, QStringLiteral("edtCnpj"));
    // The shop's CNPJ as 14 digits, prefilled with the company number of the settings file.
    edtCnpj->setText(cnpjEmpresaPadrao());
    grupo(this, layout, QStringLiteral("Diretório TXT"), edtDirTxt, QStringLiteral("edtDirTxt"), &Button2,
          QStringLiteral("Button2"));

    auto *botoes = new QHBoxLayout;
    btn1 = new QPushButton(QStringLiteral("Executar"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("Comparar com XMLs"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(QStringLiteral("Comparar Arq Fiscais"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    botoes->addWidget(btn1);
    botoes->addWidget(btn2);
    botoes->addWidget(btn3);
    layout->addLayout(botoes);

    // The note reader that the full sort loads each XML into; it is a child of the window.
    m_cmpnfe = new TComponenteNFe(this);
    m_cmpnfe->setObjectName(QStringLiteral("cmpnfe"));

    connect(btnArqFiscais, &QPushButton::clicked, this, &TfrmValidarC100::btnArqFiscaisClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmValidarC100::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmValidarC100::Button2Click);
    connect(btn1, &QPushButton::clicked, this, &TfrmValidarC100::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmValidarC100::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TfrmValidarC100::btn3Click);
    // Must come last: the handlers dereference the validator it creates.
    FormCreate();
}

TfrmValidarC100::~TfrmValidarC100() = default;

void TfrmValidarC100::FormCreate()
{
    // An empty results folder falls back to pastaResultadosPadrao. Calling this slot again
    // replaces the validator and drops the key rows and SPED keys gathered so far.
    m_validador = std::make_unique<ValidadorC100>(m_pastaResultados.isEmpty() ? pastaResultadosPadrao() : m_pastaResultados);
}

void TfrmValidarC100::btnArqFiscaisClick()
{
    const QString pasta = FileDialogs::existingDirectory(this, kCaptionPasta);
    if (!pasta.isEmpty()) edtArqFiscais->setText(comSeparador(pasta));
}

void TfrmValidarC100::Button1Click()
{
    const QString pasta = FileDialogs::existingDirectory(this, kCaptionPasta);
    if (!pasta.isEmpty()) edtArqXmls->setText(comSeparador(pasta));
}

void TfrmValidarC100::Button2Click()
{
    const QString arquivo = FileDialogs::openFile(this, QString());
    // Unlike the folder pickers, this edit holds one file, the key list, and gets no trailing
    // separator.
    if (!arquivo.isEmpty()) edtDirTxt->setText(QDir::toNativeSeparators(arquivo));
}

void TfrmValidarC100::mostrar(const ResultadoValidacao &r)
{
    // The message gets its own box. The two lists share a second box, each headed by its count,
    // and an empty list is left out.
    if (!r.mensagem.isEmpty()) Messages::show(r.mensagem, this);
    QStringList partes;
    if (!r.semNota.isEmpty())
        partes << QStringLiteral("Arquivos sem NF-e ignorados (%1):\n").arg(r.semNota.size()) + r.semNota.join(QLatin1Char('\n'));
    if (!r.naoMovidos.isEmpty())
        partes << QStringLiteral("Arquivos não movidos (%1):\n").arg(r.naoMovidos.size()) + r.naoMovidos.join(QLatin1Char('\n'));
    if (!partes.isEmpty()) Messages::show(partes.join(QStringLiteral("\n\n")), this);
}

// Each run that moved or wrote the user's files ends saying where they went.
void TfrmValidarC100::mostrarFim(const QString &onde)
{
    Messages::show(QStringLiteral("Finalizado.\n") + onde, this);
}

void TfrmValidarC100::btn1Click()
{
    const QString fiscais = edtArqFiscais->text(), xmls = edtArqXmls->text(), cnpj = edtCnpj->text();
    // Status texts go to lblStatus only; this run has no bar.
    WidgetProgress progress(lblStatus, nullptr);
    ResultadoValidacao r;
    const bool ok = runGuarded([&] { r = m_validador->executar(m_cmpnfe->NotasFiscais(), fiscais, xmls, cnpj, progress); });
    // A run an error stopped did not finish: the error box says why, the status that it
    // stopped (not the step it stopped at, nor an earlier run's end).
    if (!ok) {
        lblStatus->setText(QStringLiteral("Interrompido por erro"));
        return;
    }
    lblStatus->setText(QStringLiteral("Finalizado"));
    mostrar(r);
    // processou is false when a folder check stopped the run before anything moved, so no end box
    // appears; the mensagem box has already said why.
    if (r.processou)
        mostrarFim(QStringLiteral("Arquivos separados em: %1\nChaves referenciadas em: %2")
                       .arg(caminhoMostrado(m_validador->pastaProcessados()), caminhoMostrado(m_validador->arquivoReferenciados())));
}

void TfrmValidarC100::btn2Click()
{
    const QString txt = edtDirTxt->text(), xmls = edtArqXmls->text();
    WidgetProgress progress(nullptr, nullptr);
    ResultadoValidacao r;
    // An error returns before any result box appears.
    if (!runGuarded([&] { r = m_validador->compararComXmls(txt, xmls, progress); })) return;
    mostrar(r);
    if (r.processou)
        mostrarFim(QStringLiteral("Arquivos separados em: %1").arg(caminhoMostrado(m_validador->pastaLocalizadosDaLista())));
}

void TfrmValidarC100::btn3Click()
{
    const QString txt = edtDirTxt->text(), fiscais = edtArqFiscais->text();
    WidgetProgress progress(nullptr, nullptr);
    bool gravou = false;
    // The end box appears only when the job ran without error and wrote NaoLoc.txt, which needs an
    // existing key list file.
    if (runGuarded([&] { gravou = m_validador->compararArqFiscais(txt, fiscais, progress); }) && gravou)
        mostrarFim(QStringLiteral("Chaves não localizadas em: %1").arg(caminhoMostrado(m_validador->arquivoNaoLocalizadas())));
}

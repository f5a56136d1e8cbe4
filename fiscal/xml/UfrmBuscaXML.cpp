/*
 * Builds a window with two folder fields, a "Localizar" and a "Não Localizar" text box, a run
 * button, a progress bar and a count label. "Executar" reads the lines of the first box and passes
 * them, with both folder paths, to buscarXml. The lines it reports not found are appended to the
 * second box. Progress goes through ContadorProgress, which drives the bar and also writes
 * "position/maximum" into the label. Each "..." button takes a file picked in a dialog and keeps
 * only its folder.
 */
#include "fiscal/xml/UfrmBuscaXML.h"

#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/Arquivos.h"
#include "fiscal/xml/BuscaXMLJob.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bar and a "position/maximum" count in the status label.
class ContadorProgress : public WidgetProgress
{
public:
    // No label is given to WidgetProgress; the status label is held in m_status and only this
    // class writes text to it.
    ContadorProgress(QLabel *status, QProgressBar *bar)
        : WidgetProgress(nullptr, bar), m_status(status) { }
    void setMaximum(qint64 max) override
    {
        // The maximum is kept because setPosition prints it. setMaximum must come first, or the
        // label reads "3/0". Example: setMaximum(5) shows "0/5", then setPosition(3) shows "3/5".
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
    // QPointer turns null if the label is destroyed, so both setters then skip the text and only
    // move the bar.
    QPointer<QLabel> m_status;
    qint64 m_max = 0;
};

} // namespace

TfrmBuscaXML::TfrmBuscaXML(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmBuscaXML"));
    setWindowTitle(QStringLiteral("Busca XML"));
    auto *layout = new QVBoxLayout(this);

    auto *grp1 = new QGroupBox(QStringLiteral(" "), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    auto *grid = new QGridLayout(grp1);
    // Fills one grid row: the label in column 0, the edit in column 1 and a narrow "..." button in
    // column 2. The new widgets come back through the reference parameters, which are the class
    // members.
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
    // Puts the label in row 0 and the text box in row 1 of the given column. NoWrap keeps each
    // entered line on one visual line.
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
    // A cancelled dialog gives an empty name and leaves the field unchanged. Otherwise
    // pastaDoArquivo reduces the chosen file to its folder.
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
    // An empty list returns before anything runs, so the bar and the "0/0" label stay as they
    // were.
    const QStringList chaves = linhasDoTexto(mmoXML->toPlainText());
    if (chaves.isEmpty()) return;
    const QString dirXml = edtDirXml->text();
    const QString dirSeparacao = edtDirSeparacaoXml->text();
    // The progress object is a local captured by reference, so it is only valid for the length of
    // this call.
    ContadorProgress progress(lblStatus, pb1);
    runGuarded([&] {
        const ResultadoBuscaXml res = buscarXml(dirXml, dirSeparacao, chaves, progress);
        // Not-found lines are appended one per line, never replacing the text, so results from
        // earlier runs stay in the box.
        if (!res.naoLocalizados.isEmpty()) mmoXMLNaoLoc->appendPlainText(res.naoLocalizados.join(QLatin1Char('\n')));
    });
}

/*
 * Window that lets the user pick one SPED file and lists, in a memo, the statements lerArquivoH010
 * builds from it. The edit named for an XML folder holds a single file path chosen through the
 * open-file dialog. Executar passes that path to the job and appends what the job collected to the
 * memo, even when the job fails partway.
 */
#include "fiscal/sped/UfrmLerArquivoH010.h"

#include "core/ui/Messages.h"
#include "fiscal/sped/LerArquivoH010Job.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLerArquivoH010::TfrmLerArquivoH010(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmLerArquivoH010"));
    setWindowTitle(QStringLiteral("frmLerArquivoH010"));
    auto *layout = new QVBoxLayout(this);

    auto *grp = new QGroupBox(this);
    grp->setObjectName(QStringLiteral("grp1"));
    auto *grpLayout = new QHBoxLayout(grp);
    auto *lbl = new QLabel(QStringLiteral("Diretorio XML"), grp);
    lbl->setObjectName(QStringLiteral("lbl1"));
    edtDirXml = new QLineEdit(grp);
    edtDirXml->setObjectName(QStringLiteral("edtDirXml"));
    lbl->setBuddy(edtDirXml);
    btn1 = new QPushButton(QStringLiteral("..."), grp);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setMaximumWidth(30);
    grpLayout->addWidget(lbl);
    grpLayout->addWidget(edtDirXml);
    grpLayout->addWidget(btn1);
    layout->addWidget(grp);

    btn2 = new QPushButton(QStringLiteral("Executar"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    layout->addWidget(btn2);

    mmo1 = new QPlainTextEdit(this);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    mmo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(mmo1);

    connect(btn1, &QPushButton::clicked, this, &TfrmLerArquivoH010::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmLerArquivoH010::btn2Click);
}

void TfrmLerArquivoH010::btn1Click()
{
    const QString arquivo = FileDialogs::openFile(this, QString());
    if (!arquivo.isEmpty()) edtDirXml->setText(arquivo);
}

void TfrmLerArquivoH010::btn2Click()
{
    // A blank or all-space path does nothing; otherwise the text goes to the job untrimmed.
    if (edtDirXml->text().trimmed().isEmpty()) return;
    const QString arquivo = edtDirXml->text();
    runGuarded([&] {
        // The statements made before a bad line stay in the memo; the error names the line.
        QStringList comandos;
        // The gathered statements go in as one block, one per line, so a run that produced none
        // leaves the memo untouched; output from earlier runs stays above.
        auto anexar = [&] {
            if (!comandos.isEmpty()) mmo1->appendPlainText(comandos.join(QLatin1Char('\n')));
        };
        try {
            lerArquivoH010(arquivo, comandos);
        } catch (...) {
            anexar();
            // Rethrown after appending so that runGuarded still reports the error.
            throw;
        }
        anexar();
    });
}

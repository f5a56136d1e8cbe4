/*
 * Builds the folder-chooser group and fills its edit from a file dialog. escolhaPasta only creates
 * and names the widgets, and the caller lays the group out and connects btn1 to escolherPasta.
 */
#include "fiscal/PastaWindow.h"

#include "core/ui/Messages.h"
#include "fiscal/Arquivos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

EscolhaPasta escolhaPasta(QWidget *window, const QString &title)
{
    EscolhaPasta e;
    e.grupo = new QGroupBox(title, window);
    e.grupo->setObjectName(QStringLiteral("grpDiretorio"));
    auto *row = new QHBoxLayout(e.grupo);
    e.edtDirXml = new QLineEdit(e.grupo);
    e.edtDirXml->setObjectName(QStringLiteral("edtDirXml"));
    e.btn1 = new QPushButton(QStringLiteral("..."), e.grupo);
    e.btn1->setObjectName(QStringLiteral("btn1"));
    e.btn1->setMaximumWidth(30);
    row->addWidget(e.edtDirXml);
    row->addWidget(e.btn1);
    return e;
}

void escolherPasta(QWidget *window, QLineEdit *edtDirXml)
{
    const QString arquivo = FileDialogs::openFile(window, QString());
    // A cancelled dialog returns empty text and leaves the edit as it was.
    if (!arquivo.isEmpty()) edtDirXml->setText(pastaDoArquivo(arquivo));
}

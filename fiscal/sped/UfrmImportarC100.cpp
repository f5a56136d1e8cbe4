/*
 * Window that picks a product database connection and a folder of SPED files, then runs
 * importarC100 over that folder while a label and a bar show its progress. The constructor stacks
 * the connection group, the folder chooser, the start button and the progress widgets. btn1 fills
 * the folder edit and btnComecar starts the import.
 */
#include "fiscal/sped/UfrmImportarC100.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/ProductDbGroup.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/PastaWindow.h"
#include "fiscal/sped/ImportarC100Job.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportarC100::TfrmImportarC100(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportarC100"));
    setWindowTitle(QStringLiteral("frmImportarC100"));
    auto *layout = new QVBoxLayout(this);

    m_norvadeck = productDbGroup(this);
    layout->addWidget(m_norvadeck);

    const EscolhaPasta pasta = escolhaPasta(this, QStringLiteral("Diretório dos Arqiuvos Sped"));
    edtDirXml = pasta.edtDirXml;
    btn1 = pasta.btn1;
    layout->addWidget(pasta.grupo);

    btnComecar = new QPushButton(QStringLiteral("Começar"), this);
    btnComecar->setObjectName(QStringLiteral("btnComecar"));
    lbl1 = new QLabel(QStringLiteral("Progresso"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setValue(0);
    layout->addWidget(btnComecar);
    layout->addWidget(lbl1);
    layout->addWidget(pb1);

    connect(btn1, &QPushButton::clicked, this, &TfrmImportarC100::btn1Click);
    connect(btnComecar, &QPushButton::clicked, this, &TfrmImportarC100::btnComecarClick);
}

void TfrmImportarC100::btn1Click()
{
    escolherPasta(this, edtDirXml);
}

void TfrmImportarC100::btnComecarClick()
{
    // Nothing starts unless startGuard accepts the connection group.
    if (!startGuard({{m_norvadeck, QString()}})) return;
    WidgetProgress progress(lbl1, pb1);
    const QSqlDatabase db = m_norvadeck->database();
    const QString pasta = edtDirXml->text();
    // The job gets the connection's database and the edit's text as it stands. FIM appears only
    // when runGuarded reports that the job ran through.
    if (runGuarded([&] { importarC100(db, pasta, progress); })) Messages::show(QStringLiteral("FIM"), this);
}

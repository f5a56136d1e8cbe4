/*
 * Dialog that picks an Excel file and a product-database connection, then runs
 * PlanilhaAtacado::importar on them and shows progress in its bar. The constructor only builds the
 * widgets. It wires the chooser button to btn1Click and Iniciar to btn2Click, and all the work
 * happens in btn2Click.
 */
#include "converters/wholesale/UfrmImportaPlanilhaRcAtacado.h"

#include "converters/wholesale/ImportaPlanilhaRcAtacadoJob.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/FileChooser.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/Messages.h"
#include "core/ui/ProductDbGroup.h"
#include "core/ui/WidgetProgress.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportaPlanilhaRcAtacado::TfrmImportaPlanilhaRcAtacado(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportaPlanilhaRcAtacado"));
    setWindowTitle(QStringLiteral("Importação"));

    auto *dir = new QGroupBox(QStringLiteral("Diretorio Planilha"), this);
    auto *dirRow = new QHBoxLayout(dir);
    const FileChooser arquivo = fileChooser(dir);
    m_edtDir = arquivo.edtDir;
    dirRow->addWidget(m_edtDir);
    dirRow->addWidget(arquivo.btn1);

    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    auto *btn2 = new QPushButton(QStringLiteral("Iniciar"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);

    // The connection group is built for the product-database role, and btn2Click reads its
    // database.
    m_conexao = conexaoGroup(this, Defaults::Role::ProductDb);

    auto *main = new QVBoxLayout(this);
    main->addWidget(dir);
    main->addWidget(m_pb1);
    main->addWidget(btn2);
    main->addWidget(m_conexao);

    connect(arquivo.btn1, &QPushButton::clicked, this, &TfrmImportaPlanilhaRcAtacado::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmImportaPlanilhaRcAtacado::btn2Click);
    // The window is fixed at 450 by 230.
    fixWindow(this, QSize(450, 230), FixedTitleBar::Unchanged);
}

void TfrmImportaPlanilhaRcAtacado::btn1Click()
{
    chooseFile(this, m_edtDir, QStringLiteral("Excel (*.xls *.xlsx);;*.*"));
}

void TfrmImportaPlanilhaRcAtacado::btn3Click()
{
    m_conexao->conectar();
}

void TfrmImportaPlanilhaRcAtacado::btn2Click()
{
    // startGuard must accept the connection first. A blank path then returns without any message.
    if (!startGuard({{m_conexao, QString()}}) || m_edtDir->text().trimmed().isEmpty()) return;
    // isFile rejects a directory as well as a missing path.
    if (!QFileInfo(m_edtDir->text()).isFile()) {
        Messages::show(QStringLiteral("Arquivo não Existe!!!"), this);
        return;
    }
    // Progress goes straight to m_pb1. The aviso lambda shows each non-fatal message in a box over
    // this window, and the import carries on after it.
    WidgetProgress progress(nullptr, m_pb1);
    runGuarded([&] {
        PlanilhaAtacado::importar(m_edtDir->text(), m_conexao->database(), progress,
                                  [this](const QString &m) { Messages::show(m, this); });
    });
}

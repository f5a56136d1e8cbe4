/*
 * Builds the acquirer-sheet check window and runs the check from it. The window holds a
 * control-database connection group, a file chooser with a sheet-name field, a start button, a
 * text box and a progress bar. Choosing a file fills the path field. Starting checks the
 * connection and the path, then passes the path, sheet name, database and progress bar to
 * AnalisePlanGetNet::analisar, which appends each unmatched document to the text box as it finds
 * it.
 */
#include "tools/check/UfrmAnalisePlanGetNet.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/FileChooser.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/ProductDbGroup.h"
#include "core/ui/WidgetProgress.h"
#include "tools/check/AnalisePlanGetNetJob.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAnalisePlanGetNet::TfrmAnalisePlanGetNet(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmAnalisePlanGetNet"));
    setWindowTitle(QStringLiteral("frmAnalisePlanGetNet"));

    m_conexao = conexaoGroup(this, Defaults::Role::ControlDb);

    auto *planilha = new QGroupBox(QStringLiteral("Diretorio Planilha"), this);
    auto *grid = new QGridLayout(planilha);
    const FileChooser arquivo = fileChooser(planilha);
    m_edtDir = arquivo.edtDir;
    auto *lblPlan = new QLabel(QStringLiteral("Nome Planilha"), planilha);
    // The sheet name is "Sheet1" unless the user types another; analisar gets it as typed, without
    // trimming.
    m_edtCampoPlan = new QLineEdit(QStringLiteral("Sheet1"), planilha);
    m_edtCampoPlan->setObjectName(QStringLiteral("edtCampoPlan"));
    lblPlan->setBuddy(m_edtCampoPlan);
    grid->addWidget(m_edtDir, 0, 0, 1, 2);
    grid->addWidget(arquivo.btn1, 0, 2);
    grid->addWidget(lblPlan, 1, 0);
    grid->addWidget(m_edtCampoPlan, 1, 1, 1, 2);

    m_mmo1 = new QPlainTextEdit(this);
    m_mmo1->setObjectName(QStringLiteral("mmo1"));
    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    auto *btn2 = new QPushButton(QStringLiteral("Iniciar"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_conexao);
    main->addWidget(planilha);
    main->addWidget(btn2);
    main->addWidget(m_mmo1, 1);
    main->addWidget(m_pb1);

    connect(arquivo.btn1, &QPushButton::clicked, this, &TfrmAnalisePlanGetNet::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmAnalisePlanGetNet::btn2Click);
    fixWindow(this, QSize(450, 435), FixedTitleBar::Close);
}

void TfrmAnalisePlanGetNet::btn1Click()
{
    chooseFile(this, m_edtDir, QStringLiteral("Excel (*.xlsx *.xls);;*.*"));
}

void TfrmAnalisePlanGetNet::btn3Click()
{
    m_conexao->conectar();
}

void TfrmAnalisePlanGetNet::btn2Click()
{
    // The check runs only when startGuard passes for the connection group and the path names an
    // existing file; a blank path or a folder returns here with nothing shown by this method.
    if (!startGuard({{m_conexao, QString()}}) || m_edtDir->text().trimmed().isEmpty()
        || !QFileInfo(m_edtDir->text()).isFile())
        return;
    // Progress reports go to m_pb1 for the length of this call only.
    WidgetProgress progress(nullptr, m_pb1);
    // Earlier runs' lines stay; each document is shown as it is found.
    runGuarded([&] {
        // The path is passed untrimmed, the same text QFileInfo checked; a SheetError or DbError
        // thrown by analisar goes up to runGuarded.
        AnalisePlanGetNet::analisar(m_edtDir->text(), m_edtCampoPlan->text(), m_conexao->database(), progress,
                                    [this](const QString &doc) { m_mmo1->appendPlainText(doc); });
    });
}

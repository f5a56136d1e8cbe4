#include "converters/wholesale/UfrmImportaPlanilhaRcAtacado.h"

#include "converters/wholesale/ImportaPlanilhaAtacadoJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/Progress.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportaPlanilhaRcAtacado::TfrmImportaPlanilhaRcAtacado(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportaPlanilhaRcAtacado"));
    setWindowTitle(QStringLiteral("Importação"));

    auto *dir = new QGroupBox(QStringLiteral("Diretorio Planilha"), this);
    auto *dirRow = new QHBoxLayout(dir);
    m_edtDir = new QLineEdit(dir);
    m_edtDir->setObjectName(QStringLiteral("edtDir"));
    m_edtDir->setReadOnly(true);
    auto *btn1 = new QPushButton(QStringLiteral("..."), dir);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAutoDefault(false);
    dirRow->addWidget(m_edtDir);
    dirRow->addWidget(btn1);

    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    auto *btn2 = new QPushButton(QStringLiteral("Iniciar"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);

    ConnectionGroupOptions o;
    o.title = QStringLiteral("Conexão");
    o.role = QString();
    o.connectionName = QStringLiteral("conNorvadeck");
    o.defaults = Defaults::Role::ProductDb;
    o.statusName = QStringLiteral("lbl5");
    m_conexao = new ConnectionGroup(o, this);
    m_conexao->setObjectName(QStringLiteral("grpConexao"));
    m_conexao->btnConectar()->setObjectName(QStringLiteral("btn3"));

    auto *main = new QVBoxLayout(this);
    main->addWidget(dir);
    main->addWidget(m_pb1);
    main->addWidget(btn2);
    main->addWidget(m_conexao);

    connect(btn1, &QPushButton::clicked, this, &TfrmImportaPlanilhaRcAtacado::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmImportaPlanilhaRcAtacado::btn2Click);
    setFixedSize(sizeHint().expandedTo(QSize(450, 230)));
}

void TfrmImportaPlanilhaRcAtacado::btn1Click()
{
    const QString f = FileDialogs::openFile(this, QString(), QStringLiteral("Excel (*.xls *.xlsx);;*.*"));
    if (!f.isEmpty()) m_edtDir->setText(f);
}

void TfrmImportaPlanilhaRcAtacado::btn3Click() { m_conexao->conectar(); }

void TfrmImportaPlanilhaRcAtacado::btn2Click()
{
    if (!startGuard({{m_conexao, QString()}}) || m_edtDir->text().trimmed().isEmpty()) return;
    if (!QFileInfo(m_edtDir->text()).isFile()) {
        Messages::show(QStringLiteral("Arquivo não Existe!!!"), this);
        return;
    }
    WidgetProgress progress(nullptr, m_pb1);
    runGuarded([&] {
        PlanilhaAtacado::importar(m_edtDir->text(), m_conexao->database(), progress,
                                  [this](const QString &m) { Messages::show(m, this); });
    });
}

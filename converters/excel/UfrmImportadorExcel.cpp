#include "converters/excel/UfrmImportadorExcel.h"

#include "converters/excel/ImportadorExcelJob.h"
#include "core/db/ConnectionGroup.h"
#include "core/pass/Converter.h"
#include "core/ui/Messages.h"
#include "core/ui/Progress.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportadorExcel::TfrmImportadorExcel(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorExcel"));
    setWindowTitle(QStringLiteral("Importador Excel"));

    auto *excel = new QGroupBox(QStringLiteral("Excel"), this);
    auto *excelRow = new QHBoxLayout(excel);
    m_edtDir = new QLineEdit(QStringLiteral("C:\\tmp\\produtos.xlsx"), excel);
    m_edtDir->setObjectName(QStringLiteral("edtDir"));
    m_edtDir->setReadOnly(true);
    auto *btn1 = new QPushButton(QStringLiteral("..."), excel);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAutoDefault(false);
    excelRow->addWidget(m_edtDir);
    excelRow->addWidget(btn1);

    ConnectionGroupOptions o;
    o.title = QStringLiteral("Norvadeck");
    o.role = QStringLiteral("Norvadeck");
    o.connectionName = QStringLiteral("conNorvadeck");
    o.defaults = Defaults::Role::ProductDb;
    o.statusName = QStringLiteral("lbl10");
    m_norvadeck = new ConnectionGroup(o, this);
    m_norvadeck->btnConectar()->setObjectName(QStringLiteral("btn4"));

    m_lbl11 = new QLabel(this);
    m_lbl11->setObjectName(QStringLiteral("lbl11"));
    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    auto *btn3 = new QPushButton(QStringLiteral("Iniciar"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn3->setAutoDefault(false);

    auto *groups = new QHBoxLayout;
    groups->addWidget(excel);
    groups->addWidget(m_norvadeck);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(m_lbl11);
    main->addWidget(m_pb1);
    main->addWidget(btn3);

    connect(btn1, &QPushButton::clicked, this, &TfrmImportadorExcel::btn1Click);
    connect(btn3, &QPushButton::clicked, this, &TfrmImportadorExcel::btn3Click);
    setFixedSize(sizeHint().expandedTo(QSize(505, 227)));
}

void TfrmImportadorExcel::btn1Click()
{
    const QString f = FileDialogs::openFile(this, QString(), QStringLiteral("Excel (*.xlsx *.xls);;*.*"));
    if (!f.isEmpty()) m_edtDir->setText(f);
}

void TfrmImportadorExcel::btn4Click() { m_norvadeck->conectar(); }

void TfrmImportadorExcel::btn3Click()
{
    if (!startGuard({{m_norvadeck, QString()}}) || m_edtDir->text().trimmed().isEmpty()) return;
    WidgetProgress progress(m_lbl11, m_pb1);
    runConverter(this, [&] { ImportadorExcel::importar(m_edtDir->text(), m_norvadeck->database(), progress); },
                 EndMessage::FimHora);
}

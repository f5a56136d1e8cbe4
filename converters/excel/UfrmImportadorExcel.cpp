/*
 * Builds a fixed-size window with a workbook file chooser and the product-database group, and its
 * Iniciar button runs ImportadorExcel::importar on the chosen file. btn3Click starts only when
 * startGuard accepts the database group and the path field is not blank. It then reports progress
 * through the status label and bar that layoutConverter creates.
 */
#include "converters/excel/UfrmImportadorExcel.h"

#include "converters/ConverterWindow.h"
#include "converters/excel/ImportadorExcelJob.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/ConverterFrame.h"
#include "core/ui/FileChooser.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/ProductDbGroup.h"
#include "core/ui/WidgetProgress.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmImportadorExcel::TfrmImportadorExcel(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorExcel"));
    setWindowTitle(QStringLiteral("Importador Excel"));

    auto *excel = new QGroupBox(QStringLiteral("Excel"), this);
    auto *excelRow = new QHBoxLayout(excel);
    // Default path offered in the field until the user picks another file.
    const FileChooser arquivo = fileChooser(excel, QStringLiteral("C:\\tmp\\produtos.xlsx"));
    m_edtDir = arquivo.edtDir;
    excelRow->addWidget(m_edtDir);
    excelRow->addWidget(arquivo.btn1);

    m_norvadeck = productDbGroup(this);
    const ConverterLayout l = layoutConverter(this, {excel, m_norvadeck}, QStringLiteral("lbl11"),
                                              {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}});
    m_lbl11 = l.status;
    m_pb1 = l.pb1;
    QPushButton *btn3 = l.buttons[0];

    connect(arquivo.btn1, &QPushButton::clicked, this, &TfrmImportadorExcel::btn1Click);
    connect(btn3, &QPushButton::clicked, this, &TfrmImportadorExcel::btn3Click);
    // The window keeps this fixed size.
    fixWindow(this, QSize(505, 227), FixedTitleBar::Unchanged);
}

void TfrmImportadorExcel::btn1Click()
{
    chooseFile(this, m_edtDir, QStringLiteral("Excel (*.xlsx *.xls);;*.*"));
}

// Asks the product-database group to open its connection.
void TfrmImportadorExcel::btn4Click()
{
    m_norvadeck->conectar();
}

void TfrmImportadorExcel::btn3Click()
{
    // A path of only blanks stops the run here, but the text passed on is the field as typed,
    // untrimmed.
    if (!startGuard({{m_norvadeck, QString()}}) || m_edtDir->text().trimmed().isEmpty()) return;
    // progress and the lambda both live on this stack frame, and the lambda captures progress and
    // the fields by reference.
    WidgetProgress progress(m_lbl11, m_pb1);
    runConverter(
        this, [&] { ImportadorExcel::importar(m_edtDir->text(), m_norvadeck->database(), progress); },
        EndMessage::FimHora);
}

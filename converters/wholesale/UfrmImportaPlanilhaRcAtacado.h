#pragma once
// "Importação": adds the products of a wholesaler's price list (an Excel workbook, sheet
// "Plan1") to the product database, with manufacturers made by name.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLineEdit;
class QProgressBar;

class TfrmImportaPlanilhaRcAtacado : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportaPlanilhaRcAtacado(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void btn2Click();
    void btn3Click();

private:
    QLineEdit *m_edtDir = nullptr;
    ConnectionGroup *m_conexao = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

#pragma once
// "frmLerArquivoH010": lists the stock-update statements made from the inventory records
// (H010) of a SPED fiscal file in a memo (see LerArquivoH010Job.h).
#include "core/ui/ToolWindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmLerArquivoH010 : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmLerArquivoH010(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void btn2Click();

private:
    QLineEdit *edtDirXml = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btn2 = nullptr;
    QPlainTextEdit *mmo1 = nullptr;
};

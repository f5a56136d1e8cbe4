#pragma once
// "Busca XML": copies the NF-e XML files of the pasted access keys into a separation
// folder and lists the keys not found (see BuscaXMLJob.h).
#include "core/ui/ToolWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmBuscaXML : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmBuscaXML(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void btn2Click();
    void btn3Click();

private:
    QLineEdit *edtDirXml = nullptr;
    QLineEdit *edtDirSeparacaoXml = nullptr;
    QPushButton *btn1 = nullptr, *btn2 = nullptr, *btn3 = nullptr;
    QPlainTextEdit *mmoXML = nullptr;
    QPlainTextEdit *mmoXMLNaoLoc = nullptr;
    QProgressBar *pb1 = nullptr;
    QLabel *lblStatus = nullptr;
};

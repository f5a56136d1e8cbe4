#pragma once
// The SRICash converter window: converts a shop's data from SRICash's two Firebird
// databases into the product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;

class TfrmImportadorSRICash : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorSRICash(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void Button1Click();
    void btn2Click();
    void Button2Click();
    void btn4Click();
    void btn3Click();

private:
    ConnectionGroup *m_sri1 = nullptr;
    ConnectionGroup *m_sri2 = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QLabel *m_lbl11 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

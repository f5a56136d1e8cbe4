#pragma once
// "Análise Estoque": lists the products whose movements do not add up to the balance
// recorded on their last movement.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmAnaliseEstoque : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmAnaliseEstoque(QWidget *parent = nullptr);

public slots:
    void btn1Click();

private:
    ConnectionGroup *m_con1 = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPlainTextEdit *m_mmo1 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

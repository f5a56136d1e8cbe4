#pragma once
// "frmAnalisePlanGetNet": lists the documents of an acquirer's charge sheet that have
// no open receivable due on the charge's date in the control database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

class TfrmAnalisePlanGetNet : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmAnalisePlanGetNet(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void btn2Click();
    void btn3Click();

private:
    ConnectionGroup *m_conexao = nullptr;
    QLineEdit *m_edtDir = nullptr;
    QLineEdit *m_edtCampoPlan = nullptr;
    QPlainTextEdit *m_mmo1 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

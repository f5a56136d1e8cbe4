#pragma once
// "Conversor Host": converts the suppliers and products of a Host Firebird database
// into the product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;

class TfrmConversorHost : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmConversorHost(QWidget *parent = nullptr);

    ConnectionGroup *grpHost() const { return m_origem; }
    ConnectionGroup *grpNorvadeck() const { return m_norvadeck; }

public slots:
    void btn1Click();
    void btn2Click();
    void btn4Click();
    void btnIniciarClick();

private:
    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QLabel *m_lbl99 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

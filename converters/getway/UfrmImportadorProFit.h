#pragma once
// "Importador GetWay": converts the master data of a GetWay SQL Server database into
// the product database. The source logs in with Windows authentication or with the
// typed user and password, as the "Autenticação do Windows" box says when "Conectar"
// is pressed.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QCheckBox;
class QLabel;
class QProgressBar;

class TfrmImportadorProFit : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorProFit(QWidget *parent = nullptr);

    ConnectionGroup *grpProFit() const { return m_origem; }
    ConnectionGroup *grpNorvadeck() const { return m_norvadeck; }

public slots:
    void btn2Click();
    void btn4Click();
    void chkAutWinClick();
    void btnIniciarClick();

private:
    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QCheckBox *m_chkAutWin = nullptr;
    QLabel *m_lblProcesso = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

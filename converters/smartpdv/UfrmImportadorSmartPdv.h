#pragma once
// "Importador SmartPdv": converts the products and customers of a SmartPdv SQLite
// database into the product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;

class TfrmImportadorSmartPdv : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorSmartPdv(QWidget *parent = nullptr);

    ConnectionGroup *grpSmartPdv() const { return m_origem; }
    ConnectionGroup *grpNorvadeck() const { return m_norvadeck; }

public slots:
    void btn1Click();
    void btn2Click();
    void btn4Click();
    void btn3Click();

private:
    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QLabel *m_lbl11 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

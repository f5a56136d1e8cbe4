#pragma once
// "Importador GDOOR": converts the products of a GDOOR database (with groups and shop
// stock) into the product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;

class TfrmImportadorGDOOR : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorGDOOR(QWidget *parent = nullptr);

    ConnectionGroup *grpGDOOR() const { return m_origem; }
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

#pragma once
// "Importação": adds the supplier references of a BM database to the products already
// in the product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;

class TfrmImpFornBmQuindarel : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImpFornBmQuindarel(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();

private:
    ConnectionGroup *m_bm = nullptr;
    ConnectionGroup *m_quindarel = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

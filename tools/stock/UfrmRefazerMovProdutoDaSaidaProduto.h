#pragma once
// "Refazer Mov Produto da Saída Produto": rebuilds the exit movements and the stock
// columns from the sale items.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmRefazerMovProdutoDaSaidaProduto : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmRefazerMovProdutoDaSaidaProduto(QWidget *parent = nullptr);

public slots:
    void btnExecutarClick();

private:
    ConnectionGroup *m_conNorvadeck = nullptr;
    QProgressBar *m_pb1 = nullptr;
    QPushButton *m_btnExecutar = nullptr;
};

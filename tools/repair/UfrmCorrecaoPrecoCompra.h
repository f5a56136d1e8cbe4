#pragma once
// "Correção do Preço de Compra da SAIDA_PRODUTO": sale items stored with a purchase
// price of zero take the product's price of the sale's day (CorrecaoPrecoCompraJob).
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmCorrecaoPrecoCompra : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmCorrecaoPrecoCompra(QWidget *parent = nullptr);

public slots:
    void btnConectarPGClick();
    void btn3Click();

private:
    ConnectionGroup *conPG = nullptr;
    QPushButton *btn3 = nullptr;
    QProgressBar *pb1 = nullptr;
};

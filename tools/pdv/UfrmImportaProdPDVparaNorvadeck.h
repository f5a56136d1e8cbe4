#pragma once
// "Importar Produtos NorvadeckPDV para Norvadeck": groups, products, users and payment
// forms of a PDV database into the product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;
class QPushButton;

class TfrmImportaProdPDVparaNorvadeck : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportaProdPDVparaNorvadeck(QWidget *parent = nullptr);

    ConnectionGroup *grpNorvadeck = nullptr;
    ConnectionGroup *grpNorvadeckPDV = nullptr;
    QLabel *lbl13 = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *btn1 = nullptr;

public slots:
    void btnConectar1Click();
    void btnConectar2Click();
    void btn1Click();
};

#pragma once
// "frmImportProdPdvNorvadeck": the groups and products of a POS terminal's PDV database
// into the product database (missing ones inserted, existing products repriced).
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmImportProdPdvNorvadeck : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportProdPdvNorvadeck(QWidget *parent = nullptr);

    ConnectionGroup *grpDestino = nullptr; // the product database
    ConnectionGroup *grpOrigem = nullptr;  // the PDV database
    QProgressBar *pb1 = nullptr;
    QPushButton *btnExecutar = nullptr;

public slots:
    void btn1Click();
    void btn4Click();
    void btnExecutarClick();
};

#pragma once
// "Corrigir Nome do Contas a Receber da Televendas": open receivables of telesales
// orders take the NF-e's or the order's number (CorrigirContasReceberTelevendasJob).
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmCorrigirContasReceberTelevendas : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmCorrigirContasReceberTelevendas(QWidget *parent = nullptr);

public slots:
    void btnConectarClick();
    void btnExecutarClick();

private:
    ConnectionGroup *con = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *btnExecutar = nullptr;
};

#pragma once
// "Importa Dados de PDV para PDV": copies the newer groups and products and every sale
// (with items and payments) from one PDV database into another.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;
class QPushButton;

class TfrmImportaDadosPdvParaPdv : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportaDadosPdvParaPdv(QWidget *parent = nullptr);

    ConnectionGroup *grpOrigem = nullptr;
    ConnectionGroup *grpDestino = nullptr;
    QLabel *lbl9 = nullptr;
    QProgressBar *pbStatusSaida = nullptr, *pbStatusSaidaProduto = nullptr, *pbStatusTpFinalizacao = nullptr;
    QPushButton *btnIniciar = nullptr;

public slots:
    void btnConectarOrigemClick();
    void btnConectarDestinoClick();
    void btnIniciarClick();
};

#pragma once
// "Importar dados do Norvadeck para o Norvadeck": the window of the table copy between
// two product databases.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmImportarNorvadeckParaNorvadeck : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportarNorvadeckParaNorvadeck(QWidget *parent = nullptr);

    ConnectionGroup *grpOrigem = nullptr;
    ConnectionGroup *grpDestino = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *btnExecute = nullptr;

public slots:
    void btnOrigemClick();
    void btnDestinoClick();
    void btnExecuteClick();
};

#pragma once
// "Importar Pessoa/Pet": the window of the person, pet and service-order merge.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmImportarDevevu : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportarDevevu(QWidget *parent = nullptr);

    ConnectionGroup *grpOrigem = nullptr;
    ConnectionGroup *grpDestino = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *Button1 = nullptr;

public slots:
    void btn2Click();
    void btn4Click();
    void Button1Click();
};

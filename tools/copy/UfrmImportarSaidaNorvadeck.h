#pragma once
// "Importar Saida Norvadeck": the window of the sales transfer between two product
// databases.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmImportaSaidaNorvadeck : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportaSaidaNorvadeck(QWidget *parent = nullptr);

    ConnectionGroup *grpOrigem = nullptr;
    ConnectionGroup *grpDestino = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *btnExecutar = nullptr;

public slots:
    void btn4Click();
    void Button1Click();
    void btnExecutarClick();
};

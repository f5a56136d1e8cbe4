#pragma once
// "Corrigir Sp e Tp da Zor": NFC-e sales of the delivery module that came out without
// items or payments receive copies of the plain sale's (CorrigirSpTpJob).
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QProgressBar;
class QPushButton;

class TfrmCorrigirSpTpdaZor : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmCorrigirSpTpdaZor(QWidget *parent = nullptr);

public slots:
    void btn4Click();
    void btn5Click(); // "Executar SP"
    void btn6Click(); // "Executar TP"

private:
    ConnectionGroup *conNorvadeck = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *btn5 = nullptr;
    QPushButton *btn6 = nullptr;
};

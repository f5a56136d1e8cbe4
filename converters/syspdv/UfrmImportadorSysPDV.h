#pragma once
// "Importador SysPDV": converts a SysPDV database into the product database, and
// repeats pieces of the conversion on their own (bar codes, families, prices and stock,
// payables).
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;
class QPushButton;

class TfrmImportadorSysPDV : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorSysPDV(QWidget *parent = nullptr);

    ConnectionGroup *grpSysPDV() const { return m_origem; }
    ConnectionGroup *grpNorvadeck() const { return m_norvadeck; }

public slots:
    void btn1Click();
    void btn2Click();
    void btn4Click();
    void btnIniciarClick();
    void btn3Click();
    void btnImportaFamiliaClick();
    void btn5Click();
    void btn6Click();

private:
    bool conectados() const;

    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QLabel *m_lbl99 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

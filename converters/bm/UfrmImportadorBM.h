#pragma once
// "Importador BM": converts a BM database (master data, people and products, and on
// request the sales since a date) into the product database.
#include "converters/SaidaWindow.h"
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;

class TfrmImportadorBM : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorBM(QWidget *parent = nullptr);

    ConnectionGroup *grpBM() const { return m_origem; }
    ConnectionGroup *grpNorvadeck() const { return m_norvadeck; }
    const SaidaOptionsWidgets &opcoes() const { return m_opcoes; }

public slots:
    void btn1Click();
    void btn2Click();
    void btn4Click();
    void btn3Click();

private:
    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    SaidaOptionsWidgets m_opcoes;
    QLabel *m_lbl11 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

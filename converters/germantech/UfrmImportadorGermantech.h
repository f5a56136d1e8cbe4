#pragma once
// The Germantech converter window: the BM converter's layout and texts over a
// Germantech PostgreSQL source (brands, people, products, and on request the sales).
#include "converters/SaidaWindow.h"
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;

class TfrmImportadorGermantech : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorGermantech(QWidget *parent = nullptr);

    ConnectionGroup *grpBM() const { return m_origem; }
    ConnectionGroup *grpNorvadeck() const { return m_norvadeck; }
    const SaidaOptionsWidgets &opcoes() const { return m_opcoes; }

public slots:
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

#pragma once
// "Conversor Blindagem": converts a vehicle workshop's Firebird database (sections,
// subgroups, customers, suppliers, vehicles and products) into the product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QProgressBar;

class TfrmConversorBlindagem : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmConversorBlindagem(QWidget *parent = nullptr);

    ConnectionGroup *grpGDB() const { return m_origem; }
    ConnectionGroup *grpNorvadeck() const { return m_norvadeck; }

public slots:
    void btn1Click();
    void btn2Click();
    void btn4Click();
    void btn3Click();

private:
    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QLabel *m_lbl11 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};

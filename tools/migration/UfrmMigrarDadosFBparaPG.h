#pragma once
// "Migrar Dados": copies a whole product database from Firebird into an existing
// PostgreSQL product database (or the postal-code tables into a database named "cep").
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmMigrarDadosFBparaPG : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmMigrarDadosFBparaPG(QWidget *parent = nullptr);

public slots:
    void btn3Click();
    void btn5Click();

private:
    ConnectionGroup *m_fb = nullptr;
    ConnectionGroup *m_pg = nullptr;
    QLabel *lblProgresso = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *btn3 = nullptr;
    QPushButton *btn5 = nullptr;
    QLineEdit *edtQtdMeses = nullptr;
};

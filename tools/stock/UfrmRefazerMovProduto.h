#pragma once
// "Refazer Mov Produto": moves the quantities sold in one product database from one
// stock place to another in a second (or the same) product database.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmRefazerMovProduto : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmRefazerMovProduto(QWidget *parent = nullptr);

public slots:
    void btnExecutarClick();

private:
    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_destino = nullptr;
    QLineEdit *m_edtEstoqueSaida = nullptr;
    QLineEdit *m_edtEstoqueEntrada = nullptr;
    QProgressBar *m_pb1 = nullptr;
    QPushButton *m_btnExecutar = nullptr;
};

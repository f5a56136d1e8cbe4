#pragma once
// "Importar XML do Emisso Gratuíto": reads the free NF-e issuer's customer and product
// exports from a folder into a product database on Firebird.
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QLineEdit;
class QProgressBar;

class TfrmImportaXmlNfe : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportaXmlNfe(QWidget *parent = nullptr);

public slots:
    void FormCreate();
    void btnDirBancoOrigemClick();
    void btn1Click();
    void btnConectarOrigemClick();
    void btnIniciarClick();

private:
    ConnectionGroup *m_banco = nullptr;
    QLineEdit *m_edtDirArquivos = nullptr;
    QLabel *m_lblStatus = nullptr;
    QProgressBar *m_progresso = nullptr;
    QString m_dirInicialBanco;
    QString m_filtroBanco;
};

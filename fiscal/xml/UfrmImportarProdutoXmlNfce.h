#pragma once
// Registers the contents of a folder of NF-e and NFC-e XML files in the product database: recipients as customers, items as products.
#include "fiscal/xml/XmlImportWindow.h"

class TfrmImportarProdutoXmlNfce : public XmlImportWindow
{
    Q_OBJECT
public:
    explicit TfrmImportarProdutoXmlNfce(QWidget *parent = nullptr);

protected:
    ResumoXml executar(const QString &pasta) override;
};

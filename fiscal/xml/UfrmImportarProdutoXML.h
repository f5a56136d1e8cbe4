#pragma once
// Flattens a folder of NF-e and NFC-e XML files into the table saida_xml, one row per note item.
#include "fiscal/xml/XmlImportWindow.h"

class TfrmImportarProdutoXML : public XmlImportWindow
{
    Q_OBJECT
public:
    explicit TfrmImportarProdutoXML(QWidget *parent = nullptr);

protected:
    ResumoXml executar(const QString &pasta) override;
};

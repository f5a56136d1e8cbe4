#pragma once
// Turns a folder of issued NF-e and NFC-e XML files into sales of the product database.
#include "fiscal/xml/XmlImportWindow.h"

class TfrmImportarXmlSaida : public XmlImportWindow
{
    Q_OBJECT
public:
    explicit TfrmImportarXmlSaida(QWidget *parent = nullptr);

protected:
    ResumoXml executar(const QString &pasta) override;
};

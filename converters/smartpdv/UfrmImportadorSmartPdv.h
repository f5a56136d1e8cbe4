#pragma once
// "Importador SmartPdv": converts the products and customers of a SmartPdv SQLite
// database into the product database.
#include "converters/ConverterWindow.h"

class TfrmImportadorSmartPdv : public ConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorSmartPdv(QWidget *parent = nullptr);

    ConnectionGroup *grpSmartPdv() const { return m_origem; }

public slots:
    // The source's "Conectar": only an existing SQLite database file that has the tables
    // and columns the run reads is taken, opened read-only; anything else (an empty file
    // among them) is reported, naming the first table or column missing, and the source
    // stays "Não Conectado".
    void btn2Click();
    void btn3Click();
};

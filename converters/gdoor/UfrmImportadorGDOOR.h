#pragma once
// "Importador GDOOR": converts the products of a GDOOR database (with groups and shop
// stock) into the product database.
#include "converters/ConverterWindow.h"

class TfrmImportadorGDOOR : public ConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorGDOOR(QWidget *parent = nullptr);

public slots:
    void btn3Click();
};

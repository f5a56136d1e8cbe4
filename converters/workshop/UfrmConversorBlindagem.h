#pragma once
// "Conversor Blindagem": converts a vehicle workshop's Firebird database (sections,
// subgroups, customers, suppliers, vehicles and products) into the product database.
#include "converters/ConverterWindow.h"

class TfrmConversorBlindagem : public ConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmConversorBlindagem(QWidget *parent = nullptr);

public slots:
    void btn3Click();
};

#pragma once
// "Conversor Host": converts the suppliers and products of a Host Firebird database
// into the product database.
#include "converters/ConverterWindow.h"

class TfrmConversorHost : public ConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmConversorHost(QWidget *parent = nullptr);

public slots:
    void btnIniciarClick();
};

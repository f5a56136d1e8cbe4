#pragma once
// "Importador SysPDV": converts a SysPDV database into the product database, and
// repeats pieces of the conversion on their own (bar codes, families, prices and stock,
// payables).
#include "converters/ConverterWindow.h"

class TfrmImportadorSysPDV : public ConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorSysPDV(QWidget *parent = nullptr);

public slots:
    void btnIniciarClick();
    void btn3Click();
    void btnImportaFamiliaClick();
    void btn5Click();
    void btn6Click();

private:
    bool conectados() const;
};

#pragma once
// "Importador BM": converts a BM database (master data, people and products, and on
// request the sales since a date) into the product database.
#include "converters/SaidaWindow.h"

class TfrmImportadorBM : public SaidaConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorBM(QWidget *parent = nullptr);

protected:
    void converter(const SaidaEscolhida &escolha, Progress &progress) override;
};

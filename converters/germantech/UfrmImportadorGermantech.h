#pragma once
// The Germantech converter window: the BM converter's layout and texts over a
// Germantech PostgreSQL source (brands, people, products, and on request the sales).
#include "converters/SaidaWindow.h"

class TfrmImportadorGermantech : public SaidaConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorGermantech(QWidget *parent = nullptr);

protected:
    void converter(const SaidaEscolhida &escolha, Progress &progress) override;
};

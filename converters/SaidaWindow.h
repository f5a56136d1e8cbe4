#pragma once
// The sales options of the converter windows that run the shared sales passes: "Importar
// somente Saída", "Importar Saida" and the first sale date "A partir de", placed above
// the run's status label.
#include "converters/ConverterWindow.h"

#include <QDate>

class DateEdit;
class QCheckBox;
class QWidget;

struct SaidaOptionsWidgets
{
    QCheckBox *chkImportarSomenteSaida = nullptr;
    QCheckBox *chkImportarSaida = nullptr;
    DateEdit *dtpApartir = nullptr; // typed as shown (dd/MM/yyyy) or picked from its calendar; 01/01/2000 at start
};

// Adds the widgets to a window laid out by buildConverterLayout.
SaidaOptionsWidgets addSaidaOptions(QWidget *window);

// The sales options as the user chose them.
struct SaidaEscolhida
{
    bool somenteSaida = false;
    bool importarSaida = false;
    QDate aPartirDe;

    // Copied into a converter's own options.
    template <class Opcoes>
    Opcoes como() const
    {
        Opcoes o;
        o.somenteSaida = somenteSaida;
        o.importarSaida = importarSaida;
        o.aPartirDe = aPartirDe;
        return o;
    }
};

// The window of the converters that run the shared sales passes: the BM converter's
// caption, layout (groups grp1 and grp2, the sales options, lbl11, pb1, btn3 "Iniciar")
// and start handler; the source group and the passes are the converter's.
class SaidaConverterWindow : public ConverterWindow
{
    Q_OBJECT
public:
    ConnectionGroup *grpBM() const { return m_origem; }
    const SaidaOptionsWidgets &opcoes() const { return m_opcoes; }

public slots:
    void btn3Click();

protected:
    // source: the source group's title, connection, family and default database.
    SaidaConverterWindow(QWidget *parent, const QString &objectName, ConverterLayoutOptions source);

    // The converter's passes with the chosen options.
    virtual void converter(const SaidaEscolhida &escolha, Progress &progress) = 0;

private:
    SaidaOptionsWidgets m_opcoes;
};

#pragma once
// The sales options of the converter windows that run the shared sales passes: "Importar
// somente Saída", "Importar Saida" and the first sale date "A partir de", placed above
// the run's status label.
#include <QDate>

class QCheckBox;
class QLineEdit;
class QWidget;

struct SaidaOptionsWidgets
{
    QCheckBox *chkImportarSomenteSaida = nullptr;
    QCheckBox *chkImportarSaida = nullptr;
    QLineEdit *dtpApartir = nullptr; // dd/mm/yyyy, default 01/01/2000
};

// Adds the widgets to a window laid out by buildConverterLayout.
SaidaOptionsWidgets addSaidaOptions(QWidget *window);

// The date typed in dtpApartir; an invalid QDate when the text is not a real date.
QDate dataDigitada(const QLineEdit *dtpApartir);

// The message shown when the date is refused.
QString dataInvalidaMensagem();

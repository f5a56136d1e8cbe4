#pragma once
// The product-database connection group of the stock tools, whose components carry
// names of their own ("edtUsuarioNorvadeckOritem", "btn4", "lbl10").
#include "core/ui/ConnectionGroup.h"

#include <utility>

struct StockToolGroupNames
{
    QString title;      // "Norvadeck Origem"
    QString role;       // "NorvadeckOrigem": edtBanco<role>, edtHost<role>, edtSenha<role>
    QString connection; // "con1", "conNorvadeck", ...
    QString userEdit;   // "edtUsuarioNorvadeckOritem"
    QString button;     // "btn4"
    QString status;     // "lbl10"
};

ConnectionGroup *stockToolGroup(const StockToolGroupNames &names, QWidget *parent);

class QBoxLayout;
class QProgressBar;
class QPushButton;

// Adds the progress bar "pb1" and the start button (objectName, "Executar") to layout.
std::pair<QProgressBar *, QPushButton *> addProgressAndButton(QBoxLayout *layout, QWidget *parent,
                                                              const QString &buttonName);

#pragma once
// The product-database groups the tool windows carry.
#include "core/db/Defaults.h"

#include <QString>

class ConnectionGroup;
class QWidget;

// "Norvadeck" (connection conNorvadeck, role Norvadeck), its status label lbl10 and its
// "Conectar" button btn4, as a child of window; database empty takes the role's default.
ConnectionGroup *productDbGroup(QWidget *window, const QString &database = QString());

// The plain "Conexão" group of the spreadsheet tools: no role, connection conNorvadeck,
// objectName grpConexao, status label lbl5, "Conectar" button btn3.
ConnectionGroup *conexaoGroup(QWidget *window, Defaults::Role defaults);

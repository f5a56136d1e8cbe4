#pragma once
// The product-database groups the tool windows carry.
#include "core/db/Defaults.h"

#include <QString>

class ConnectionGroup;
class QWidget;

// "Norvadeck" (connection conNorvadeck, role Norvadeck), its status label lbl10 and its
// "Conectar" button btn4, as a child of window. database: the window's own default
// database, shown where the settings file names none for ProductDb (empty: the built-in one).
ConnectionGroup *productDbGroup(QWidget *window, const QString &database = QString());

// The plain "Conexão" group of the spreadsheet tools: no role, connection conNorvadeck,
// objectName grpConexao, status label lbl5, "Conectar" button btn3.
ConnectionGroup *conexaoGroup(QWidget *window, Defaults::Role defaults);

#pragma once
// Settings the fiscal tools share, read from the workbench's settings file.
#include <QString>

// The company registration number (14 digits) every sale imported from XML carries in
// AUT_XML_1 and the C100 validator offers as the issuer: the settings file's
// Fiscal/cnpjEmpresa, by default "24681357000140".
QString cnpjEmpresaPadrao();

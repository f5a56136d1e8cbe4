/*
 * Reads the company registration number from the settings, with a fixed fallback.
 */
#include "fiscal/Configuracao.h"

#include "core/db/Defaults.h"

QString cnpjEmpresaPadrao()
{
    return Defaults::value(QStringLiteral("Fiscal/cnpjEmpresa"), QStringLiteral("24681357000140"));
}

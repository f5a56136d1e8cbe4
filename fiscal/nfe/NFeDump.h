#pragma once
// Text form of a filled document model: one "path=value" line per field, in declaration
// order (Ide.nNF=123, Det[0].Prod.cProd=..., Total.ICMSTot.vNF=10.5000). Texts are written
// with "\" "\n" "\r" escaped, currency with four decimals, coded fields as their ordinal,
// dates as yyyy-MM-ddThh:mm:ss (0 for no date), and every collection with its Count.
// Used to compare whole notes and to look into a file.

#include "fiscal/nfe/NFeModel.h"

#include <QStringList>

QStringList DumpNFe(const TNFe &NFe);

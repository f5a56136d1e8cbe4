/*
 * Holds the out-of-line parts of the note model: the list index error, the fuel-type description
 * and the note constructor's country defaults.
 */
#include "fiscal/nfe/NFeModel.h"

// Always throws. The Portuguese message carries the bad index and the list size; for example,
// index 3 on a two-item list reports 3 and 2.
void RaiseListIndexError(int Index, int Count)
{
    throw EListError(QStringLiteral("Índice da lista fora dos limites (%1); a lista tem %2 itens")
                         .arg(Index)
                         .arg(Count));
}

QString TveicProd::CombDescricao() const
{
    static const char *const kDescricoes[] = {
        "01 - ALCOOL",
        "02 - GASOLINA",
        "03 - DIESEL",
        "04 - GASOGENIO",
        "05 - GAS METANO",
        "06 - ELETRICO/FONTE INTERNA",
        "07 - ELETRICO/FONTE EXTERNA",
        "08 - GASOL/GAS NATURAL COMBUSTIVEL",
        "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
        "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
        "11 - VIDE/CAMPO/OBSERVACAO",
        "12 - ALCOOL/GAS NATURAL VEICULAR",
        "13 - GASOLINA/GAS NATURAL VEICULAR",
        "14 - DIESEL/GAS NATURAL VEICULAR",
        "15 - GAS NATURAL VEICULAR",
        "16 - ALCOOL/GASOLINA",
        "17 - GASOLINA/ALCOOL/GAS NATURAL",
        "18 - GASOLINA/ELETRICO",
    };
    // tpComb is trimmed before the decimal parse, so " 02" selects "02 - GASOLINA". Text such as
    // "19", "" or "A" fails the test and is returned untrimmed, as stored.
    bool ok = false;
    const int codigo = tpComb.trimmed().toInt(&ok);
    if (ok && codigo >= 1 && codigo <= 18) return QString::fromLatin1(kDescricoes[codigo - 1]);
    return tpComb;
}

TNFe::TNFe()
{
    // Only the issuer's and recipient's addresses get Brazil, code 1058. Every other field keeps
    // its member default.
    Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    Emit.EnderEmit.cPais = 1058;
    Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    Dest.EnderDest.cPais = 1058;
}

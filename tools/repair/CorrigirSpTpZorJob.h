#pragma once
// Delivery-sale repair. The delivery module closes a delivery as a plain sale
// (TIPO_SAIDA "VNDA") and, separately, as an NFC-e sale; NFC-e sales of series "20"
// that came out without items (SAIDA_PRODUTO) or without payments (TP_FINALIZACAO)
// receive copies of the plain sale's rows. Before that, delivery sales from 2024 on that
// were left without a type (and without an NF-e key) are typed as plain sales.
//
// Each NFC-e sale is repaired from the one plain, not cancelled sale of its own
// delivery: a sale without a delivery, a delivery without a plain sale, or one with more
// than one, is skipped. The copy names its columns (read from the catalogue and quoted),
// gives each row a fresh id from the table's sequence and the NFC-e sale as its sale,
// and keeps every other column.
//
// The tables, columns and sequence are checked before anything is changed; the typing
// runs as one statement, and each sale's copy in a transaction of its own.
#include "core/pass/Progress.h"

#include <QDate>
#include <QSqlDatabase>

enum class FilhoVenda
{
    Itens,      // "Executar SP": SAIDA_PRODUTO; the typed sales also get the series "999"
    Pagamentos, // "Executar TP": TP_FINALIZACAO
};

struct CorrigirSpTpResult
{
    qint64 tipadas = 0;    // delivery sales typed as plain sales
    qint64 semFilhos = 0;  // NFC-e sales found without rows
    qint64 corrigidas = 0; // of those, repaired
    qint64 linhas = 0;     // rows copied
    qint64 ignoradas = 0;  // left alone: no delivery, no single plain sale, or one without rows
};

// The delivery sales typed are those dated from desde on (the first day of 2024).
CorrigirSpTpResult corrigirSpTp(const QSqlDatabase &db, FilhoVenda filho, Progress &progress,
                                const QDate &desde = QDate(2024, 1, 1));

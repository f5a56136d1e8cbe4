#pragma once
// The sales passes of a BM-layout source (SAIDA, SAIDA_PRODUTO, SAIDA_FORMAPAG and the
// items' PRODUTO), shared by every converter whose source carries those tables: each
// sale made on or after a date becomes a SAIDA row with its SAIDA_PRODUTO items, its
// TP_FINALIZACAO payments and the change given back in TROCO. Sales are appended:
// nothing is cleared or matched against sales already on the target.
//
// No query runs per sale: the source products, the target payment forms and the
// sales' payments are read once into hashes, the items are read in one query walked
// beside the sales, new sale ids are drawn from the target's sequence a block at a
// time, and the rows go out through the pass engine's batch writer. The shadow
// (_DISGEST) columns are written with their rows.
//
// A failing row (a bad access key, a value the target refuses, a lost connection)
// ends the passes with DbError; the sales written before it stay, and so do the rows
// of the failing sale written before the failing one.
#include "core/pass/Pass.h"

#include <QDate>
#include <QList>
#include <functional>

struct TableColumns;

namespace Saidas {

// What sets one source apart from another: the caption the passes show and the
// tables they read (every source so far uses the BM names).
struct Origem
{
    QString caption = QStringLiteral("SAIDA");
    QString saida = QStringLiteral("SAIDA");
    QString itens = QStringLiteral("SAIDA_PRODUTO");
    QString produtos = QStringLiteral("PRODUTO");
    QString pagamentos = QStringLiteral("SAIDA_FORMAPAG");
};

// The source tables and columns the passes read, for the check before a run.
QList<TableColumns> colunasOrigem(const Origem &origem = Origem());

// Imports the sales dated on or after aPartirDe. Returns the number of sales read.
qint64 importar(PassEngine &engine, const QDate &aPartirDe, const Origem &origem = Origem());

// A run of a converter whose source may also carry these sales tables: the master-data
// columns (unless somenteSaida) and the sales columns (when importarSaida) are checked
// before anything changes; then cadastro runs the master-data passes (unless
// somenteSaida) and the sales dated on or after aPartirDe follow (when importarSaida).
void converterComSaidas(const QSqlDatabase &source, const QSqlDatabase &target, bool somenteSaida, bool importarSaida,
                        const QDate &aPartirDe, const QList<TableColumns> &colunasCadastro,
                        const std::function<void(PassEngine &)> &cadastro, Progress &progress);

// tipo_saida of a source sale type: "NCE" and "CF" give "VNDA", "NFE" gives "NFE",
// anything else NULL.
QVariant tipoSaida(const QString &tipo);

// id_pdv of an access key: characters 36 to 43 as an integer when the key is not
// blank, else 0. Throws DbError when those characters are not a number.
qint64 idPdv(const QString &chaveNfe);

// The series as the fiscal shadow column holds it: the whole number it spells, or NULL
// when it is blank or not a number (a non-fiscal sale has no series).
QVariant serieNumerica(const QString &serie);

} // namespace Saidas

/*
 * Rewrites the number and name of open receivables linked to a televendas order. An order with an
 * NF-e is numbered after the NF-e; otherwise it is numbered after the order and takes the order's
 * person. Open rows are counted first, and with none the run returns before any transaction. Both
 * updates run in one transaction and touch only rows whose values differ, so a second run changes
 * nothing.
 */
#include "tools/repair/CorrigirContasReceberTelevendasJob.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "tools/repair/RepairInput.h"

#include <QSqlQuery>

namespace {

// Open means not cancelled, not received and linked to an order; both updates use the same three
// conditions.
const QString kAbertas = QStringLiteral(
    "SELECT COUNT(*) FROM CONTAS_RECEBER WHERE CANCELADA = 'N' AND RECEBIDA = 'N' AND ID_TELEVENDAS > 0");

// The NF-e of each invoiced order: its first sale of type NFE that is not cancelled.
const QString kNotas = QStringLiteral(
    "SELECT DISTINCT ON (ID_TELEVENDAS) ID_TELEVENDAS, COALESCE(CAST(NUMERO_NFE AS VARCHAR), '') AS NUMERO_NFE "
    "FROM SAIDA WHERE CANCELADO = 'N' AND TIPO_SAIDA = 'NFE' AND ID_TELEVENDAS > 0 ORDER BY ID_TELEVENDAS, ID");

// For NF-e 1234, NUMERO becomes "1234-1" and NOME "NF-E Nº: 1234-1". A null NUMERO_NFE becomes ''
// and gives "-1". IS DISTINCT FROM also catches NULL columns.
const QString kPorNfe = QStringLiteral(
                            "UPDATE CONTAS_RECEBER CR SET NUMERO = N.NUMERO_NFE || '-1', NOME = 'NF-E Nº: ' || N.NUMERO_NFE || '-1' "
                            "FROM (%1) N "
                            "WHERE CR.CANCELADA = 'N' AND CR.RECEBIDA = 'N' AND CR.ID_TELEVENDAS > 0 AND CR.ID_TELEVENDAS = N.ID_TELEVENDAS "
                            "AND (CR.NUMERO IS DISTINCT FROM N.NUMERO_NFE || '-1' OR CR.NOME IS DISTINCT FROM 'NF-E Nº: ' || N.NUMERO_NFE || '-1')")
                            .arg(kNotas);

// For order 57, NUMERO becomes "57-1" and NOME "TELEVENDAS Nº: 57-1", and ID_PESSOA is taken from
// the order. The NOT EXISTS repeats kNotas' filter, so no row is touched by both updates. Rows
// whose order is absent from TELEVENDAS stay as they are.
const QString kPorPedido = QStringLiteral(
    "UPDATE CONTAS_RECEBER CR SET NUMERO = CAST(CR.ID_TELEVENDAS AS VARCHAR) || '-1', "
    "NOME = 'TELEVENDAS Nº: ' || CAST(CR.ID_TELEVENDAS AS VARCHAR) || '-1', ID_PESSOA = T.ID_PESSOA "
    "FROM TELEVENDAS T "
    "WHERE CR.CANCELADA = 'N' AND CR.RECEBIDA = 'N' AND CR.ID_TELEVENDAS > 0 AND T.ID = CR.ID_TELEVENDAS "
    "AND NOT EXISTS (SELECT 1 FROM SAIDA S WHERE S.CANCELADO = 'N' AND S.TIPO_SAIDA = 'NFE' "
    "AND S.ID_TELEVENDAS = CR.ID_TELEVENDAS) "
    "AND (CR.NUMERO IS DISTINCT FROM CAST(CR.ID_TELEVENDAS AS VARCHAR) || '-1' "
    "OR CR.NOME IS DISTINCT FROM 'TELEVENDAS Nº: ' || CAST(CR.ID_TELEVENDAS AS VARCHAR) || '-1' "
    "OR CR.ID_PESSOA IS DISTINCT FROM T.ID_PESSOA)");

} // namespace

ContasReceberTelevendasResult corrigirContasReceberTelevendas(const QSqlDatabase &db, Progress &progress)
{
    requireOpen(db);
    requireColumns(db, QStringLiteral("CONTAS_RECEBER"),
                   {QStringLiteral("ID"), QStringLiteral("ID_TELEVENDAS"), QStringLiteral("ID_PESSOA"), QStringLiteral("NUMERO"),
                    QStringLiteral("NOME"), QStringLiteral("CANCELADA"), QStringLiteral("RECEBIDA")});
    requireColumns(db, QStringLiteral("SAIDA"),
                   {QStringLiteral("ID"), QStringLiteral("ID_TELEVENDAS"), QStringLiteral("NUMERO_NFE"), QStringLiteral("TIPO_SAIDA"),
                    QStringLiteral("CANCELADO")});
    requireColumns(db, QStringLiteral("TELEVENDAS"), {QStringLiteral("ID"), QStringLiteral("ID_PESSOA")});

    ContasReceberTelevendasResult r;
    r.abertas = scalarSql(db, kAbertas).toLongLong();
    // With nothing open, the zero counts are returned and the bar is never set up.
    if (r.abertas == 0) return r;
    progress.setMaximum(r.abertas);

    inTransaction(db, [&] {
        // Both counts include only changed rows, so porNfe + porPedido can be below abertas.
        r.porNfe = execSql(db, kPorNfe).numRowsAffected();
        r.porPedido = execSql(db, kPorPedido).numRowsAffected();
    });
    // The bar goes straight from empty to full; it has no steps in between.
    progress.setPosition(r.abertas);
    return r;
}

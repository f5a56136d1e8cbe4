/*
 * Runs the purchase-price repair as one UPDATE that joins each zero-priced item to its sale
 * header. Every table and column the statement reads is checked before the transaction starts, so
 * a database lacking one stops with nothing changed.
 */
#include "tools/repair/CorrecaoPrecoCompraJob.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "tools/repair/RepairInput.h"

#include <QSqlQuery>

namespace {

// The sale's day runs from its date at 00:00:00 to 23:59:59, computed from the date
// itself: no text goes through the machine's date settings.
const QString kCorrigir = QStringLiteral(R"(
UPDATE SAIDA_PRODUTO SP
SET PRECO_COMPRA = COALESCE(
  (SELECT A.PRECO_COMPRA_NOVO FROM ALTERACAO_PRECO A
    WHERE A.PRECO_COMPRA_NOVO > 0 AND A.ID_PRODUTO = SP.ID_PRODUTO
      AND A.DATA_HORA BETWEEN CAST(S.DATA AS TIMESTAMP) AND CAST(S.DATA AS TIMESTAMP) + INTERVAL '23:59:59'
    ORDER BY A.ID LIMIT 1),
  (SELECT CASE WHEN A.PRECO_COMPRA_ANTIGO > 0 THEN A.PRECO_COMPRA_ANTIGO ELSE A.PRECO_COMPRA_NOVO END
     FROM ALTERACAO_PRECO A
    WHERE A.ID_PRODUTO = SP.ID_PRODUTO AND A.PRECO_COMPRA_NOVO > 0
    ORDER BY A.ID LIMIT 1),
  (SELECT P.PRECO_COMPRA FROM PRODUTOS P WHERE P.ID = SP.ID_PRODUTO),
  0)
FROM SAIDA S
WHERE SP.PRECO_COMPRA = 0 AND S.ID = SP.ID_SAIDA
)");

} // namespace

qint64 corrigirPrecoCompra(const QSqlDatabase &db, Progress &progress)
{
    Q_UNUSED(progress); // the window's bar is not moved by this repair
    requireOpen(db);
    requireColumns(db, QStringLiteral("SAIDA"), {QStringLiteral("ID"), QStringLiteral("DATA")});
    requireColumns(db, QStringLiteral("SAIDA_PRODUTO"),
                   {QStringLiteral("ID"), QStringLiteral("ID_SAIDA"), QStringLiteral("ID_PRODUTO"), QStringLiteral("PRECO_COMPRA")});
    requireColumns(db, QStringLiteral("PRODUTOS"), {QStringLiteral("ID"), QStringLiteral("PRECO_COMPRA")});
    requireColumns(db, QStringLiteral("ALTERACAO_PRECO"),
                   {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("PRECO_COMPRA_ANTIGO"),
                    QStringLiteral("PRECO_COMPRA_NOVO"), QStringLiteral("DATA_HORA")});

    qint64 itens = 0;
    inTransaction(db, [&] {
        // For a sale dated 10 March, a change at 10 March 14:30 is used first; one at 11 March
        // 00:00:00 falls outside the day. Each COALESCE step yields NULL when its subquery finds
        // no row, passing on to the next.
        QSqlQuery q = execSql(db, kCorrigir);
        // numRowsAffected is read before finish(), and finish() releases the statement inside the
        // transaction, before inTransaction ends it.
        itens = q.numRowsAffected();
        q.finish();
    });
    return itens;
}

/*
 * Reads each product's total sold quantity from the origin. In the destination, it moves that
 * total out of the exit place and into the entry place through StockMover, with one transaction
 * per half. Both places are resolved through one StockPlaces cache before the origin is read, so a
 * bad id stops the run before any total is read or any row is written. Progress advances once per
 * product, after both halves.
 */
#include "tools/stock/RefazerMovProdutoJob.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "tools/stock/StockPlaces.h"

#include <utility>
#include <vector>

namespace {

StockPlace checkedPlace(StockPlaces &places, const QString &text, const QString &label)
{
    // Blanks around the id are trimmed, so " 1001 " reads as 1001. Text that is not a whole
    // number, including an empty box, throws with the field's label before any query runs.
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok) throw DbError(QStringLiteral("%1 inválido: \"%2\"").arg(label, text));
    return places.place(id);
}

} // namespace

int refazerMovProduto(const QSqlDatabase &origem, const QSqlDatabase &destino, const RefazerMovProdutoOptions &options,
                      Progress &progress, const std::function<void(const QString &)> &halfError)
{
    StockPlaces places(destino);
    const StockPlace saida = checkedPlace(places, options.estoqueSaida, QStringLiteral("Id Estoque Saída"));
    const StockPlace entrada = checkedPlace(places, options.estoqueEntrada, QStringLiteral("Id Estoque Entrada"));

    std::vector<std::pair<int, Decimal>> totais;
    {
        QSqlQuery q = execSql(origem, QStringLiteral("SELECT DISTINCT(SP.ID_PRODUTO) AS ID_PRODUTO,SUM(SP.QTD) AS QTD\n"
                                                     "FROM SAIDA S\n"
                                                     "INNER JOIN SAIDA_PRODUTO SP ON (S.ID=SP.ID_SAIDA)\n"
                                                     "WHERE S.CANCELADO = 'N' AND SP.EXCLUIDO = 'N' AND SP.QTD > 0\n"
                                                     "GROUP BY 1\n"
                                                     "ORDER BY 1"));
        q.setNumericalPrecisionPolicy(QSql::HighPrecision); // exact totals
        while (q.next()) totais.emplace_back(q.value(0).toInt(), Decimal::fromVariant(q.value(1)));
    }
    // With no sold items the progress bar is never given a maximum and 0 is returned.
    if (totais.empty()) return 0;

    progress.setMaximum(qint64(totais.size()));
    StockMover mover(destino);
    qint64 n = 0;
    for (const auto &[produto, qtd] : totais) {
        // The exit half runs before the entry half and each commits on its own, so a failing entry
        // still leaves the exit committed and reported only through halfError.
        for (const auto &[place, tipo] : {std::pair{saida, QStringLiteral("S")}, std::pair{entrada, QStringLiteral("E")}}) {
            StockMovement mov;
            mov.idMovimentacao = -1;
            mov.tipo = tipo;
            mov.descricao = QStringLiteral("AJUSTE ESTOQUE");
            mov.data = options.data;
            try {
                mover.move(place, produto, qtd, mov);
            } catch (...) {
                halfError(currentExceptionText());
            }
        }
        progress.setPosition(++n);
    }
    return int(totais.size());
}

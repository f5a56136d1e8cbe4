/*
 * Checks stock balances by replaying each product's movements. Products are read first, then one
 * prepared query fetches each product's MOV_PRODUTO rows in id order. `saldoDivergente` decides
 * per product, and `listar` is called at once for each product that differs.
 */
#include "tools/stock/AnaliseEstoqueJob.h"

#include "core/db/Sql.h"

#include <QSqlRecord>
#include <vector>

namespace {
// A column the check needs; its absence is an error, not a zero.
QVariant requiredField(const QSqlRecord &rec, const QString &column)
{
    // Column names are matched in any letter case, so the result does not depend on how the driver
    // spells them.
    for (int k = 0; k < rec.count(); ++k)
        if (rec.fieldName(k).compare(column, Qt::CaseInsensitive) == 0) return rec.value(k);
    throw DbError(QStringLiteral("Campo %1 não encontrado em MOV_PRODUTO").arg(column));
}
} // namespace

bool saldoDivergente(const QList<MovimentoSaldo> &movimentos)
{
    // Example: the first movement records a balance of 10, then "E" 5 gives 15 and "S" 3 gives 12.
    // If the last recorded balance is 12.004, both round to 12.00 and the product does not differ.
    // The first movement's own quantity is never applied, because its recorded balance stands for
    // it.
    Decimal saldo;
    for (qsizetype i = 0; i < movimentos.size(); ++i) {
        const MovimentoSaldo &m = movimentos.at(i);
        if (i == 0)
            saldo = m.saldoEstoque;
        else if (m.tipo == QLatin1String("E"))
            saldo = saldo + m.quantidade;
        else
            saldo = saldo - m.quantidade;
    }
    const Decimal ultimo = movimentos.isEmpty() ? Decimal() : movimentos.last().saldoEstoque;
    return saldo.roundedHalfEven(2) != ultimo.roundedHalfEven(2);
}

void analisarEstoque(const QSqlDatabase &db, Progress &progress, const std::function<void(qint64)> &listar)
{
    std::vector<qint64> produtos;
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID,LOJA FROM PRODUTOS WHERE ELIMINADO = 'N' AND ID > 7366 ORDER BY ID"));
        while (q.next()) produtos.push_back(q.value(0).toLongLong());
    }
    // With no products the progress is never set.
    if (produtos.empty()) return;
    progress.setMaximum(qint64(produtos.size()));

    // The commented-out condition stays in the text: its ":ID" is not a parameter.
    PreparedSql movimentos(db, QStringLiteral("SELECT * FROM MOV_PRODUTO WHERE ID_PRODUTO=:ID_PRODUTO /*AND ID>=:ID */ ORDER BY ID"));
    // High precision lets `Decimal` read exact values instead of doubles.
    movimentos.query().setNumericalPrecisionPolicy(QSql::HighPrecision);
    qint64 n = 0;
    for (qint64 id : produtos) {
        // The statement is prepared once and run again for each product.
        QSqlQuery &q = movimentos.exec({{QStringLiteral("ID_PRODUTO"), id}});
        QList<MovimentoSaldo> lista;
        while (q.next()) {
            const QSqlRecord r = q.record();
            MovimentoSaldo m;
            m.tipo = requiredField(r, QStringLiteral("TIPO")).toString();
            m.quantidade = Decimal::fromVariant(requiredField(r, QStringLiteral("QUANTIDADE")));
            m.saldoEstoque = Decimal::fromVariant(requiredField(r, QStringLiteral("SALDO_ESTOQUE")));
            lista << m;
        }
        // Finished before the next exec reuses the same query.
        q.finish();
        if (saldoDivergente(lista)) listar(id);
        progress.setPosition(++n);
    }
}

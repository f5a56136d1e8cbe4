/*
 * Rebuilds exit stock movements from SAIDA_PRODUTO. First it reads all moving items, the stock
 * columns to zero and the composed products. Then one UPDATE zeroes those columns for every
 * product, and one DELETE removes every "S" movement. Each item is then lowered through
 * `StockMover`, either directly or through its components, which are read once per product and
 * cached. Errors on an item or a raw material are collected rather than thrown.
 */
#include "tools/stock/RefazerMovProdutoDaSaidaProdutoJob.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "tools/stock/StockPlaces.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <memory>
#include <vector>

namespace {

// One SAIDA_PRODUTO row that moves stock.
struct Item
{
    qint64 id = 0;
    int idSaida = 0;
    int idProduto = 0;
    Decimal qtd;
    int idEstoque = 0;
};

// One raw material of a composed product, with the quantity used per unit sold.
struct Componente
{
    int idMateriaPrima = 0;
    Decimal quantidade;
};

std::vector<Item> lerItens(const QSqlDatabase &db)
{
    std::vector<Item> itens;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, ID_SAIDA, ID_PRODUTO, QTD, ID_ESTOQUE FROM SAIDA_PRODUTO "
                                             "WHERE MOVIMENTA_ESTOQUE = 'S' ORDER BY ID"));
    q.setNumericalPrecisionPolicy(QSql::HighPrecision); // exact quantities
    while (q.next()) {
        Item it;
        it.id = q.value(0).toLongLong();
        it.idSaida = q.value(1).toInt();
        it.idProduto = q.value(2).toInt();
        it.qtd = Decimal::fromVariant(q.value(3));
        it.idEstoque = q.value(4).toInt();
        itens.push_back(it);
    }
    return itens;
}

} // namespace

RefazerMovSaidaResult refazerMovProdutoDaSaida(const QSqlDatabase &db, const QDate &data, Progress &progress)
{
    RefazerMovSaidaResult result;

    // Everything is read and checked before anything is zeroed or deleted.
    const std::vector<Item> itens = lerItens(db);
    result.itens = int(itens.size());
    const QStringList catalogo = produtosCatalogueColumns(db);
    StockPlaces places(db);
    QStringList zerar;
    // These three columns are always zeroed, whatever places the items use.
    for (const char *fixa : {"ESTOQUE", "LOJA", "TEMPORARIO"}) zerar << stockColumn(db, QLatin1String(fixa), catalogo);
    for (const Item &it : itens) {
        // Adds each item's stock-place column once. A place that cannot be resolved adds nothing
        // here.
        try {
            const QString col = places.place(it.idEstoque).column;
            if (!zerar.contains(col)) zerar << col;
        } catch (const DbError &) {
            // Reported with each item of that place below.
        }
    }
    // Products with BAIXA_NA_VENDA 'S' are lowered through their components, not themselves.
    QSet<int> porComposicao;
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID FROM PRODUTOS WHERE BAIXA_NA_VENDA = 'S'"));
        while (q.next()) porComposicao.insert(q.value(0).toInt());
    }

    QStringList sets;
    for (const QString &c : zerar) sets << c + QStringLiteral(" = 0");
    // Zeroes the listed columns on every row of PRODUTOS, not only on the sold products.
    execSql(db, QStringLiteral("UPDATE PRODUTOS SET ") + sets.join(QStringLiteral(", ")));
    execSql(db, QStringLiteral("DELETE FROM MOV_PRODUTO WHERE TIPO='S'"));

    progress.setMaximum(result.itens);
    StockMover mover(db);
    std::unique_ptr<PreparedSql> composicao; // prepared when the first composed product is sold
    QHash<int, QList<Componente>> composicoes;
    // Records who failed together with the text of the exception being handled, so it must be
    // called inside a catch block.
    const auto erro = [&](const QString &quem) { result.erros << quem + QStringLiteral(": ") + currentExceptionText(); };

    qint64 n = 0;
    for (const Item &it : itens) {
        // The position is advanced before the item is handled, so skipped items still count
        // towards the maximum.
        progress.setPosition(++n);
        StockMovement mov;
        mov.idMovimentacao = it.idSaida;
        mov.tipo = QStringLiteral("S");
        mov.descricao = QStringLiteral("VENDA");
        mov.data = data;
        const QString item = QStringLiteral("Item %1 (produto %2)").arg(it.id).arg(it.idProduto);
        StockPlace place;
        try {
            place = places.place(it.idEstoque);
        } catch (...) {
            erro(item);
            continue;
        }
        if (!porComposicao.contains(it.idProduto)) {
            try {
                mover.move(place, it.idProduto, it.qtd, mov);
                ++result.movimentos;
            } catch (...) {
                erro(item);
            }
            continue;
        }
        // A failed component read is not cached, so the next item of the same product tries again.
        if (!composicoes.contains(it.idProduto)) {
            try {
                if (!composicao) {
                    // Prepared only when the first composed product is met, and then reused.
                    composicao = std::make_unique<PreparedSql>(
                        db, QStringLiteral("SELECT * FROM PRODUTO__COMP WHERE ID_PRODUTO=:ID_PRODUTO"));
                    composicao->query().setNumericalPrecisionPolicy(QSql::HighPrecision);
                }
                QList<Componente> comps;
                QSqlQuery &q = composicao->exec({{QStringLiteral("ID_PRODUTO"), it.idProduto}});
                while (q.next()) {
                    const QSqlRecord r = q.record();
                    comps << Componente{fieldValue(r, QStringLiteral("ID_MATERIA_PRIMA")).toInt(),
                                        Decimal::fromVariant(fieldValue(r, QStringLiteral("QUANTIDADE")))};
                }
                q.finish();
                composicoes.insert(it.idProduto, comps);
            } catch (...) {
                erro(item);
                continue;
            }
        }
        // A composed product with no component rows moves nothing and reports no error. Example:
        // qtd 2 with component quantity 0.5 lowers the raw material by 1.
        for (const Componente &c : composicoes.value(it.idProduto)) {
            try {
                mover.move(place, c.idMateriaPrima, it.qtd * c.quantidade, mov);
                ++result.movimentos;
            } catch (...) {
                // A failing raw material is reported alone, and the item's other components are
                // still lowered.
                erro(item + QStringLiteral(", matéria-prima %1").arg(c.idMateriaPrima));
            }
        }
    }
    return result;
}

QString mensagemErrosRefazer(const RefazerMovSaidaResult &result)
{
    if (result.erros.isEmpty()) return QString();
    // Example: 25 errors give the heading, the first 20 lines and a final "...".
    constexpr int kMostrar = 20;
    QString text = QStringLiteral("Rotina concluída com %1 erro(s):").arg(result.erros.size());
    for (int i = 0; i < result.erros.size() && i < kMostrar; ++i) text += QLatin1Char('\n') + result.erros.at(i);
    if (result.erros.size() > kMostrar) text += QStringLiteral("\n...");
    return text;
}

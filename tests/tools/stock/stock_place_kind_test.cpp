// A stock place names the PRODUTOS column that holds its quantity. A place whose name
// is a column holding no quantity (the product's name, its registration date) is
// refused before anything changes: the rebuild would write 0 into every product's name
// and the move would create stock from nothing.
#include "TestSupport.h"

#include "core/pass/Progress.h"
#include "tools/stock/RefazerMovProdutoJob.h"
#include "tools/stock/RefazerMovProdutoDaSaidaProdutoJob.h"
#include "tools/stock/StockPlaces.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Fixture with places 7 and 8 named after the PRODUTOS columns NOME and DT_CADASTRO, one product
// with LOJA and ESTOQUE at 5, and one sale item at each of those two places.
class StockPlaceKind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = ts::pg(ts::newProductDbPg());
        ts::execAll(db, {QStringLiteral("INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES (7, 'NOME', 'A')"),
                         QStringLiteral("INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES (8, 'DT_CADASTRO', 'A')"),
                         QStringLiteral("INSERT INTO PRODUTOS (ID, NOME, LOJA, TEMPORARIO, ESTOQUE, DT_CADASTRO) "
                                        "VALUES (1, 'ARROZ', 5, 0, 5, '2024-01-02')"),
                         QStringLiteral("INSERT INTO SAIDA (ID, CANCELADO) VALUES (10, 'N')"),
                         QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, ID_PRODUTO, QTD, ID_ESTOQUE, "
                                        "MOVIMENTA_ESTOQUE, EXCLUIDO) VALUES (1, 10, 1, 2, 7, 'S', 'N')"),
                         QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, ID_PRODUTO, QTD, ID_ESTOQUE, "
                                        "MOVIMENTA_ESTOQUE, EXCLUIDO) VALUES (2, 10, 1, 1, 8, 'S', 'N')")});
    }
    // Returns the product's name and registration date as one string, so a test sees that neither
    // was overwritten.
    QString produto()
    {
        const QList<QVariantList> r = ts::rows(db, QStringLiteral("SELECT NOME, CAST(DT_CADASTRO AS text) FROM PRODUTOS WHERE ID = 1"));
        return r.at(0).at(0).toString() + QLatin1Char(' ') + r.at(0).at(1).toString();
    }
    QSqlDatabase db;
};

} // namespace

TEST_F(StockPlaceKind, OnlyNumericColumnsAreStockPlaces)
{
    // Numeric columns are accepted in any case, ESTOQUE_MINIMO included, while NOME, DT_CADASTRO,
    // UNIDADE and ATIVO must throw DbError.
    const QStringList cat = produtosCatalogueColumns(db);
    for (const char *ok : {"LOJA", "ESTOQUE", "temporario", "ESTOQUE_MINIMO"})
        EXPECT_NO_THROW(stockColumn(db, QString::fromLatin1(ok), cat)) << ok;
    for (const char *bad : {"NOME", "DT_CADASTRO", "UNIDADE", "ATIVO"})
        EXPECT_THROW(stockColumn(db, QString::fromLatin1(bad), cat), DbError) << bad;
}

TEST_F(StockPlaceKind, TheRebuildLeavesANonStockColumnAlone)
{
    // Both items end as errors, no movement is written, and the name and date stay as inserted.
    const RefazerMovSaidaResult r = refazerMovProdutoDaSaida(db, QDate(2024, 5, 6), noProgress());
    EXPECT_EQ(r.erros.size(), 2);
    EXPECT_EQ(produto().toStdString(), "ARROZ 2024-01-02");
    EXPECT_EQ(ts::count(db, QStringLiteral("MOV_PRODUTO")), 0);
}

TEST_F(StockPlaceKind, TheMoveRefusesANonStockPlaceBeforeMovingAnything)
{
    // Each of the two places is tried once as exit and once as entry, against place 1; all four
    // runs must throw.
    for (const char *place : {"7", "8"}) {
        SCOPED_TRACE(place);
        for (const bool saida : {true, false}) {
            RefazerMovProdutoOptions o{saida ? QString::fromLatin1(place) : QStringLiteral("1"),
                                       saida ? QStringLiteral("1") : QString::fromLatin1(place), QDate(2024, 5, 6)};
            EXPECT_THROW(refazerMovProduto(db, db, o, noProgress(), [](const QString &) {}), DbError);
        }
    }
    // After the refusals the product keeps its name, date and LOJA of 5, and there are no
    // movements.
    EXPECT_EQ(produto().toStdString(), "ARROZ 2024-01-02");
    EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT LOJA FROM PRODUTOS WHERE ID = 1")).toDouble(), 5.0);
    EXPECT_EQ(ts::count(db, QStringLiteral("MOV_PRODUTO")), 0);
}

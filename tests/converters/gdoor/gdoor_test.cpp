// The GDOOR conversion against a GDOOR Firebird file (WIN1252 text) and a product
// database on PostgreSQL.
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/gdoor/GdoorConversion.h"
#include "core/db/Connection.h"

#include <gtest/gtest.h>

namespace {

using S = QString;

class GdoorRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::firebird(fx::newGdoorFile());
        ts::ProductSchemaOptions wide;
        wide.columnTypes.insert(S("PRODUTOS.NOME"), S("varchar(100)"));
        const QString name = ts::newProductDbPg(wide);
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    // Products of an earlier run with their children, and the product-0 row that stays.
    void seedTarget()
    {
        ts::execAll(tgt, {S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                          S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '0000000000001', 'VELHO')"),
                          S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (1, '123')"),
                          S("INSERT INTO GRUPO (DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA) VALUES ('LIMPEZA', 'N', 0, 0)")});
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST(GdoorRules, CfopNfceFollowsTheTaxCode)
{
    const struct { const char *codigo, *cfop; } cases[] = {
        {"102", "5102"}, {"101", "5102"}, {"103", "5102"}, {"300", "5102"}, {"400", "5102"}, {"900", "5102"},
        {"500", "5405"}, {"201", "5405"}, {"202", "5405"}, {"203", "5405"},
        {"60", "5405"}, {"060", "5405"}, {"10", "5405"}, {"00", "5102"}, {"000", "5102"}, {"", "5102"}, {" 500 ", "5405"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Gdoor::cfopNfce(QLatin1String(c.codigo)), QLatin1String(c.cfop)) << c.codigo;
}

TEST_F(GdoorRun, ConvertsProductsWithGroupsStockAndCappedPrices)
{
    seedTarget();
    fx::insert(src, S("NCM_TAB"), {S("ID"), S("ALIQ_FED_NAC"), S("ALIQ_EST"), S("ALIQ_MUN")}, {7, 4.2, 12.0, 0.8});
    fx::insert(src, S("CEST"), {S("ID"), S("CODIGO")}, {3, S("0300700")});
    fx::GdoorProduto a{10, S("Pão de Açúcar & Cia"), S("7891000100103"), S(" bebidas ")};
    a.preco = 10000.01;
    a.situacao = S("ativo");
    a.st = S("500");
    a.qtd = 12.5;
    a.idNcm = 7;
    a.codCest = 3;
    fx::gdoorProduto(src, a);
    fx::GdoorProduto b{42, S("CAFÉ"), S("  "), S("BEBIDAS")};
    b.preco = 10000.0;
    b.situacao = S("INATIVO");
    fx::gdoorProduto(src, b);
    fx::GdoorProduto c{43, S("SEM GRUPO"), QString(), QString()};
    fx::gdoorProduto(src, c);
    fx::GdoorProduto d{44, S("X").repeated(80), S("1"), S("limpeza")};
    fx::gdoorProduto(src, d);

    Gdoor::converter(src, tgt, noProgress());

    const auto rows = ts::rows(chk, S("SELECT P.ID, P.CODIGO, P.NOME, G.DESCRICAO, P.PRECO_VENDA, P.PRECO_VENDA1, P.PRECO_VENDA6, "
                                      "P.PRECO_SUGERIDO, P.ELIMINADO, P.CSOSN, P.CFOP_NFCE, P.CST, P.LOJA, P.TEMPORARIO, P.ESTOQUE, "
                                      "P.FEDERAL, P.PCTTRIBUTOS, P.CEST, P.UNIDADE, P.PRECO_COMPRA, P.CUSTO_MEDIO, P.RENDIMENTO "
                                      "FROM PRODUTOS P LEFT JOIN GRUPO G ON G.ID = P.ID_GRUPO ORDER BY P.ID"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].mid(0, 3), (QVariantList{0, S(""), S("NENHUM")})); // row 0 stays
    EXPECT_EQ(rows[1], (QVariantList{10, S("7891000100103"), S("PAO DE ACUCAR E CIA"), S("BEBIDAS"), 0.01, 0.0, 0.01, 0.0,
                                     S("N"), S("500"), S("5405"), S("000"), 12.5, 0.0, 12.5, 4.2, 17.0, S("0300700"),
                                     S("UN"), 2.5, 2.25, 0.0}));
    EXPECT_EQ(rows[2], (QVariantList{42, S("0000000000042"), S("CAFE"), S("BEBIDAS"), 10000.0, 0.0, 10000.0, 0.0, S("S"),
                                     S("102"), S("5102"), S("000"), 0.0, 0.0, 0.0, 0.0, 0.0, S(""), S("UN"), 2.5, 2.25, 0.0}));
    // A blank group gives no group, even after a product that had one.
    EXPECT_EQ(rows[3].mid(0, 3), (QVariantList{43, S("0000000000043"), S("SEM GRUPO")}));
    EXPECT_TRUE(rows[3][3].isNull());
    EXPECT_EQ(ts::scalar(tgt, S("SELECT ID_GRUPO FROM PRODUTOS WHERE ID = 43")).toInt(), 0);
    // Names are cut to 70; an existing group of the same name is reused.
    EXPECT_EQ(rows[4].mid(0, 4), (QVariantList{44, S("0000000000001"), S("X").repeated(70), S("LIMPEZA")}));
    EXPECT_EQ(ts::count(tgt, S("GRUPO")), 2);

    // The old product's children went with it; every new product has its own stock rows.
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PRODUTO, COUNT(*) FROM PRODUTO_ESTOQUE GROUP BY ID_PRODUTO ORDER BY ID_PRODUTO")),
              (QList<QVariantList>{{0, 2}, {10, 2}, {42, 2}, {43, 2}, {44, 2}}));

    // The GDOOR database is only read: its price stays as it was.
    EXPECT_EQ(ts::scalar(src, S("SELECT CAST(PRECO_VENDA AS VARCHAR(20)) FROM ESTOQUE WHERE CODIGO = 10")).toString(), S("10000.01"));
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toInt(), 45);
}

TEST_F(GdoorRun, DuplicateCodeStopsTheRunKeepingTheProductsBefore)
{
    seedTarget();
    fx::gdoorProduto(src, {5, S("A"), QString(), S("G1")});
    fx::gdoorProduto(src, {6, S("B"), QString(), QString()});
    fx::gdoorProduto(src, {6, S("C"), QString(), QString()});
    fx::gdoorProduto(src, {7, S("D"), QString(), QString()});
    ts::exec(src, S("UPDATE ESTOQUE SET QTD = 3"));
    try {
        Gdoor::converter(src, tgt, noProgress());
        FAIL() << "expected a duplicate key";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, LOJA, ESTOQUE FROM PRODUTOS ORDER BY ID")),
              (QList<QVariantList>{{0, 0.0, 0.0}, {5, 3.0, 0.0}, {6, 3.0, 0.0}}));
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toInt(), 1);
}

TEST_F(GdoorRun, BrokenOrEmptySourceDeletesNothing)
{
    seedTarget();
    Gdoor::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 1);

    fx::gdoorProduto(src, {5, S("A"), QString(), QString()});
    ts::exec(src, S("ALTER TABLE NCM_TAB DROP ALIQ_MUN"));
    try {
        Gdoor::converter(src, tgt, noProgress());
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("ALIQ_MUN"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 1);
}

TEST_F(GdoorRun, NonNumericShelfLifeStopsTheRun)
{
    ts::execAll(src, {S("ALTER TABLE ESTOQUE DROP VALIDADE"), S("ALTER TABLE ESTOQUE ADD VALIDADE VARCHAR(5)")});
    fx::gdoorProduto(src, {5, S("A"), QString(), QString()});
    fx::gdoorProduto(src, {6, S("B"), QString(), QString()});
    ts::exec(src, S("UPDATE ESTOQUE SET VALIDADE = CASE WHEN CODIGO = 5 THEN '30' ELSE 'x' END"));
    EXPECT_THROW(Gdoor::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, VENCIMENTO FROM PRODUTOS")), (QList<QVariantList>{{5, 30}}));
}

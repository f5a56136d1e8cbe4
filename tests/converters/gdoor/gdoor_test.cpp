// The GDOOR conversion against a GDOOR Firebird file (WIN1252 text) and a product
// database on PostgreSQL.
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/gdoor/ImportadorGDOORJob.h"
#include "core/db/Connection.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a new source file and a new product database whose PRODUTOS.NOME is widened to
// varchar(100). This way the cut of an 80-letter name to 70 comes from the conversion, not from
// the column. tgt receives the conversion, and chk reads the results.
class GdoorRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::firebird(fx::newGdoorFile());
        ts::ProductSchemaOptions wide;
        wide.columnTypes.insert(QStringLiteral("PRODUTOS.NOME"), QStringLiteral("varchar(100)"));
        const QString name = ts::newProductDbPg(wide);
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    // Products of an earlier run with their children, and the product-0 row that stays.
    void seedTarget()
    {
        // The explicit ids leave produtos_id_seq untouched, which is why it still returns 1 after
        // the stopped run in the duplicate-code test.
        ts::execAll(tgt, {QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                          QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '0000000000001', 'VELHO')"),
                          QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (1, '123')"),
                          QStringLiteral("INSERT INTO GRUPO (DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA) VALUES ('LIMPEZA', 'N', 0, 0)")});
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

// Codes 500, 201 to 203, 60, 060 and 10 give 5405. Every other code listed, including 00, 000 and
// the empty one, gives 5102. " 500 " shows that blanks around the code are ignored.
TEST(GdoorRules, CfopNfceFollowsTheTaxCode)
{
    const struct
    {
        const char *codigo, *cfop;
    } cases[] = {
        {"102", "5102"},
        {"101", "5102"},
        {"103", "5102"},
        {"300", "5102"},
        {"400", "5102"},
        {"900", "5102"},
        {"500", "5405"},
        {"201", "5405"},
        {"202", "5405"},
        {"203", "5405"},
        {"60", "5405"},
        {"060", "5405"},
        {"10", "5405"},
        {"00", "5102"},
        {"000", "5102"},
        {"", "5102"},
        {" 500 ", "5405"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Gdoor::cfopNfce(QLatin1String(c.codigo)), QLatin1String(c.cfop)) << c.codigo;
}

TEST_F(GdoorRun, ConvertsProductsWithGroupsStockAndCappedPrices)
{
    seedTarget();
    fx::insert(src, QStringLiteral("NCM_TAB"), {QStringLiteral("ID"), QStringLiteral("ALIQ_FED_NAC"), QStringLiteral("ALIQ_EST"), QStringLiteral("ALIQ_MUN")}, {7, 4.2, 12.0, 0.8});
    fx::insert(src, QStringLiteral("CEST"), {QStringLiteral("ID"), QStringLiteral("CODIGO")}, {3, QStringLiteral("0300700")});
    // A price of 10000.01 comes out as 0.01 in PRECO_VENDA and PRECO_VENDA6, while b's 10000.0 is
    // kept. PCTTRIBUTOS 17.0 is the sum of NCM 7's rates, 4.2 + 12.0 + 0.8, with FEDERAL taking
    // 4.2. Tax code 500 gives CSOSN 500 and CFOP 5405.
    fx::GdoorProduto a{10, QStringLiteral("Pão de Açúcar & Cia"), QStringLiteral("7891000100103"), QStringLiteral(" bebidas ")};
    a.preco = 10000.01;
    a.situacao = QStringLiteral("ativo");
    a.st = QStringLiteral("500");
    a.qtd = 12.5;
    a.idNcm = 7;
    a.codCest = 3;
    fx::gdoorProduto(src, a);
    // A code of blanks becomes the product's own id padded to 13 digits, 0000000000042. "INATIVO"
    // gives ELIMINADO 'S', where "ativo" gave 'N'. This product's group "BEBIDAS" and a's "
    // bebidas " end in the same group, "BEBIDAS".
    fx::GdoorProduto b{42, QStringLiteral("CAFÉ"), QStringLiteral("  "), QStringLiteral("BEBIDAS")};
    b.preco = 10000.0;
    b.situacao = QStringLiteral("INATIVO");
    fx::gdoorProduto(src, b);
    fx::GdoorProduto c{43, QStringLiteral("SEM GRUPO"), QString(), QString()};
    fx::gdoorProduto(src, c);
    // Code "1" is padded to 13 digits, and "limpeza" matches the seeded "LIMPEZA" group.
    fx::GdoorProduto d{44, QStringLiteral("X").repeated(80), QStringLiteral("1"), QStringLiteral("limpeza")};
    fx::gdoorProduto(src, d);

    Gdoor::converter(src, tgt, noProgress());

    const auto rows = ts::rows(chk, QStringLiteral("SELECT P.ID, P.CODIGO, P.NOME, G.DESCRICAO, P.PRECO_VENDA, P.PRECO_VENDA1, P.PRECO_VENDA6, "
                                                   "P.PRECO_SUGERIDO, P.ELIMINADO, P.CSOSN, P.CFOP_NFCE, P.CST, P.LOJA, P.TEMPORARIO, P.ESTOQUE, "
                                                   "P.FEDERAL, P.PCTTRIBUTOS, P.CEST, P.UNIDADE, P.PRECO_COMPRA, P.CUSTO_MEDIO, P.RENDIMENTO "
                                                   "FROM PRODUTOS P LEFT JOIN GRUPO G ON G.ID = P.ID_GRUPO ORDER BY P.ID"));
    ASSERT_EQ(rows.size(), 5);
    // Ids are the source codes 10, 42, 43 and 44, not sequence numbers.
    EXPECT_EQ(rows[0].mid(0, 3), (QVariantList{0, QStringLiteral(""), QStringLiteral("NENHUM")})); // row 0 stays
    EXPECT_EQ(rows[1], (QVariantList{10, QStringLiteral("7891000100103"), QStringLiteral("PAO DE ACUCAR E CIA"), QStringLiteral("BEBIDAS"), 0.01, 0.0, 0.01, 0.0,
                                     QStringLiteral("N"), QStringLiteral("500"), QStringLiteral("5405"), QStringLiteral("000"), 12.5, 0.0, 12.5, 4.2, 17.0, QStringLiteral("0300700"),
                                     QStringLiteral("UN"), 2.5, 2.25, 0.0}));
    EXPECT_EQ(rows[2], (QVariantList{42, QStringLiteral("0000000000042"), QStringLiteral("CAFE"), QStringLiteral("BEBIDAS"), 10000.0, 0.0, 10000.0, 0.0, QStringLiteral("S"),
                                     QStringLiteral("102"), QStringLiteral("5102"), QStringLiteral("000"), 0.0, 0.0, 0.0, 0.0, 0.0, QStringLiteral(""), QStringLiteral("UN"), 2.5, 2.25, 0.0}));
    // A blank group gives no group, even after a product that had one.
    EXPECT_EQ(rows[3].mid(0, 3), (QVariantList{43, QStringLiteral("0000000000043"), QStringLiteral("SEM GRUPO")}));
    EXPECT_TRUE(rows[3][3].isNull());
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT ID_GRUPO FROM PRODUTOS WHERE ID = 43")).toInt(), 0);
    // Names are cut to 70; an existing group of the same name is reused.
    EXPECT_EQ(rows[4].mid(0, 4), (QVariantList{44, QStringLiteral("0000000000001"), QStringLiteral("X").repeated(70), QStringLiteral("LIMPEZA")}));
    // The groups are LIMPEZA, seeded and reused, and BEBIDAS.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 2);

    // The old product's children went with it; every new product has its own stock rows.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 0);
    // Product 0 keeps its two stock rows too.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PRODUTO, COUNT(*) FROM PRODUTO_ESTOQUE GROUP BY ID_PRODUTO ORDER BY ID_PRODUTO")),
              (QList<QVariantList>{{0, 2}, {10, 2}, {42, 2}, {43, 2}, {44, 2}}));

    // The GDOOR database is only read: its price stays as it was.
    EXPECT_EQ(ts::scalar(src, QStringLiteral("SELECT CAST(PRECO_VENDA AS VARCHAR(20)) FROM ESTOQUE WHERE CODIGO = 10")).toString(), QStringLiteral("10000.01"));
    // 45 is the highest converted id, 44, plus 1.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 45);
}

// The second product with code 6 fails on the duplicate key. Products 0, 5 and the first 6 stay,
// while old product 1 is already gone. ESTOQUE is still 0 beside LOJA 3, unlike the full run where
// the two match, and the sequence was not moved past the ids.
TEST_F(GdoorRun, DuplicateCodeStopsTheRunKeepingTheProductsBefore)
{
    seedTarget();
    fx::gdoorProduto(src, {5, QStringLiteral("A"), QString(), QStringLiteral("G1")});
    fx::gdoorProduto(src, {6, QStringLiteral("B"), QString(), QString()});
    fx::gdoorProduto(src, {6, QStringLiteral("C"), QString(), QString()});
    fx::gdoorProduto(src, {7, QStringLiteral("D"), QString(), QString()});
    ts::exec(src, QStringLiteral("UPDATE ESTOQUE SET QTD = 3"));
    try {
        Gdoor::converter(src, tgt, noProgress());
        FAIL() << "expected a duplicate key";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, LOJA, ESTOQUE FROM PRODUTOS ORDER BY ID")),
              (QList<QVariantList>{{0, 0.0, 0.0}, {5, 3.0, 0.0}, {6, 3.0, 0.0}}));
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 1);
}

// An empty source finishes without error and leaves the seeded rows. A source whose NCM_TAB lacks
// ALIQ_MUN stops with a DbError naming that column, and the seeded rows are again all still there.
TEST_F(GdoorRun, BrokenOrEmptySourceDeletesNothing)
{
    seedTarget();
    Gdoor::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);

    fx::gdoorProduto(src, {5, QStringLiteral("A"), QString(), QString()});
    ts::exec(src, QStringLiteral("ALTER TABLE NCM_TAB DROP ALIQ_MUN"));
    try {
        Gdoor::converter(src, tgt, noProgress());
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("ALIQ_MUN"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);
}

// VALIDADE becomes text: '30' for product 5 and 'x' for product 6. Product 5 goes in with
// VENCIMENTO 30, and then 'x' stops the run with a DbError. Nothing is seeded here, so PRODUTOS
// holds only product 5.
TEST_F(GdoorRun, NonNumericShelfLifeStopsTheRun)
{
    ts::execAll(src, {QStringLiteral("ALTER TABLE ESTOQUE DROP VALIDADE"), QStringLiteral("ALTER TABLE ESTOQUE ADD VALIDADE VARCHAR(5)")});
    fx::gdoorProduto(src, {5, QStringLiteral("A"), QString(), QString()});
    fx::gdoorProduto(src, {6, QStringLiteral("B"), QString(), QString()});
    ts::exec(src, QStringLiteral("UPDATE ESTOQUE SET VALIDADE = CASE WHEN CODIGO = 5 THEN '30' ELSE 'x' END"));
    EXPECT_THROW(Gdoor::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, VENCIMENTO FROM PRODUTOS")), (QList<QVariantList>{{5, 30}}));
}

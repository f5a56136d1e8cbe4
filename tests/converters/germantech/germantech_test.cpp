// The Germantech conversion against a Germantech database on the PostgreSQL test
// cluster (carrying the BM sales tables) and a product database on the same cluster.
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/germantech/ImportadorGermantechJob.h"
#include "core/db/Connection.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// src is a new source database on the test cluster and tgt a new product database; chk reads the
// results.
class GermantechRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::pg(fx::newGermantechDb());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    // Adds a source person with a 70-letter BAIRRO, stored cut to 50, municipality 3550308 and an
    // optional registration date, which arrives as DT_NASCIMENTO.
    void pessoa(int id, const QVariant &doc, const QVariant &cadastro = QVariant())
    {
        fx::insert(src, QStringLiteral("clientefornecedor"),
                   {QStringLiteral("ID"), QStringLiteral("CPFCNPJ"), QStringLiteral("RAZAOSOCIAL"), QStringLiteral("BAIRRO"), QStringLiteral("DATACADASTRO"), QStringLiteral("MUNICIPIO_ID"), QStringLiteral("NOMEFANTASIA")},
                   {id, doc, QStringLiteral("PESSOA %1 AÇÃO").arg(id), QStringLiteral("B").repeated(70), cadastro, 3550308, QStringLiteral("FANTASIA")});
    }

    // Adds a source product under brand 3 with EAN "789100" plus id (e.g. id 1 gives 7891001) and
    // an accented description. ativo is stored as given, including null.
    void produto(int id, const QVariant &ativo, double compra = 4.5)
    {
        fx::insert(src, QStringLiteral("PRODUTO"),
                   {QStringLiteral("ID"), QStringLiteral("MARCA_ID"), QStringLiteral("DESCRICAO"), QStringLiteral("EANCOMERCIAL"), QStringLiteral("VALORUNITARIOCOMERCIAL"), QStringLiteral("VALORCOMPRA"),
                    QStringLiteral("ATIVO"), QStringLiteral("PERCENTUALLUCRO"), QStringLiteral("NCM"), QStringLiteral("CEST"), QStringLiteral("QUANTIDADEMINIMA")},
                   {id, 3, QStringLiteral("MAÇÃ GALA"), QStringLiteral("789100%1").arg(id), 9.9, compra, ativo, 30.0, QStringLiteral("08081000"), QStringLiteral(""), 2.0});
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

// Only exactly 11 characters give 1. The punctuated 14-character CPF, the 14-digit CNPJ, 11 digits
// with a trailing blank and the empty string all give 2.
TEST(GermantechRules, PersonKindFromTheDocumentLength)
{
    EXPECT_EQ(Germantech::tipoPessoa(QStringLiteral("12345678909")), 1);
    for (const char *d : {"123.456.789-09", "12345678000199", "12345678909 ", ""})
        EXPECT_EQ(Germantech::tipoPessoa(QLatin1String(d)), 2) << d;
}

TEST_F(GermantechRun, ConvertsBrandsPeopleProductsAndTheirSales)
{
    // Old product 50 with a supplier link must vanish. Payment form 1 supplies the name for the
    // finalization row.
    ts::execAll(tgt, {QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (50, '50', 'VELHO')"),
                      QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 50, 'VELHA')"),
                      QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME, TIPO) VALUES (1, 'DINHEIRO', 1)")});
    // Brands 0 and 3 become groups with the same ids.
    fx::insert(src, QStringLiteral("MARCA"), {QStringLiteral("ID"), QStringLiteral("DESCRICAO")}, {0, QStringLiteral("SEM MARCA")});
    fx::insert(src, QStringLiteral("MARCA"), {QStringLiteral("ID"), QStringLiteral("DESCRICAO")}, {3, QStringLiteral("FRUTAS ÁCIDAS")});
    // Person 0 is not converted: PESSOA holds only ids 1 to 3, and person 3, with a null document,
    // gets an empty CNPJ and type 2.
    pessoa(0, QStringLiteral("00000000000"));
    pessoa(1, QStringLiteral("12345678909"), QDateTime(QDate(2021, 7, 9), QTime(10, 0)));
    pessoa(2, QStringLiteral("12345678000199"));
    pessoa(3, QVariant());
    produto(1, true);
    produto(2, false);
    produto(3, QVariant());
    // Product 1 has two supplier rows. Only the one inserted first, supplier 2 with "A-1", becomes
    // a link.
    fx::insert(src, QStringLiteral("PRODUTOFORNECEDOR"), {QStringLiteral("PRODUTO_ID"), QStringLiteral("CLIENTEFORNECEDOR_ID"), QStringLiteral("CODIGOINTERNOFORNECEDOR")}, {1, 2, QStringLiteral("A-1")});
    fx::insert(src, QStringLiteral("PRODUTOFORNECEDOR"), {QStringLiteral("PRODUTO_ID"), QStringLiteral("CLIENTEFORNECEDOR_ID"), QStringLiteral("CODIGOINTERNOFORNECEDOR")}, {1, 1, QStringLiteral("A-2")});
    // Fills the source's codigo, nome, preco_compra and unidade from the product's own columns.
    // The sale item keeps the accents of nome ("MAÇÃ GALA"), while PRODUTOS.NOME is folded to
    // "MACA GALA".
    ts::exec(src, QStringLiteral("UPDATE PRODUTO SET codigo = EANCOMERCIAL, nome = DESCRICAO, preco_compra = VALORCOMPRA, unidade = 'UN'"));
    // Sale 7 is dated 2024-06-01, after aPartirDe, and has one item and two payments: 40.0 of type
    // 1 and 10.0 of type -1.
    fx::bmSaida(src, {7, QDate(2024, 6, 1), 55, 30.0, -1.0, QStringLiteral("CF"), QStringLiteral(""), QVariant(), QTime(9, 15)});
    fx::bmItem(src, 1, 7, 1, 3, 10.0);
    fx::bmPagamento(src, 7, 1, 40.0);
    fx::bmPagamento(src, 7, -1, 10.0);

    Germantech::Opcoes o;
    o.importarSaida = true;
    o.aPartirDe = QDate(2024, 1, 1);
    Germantech::converter(src, tgt, o, noProgress());

    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID"))),
              fx::text(QList<QVariantList>{{0, QStringLiteral("SEM MARCA"), QStringLiteral("N"), 0, 0}, {3, QStringLiteral("FRUTAS ÁCIDAS"), QStringLiteral("N"), 0, 0}}));
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, TIPO_PESSOA, DT_NASCIMENTO, BAIRRO, COD_MUNICIPIO, C, T, F, "
                                                    "CIDADE, UF, COD_PAIS, PAIS, FANTASIA FROM PESSOA ORDER BY ID"))),
              fx::text(QList<QVariantList>{
                  {1, QStringLiteral("12345678909"), QStringLiteral("PESSOA 1 AÇÃO"), 1, QDate(2021, 7, 9), QStringLiteral("B").repeated(50), QStringLiteral("3550308"), QStringLiteral("S"),
                   QStringLiteral("N"), QStringLiteral("S"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("1058"), QStringLiteral("BRASIL"), QStringLiteral("FANTASIA")},
                  {2, QStringLiteral("12345678000199"), QStringLiteral("PESSOA 2 AÇÃO"), 2, QVariant(), QStringLiteral("B").repeated(50), QStringLiteral("3550308"), QStringLiteral("S"),
                   QStringLiteral("N"), QStringLiteral("S"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("1058"), QStringLiteral("BRASIL"), QStringLiteral("FANTASIA")},
                  {3, QStringLiteral(""), QStringLiteral("PESSOA 3 AÇÃO"), 2, QVariant(), QStringLiteral("B").repeated(50), QStringLiteral("3550308"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"),
                   QStringLiteral(""), QStringLiteral(""), QStringLiteral("1058"), QStringLiteral("BRASIL"), QStringLiteral("FANTASIA")}}));
    // Every product is in group 3 with ATIVO 'S'. ELIMINADO is 'N' only for ativo true; both false
    // and null give 'S'.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, ID_GRUPO, CODIGO, NOME, ELIMINADO, ATIVO, PRECO_COMPRA, PRECO_VENDA5, "
                                                    "CUSTO_TOTAL, LOJA, ESTOQUE, UNIDADE, CSTPISCOFINSENTRADA, CUSTO_MEDIO, CFOP_NFCE "
                                                    "FROM PRODUTOS ORDER BY ID"))),
              fx::text(QList<QVariantList>{
                  {1, 3, QStringLiteral("7891001"), QStringLiteral("MACA GALA"), QStringLiteral("N"), QStringLiteral("S"), 4.5, 4.5, 30.0, 2.0, 2.0, QStringLiteral("UN"), QStringLiteral(""), 0.0, QStringLiteral("5102")},
                  {2, 3, QStringLiteral("7891002"), QStringLiteral("MACA GALA"), QStringLiteral("S"), QStringLiteral("S"), 4.5, 4.5, 30.0, 2.0, 2.0, QStringLiteral("UN"), QStringLiteral(""), 0.0, QStringLiteral("5102")},
                  {3, 3, QStringLiteral("7891003"), QStringLiteral("MACA GALA"), QStringLiteral("S"), QStringLiteral("S"), 4.5, 4.5, 30.0, 2.0, 2.0, QStringLiteral("UN"), QStringLiteral(""), 0.0, QStringLiteral("5102")}}));
    // One link per product from its first supplier row; none gives supplier 0; the
    // links of the products the run replaced are gone.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA FROM PRODUTO_FORNECEDOR ORDER BY ID_PRODUTO"))),
              fx::text(QList<QVariantList>{{2, 1, QStringLiteral("A-1"), 0.0}, {0, 2, QStringLiteral(""), 0.0}, {0, 3, QStringLiteral(""), 0.0}}));
    // 4 is the highest person id, 3, plus 1.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT nextval('pessoa_id_seq')")).toInt(), 4);

    // The sales went through the shared passes.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT NUMERO, DESCONTO, TROCO, TROCO_DISGEST, SERIE_DISGEST, TIPO_SAIDA FROM SAIDA"))),
              fx::text(QList<QVariantList>{{55, -1.0, 10.0, 10.0, QVariant(), QStringLiteral("VNDA")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT CODIGO, NOME_PRODUTO, QTD, TOTAL FROM SAIDA_PRODUTO"))),
              fx::text(QList<QVariantList>{{QStringLiteral("7891001"), QStringLiteral("MAÇÃ GALA"), 3.0, 30.0}}));
    // Only the type-1 payment becomes a finalization row, named from FORMA_PAGAMENTO. The type -1
    // payment of 10.0 equals the TROCO of 10.0 above.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT TIPO, TIPO_NOME, VALOR FROM TP_FINALIZACAO"))),
              fx::text(QList<QVariantList>{{1, QStringLiteral("DINHEIRO"), 40.0}}));
}

// The first run, with default options, succeeds. The second throws a DbError at group 3, and the
// product of the first run is still there.
TEST_F(GermantechRun, ASecondRunStopsAtTheFirstGroupAndASourceWithoutAColumnIsRefused)
{
    fx::insert(src, QStringLiteral("MARCA"), {QStringLiteral("ID"), QStringLiteral("DESCRICAO")}, {3, QStringLiteral("FRUTAS")});
    produto(1, true);
    Germantech::Opcoes o;
    Germantech::converter(src, tgt, o, noProgress());
    EXPECT_THROW(Germantech::converter(src, tgt, o, noProgress()), DbError);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTOS")), 1);

    // A source without a column the run reads: refused before the products go.
    ts::exec(src, QStringLiteral("ALTER TABLE PRODUTO DROP COLUMN CEST"));
    // With GRUPO emptied, the group step no longer collides, so the refusal below comes from the
    // missing CEST column. The product stays, and no group is inserted.
    ts::exec(tgt, QStringLiteral("DELETE FROM GRUPO"));
    EXPECT_THROW(Germantech::converter(src, tgt, o, noProgress()), DbError);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(chk, QStringLiteral("GRUPO")), 0);
}

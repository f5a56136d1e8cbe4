// The Germantech conversion against a Germantech database on the PostgreSQL test
// cluster (carrying the BM sales tables) and a product database on the same cluster.
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/germantech/GermantechConversion.h"
#include "core/db/Connection.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using S = QString;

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

    void pessoa(int id, const QVariant &doc, const QVariant &cadastro = QVariant())
    {
        fx::insert(src, S("clientefornecedor"),
                   {S("ID"), S("CPFCNPJ"), S("RAZAOSOCIAL"), S("BAIRRO"), S("DATACADASTRO"), S("MUNICIPIO_ID"), S("NOMEFANTASIA")},
                   {id, doc, S("PESSOA %1 AÇÃO").arg(id), S("B").repeated(70), cadastro, 3550308, S("FANTASIA")});
    }

    void produto(int id, const QVariant &ativo, double compra = 4.5)
    {
        fx::insert(src, S("PRODUTO"),
                   {S("ID"), S("MARCA_ID"), S("DESCRICAO"), S("EANCOMERCIAL"), S("VALORUNITARIOCOMERCIAL"), S("VALORCOMPRA"),
                    S("ATIVO"), S("PERCENTUALLUCRO"), S("NCM"), S("CEST"), S("QUANTIDADEMINIMA")},
                   {id, 3, S("MAÇÃ GALA"), S("789100%1").arg(id), 9.9, compra, ativo, 30.0, S("08081000"), S(""), 2.0});
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST(GermantechRules, PersonKindFromTheDocumentLength)
{
    EXPECT_EQ(Germantech::tipoPessoa(S("12345678909")), 1);
    for (const char *d : {"123.456.789-09", "12345678000199", "12345678909 ", ""})
        EXPECT_EQ(Germantech::tipoPessoa(QLatin1String(d)), 2) << d;
}

TEST_F(GermantechRun, ConvertsBrandsPeopleProductsAndTheirSales)
{
    ts::execAll(tgt, {S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (50, '50', 'VELHO')"),
                      S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 50, 'VELHA')"),
                      S("INSERT INTO FORMA_PAGAMENTO (ID, NOME, TIPO) VALUES (1, 'DINHEIRO', 1)")});
    fx::insert(src, S("MARCA"), {S("ID"), S("DESCRICAO")}, {0, S("SEM MARCA")});
    fx::insert(src, S("MARCA"), {S("ID"), S("DESCRICAO")}, {3, S("FRUTAS ÁCIDAS")});
    pessoa(0, S("00000000000"));
    pessoa(1, S("12345678909"), QDateTime(QDate(2021, 7, 9), QTime(10, 0)));
    pessoa(2, S("12345678000199"));
    pessoa(3, QVariant());
    produto(1, true);
    produto(2, false);
    produto(3, QVariant());
    fx::insert(src, S("PRODUTOFORNECEDOR"), {S("PRODUTO_ID"), S("CLIENTEFORNECEDOR_ID"), S("CODIGOINTERNOFORNECEDOR")}, {1, 2, S("A-1")});
    fx::insert(src, S("PRODUTOFORNECEDOR"), {S("PRODUTO_ID"), S("CLIENTEFORNECEDOR_ID"), S("CODIGOINTERNOFORNECEDOR")}, {1, 1, S("A-2")});
    ts::exec(src, S("UPDATE PRODUTO SET codigo = EANCOMERCIAL, nome = DESCRICAO, preco_compra = VALORCOMPRA, unidade = 'UN'"));
    fx::bmSaida(src, {7, QDate(2024, 6, 1), 55, 30.0, -1.0, S("CF"), S(""), QVariant(), QTime(9, 15)});
    fx::bmItem(src, 1, 7, 1, 3, 10.0);
    fx::bmPagamento(src, 7, 1, 40.0);
    fx::bmPagamento(src, 7, -1, 10.0);

    Germantech::Opcoes o;
    o.importarSaida = true;
    o.aPartirDe = QDate(2024, 1, 1);
    Germantech::converter(src, tgt, o, noProgress());

    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID"))),
              fx::text(QList<QVariantList>{{0, S("SEM MARCA"), S("N"), 0, 0}, {3, S("FRUTAS ÁCIDAS"), S("N"), 0, 0}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, CNPJ, NOME, TIPO_PESSOA, DT_NASCIMENTO, BAIRRO, COD_MUNICIPIO, C, T, F, "
                                       "CIDADE, UF, COD_PAIS, PAIS, FANTASIA FROM PESSOA ORDER BY ID"))),
              fx::text(QList<QVariantList>{
                  {1, S("12345678909"), S("PESSOA 1 AÇÃO"), 1, QDate(2021, 7, 9), S("B").repeated(50), S("3550308"), S("S"),
                   S("N"), S("S"), S(""), S(""), S("1058"), S("BRASIL"), S("FANTASIA")},
                  {2, S("12345678000199"), S("PESSOA 2 AÇÃO"), 2, QVariant(), S("B").repeated(50), S("3550308"), S("S"),
                   S("N"), S("S"), S(""), S(""), S("1058"), S("BRASIL"), S("FANTASIA")},
                  {3, S(""), S("PESSOA 3 AÇÃO"), 2, QVariant(), S("B").repeated(50), S("3550308"), S("S"), S("N"), S("S"),
                   S(""), S(""), S("1058"), S("BRASIL"), S("FANTASIA")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, ID_GRUPO, CODIGO, NOME, ELIMINADO, ATIVO, PRECO_COMPRA, PRECO_VENDA5, "
                                       "CUSTO_TOTAL, LOJA, ESTOQUE, UNIDADE, CSTPISCOFINSENTRADA, CUSTO_MEDIO, CFOP_NFCE "
                                       "FROM PRODUTOS ORDER BY ID"))),
              fx::text(QList<QVariantList>{
                  {1, 3, S("7891001"), S("MACA GALA"), S("N"), S("S"), 4.5, 4.5, 30.0, 2.0, 2.0, S("UN"), S(""), 0.0, S("5102")},
                  {2, 3, S("7891002"), S("MACA GALA"), S("S"), S("S"), 4.5, 4.5, 30.0, 2.0, 2.0, S("UN"), S(""), 0.0, S("5102")},
                  {3, 3, S("7891003"), S("MACA GALA"), S("S"), S("S"), 4.5, 4.5, 30.0, 2.0, 2.0, S("UN"), S(""), 0.0, S("5102")}}));
    // One link per product from its first supplier row; none gives supplier 0; the
    // links of the products the run replaced are gone.
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA FROM PRODUTO_FORNECEDOR ORDER BY ID_PRODUTO"))),
              fx::text(QList<QVariantList>{{2, 1, S("A-1"), 0.0}, {0, 2, S(""), 0.0}, {0, 3, S(""), 0.0}}));
    EXPECT_EQ(ts::scalar(chk, S("SELECT nextval('pessoa_id_seq')")).toInt(), 4);

    // The sales went through the shared passes.
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT NUMERO, DESCONTO, TROCO, TROCO_DISGEST, SERIE_DISGEST, TIPO_SAIDA FROM SAIDA"))),
              fx::text(QList<QVariantList>{{55, -1.0, 10.0, 10.0, QVariant(), S("VNDA")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT CODIGO, NOME_PRODUTO, QTD, TOTAL FROM SAIDA_PRODUTO"))),
              fx::text(QList<QVariantList>{{S("7891001"), S("MAÇÃ GALA"), 3.0, 30.0}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT TIPO, TIPO_NOME, VALOR FROM TP_FINALIZACAO"))),
              fx::text(QList<QVariantList>{{1, S("DINHEIRO"), 40.0}}));
}

TEST_F(GermantechRun, ASecondRunStopsAtTheFirstGroupAndASourceWithoutAColumnIsRefused)
{
    fx::insert(src, S("MARCA"), {S("ID"), S("DESCRICAO")}, {3, S("FRUTAS")});
    produto(1, true);
    Germantech::Opcoes o;
    Germantech::converter(src, tgt, o, noProgress());
    EXPECT_THROW(Germantech::converter(src, tgt, o, noProgress()), DbError);
    EXPECT_EQ(ts::count(chk, S("PRODUTOS")), 1);

    // A source without a column the run reads: refused before the products go.
    ts::exec(src, S("ALTER TABLE PRODUTO DROP COLUMN CEST"));
    ts::exec(tgt, S("DELETE FROM GRUPO"));
    EXPECT_THROW(Germantech::converter(src, tgt, o, noProgress()), DbError);
    EXPECT_EQ(ts::count(chk, S("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(chk, S("GRUPO")), 0);
}

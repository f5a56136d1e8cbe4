// The SysPDV side jobs on an already converted product database.
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/syspdv/SysPdvConversion.h"
#include "core/db/Connection.h"

#include <QDate>
#include <clocale>
#include <gtest/gtest.h>

namespace {

using S = QString;

class SysPdvSide : public fx::SysPdvTest
{
protected:
    void SetUp() override
    {
        fx::SysPdvTest::SetUp();
        // Product 0 stands for "no product": no job may write on it.
        ts::execAll(tgt, {S("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA, LOJA) VALUES (0, '', 'NENHUM', 0, 0)"),
                          S("INSERT INTO PRODUTOS (CODIGO, NOME, PRECO_VENDA, LOJA) VALUES ('7891000000017', 'A', 1, 3)")});
        idA = ts::scalar(tgt, S("SELECT ID FROM PRODUTOS WHERE CODIGO = '7891000000017'")).toLongLong();
    }

    qint64 idA = 0;
};

} // namespace

TEST_F(SysPdvSide, ReferenciaStoresCodesOfProductsThatExistOnly)
{
    fx::insert(src, S("PRODUTOAUX"), {S("PROCOD"), S("PROCODAUX"), S("PROFATORMULT")}, {S("17891000000017"), S("17891000000999"), 12});
    fx::insert(src, S("PRODUTOAUX"), {S("PROCOD"), S("PROCODAUX"), S("PROFATORMULT")}, {S("10000000000404"), S("10000000000405"), 1});
    SysPdv::importarReferencia(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PRODUTO, CODIGO, NOME, MULTIPLICADOR FROM PRODUTO_CODIGO")),
              (QList<QVariantList>{{idA, S("7891000000999"), S(""), 12.0}}));
    // Nothing is cleared first: a second press stores the code again.
    SysPdv::importarReferencia(src, tgt, noProgress());
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 2);
}

TEST_F(SysPdvSide, FamiliaReplacesTheTableOnlyWhenTheSourceHasFamilies)
{
    ts::exec(tgt, S("INSERT INTO FAMILIA (ID, DESCRICAO, CANCELADO) VALUES (9, 'ANTIGA', 'N')"));
    SysPdv::importarFamilia(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO FROM FAMILIA")), (QList<QVariantList>{{9, S("ANTIGA")}}));

    fx::insert(src, S("FAMILIAS"), {S("ID_FAMILIA"), S("NOME_FAMILIA")}, {2, S("CAMISÃO")});
    fx::insert(src, S("FAMILIAS"), {S("ID_FAMILIA"), S("NOME_FAMILIA")}, {1, S("CALÇA")});
    SysPdv::importarFamilia(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, CANCELADO FROM FAMILIA ORDER BY ID")),
              (QList<QVariantList>{{1, S("CALÇA"), S("N")}, {2, S("CAMISÃO"), S("N")}}));
}

TEST_F(SysPdvSide, FamiliaWithABrokenSourceKeepsTheTable)
{
    ts::exec(tgt, S("INSERT INTO FAMILIA (ID, DESCRICAO, CANCELADO) VALUES (9, 'ANTIGA', 'N')"));
    ts::execAll(src, {S("DROP TABLE FAMILIAS"), S("CREATE TABLE FAMILIAS (ID_FAMILIA INTEGER, NOME VARCHAR(40))"),
                      S("INSERT INTO FAMILIAS VALUES (1, 'X')")});
    EXPECT_THROW(SysPdv::importarFamilia(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(tgt, S("FAMILIA")), 1);
}

TEST_F(SysPdvSide, AtualizarEstoqueSetsPricesAndEveryStockPlaceOfConvertedProducts)
{
    fx::produto(src, S("17891000000017"), S("A"));
    fx::produto(src, S("10000000000404"), S("NAO CONVERTIDO"));
    fx::produto(src, S("10000000000505"), S("FORA DE LINHA"), QString(), QString(), QString(), S("S"));
    ts::exec(src, S("UPDATE PRODUTO SET PROPRC1 = 12.9, PROPRCCST = 7.25"));
    fx::estoque(src, S("17891000000017"), 8);
    fx::estoque(src, S("10000000000404"), 99);

    SysPdv::atualizarEstoque(src, tgt, noProgress());

    EXPECT_EQ(ts::rows(chk, S("SELECT PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_LIQUIDO, CUSTO_MEDIO, CUSTO_MEDIO_NOVO, "
                              "CUSTO_TOTAL, LOJA FROM PRODUTOS WHERE ID = %1").arg(idA)),
              (QList<QVariantList>{{12.9, 12.9, 7.25, 7.25, 7.25, 7.25, 7.25, 3.0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_ESTOQUE, QUANTIDADE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = %1 ORDER BY ID_ESTOQUE").arg(idA)),
              (QList<QVariantList>{{1, 8.0}, {2, 8.0}}));
    // A product that was not converted changes nothing, product 0 included.
    EXPECT_EQ(ts::rows(chk, S("SELECT PRECO_VENDA, LOJA FROM PRODUTOS WHERE ID = 0")), (QList<QVariantList>{{0.0, 0.0}}));
    EXPECT_EQ(ts::scalar(chk, S("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE QUANTIDADE = 99")).toInt(), 0);
}

TEST_F(SysPdvSide, SideJobsNeedOnlyTheColumnsTheyRead)
{
    // Columns that only the main run reads may be missing for the side jobs.
    ts::execAll(src, {S("ALTER TABLE PRODUTO DROP PRODATCADINC"), S("ALTER TABLE FORNECEDOR DROP FOROPTSIM")});
    fx::produto(src, S("17891000000017"), S("A"));
    fx::estoque(src, S("17891000000017"), 8);
    fx::insert(src, S("FORNECEDOR"), {S("FORCOD"), S("FORCGC")}, {1, S("11222333000181")});
    fx::insert(src, S("CONTAPAGAR"), {S("CTPID"), S("FORCOD"), S("CTPVLRNOM")}, {10, 1, 5.0});
    ts::exec(tgt, S("INSERT INTO PESSOA (ID, CNPJ, NOME) VALUES (40, '11222333000181', 'FORN')"));

    SysPdv::atualizarEstoque(src, tgt, noProgress());
    SysPdv::importarContasPagar(src, tgt, noProgress());

    EXPECT_EQ(ts::rows(chk, S("SELECT PRECO_VENDA FROM PRODUTOS WHERE ID = %1").arg(idA)), (QList<QVariantList>{{10.0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ID_PESSOA FROM CONTAS_PAGAR")), (QList<QVariantList>{{10, 40}}));
}

TEST_F(SysPdvSide, ContasPagarFindsSupplierAndPaymentFormAndReadsDatesWithoutTheLocale)
{
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
    ts::execAll(tgt, {S("INSERT INTO PESSOA (ID, CNPJ, NOME) VALUES (40, '11222333000181', 'FORN')"),
                      S("INSERT INTO PESSOA (ID, CNPJ, NOME) VALUES (41, '', 'SEM DOCUMENTO')"),
                      S("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (6, 'BOLETO')"),
                      S("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (7, '')")});
    fx::insert(src, S("FORNECEDOR"), {S("FORCOD"), S("FORCGC")}, {1, S("11222333000181")});
    fx::insert(src, S("FORNECEDOR"), {S("FORCOD"), S("FORCGC")}, {2, S("")});
    fx::insert(src, S("TIPODOCUMENTO"), {S("TPDCOD"), S("TPDDES")}, {S("BOL"), S("BOLETO")});
    fx::insert(src, S("TIPODOCUMENTO"), {S("TPDCOD"), S("TPDDES")}, {S("XX"), S("")});
    const QStringList cols = {S("CTPID"), S("FORCOD"), S("TPDCOD"), S("CTPVLRNOM"), S("CTPDATEMI"), S("CTPDATVNC"),
                              S("CTPDATPGT"), S("CTPNUM"), S("CTPLOGEXCLUSAO"), S("CTPVLRJURDEV"), S("CTPOBS"), S("PLCRED"),
                              S("CTPVLRMUL"), S("CTPPERMUL"), S("CTPPERJUR")};
    fx::insert(src, S("CONTAPAGAR"), cols,
               {10, 1, S("BOL"), 150.75, QDate(2023, 1, 5), QDate(2023, 2, 5), QDate(2023, 2, 4), S("NF 123"), S("N"),
                1.5, S("COMPRA DE MERCADORIA"), S("31"), 2.0, 2.0, 1.0});
    fx::insert(src, S("CONTAPAGAR"), cols,
               {11, 2, S("XX"), 20.0, QDate(2023, 1, 6), QDate(2023, 3, 1), QVariant(), S("2"), S("N"), 0, S(""), S(""), 0, 0, 0});
    fx::insert(src, S("CONTAPAGAR"), cols,
               {12, 99, QVariant(), 5.0, QDate(2023, 1, 7), QDate(2023, 3, 2), QDate(1899, 12, 30), S("3"), S("S"), 0,
                QVariant(), QVariant(), 0, 0, 0});

    SysPdv::importarContasPagar(src, tgt, noProgress());
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ID_PESSOA, FORMA_PGTO, OBS, VALOR, TOTAL, TO_CHAR(DT_EMISSAO, 'YYYY-MM-DD'), "
                              "TO_CHAR(DT_VENCIMENTO, 'YYYY-MM-DD'), TO_CHAR(DT_VENCIMENTO_ORIGINAL, 'YYYY-MM-DD'), "
                              "COALESCE(TO_CHAR(DT_PAGAMENTO, 'YYYY-MM-DD'), '-'), PAGA, CANCELADA, NUMERO, NOME, "
                              "ID_DESPESA, JUROS, MULTA, MULTA_PCT, JUROS_PCT, ID_CONTA_CORRENTE, FILIAL FROM CONTAS_PAGAR "
                              "ORDER BY ID")),
              (QList<QVariantList>{
                  {10, 40, 6, S("IMPORTACAO SYSPDV"), 150.75, 150.75, S("2023-01-05"), S("2023-02-05"), S("2023-02-05"),
                   S("2023-02-04"), S("S"), S("N"), S("NF 123"), S("COMPRA DE MERCADORIA"), 31, 1.5, 2.0, 2.0, 1.0, 1, S("")},
                  // Blank document and blank payment name match nothing; empty PLCRED reads 0.
                  {11, 0, 0, S("IMPORTACAO SYSPDV"), 20.0, 20.0, S("2023-01-06"), S("2023-03-01"), S("2023-03-01"), S("-"),
                   S("N"), S("N"), S("2"), S(""), 0, 0.0, 0.0, 0.0, 0.0, 1, S("")},
                  // The zero date is no payment.
                  {12, 0, 0, S("IMPORTACAO SYSPDV"), 5.0, 5.0, S("2023-01-07"), S("2023-03-02"), S("2023-03-02"), S("-"),
                   S("N"), S("S"), S("3"), S(""), 0, 0.0, 0.0, 0.0, 0.0, 1, S("")}}));

    // The sequence is moved past the imported ids, so the next payable gets a free id.
    EXPECT_EQ(ts::scalar(chk, S("SELECT nextval('contas_pagar_id_seq')")).toInt(), 13);

    // Payables are not cleared first: a second press stops on the first duplicate id.
    EXPECT_THROW(SysPdv::importarContasPagar(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(tgt, S("CONTAS_PAGAR")), 3);
}

TEST_F(SysPdvSide, ContasPagarStopsOnANonNumericExpenseKeepingTheRowsBefore)
{
    const QStringList cols = {S("CTPID"), S("CTPVLRNOM"), S("PLCRED")};
    fx::insert(src, S("CONTAPAGAR"), cols, {1, 1.0, S("7")});
    fx::insert(src, S("CONTAPAGAR"), cols, {2, 2.0, S("1.2.3")});
    fx::insert(src, S("CONTAPAGAR"), cols, {3, 3.0, S("8")});
    try {
        SysPdv::importarContasPagar(src, tgt, noProgress());
        FAIL() << "expected a conversion error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("1.2.3"))) << e.text().toStdString();
    }
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ID_DESPESA FROM CONTAS_PAGAR")), (QList<QVariantList>{{1, 7}}));
}

// The SysPDV side jobs on an already converted product database.
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/syspdv/ImportadorSysPDVJob.h"
#include "core/db/Connection.h"

#include <QDate>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// Fixture for the side jobs: it seeds the target with a reserved product 0 and one converted
// product A, whose code is the source code '17891000000017' without its leading '1', so the tests
// can check that a job finds A and leaves product 0 untouched.
class SysPdvSide : public fx::SysPdvTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs before the two inserts, so the seeded rows are added on top of
        // whatever the base fixture prepares.
        fx::SysPdvTest::SetUp();
        // Product 0 stands for "no product": no job may write on it.
        ts::execAll(tgt, {QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA, LOJA) VALUES (0, '', 'NENHUM', 0, 0)"),
                          QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, PRECO_VENDA, LOJA) VALUES ('7891000000017', 'A', 1, 3)")});
        // The ID of A is given by the database, so it is read back here and the tests compare
        // against idA, never against a fixed number.
        idA = ts::scalar(tgt, QStringLiteral("SELECT ID FROM PRODUTOS WHERE CODIGO = '7891000000017'")).toLongLong();
    }

    // Stays 0 until SetUp has run; 0 is also the ID of the reserved product.
    qint64 idA = 0;
};

} // namespace

TEST_F(SysPdvSide, ReferenciaStoresCodesOfProductsThatExistOnly)
{
    // PROCOD '17891000000017' matches A, and PROCODAUX '17891000000999' should be stored as
    // '7891000000999' with factor 12 as MULTIPLICADOR 12.0 and an empty NOME.
    fx::insert(src, QStringLiteral("PRODUTOAUX"), {QStringLiteral("PROCOD"), QStringLiteral("PROCODAUX"), QStringLiteral("PROFATORMULT")}, {QStringLiteral("17891000000017"), QStringLiteral("17891000000999"), 12});
    // Neither code of this row exists in PRODUTOS, so the row must store nothing.
    fx::insert(src, QStringLiteral("PRODUTOAUX"), {QStringLiteral("PROCOD"), QStringLiteral("PROCODAUX"), QStringLiteral("PROFATORMULT")}, {QStringLiteral("10000000000404"), QStringLiteral("10000000000405"), 1});
    SysPdv::importarReferencia(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PRODUTO, CODIGO, NOME, MULTIPLICADOR FROM PRODUTO_CODIGO")),
              (QList<QVariantList>{{idA, QStringLiteral("7891000000999"), QStringLiteral(""), 12.0}}));
    // Nothing is cleared first: a second press stores the code again.
    SysPdv::importarReferencia(src, tgt, noProgress());
    // One row from the first run plus the same row again from the second gives 2.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 2);
}

TEST_F(SysPdvSide, FamiliaReplacesTheTableOnlyWhenTheSourceHasFamilies)
{
    // Row 9 stands for families from an earlier import.
    ts::exec(tgt, QStringLiteral("INSERT INTO FAMILIA (ID, DESCRICAO, CANCELADO) VALUES (9, 'ANTIGA', 'N')"));
    // The source FAMILIAS has no rows yet, so row 9 must still be there after this run.
    SysPdv::importarFamilia(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO FROM FAMILIA")), (QList<QVariantList>{{9, QStringLiteral("ANTIGA")}}));

    // The rows are inserted as 2 then 1; the check below orders by ID, so the insert order does
    // not matter.
    fx::insert(src, QStringLiteral("FAMILIAS"), {QStringLiteral("ID_FAMILIA"), QStringLiteral("NOME_FAMILIA")}, {2, QStringLiteral("CAMISÃO")});
    fx::insert(src, QStringLiteral("FAMILIAS"), {QStringLiteral("ID_FAMILIA"), QStringLiteral("NOME_FAMILIA")}, {1, QStringLiteral("CALÇA")});
    SysPdv::importarFamilia(src, tgt, noProgress());
    // Row 9 is gone, and both source families arrive with CANCELADO set to 'N'.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO FROM FAMILIA ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("CALÇA"), QStringLiteral("N")}, {2, QStringLiteral("CAMISÃO"), QStringLiteral("N")}}));
}

TEST_F(SysPdvSide, FamiliaWithABrokenSourceKeepsTheTable)
{
    ts::exec(tgt, QStringLiteral("INSERT INTO FAMILIA (ID, DESCRICAO, CANCELADO) VALUES (9, 'ANTIGA', 'N')"));
    // FAMILIAS is rebuilt without NOME_FAMILIA, so reading the names must fail while the table
    // still has a row.
    ts::execAll(src, {QStringLiteral("DROP TABLE FAMILIAS"), QStringLiteral("CREATE TABLE FAMILIAS (ID_FAMILIA INTEGER, NOME VARCHAR(40))"),
                      QStringLiteral("INSERT INTO FAMILIAS VALUES (1, 'X')")});
    EXPECT_THROW(SysPdv::importarFamilia(src, tgt, noProgress()), DbError);
    // A count of 1 shows that row 9 is still there after the failed run.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FAMILIA")), 1);
}

TEST_F(SysPdvSide, AtualizarEstoqueSetsPricesAndEveryStockPlaceOfConvertedProducts)
{
    fx::produto(src, QStringLiteral("17891000000017"), QStringLiteral("A"));
    fx::produto(src, QStringLiteral("10000000000404"), QStringLiteral("NAO CONVERTIDO"));
    // The 'S' argument marks this product as out of line; it has no stock row and must change
    // nothing in the target.
    fx::produto(src, QStringLiteral("10000000000505"), QStringLiteral("FORA DE LINHA"), QString(), QString(), QString(), QStringLiteral("S"));
    // Every source product gets sale price 12.9 and cost 7.25, so any value that ends up on the
    // wrong product would show.
    ts::exec(src, QStringLiteral("UPDATE PRODUTO SET PROPRC1 = 12.9, PROPRCCST = 7.25"));
    fx::estoque(src, QStringLiteral("17891000000017"), 8);
    fx::estoque(src, QStringLiteral("10000000000404"), 99);

    SysPdv::atualizarEstoque(src, tgt, noProgress());

    // PRECO_VENDA and PRECO_SUGERIDO take PROPRC1, all five cost columns take PROPRCCST, and LOJA
    // keeps its seeded 3.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_LIQUIDO, CUSTO_MEDIO, CUSTO_MEDIO_NOVO, "
                                           "CUSTO_TOTAL, LOJA FROM PRODUTOS WHERE ID = %1")
                                .arg(idA)),
              (QList<QVariantList>{{12.9, 12.9, 7.25, 7.25, 7.25, 7.25, 7.25, 3.0}}));
    // The single source stock of 8 is written to both stock places, IDs 1 and 2.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_ESTOQUE, QUANTIDADE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = %1 ORDER BY ID_ESTOQUE").arg(idA)),
              (QList<QVariantList>{{1, 8.0}, {2, 8.0}}));
    // A product that was not converted changes nothing, product 0 included.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT PRECO_VENDA, LOJA FROM PRODUTOS WHERE ID = 0")), (QList<QVariantList>{{0.0, 0.0}}));
    // The quantity 99 belongs to an unconverted product, so no stock row may hold it.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE QUANTIDADE = 99")).toInt(), 0);
}

TEST_F(SysPdvSide, SideJobsNeedOnlyTheColumnsTheyRead)
{
    // Columns that only the main run reads may be missing for the side jobs.
    ts::execAll(src, {QStringLiteral("ALTER TABLE PRODUTO DROP PRODATCADINC"), QStringLiteral("ALTER TABLE FORNECEDOR DROP FOROPTSIM")});
    fx::produto(src, QStringLiteral("17891000000017"), QStringLiteral("A"));
    fx::estoque(src, QStringLiteral("17891000000017"), 8);
    // FORCGC must match PESSOA 40's CNPJ for the payable to link to it.
    fx::insert(src, QStringLiteral("FORNECEDOR"), {QStringLiteral("FORCOD"), QStringLiteral("FORCGC")}, {1, QStringLiteral("11222333000181")});
    fx::insert(src, QStringLiteral("CONTAPAGAR"), {QStringLiteral("CTPID"), QStringLiteral("FORCOD"), QStringLiteral("CTPVLRNOM")}, {10, 1, 5.0});
    ts::exec(tgt, QStringLiteral("INSERT INTO PESSOA (ID, CNPJ, NOME) VALUES (40, '11222333000181', 'FORN')"));

    SysPdv::atualizarEstoque(src, tgt, noProgress());
    SysPdv::importarContasPagar(src, tgt, noProgress());

    // No UPDATE runs in this test, so the expected 10.0 is the price that fx::produto gives the
    // source row.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT PRECO_VENDA FROM PRODUTOS WHERE ID = %1").arg(idA)), (QList<QVariantList>{{10.0}}));
    // The payable keeps its source ID 10 and links to PESSOA 40 through the supplier's CNPJ.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ID_PESSOA FROM CONTAS_PAGAR")), (QList<QVariantList>{{10, 40}}));
}

TEST_F(SysPdvSide, ContasPagarFindsSupplierAndPaymentFormAndReadsDatesWithoutTheLocale)
{
    // A pt_BR locale is set during the import to show that the dates are read the same way under a
    // non-C locale.
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
    ts::execAll(tgt, {QStringLiteral("INSERT INTO PESSOA (ID, CNPJ, NOME) VALUES (40, '11222333000181', 'FORN')"),
                      QStringLiteral("INSERT INTO PESSOA (ID, CNPJ, NOME) VALUES (41, '', 'SEM DOCUMENTO')"),
                      QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (6, 'BOLETO')"),
                      QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (7, '')")});
    // Supplier 2 has a blank document, and PESSOA 41 also has a blank CNPJ; the two must not be
    // linked.
    fx::insert(src, QStringLiteral("FORNECEDOR"), {QStringLiteral("FORCOD"), QStringLiteral("FORCGC")}, {1, QStringLiteral("11222333000181")});
    fx::insert(src, QStringLiteral("FORNECEDOR"), {QStringLiteral("FORCOD"), QStringLiteral("FORCGC")}, {2, QStringLiteral("")});
    // TPDCOD 'BOL' leads through TPDDES 'BOLETO' to FORMA_PAGAMENTO 6, which has the same name.
    fx::insert(src, QStringLiteral("TIPODOCUMENTO"), {QStringLiteral("TPDCOD"), QStringLiteral("TPDDES")}, {QStringLiteral("BOL"), QStringLiteral("BOLETO")});
    fx::insert(src, QStringLiteral("TIPODOCUMENTO"), {QStringLiteral("TPDCOD"), QStringLiteral("TPDDES")}, {QStringLiteral("XX"), QStringLiteral("")});
    const QStringList cols = {QStringLiteral("CTPID"), QStringLiteral("FORCOD"), QStringLiteral("TPDCOD"), QStringLiteral("CTPVLRNOM"), QStringLiteral("CTPDATEMI"), QStringLiteral("CTPDATVNC"),
                              QStringLiteral("CTPDATPGT"), QStringLiteral("CTPNUM"), QStringLiteral("CTPLOGEXCLUSAO"), QStringLiteral("CTPVLRJURDEV"), QStringLiteral("CTPOBS"), QStringLiteral("PLCRED"),
                              QStringLiteral("CTPVLRMUL"), QStringLiteral("CTPPERMUL"), QStringLiteral("CTPPERJUR")};
    // The full row: it has a payment date, so PAGA is 'S'; CTPOBS becomes NOME, PLCRED '31'
    // becomes ID_DESPESA 31, and CTPVLRJURDEV 1.5 becomes JUROS.
    fx::insert(src, QStringLiteral("CONTAPAGAR"), cols,
               {10, 1, QStringLiteral("BOL"), 150.75, QDate(2023, 1, 5), QDate(2023, 2, 5), QDate(2023, 2, 4), QStringLiteral("NF 123"), QStringLiteral("N"),
                1.5, QStringLiteral("COMPRA DE MERCADORIA"), QStringLiteral("31"), 2.0, 2.0, 1.0});
    fx::insert(src, QStringLiteral("CONTAPAGAR"), cols,
               {11, 2, QStringLiteral("XX"), 20.0, QDate(2023, 1, 6), QDate(2023, 3, 1), QVariant(), QStringLiteral("2"), QStringLiteral("N"), 0, QStringLiteral(""), QStringLiteral(""), 0, 0, 0});
    // Supplier 99 and a null TPDCOD match nothing, so both links read 0; CTPLOGEXCLUSAO 'S' marks
    // the payable as cancelled.
    fx::insert(src, QStringLiteral("CONTAPAGAR"), cols,
               {12, 99, QVariant(), 5.0, QDate(2023, 1, 7), QDate(2023, 3, 2), QDate(1899, 12, 30), QStringLiteral("3"), QStringLiteral("S"), 0,
                QVariant(), QVariant(), 0, 0, 0});

    SysPdv::importarContasPagar(src, tgt, noProgress());
    // The locale is set back to C before the checks, so the other tests run under C.
    std::setlocale(LC_ALL, "C");

    // In every row DT_VENCIMENTO_ORIGINAL repeats DT_VENCIMENTO, OBS holds a fixed text,
    // ID_CONTA_CORRENTE is 1 and FILIAL is empty.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ID_PESSOA, FORMA_PGTO, OBS, VALOR, TOTAL, TO_CHAR(DT_EMISSAO, 'YYYY-MM-DD'), "
                                           "TO_CHAR(DT_VENCIMENTO, 'YYYY-MM-DD'), TO_CHAR(DT_VENCIMENTO_ORIGINAL, 'YYYY-MM-DD'), "
                                           "COALESCE(TO_CHAR(DT_PAGAMENTO, 'YYYY-MM-DD'), '-'), PAGA, CANCELADA, NUMERO, NOME, "
                                           "ID_DESPESA, JUROS, MULTA, MULTA_PCT, JUROS_PCT, ID_CONTA_CORRENTE, FILIAL FROM CONTAS_PAGAR "
                                           "ORDER BY ID")),
              (QList<QVariantList>{
                  {10, 40, 6, QStringLiteral("IMPORTACAO SYSPDV"), 150.75, 150.75, QStringLiteral("2023-01-05"), QStringLiteral("2023-02-05"), QStringLiteral("2023-02-05"),
                   QStringLiteral("2023-02-04"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("NF 123"), QStringLiteral("COMPRA DE MERCADORIA"), 31, 1.5, 2.0, 2.0, 1.0, 1, QStringLiteral("")},
                  // Blank document and blank payment name match nothing; empty PLCRED reads 0.
                  {11, 0, 0, QStringLiteral("IMPORTACAO SYSPDV"), 20.0, 20.0, QStringLiteral("2023-01-06"), QStringLiteral("2023-03-01"), QStringLiteral("2023-03-01"), QStringLiteral("-"),
                   QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("2"), QStringLiteral(""), 0, 0.0, 0.0, 0.0, 0.0, 1, QStringLiteral("")},
                  // The zero date is no payment.
                  {12, 0, 0, QStringLiteral("IMPORTACAO SYSPDV"), 5.0, 5.0, QStringLiteral("2023-01-07"), QStringLiteral("2023-03-02"), QStringLiteral("2023-03-02"), QStringLiteral("-"),
                   QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("3"), QStringLiteral(""), 0, 0.0, 0.0, 0.0, 0.0, 1, QStringLiteral("")}}));

    // The sequence is moved past the imported ids, so the next payable gets a free id.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT nextval('contas_pagar_id_seq')")).toInt(), 13);

    // Payables are not cleared first: a second press stops on the first duplicate id.
    EXPECT_THROW(SysPdv::importarContasPagar(src, tgt, noProgress()), DbError);
    // The count is still 3 because payable 10 comes first in the second run and fails at once, so
    // no rows are added.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("CONTAS_PAGAR")), 3);
}

TEST_F(SysPdvSide, ContasPagarStopsOnANonNumericExpenseKeepingTheRowsBefore)
{
    // Only the ID, the value and the expense column are filled, so the expense conversion is the
    // only thing that can fail.
    const QStringList cols = {QStringLiteral("CTPID"), QStringLiteral("CTPVLRNOM"), QStringLiteral("PLCRED")};
    fx::insert(src, QStringLiteral("CONTAPAGAR"), cols, {1, 1.0, QStringLiteral("7")});
    // '1.2.3' cannot be read as a number.
    fx::insert(src, QStringLiteral("CONTAPAGAR"), cols, {2, 2.0, QStringLiteral("1.2.3")});
    // Never reached, because the run stops at payable 2.
    fx::insert(src, QStringLiteral("CONTAPAGAR"), cols, {3, 3.0, QStringLiteral("8")});
    try {
        SysPdv::importarContasPagar(src, tgt, noProgress());
        // Reached only if the import returned without throwing.
        FAIL() << "expected a conversion error";
    } catch (const DbError &e) {
        // The error text must name the bad value, so that the source row can be found from the
        // message.
        EXPECT_TRUE(e.text().contains(QStringLiteral("1.2.3"))) << e.text().toStdString();
    }
    // Payable 1 stays in the table with expense 7: the rows written before the failure are kept.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ID_DESPESA FROM CONTAS_PAGAR")), (QList<QVariantList>{{1, 7}}));
}

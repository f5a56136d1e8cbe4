// The BM supplier-reference import: a BM Firebird file (WIN1252 text) into a product
// database on PostgreSQL that already holds the products and suppliers.
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/bm/ImpFornBmQuindarelJob.h"
#include "core/db/Connection.h"

#include <gtest/gtest.h>

namespace {

using S = QString;

class ImpFornBmRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::firebird(fx::newBmFile());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
        ts::execAll(tgt, {
            S("INSERT INTO PRODUTOS (ID, CODIGO, NOME, ELIMINADO) VALUES (1, '123', 'A', 'N'), (2, '0000000000456', 'B', 'N'), "
              "(3, '789', 'C', 'S'), (4, '321', 'D', 'N'), (5, '', 'SEM CODIGO', 'N')"),
            S("INSERT INTO PESSOA (ID, CNPJ, NOME, CANCELADO) VALUES (10, '11222333000181', 'FORNECEDOR', 'N'), "
              "(11, '99888777000166', 'CANCELADO', 'S'), (12, '', 'SEM DOCUMENTO', 'N')"),
            S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (10, 4, 'JA-EXISTE')"),
        });
        bmPessoa(1, S("11222333000181"), S("N"));
        bmPessoa(2, S("99888777000166"), S("N"));
        bmPessoa(3, S("11222333000181"), S("S")); // deleted in BM: its registrations are not read
        bmPessoa(4, S(""), S("N"));
        bmProduto(100, S("123"));
        bmProduto(101, S("456"));   // the product database holds it zero-filled
        bmProduto(102, S("789"));   // deleted there
        bmProduto(103, S("321"));
        bmProduto(104, S("999"));   // not there at all
        bmProduto(105, S(""));
    }

    void bmPessoa(int id, const QString &doc, const QString &eliminado)
    {
        fx::insert(src, S("PESSOA"), {S("ID"), S("CNPJ_CPF"), S("ELIMINADO")}, {id, doc, eliminado});
    }
    void bmProduto(int id, const QString &codigo) { fx::insert(src, S("PRODUTO"), {S("ID"), S("CODIGO")}, {id, codigo}); }
    void registro(int pessoa, int produto, const QVariant &ref)
    {
        fx::insert(src, S("registropreco"),
                   {S("id_pessoa"), S("id_produto"), S("referencia_fornecedor"), S("preco"), S("fatorentrada"), S("divisorentrada")},
                   {pessoa, produto, ref, 4.75, 12.0, 2.0});
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST_F(ImpFornBmRun, LinksMatchingReferencesOnceAndSkipsTheRest)
{
    registro(1, 100, S("REF-A"));
    registro(1, 100, S("REF-A"));     // the same link twice in the source
    registro(1, 100, S("REF-B"));     // another reference for the same pair
    registro(1, 101, S("ZERADO"));
    registro(1, 102, S("ELIMINADO"));
    registro(1, 103, S("JA-EXISTE"));
    registro(1, 104, S("SEM PRODUTO"));
    registro(2, 100, S("CANCELADO"));
    registro(3, 100, S("PESSOA ELIMINADA"));
    registro(4, 105, S("EM BRANCO"));

    EXPECT_EQ(::ImpFornBm::importar(src, tgt, noProgress()), 9);
    const auto vinculos = S("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR FROM PRODUTO_FORNECEDOR "
                            "ORDER BY ID_PRODUTO, REFERENCIA");
    const QList<QVariantList> esperado = {{10, 1, S("REF-A"), 4.75, 12.0, 2.0},
                                          {10, 1, S("REF-B"), 4.75, 12.0, 2.0},
                                          {10, 4, S("JA-EXISTE"), QVariant(), QVariant(), QVariant()}};
    EXPECT_EQ(fx::text(ts::rows(chk, vinculos)), fx::text(esperado));

    // A second run adds nothing.
    ::ImpFornBm::importar(src, tgt, noProgress());
    EXPECT_EQ(fx::text(ts::rows(chk, vinculos)), fx::text(esperado));
}

TEST_F(ImpFornBmRun, ASourceWithoutRegistrationsWritesNothing)
{
    EXPECT_EQ(::ImpFornBm::importar(src, tgt, noProgress()), 0);
    EXPECT_EQ(ts::count(chk, S("PRODUTO_FORNECEDOR")), 1);
    ts::exec(src, S("DROP TABLE registropreco"));
    EXPECT_THROW(::ImpFornBm::importar(src, tgt, noProgress()), DbError);
}

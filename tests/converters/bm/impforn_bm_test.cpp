// The BM supplier-reference import: a BM Firebird file (WIN1252 text) into a product
// database on PostgreSQL that already holds the products and suppliers.
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/bm/ImpFornBmQuindarelJob.h"
#include "core/db/Connection.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a new BM file and a new product database seeded with products 1 to 5,
// people 10 to 12 and one existing link of person 10 to product 4 with reference JA-EXISTE.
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
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, ELIMINADO) VALUES (1, '123', 'A', 'N'), (2, '0000000000456', 'B', 'N'), "
                                            "(3, '789', 'C', 'S'), (4, '321', 'D', 'N'), (5, '', 'SEM CODIGO', 'N')"),
                             QStringLiteral("INSERT INTO PESSOA (ID, CNPJ, NOME, CANCELADO) VALUES (10, '11222333000181', 'FORNECEDOR', 'N'), "
                                            "(11, '99888777000166', 'CANCELADO', 'S'), (12, '', 'SEM DOCUMENTO', 'N')"),
                             QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (10, 4, 'JA-EXISTE')"),
                         });
        // The BM rows below share values with the product database: person 1's CNPJ is person
        // 10's, person 2's is the cancelled 11's, and person 4's blank document matches 12's blank
        // one.
        bmPessoa(1, QStringLiteral("11222333000181"), QStringLiteral("N"));
        bmPessoa(2, QStringLiteral("99888777000166"), QStringLiteral("N"));
        bmPessoa(3, QStringLiteral("11222333000181"), QStringLiteral("S")); // deleted in BM: its registrations are not read
        bmPessoa(4, QStringLiteral(""), QStringLiteral("N"));
        bmProduto(100, QStringLiteral("123"));
        bmProduto(101, QStringLiteral("456")); // the product database holds it zero-filled
        bmProduto(102, QStringLiteral("789")); // deleted there
        bmProduto(103, QStringLiteral("321"));
        bmProduto(104, QStringLiteral("999")); // not there at all
        bmProduto(105, QStringLiteral(""));
    }

    void bmPessoa(int id, const QString &doc, const QString &eliminado)
    {
        fx::insert(src, QStringLiteral("PESSOA"), {QStringLiteral("ID"), QStringLiteral("CNPJ_CPF"), QStringLiteral("ELIMINADO")}, {id, doc, eliminado});
    }
    void bmProduto(int id, const QString &codigo) { fx::insert(src, QStringLiteral("PRODUTO"), {QStringLiteral("ID"), QStringLiteral("CODIGO")}, {id, codigo}); }
    // Every registration carries price 4.75, factor 12 and divisor 2, which the expected rows read
    // back as PRECO_COMPRA, MULTIPLICADOR and DIVISOR.
    void registro(int pessoa, int produto, const QVariant &ref)
    {
        fx::insert(src, QStringLiteral("registropreco"),
                   {QStringLiteral("id_pessoa"), QStringLiteral("id_produto"), QStringLiteral("referencia_fornecedor"), QStringLiteral("preco"), QStringLiteral("fatorentrada"), QStringLiteral("divisorentrada")},
                   {pessoa, produto, ref, 4.75, 12.0, 2.0});
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST_F(ImpFornBmRun, LinksMatchingReferencesOnceAndSkipsTheRest)
{
    registro(1, 100, QStringLiteral("REF-A"));
    registro(1, 100, QStringLiteral("REF-A")); // the same link twice in the source
    registro(1, 100, QStringLiteral("REF-B")); // another reference for the same pair
    registro(1, 101, QStringLiteral("ZERADO"));
    registro(1, 102, QStringLiteral("ELIMINADO"));
    registro(1, 103, QStringLiteral("JA-EXISTE"));
    registro(1, 104, QStringLiteral("SEM PRODUTO"));
    registro(2, 100, QStringLiteral("CANCELADO"));
    registro(3, 100, QStringLiteral("PESSOA ELIMINADA"));
    registro(4, 105, QStringLiteral("EM BRANCO"));

    // 9 counts the registrations read: the ten inserted minus the one of person 3, deleted in BM,
    // even though only two links are written.
    EXPECT_EQ(::ImpFornBm::importar(src, tgt, noProgress()), 9);
    const auto vinculos = QStringLiteral("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR FROM PRODUTO_FORNECEDOR "
                                         "ORDER BY ID_PRODUTO, REFERENCIA");
    // REF-A appears once despite the duplicate, and ZERADO is not matched to the zero-filled code.
    // The existing JA-EXISTE row keeps NULL prices, so it is neither overwritten nor duplicated.
    // Blank documents and codes link nothing.
    const QList<QVariantList> esperado = {{10, 1, QStringLiteral("REF-A"), 4.75, 12.0, 2.0},
                                          {10, 1, QStringLiteral("REF-B"), 4.75, 12.0, 2.0},
                                          {10, 4, QStringLiteral("JA-EXISTE"), QVariant(), QVariant(), QVariant()}};
    EXPECT_EQ(fx::text(ts::rows(chk, vinculos)), fx::text(esperado));

    // A second run adds nothing.
    ::ImpFornBm::importar(src, tgt, noProgress());
    EXPECT_EQ(fx::text(ts::rows(chk, vinculos)), fx::text(esperado));
}

TEST_F(ImpFornBmRun, ASourceWithoutRegistrationsWritesNothing)
{
    // With no registrations the return is 0 and only the seeded link remains. Without the table at
    // all, the run throws DbError instead of returning 0.
    EXPECT_EQ(::ImpFornBm::importar(src, tgt, noProgress()), 0);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_FORNECEDOR")), 1);
    ts::exec(src, QStringLiteral("DROP TABLE registropreco"));
    EXPECT_THROW(::ImpFornBm::importar(src, tgt, noProgress()), DbError);
}

// The SysPDV main run against a SysPDV Firebird file (WIN1252 text) and a product
// database on PostgreSQL.
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/syspdv/ImportadorSysPDVJob.h"
#include "core/db/Connection.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Fixture for whole runs of SysPdv::converter: SetUp gives it a fresh SysPDV Firebird file in src,
// a fresh PostgreSQL product database in tgt, and a second connection chk to that same database
// that reads NUMERIC columns as double. Tests seed src and, when needed, tgt, then run the
// converter and check the target through chk or tgt.
class SysPdvRun : public fx::SysPdvTest
{
protected:
    // Sales, telesales and persons that the run empties, and a table's payment that it keeps.
    void seedTargetDocuments()
    {
        // Payment 1 belongs to sale 7 (ID_MESA 0), while payment 2 has only table 3 (ID_SAIDA 0).
        // The first test expects payment 2 alone to survive. Person 900 is expected to be gone,
        // because afterwards the only person ids are 5, 12, 13 and 14.
        ts::execAll(tgt, {QStringLiteral("INSERT INTO SAIDA (ID) VALUES (7)"),
                          QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA) VALUES (1, 7)"),
                          QStringLiteral("INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, ID_MESA) VALUES (1, 7, 0)"),
                          QStringLiteral("INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, ID_MESA) VALUES (2, 0, 3)"),
                          QStringLiteral("INSERT INTO TELEVENDAS (ID) VALUES (4)"),
                          QStringLiteral("INSERT INTO TELEVENDAS_PRODUTOS (ID, ID_TELEVENDAS) VALUES (1, 4)"),
                          QStringLiteral("INSERT INTO CARGA_TELEVENDAS (ID, ID_CARGA, ID_TELEVENDAS) VALUES (1, 2, 4)"),
                          QStringLiteral("INSERT INTO PESSOA (ID, NOME, CNPJ) VALUES (900, 'OLD', '1')")});
    }

    // Products of an earlier conversion with their codes, links and stock rows.
    void seedTargetProducts()
    {
        // Product 500 has a code and a supplier link. A full run must remove all three rows. A run
        // whose source has no in-line product must leave them in place.
        ts::execAll(tgt, {QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '0000000000500', 'VELHO')"),
                          QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (500, '999')"),
                          QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 500, 'R')")});
    }

    // Each value here is chosen to exercise one mapping rule checked in the first test: accented
    // text for the WIN1252 round trip, texts of 80, 70, 60 and 55 characters for truncation,
    // missing rows for the zero defaults, and an out-of-line product for the filter.
    void seedFullSource()
    {
        fx::secao(src, QStringLiteral("01"), QStringLiteral("BEBIDAS"));
        // Section 02 becomes id 2. When the target already has SECAO id 2, the source row is
        // skipped and the target's description is kept.
        fx::secao(src, QStringLiteral("02"), QStringLiteral("MERCEARIA"));
        fx::grupo(src, QStringLiteral("10"), QStringLiteral("REFRIGERANTES"), QStringLiteral("01"));
        // The group's section 09 has no SECAO row, so the group is expected to be stored with
        // ID_SECAO 0.
        fx::grupo(src, QStringLiteral("20"), QStringLiteral("SEM SEÇÃO"), QStringLiteral("09")); // section not in the source
        fx::insert(src, QStringLiteral("FABRICANTE"), {QStringLiteral("FABCOD"), QStringLiteral("FABDES")}, {3, QStringLiteral("FÁBRICA")});
        // Manufacturer 4 collides with a target row in the first test; only 3 is inserted, with
        // STATUS 'A'.
        fx::insert(src, QStringLiteral("FABRICANTE"), {QStringLiteral("FABCOD"), QStringLiteral("FABDES")}, {4, QStringLiteral("OUTRA")});
        // Supplier 12 gives the following expected values: FORTEL "0859988776655" becomes CEL1
        // "859988776655"; OBS, BAIRRO and CONTATO are cut to 50 characters while CONTATO_COB keeps
        // 60; a NULL FORPAIS still gives COD_PAIS "1058"; FORPFPJ 'J' gives TIPO_PESSOA 2.
        fx::insert(src, QStringLiteral("FORNECEDOR"),
                   {QStringLiteral("FORCOD"), QStringLiteral("FORCGC"), QStringLiteral("FORDES"), QStringLiteral("FORTEL"), QStringLiteral("FOROBS"), QStringLiteral("FORBAI"), QStringLiteral("FORCON"),
                    QStringLiteral("FORPFPJ"), QStringLiteral("FORTRANS"), QStringLiteral("FORPAIS"), QStringLiteral("FOROPTSIM"), QStringLiteral("FOREST")},
                   {12, QStringLiteral("11222333000181"), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"), QStringLiteral("0859988776655"), QStringLiteral("X").repeated(80),
                    QStringLiteral("B").repeated(70), QStringLiteral("C").repeated(60), QStringLiteral("J"), QStringLiteral("S"), QVariant(), QStringLiteral("S"), QStringLiteral("CE")});
        // A minimal supplier: FORPFPJ 'F' gives TIPO_PESSOA 1. The missing FORTRANS and FOROPTSIM
        // give 'N', and the missing FOREST gives an empty UF.
        fx::insert(src, QStringLiteral("FORNECEDOR"), {QStringLiteral("FORCOD"), QStringLiteral("FORCGC"), QStringLiteral("FORDES"), QStringLiteral("FORTEL"), QStringLiteral("FORPFPJ")},
                   {5, QStringLiteral("12345678901"), QStringLiteral("JOSÉ"), QStringLiteral("85999"), QStringLiteral("F")});
        // CLICOD 0 must not become a person.
        fx::insert(src, QStringLiteral("CLIENTE"), {QStringLiteral("CLICOD"), QStringLiteral("CLIDES")}, {0, QStringLiteral("CONSUMIDOR")});
        // Customer 2 gets id 13, the first id after the highest supplier code, 12. CLITEL
        // "0859876543210" is expected as "085987654321", its first 12 characters. The 55-character
        // CLICON is cut to 50. CLICODIGOIBGE fills both municipality columns. A credit limit of
        // 150.5 makes CORRENTISTA 'S'.
        fx::insert(src, QStringLiteral("CLIENTE"),
                   {QStringLiteral("CLICOD"), QStringLiteral("CLICPFCGC"), QStringLiteral("CLIDES"), QStringLiteral("CLITEL"), QStringLiteral("CLIDTNAS"), QStringLiteral("CLIDTCAD"), QStringLiteral("CLILIMCRE"),
                    QStringLiteral("CLIPFPJ"), QStringLiteral("CLICODIGOIBGE"), QStringLiteral("CLICON"), QStringLiteral("CLIPAIS")},
                   {2, QStringLiteral("98765432100"), QStringLiteral("MARIA DA CONCEIÇÃO"), QStringLiteral("0859876543210"), QDate(1980, 5, 17), QDate(2020, 1, 2),
                    150.5, QStringLiteral("F"), QStringLiteral("2304400"), QStringLiteral("D").repeated(55), QStringLiteral("1058")});
        // Customer 3 gets id 14. A limit of 0 gives CORRENTISTA 'N'; the NULL phone and IBGE code
        // give empty texts, and the NULL dates stay NULL.
        fx::insert(src, QStringLiteral("CLIENTE"), {QStringLiteral("CLICOD"), QStringLiteral("CLIDES"), QStringLiteral("CLILIMCRE"), QStringLiteral("CLIPFPJ")}, {3, QStringLiteral("EMPRESA"), 0, QStringLiteral("J")});

        // T01 maps TRBTABB "60" to CST "060" and TRBCFOP "5405X" to CFOP_NFCE "5405". TRBALQ goes
        // to ICMSSAIDA, and the entry and exit CFOPs go to the internal CFOP columns.
        fx::insert(src, QStringLiteral("TRIBUTACAO"),
                   {QStringLiteral("TRBID"), QStringLiteral("TRBALQ"), QStringLiteral("TRBTABB"), QStringLiteral("TRBCFOP"), QStringLiteral("TRBCSOSN"), QStringLiteral("TRBCFOPENT"), QStringLiteral("TRBCFOPSAI")},
                   {QStringLiteral("T01"), 18.0, QStringLiteral("60"), QStringLiteral("5405X"), QStringLiteral("500"), QStringLiteral("1403"), QStringLiteral("5405")});
        // A product reaches federal taxes only through IMPOSTOS_FEDERAIS_PRODUTO. P1's rate is
        // expected in PISCREDITO and its situation "01" in CSTPISCOFINSSAIDA.
        fx::insert(src, QStringLiteral("IMPOSTOS_FEDERAIS"), {QStringLiteral("IMPFEDSIM"), QStringLiteral("IMPFEDDES"), QStringLiteral("IMPFEDALQSAI"), QStringLiteral("IMPFEDSTSAI")},
                   {QStringLiteral("P1"), QStringLiteral("PIS SAIDA"), 0.65, QStringLiteral("01")});
        // C1's rate of 3.0 is expected in COFINSDEBITO.
        fx::insert(src, QStringLiteral("IMPOSTOS_FEDERAIS"), {QStringLiteral("IMPFEDSIM"), QStringLiteral("IMPFEDDES"), QStringLiteral("IMPFEDALQSAI"), QStringLiteral("IMPFEDSTSAI")},
                   {QStringLiteral("C1"), QStringLiteral("COFINS SAIDA"), 3.0, QStringLiteral("01")});
        fx::insert(src, QStringLiteral("IMPOSTOS_FEDERAIS_PRODUTO"), {QStringLiteral("IMPFEDSIM"), QStringLiteral("PROCOD")}, {QStringLiteral("P1"), QStringLiteral("17891000000017")});
        fx::insert(src, QStringLiteral("IMPOSTOS_FEDERAIS_PRODUTO"), {QStringLiteral("IMPFEDSIM"), QStringLiteral("PROCOD")}, {QStringLiteral("C1"), QStringLiteral("17891000000017")});
        // NCMALQNAC 10.5 goes to FEDERAL. PCTTRIBUTOS is the sum of the three rates: 10.5 + 17.0 +
        // 0.5 = 28.0.
        fx::insert(src, QStringLiteral("NCM"), {QStringLiteral("NCMCOD"), QStringLiteral("NCMALQNAC"), QStringLiteral("NCMALQEST"), QStringLiteral("NCMALQMUN")},
                   {QStringLiteral("22021000"), 10.5, 17.0, 0.5});

        // A 14-character code with everything; a product without group, tax or stock;
        // a product that is not in line.
        fx::produto(src, QStringLiteral("17891000000017"), QStringLiteral("Refrigerante Guaraná Açaí"), QStringLiteral("10"), QStringLiteral("01"), QStringLiteral("T01"));
        // These columns map to VENCIMENTO 30, ESTOQUE_MINIMO 4, PRECO_VENDA2 9.5, CEST,
        // DT_CADASTRO and MARKUP 150.
        ts::exec(src, QStringLiteral("UPDATE PRODUTO SET PRONCM = '22021000', PROVLD = '30', PROESTMIN = 4, PROPRCVDA2 = 9.5, "
                                     "PROCEST = '0300700', PRODATCADINC = '2021-03-04', PROMRG1 = 150 WHERE PROCOD = '17891000000017'"));
        // Group 99 does not exist and there is no tax id. The product is expected with ID_GRUPO 0,
        // CST "0", empty CFOP and CSOSN, zero rates, and two zero stock rows.
        fx::produto(src, QStringLiteral("00000000000022"), QStringLiteral("AVULSO"), QStringLiteral("99"), QStringLiteral("01"));
        // PROFORLIN 'S' keeps this product out of PRODUTOS.
        fx::produto(src, QStringLiteral("00000000000033"), QStringLiteral("FORA DE LINHA"), QString(), QString(), QString(), QStringLiteral("S"));
        // The auxiliary code "07891000000999" is expected as "7891000000999", with an empty NOME
        // and MULTIPLICADOR 6.
        fx::insert(src, QStringLiteral("PRODUTOAUX"), {QStringLiteral("PROCOD"), QStringLiteral("PROCODAUX"), QStringLiteral("PROFATORMULT")},
                   {QStringLiteral("17891000000017"), QStringLiteral("07891000000999"), 6});
        // FORCOD 12 becomes ID_PESSOA 12, and PRFQTD 12 becomes MULTIPLICADOR 12. PRECO_COMPRA and
        // DIVISOR are expected to be 0.
        fx::insert(src, QStringLiteral("PRODUTO_FORNECEDOR"), {QStringLiteral("PROCOD"), QStringLiteral("FORCOD"), QStringLiteral("PRFREFFOR"), QStringLiteral("PRFQTD")},
                   {QStringLiteral("17891000000017"), 12, QStringLiteral("REF-12"), 12});
        // Expected as QUANTIDADE 5.5 in stock 1 and as LOJA 5.5, with a zero row for stock 2.
        fx::estoque(src, QStringLiteral("17891000000017"), 5.5);
    }
};

} // namespace

TEST_F(SysPdvRun, ConvertsEveryEntityAndEmptiesWhatItReplaces)
{
    seedTargetDocuments();
    seedTargetProducts();
    // With id 2 taken, the source section 02 must not overwrite it.
    ts::exec(tgt, QStringLiteral("INSERT INTO SECAO (ID, DESCRICAO, ELIMINADO) VALUES (2, 'JA EXISTE', 'N')"));
    ts::exec(tgt, QStringLiteral("INSERT INTO FABRICANTE (ID, NOME, STATUS) VALUES (4, 'JA EXISTE', 'A')"));
    seedFullSource();

    // noProgress() comes from the fixture; the run goes from src into tgt.
    SysPdv::converter(src, tgt, noProgress());

    // Sales and telesales went with their children; a table's payment stays.
    for (const char *t : {"SAIDA", "SAIDA_PRODUTO", "TELEVENDAS", "TELEVENDAS_PRODUTOS", "CARGA_TELEVENDAS"})
        EXPECT_EQ(ts::count(tgt, QLatin1String(t)), 0) << t;
    // Only the payment with no sale, the one tied to a table, is kept.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM TP_FINALIZACAO")), (QList<QVariantList>{{2}}));

    // Sections and manufacturers only where the id is free.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO FROM SECAO ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("BEBIDAS")}, {2, QStringLiteral("JA EXISTE")}}));
    // The existing manufacturer 4 keeps its name, and the new one gets STATUS 'A'.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, STATUS FROM FABRICANTE ORDER BY ID")),
              (QList<QVariantList>{{3, QStringLiteral("FÁBRICA"), QStringLiteral("A")}, {4, QStringLiteral("JA EXISTE"), QStringLiteral("A")}}));

    // Groups keep their SysPDV code; a section missing in the source gives 0.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT TRIM(GRPCOD), DESCRICAO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID")),
              (QList<QVariantList>{{QStringLiteral("10"), QStringLiteral("REFRIGERANTES"), 1, 0}, {QStringLiteral("20"), QStringLiteral("SEM SEÇÃO"), 0, 0}}));

    // Suppliers keep their code as id; they are registered on the machine's own day, which
    // is not the server's CURRENT_DATE late in the evening in Brazil.
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    // Compared with the client's date computed above, in ISO form, so that DT_CADASTRO comes from
    // the machine's day. Suppliers have C 'N' and F 'S'; T follows FORTRANS.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, CEL1, TIPO_PESSOA, C, F, T, COD_PAIS, OPTANTE_SIMPLES, UF, "
                                           "LENGTH(OBS), LENGTH(BAIRRO), LENGTH(CONTATO), LENGTH(CONTATO_COB), TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), "
                                           "DT_NASCIMENTO IS NULL FROM PESSOA WHERE F = 'S' ORDER BY ID")),
              (QList<QVariantList>{
                  {5, QStringLiteral("12345678901"), QStringLiteral("JOSÉ"), QStringLiteral("85999"), 1, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("1058"), QStringLiteral("N"), QStringLiteral(""),
                   0, 0, 0, 0, hoje, true},
                  {12, QStringLiteral("11222333000181"), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"), QStringLiteral("859988776655"), 2, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"),
                   QStringLiteral("1058"), QStringLiteral("S"), QStringLiteral("CE"), 50, 50, 50, 60, hoje, true}}));

    // Customers from the sequence after the suppliers; CLICOD 0 is not converted.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, CEL1, COALESCE(TO_CHAR(DT_NASCIMENTO, 'YYYY-MM-DD'), '-'), "
                                           "COALESCE(TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), '-'), LIMITE_CREDITO, CORRENTISTA, TIPO_PESSOA, "
                                           "COD_MUNICIPIO, COD_MUNICIPIO_COB, LENGTH(CONTATO), ID_FORMA_PAGAMENTO FROM PESSOA WHERE C = 'S' "
                                           "ORDER BY ID")),
              (QList<QVariantList>{
                  {13, QStringLiteral("MARIA DA CONCEIÇÃO"), QStringLiteral("085987654321"), QStringLiteral("1980-05-17"), QStringLiteral("2020-01-02"), 150.5, QStringLiteral("S"),
                   1, QStringLiteral("2304400"), QStringLiteral("2304400"), 50, 1},
                  {14, QStringLiteral("EMPRESA"), QStringLiteral(""), QStringLiteral("-"), QStringLiteral("-"), 0.0, QStringLiteral("N"), 2, QStringLiteral(""), QStringLiteral(""), 0, 1}}));

    // In-line products only; the earlier products went with their codes and links.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    // The product is looked up by its converted 13-character code. The expected prices come from
    // the fixture's PROPRC1 10.0 (sale and suggested) and PROPRCCST 4.0 (purchase and average
    // cost).
    const auto p = ts::rows(chk, QStringLiteral("SELECT ID, ID_GRUPO, NOME, PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_MEDIO_NOVO, "
                                                "MARKUP, UNIDADE, VENCIMENTO, NCM, PISCREDITO, COFINSDEBITO, CSTPISCOFINSSAIDA, "
                                                "CSTPISCOFINSENTRADA, ICMSSAIDA, CST, CFOP_NFCE, CSOSN, CFOP_ENTRADA_INTERNA, "
                                                "CFOP_SAIDA_INTERNA, FEDERAL, PCTTRIBUTOS, CEST, ESTOQUE_MINIMO, PRECO_VENDA2, "
                                                "RENDIMENTO, TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), LOJA, TEMPORARIO FROM PRODUTOS WHERE CODIGO = '7891000000017'"));
    // ASSERT, not EXPECT, so that p[0] below is never read from an empty result.
    ASSERT_EQ(p.size(), 1);
    // The new id, used to check that codes, links and stock rows point at this product.
    const qint64 id = p[0][0].toLongLong();
    EXPECT_EQ(p[0].mid(1), (QVariantList{1, QStringLiteral("Refrigerante Guaraná Açaí"), 10.0, 10.0, 4.0, 4.0, 150.0, QStringLiteral("UN"), 30,
                                         QStringLiteral("22021000"), 0.65, 3.0, QStringLiteral("01"), QStringLiteral("50"), 18.0, QStringLiteral("060"), QStringLiteral("5405"), QStringLiteral("500"),
                                         QStringLiteral("1403"), QStringLiteral("5405"), 10.5, 28.0, QStringLiteral("0300700"), 4, 9.5, 1.0, QStringLiteral("2021-03-04"),
                                         5.5, 0.0}));
    // The earlier product's code '999' must be gone, leaving only the auxiliary code.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PRODUTO, CODIGO, NOME, MULTIPLICADOR FROM PRODUTO_CODIGO")),
              (QList<QVariantList>{{id, QStringLiteral("7891000000999"), QStringLiteral(""), 6.0}}));
    // Only the converted link remains, tied to supplier 12's person id.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR FROM PRODUTO_FORNECEDOR")),
              (QList<QVariantList>{{12, id, QStringLiteral("REF-12"), 0.0, 12.0, 0.0}}));
    // Every converted product gets rows for stocks 1 and 2. Only stock 1 carries ESTATU, and a
    // product with no ESTOQUE row gets 0.0 in both.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT P.CODIGO, E.ID_ESTOQUE, E.QUANTIDADE FROM PRODUTO_ESTOQUE E "
                                           "JOIN PRODUTOS P ON P.ID = E.ID_PRODUTO ORDER BY P.CODIGO, E.ID_ESTOQUE")),
              (QList<QVariantList>{{QStringLiteral("0000000000022"), 1, 0.0}, {QStringLiteral("0000000000022"), 2, 0.0}, {QStringLiteral("7891000000017"), 1, 5.5}, {QStringLiteral("7891000000017"), 2, 0.0}}));

    // No group, no tax row, no stock row: zeros and empty texts.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_GRUPO, CST, CFOP_NFCE, CSOSN, ICMSSAIDA, PISCREDITO, CSTPISCOFINSSAIDA, LOJA, "
                                           "VENCIMENTO, DT_CADASTRO IS NULL FROM PRODUTOS WHERE CODIGO = '0000000000022'")),
              (QList<QVariantList>{{0, QStringLiteral("0"), QStringLiteral(""), QStringLiteral(""), 0.0, 0.0, QStringLiteral(""), 0.0, 0, true}}));

    // Each sequence restarts after its highest id.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('secao_id_seq')")).toInt(), 3);
    // Sequences restart after the highest id present: the highest manufacturer is 4, so nextval is
    // 5.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('fabricante_id_seq')")).toInt(), 5);
    // The highest person id is 14 (the last customer), so nextval is 15.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('pessoa_id_seq')")).toInt(), 15);
    // The new products took ids 1 and 2 after product 500 was removed, so nextval is 3.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toLongLong(), 3);
}

// Running twice checks what the run replaces and what it adds. Persons and products are rebuilt to
// the same counts, while GRUPO rows are added again.
TEST_F(SysPdvRun, SecondRunRebuildsPersonsAndProductsAndDoublesGroups)
{
    seedFullSource();
    SysPdv::converter(src, tgt, noProgress());
    SysPdv::converter(src, tgt, noProgress());
    // Two suppliers and two customers, not eight.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 4);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_FORNECEDOR")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_ESTOQUE")), 4);
    // Two groups per run, so 4 after two runs.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 4);
    // The product still finds its group (the first one of that code and section).
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT ID_GRUPO FROM PRODUTOS WHERE CODIGO = '7891000000017'")).toInt(), 1);
    // Persons' ids start again from the suppliers' codes.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM PESSOA ORDER BY ID")), (QList<QVariantList>{{5}, {12}, {13}, {14}}));
}

// The source holds only an out-of-line product, so no product is converted.
TEST_F(SysPdvRun, SourceWithoutProductsLeavesProductsButStillEmptiesPersonsAndSales)
{
    seedTargetDocuments();
    seedTargetProducts();
    fx::produto(src, QStringLiteral("00000000000033"), QStringLiteral("FORA DE LINHA"), QString(), QString(), QString(), QStringLiteral("S"));

    SysPdv::converter(src, tgt, noProgress());

    // Person 900 and the sales are removed even with no products.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 0);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SAIDA")), 0);
    // Product 500 and its code and link stay, and produtos_id_seq is never advanced.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_FORNECEDOR")), 1);
    // No group rows: the product database was not changed for them.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 0);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 1);
}

// The source column is dropped after seeding. The run must throw DbError naming it, and the target
// must be left as seeded.
TEST_F(SysPdvRun, MissingSourceColumnStopsBeforeAnythingIsDeleted)
{
    seedTargetDocuments();
    seedTargetProducts();
    seedFullSource();
    ts::exec(src, QStringLiteral("ALTER TABLE CLIENTE DROP CLIPFPJ"));
    try {
        // If this returns, the test fails.
        SysPdv::converter(src, tgt, noProgress());
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("CLIPFPJ"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    // The seeded sale, person 900 and product 500 are still there, and no section was written.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SAIDA")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SECAO")), 0);
}

// PROVLD "3O" cannot become the integer VENCIMENTO. The run stops with DbError, but the work
// committed before it remains.
TEST_F(SysPdvRun, NonNumericShelfLifeStopsTheRunKeepingTheProductsBefore)
{
    seedFullSource();
    ts::exec(src, QStringLiteral("UPDATE PRODUTO SET PROVLD = '3O' WHERE PROCOD = '17891000000017'")); // letter O
    try {
        SysPdv::converter(src, tgt, noProgress());
        FAIL() << "expected a conversion error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("3O"))) << e.text().toStdString();
    }
    // Ordered by code, "00000000000022" came first and stays with its stock row.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT CODIGO FROM PRODUTOS")), (QList<QVariantList>{{QStringLiteral("0000000000022")}}));
    // Persons are converted before products, so all four exist.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 4);
    // The failing pass's sequence was not restarted.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT is_called FROM produtos_id_seq")).toBool(), true);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT last_value FROM produtos_id_seq")).toInt(), 1);
}

// Guards against matching a NULL section to a group stored with section 0, or a NULL NCM to a
// blank NCM row.
TEST_F(SysPdvRun, BlankSectionOrNcmOfAProductFindsNothing)
{
    // A group whose section is not in the source is stored with section 0, and an NCM
    // row may have a blank code: a product with no section or no NCM matches neither.
    fx::grupo(src, QStringLiteral("20"), QStringLiteral("SEM SECAO"), QStringLiteral("09"));
    // Had this row matched, FEDERAL would be 10.5 and PCTTRIBUTOS 28.0.
    fx::insert(src, QStringLiteral("NCM"), {QStringLiteral("NCMCOD"), QStringLiteral("NCMALQNAC"), QStringLiteral("NCMALQEST"), QStringLiteral("NCMALQMUN")}, {QStringLiteral(""), 10.5, 17.0, 0.5});
    // The product names group 20 but has a NULL section, so it must not match the group stored
    // with section 0.
    fx::produto(src, QStringLiteral("00000000000044"), QStringLiteral("SEM SECAO E SEM NCM"), QStringLiteral("20"), QString());

    SysPdv::converter(src, tgt, noProgress());

    // The single group is still converted.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 1);
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT CODIGO, ID_GRUPO, FEDERAL, PCTTRIBUTOS FROM PRODUTOS")),
              (QList<QVariantList>{{QStringLiteral("0000000000044"), 0, 0.0, 0.0}}));
}

// codigoProduto takes characters 2 to 14 and drops trailing spaces. "17891000000017" gives
// "7891000000017", and "07891000000999  " gives "7891000000999". A short code keeps what there is:
// "123" gives "23", and "" stays empty.
TEST(SysPdvCodes, ProductCodeIsCharactersTwoToFourteen)
{
    EXPECT_EQ(SysPdv::codigoProduto(QStringLiteral("17891000000017")), QStringLiteral("7891000000017"));
    EXPECT_EQ(SysPdv::codigoProduto(QStringLiteral("07891000000999  ")), QStringLiteral("7891000000999"));
    EXPECT_EQ(SysPdv::codigoProduto(QStringLiteral("123")), QStringLiteral("23"));
    EXPECT_EQ(SysPdv::codigoProduto(QStringLiteral("")), QStringLiteral(""));
}

TEST_F(SysPdvRun, EveryProductOfALongRunGetsItsOwnCodesStockAndLinks)
{
    // Each product's new id is read back while its codes and stock rows are queued: a
    // wrong id, or a connection left busy between the two, shows up over many products.
    ts::exec(src, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 60) DO BEGIN "
                                 "INSERT INTO PRODUTO (PROCOD, PRODES, PROFORLIN, PROPRC1) VALUES (LPAD(:I, 14, '0'), 'P' || :I, 'N', :I); "
                                 "INSERT INTO PRODUTOAUX (PROCOD, PROCODAUX, PROFATORMULT) VALUES (LPAD(:I, 14, '0'), LPAD(:I + 1000, 14, '0'), :I); "
                                 "INSERT INTO PRODUTO_FORNECEDOR (PROCOD, FORCOD, PRFREFFOR, PRFQTD) VALUES (LPAD(:I, 14, '0'), 1, 'R' || :I, 1); "
                                 "INSERT INTO ESTOQUE (PROCOD, ESTATU) VALUES (LPAD(:I, 14, '0'), :I * 2); I = I + 1; END END"));
    // Supplier 1 does not exist in the source, yet each link is still expected.
    SysPdv::converter(src, tgt, noProgress());
    // None of these products is out of line.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 60);
    // Codes, links and stock agree with the product they point at.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_CODIGO C JOIN PRODUTOS P ON P.ID = C.ID_PRODUTO "
                                             "WHERE CAST(C.CODIGO AS INTEGER) = CAST(P.CODIGO AS INTEGER) + 1000 "
                                             "AND C.MULTIPLICADOR = P.PRECO_VENDA"))
                  .toInt(),
              60);
    // The reference's number is compared with the code read as an integer, so the leading zeros do
    // not matter.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_FORNECEDOR F JOIN PRODUTOS P ON P.ID = F.ID_PRODUTO "
                                             "WHERE F.REFERENCIA = 'R' || CAST(CAST(P.CODIGO AS INTEGER) AS TEXT)"))
                  .toInt(),
              60);
    // Stock 1 must hold twice the sale price, and LOJA must equal it.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE E JOIN PRODUTOS P ON P.ID = E.ID_PRODUTO "
                                             "WHERE E.ID_ESTOQUE = 1 AND E.QUANTIDADE = P.PRECO_VENDA * 2 AND P.LOJA = E.QUANTIDADE"))
                  .toInt(),
              60);
}

// The SysPDV main run against a SysPDV Firebird file (WIN1252 text) and a product
// database on PostgreSQL.
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/syspdv/SysPdvConversion.h"
#include "core/db/Connection.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using S = QString;

class SysPdvRun : public fx::SysPdvTest
{
protected:
    // Sales, telesales and persons that the run empties, and a table's payment that it keeps.
    void seedTargetDocuments()
    {
        ts::execAll(tgt, {S("INSERT INTO SAIDA (ID) VALUES (7)"),
                          S("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA) VALUES (1, 7)"),
                          S("INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, ID_MESA) VALUES (1, 7, 0)"),
                          S("INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, ID_MESA) VALUES (2, 0, 3)"),
                          S("INSERT INTO TELEVENDAS (ID) VALUES (4)"),
                          S("INSERT INTO TELEVENDAS_PRODUTOS (ID, ID_TELEVENDAS) VALUES (1, 4)"),
                          S("INSERT INTO CARGA_TELEVENDAS (ID, ID_CARGA, ID_TELEVENDAS) VALUES (1, 2, 4)"),
                          S("INSERT INTO PESSOA (ID, NOME, CNPJ) VALUES (900, 'OLD', '1')")});
    }

    // Products of an earlier conversion with their codes, links and stock rows.
    void seedTargetProducts()
    {
        ts::execAll(tgt, {S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '0000000000500', 'VELHO')"),
                          S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (500, '999')"),
                          S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 500, 'R')")});
    }

    void seedFullSource()
    {
        fx::secao(src, S("01"), S("BEBIDAS"));
        fx::secao(src, S("02"), S("MERCEARIA"));
        fx::grupo(src, S("10"), S("REFRIGERANTES"), S("01"));
        fx::grupo(src, S("20"), S("SEM SEÇÃO"), S("09")); // section not in the source
        fx::insert(src, S("FABRICANTE"), {S("FABCOD"), S("FABDES")}, {3, S("FÁBRICA")});
        fx::insert(src, S("FABRICANTE"), {S("FABCOD"), S("FABDES")}, {4, S("OUTRA")});
        fx::insert(src, S("FORNECEDOR"),
                   {S("FORCOD"), S("FORCGC"), S("FORDES"), S("FORTEL"), S("FOROBS"), S("FORBAI"), S("FORCON"),
                    S("FORPFPJ"), S("FORTRANS"), S("FORPAIS"), S("FOROPTSIM"), S("FOREST")},
                   {12, S("11222333000181"), S("DISTRIBUIDORA SÃO JOÃO"), S("0859988776655"), S("X").repeated(80),
                    S("B").repeated(70), S("C").repeated(60), S("J"), S("S"), QVariant(), S("S"), S("CE")});
        fx::insert(src, S("FORNECEDOR"), {S("FORCOD"), S("FORCGC"), S("FORDES"), S("FORTEL"), S("FORPFPJ")},
                   {5, S("12345678901"), S("JOSÉ"), S("85999"), S("F")});
        fx::insert(src, S("CLIENTE"), {S("CLICOD"), S("CLIDES")}, {0, S("CONSUMIDOR")});
        fx::insert(src, S("CLIENTE"),
                   {S("CLICOD"), S("CLICPFCGC"), S("CLIDES"), S("CLITEL"), S("CLIDTNAS"), S("CLIDTCAD"), S("CLILIMCRE"),
                    S("CLIPFPJ"), S("CLICODIGOIBGE"), S("CLICON"), S("CLIPAIS")},
                   {2, S("98765432100"), S("MARIA DA CONCEIÇÃO"), S("0859876543210"), QDate(1980, 5, 17), QDate(2020, 1, 2),
                    150.5, S("F"), S("2304400"), S("D").repeated(55), S("1058")});
        fx::insert(src, S("CLIENTE"), {S("CLICOD"), S("CLIDES"), S("CLILIMCRE"), S("CLIPFPJ")}, {3, S("EMPRESA"), 0, S("J")});

        fx::insert(src, S("TRIBUTACAO"),
                   {S("TRBID"), S("TRBALQ"), S("TRBTABB"), S("TRBCFOP"), S("TRBCSOSN"), S("TRBCFOPENT"), S("TRBCFOPSAI")},
                   {S("T01"), 18.0, S("60"), S("5405X"), S("500"), S("1403"), S("5405")});
        fx::insert(src, S("IMPOSTOS_FEDERAIS"), {S("IMPFEDSIM"), S("IMPFEDDES"), S("IMPFEDALQSAI"), S("IMPFEDSTSAI")},
                   {S("P1"), S("PIS SAIDA"), 0.65, S("01")});
        fx::insert(src, S("IMPOSTOS_FEDERAIS"), {S("IMPFEDSIM"), S("IMPFEDDES"), S("IMPFEDALQSAI"), S("IMPFEDSTSAI")},
                   {S("C1"), S("COFINS SAIDA"), 3.0, S("01")});
        fx::insert(src, S("IMPOSTOS_FEDERAIS_PRODUTO"), {S("IMPFEDSIM"), S("PROCOD")}, {S("P1"), S("17891000000017")});
        fx::insert(src, S("IMPOSTOS_FEDERAIS_PRODUTO"), {S("IMPFEDSIM"), S("PROCOD")}, {S("C1"), S("17891000000017")});
        fx::insert(src, S("NCM"), {S("NCMCOD"), S("NCMALQNAC"), S("NCMALQEST"), S("NCMALQMUN")},
                   {S("22021000"), 10.5, 17.0, 0.5});

        // A 14-character code with everything; a product without group, tax or stock;
        // a product that is not in line.
        fx::produto(src, S("17891000000017"), S("Refrigerante Guaraná Açaí"), S("10"), S("01"), S("T01"));
        ts::exec(src, S("UPDATE PRODUTO SET PRONCM = '22021000', PROVLD = '30', PROESTMIN = 4, PROPRCVDA2 = 9.5, "
                        "PROCEST = '0300700', PRODATCADINC = '2021-03-04', PROMRG1 = 150 WHERE PROCOD = '17891000000017'"));
        fx::produto(src, S("00000000000022"), S("AVULSO"), S("99"), S("01"));
        fx::produto(src, S("00000000000033"), S("FORA DE LINHA"), QString(), QString(), QString(), S("S"));
        fx::insert(src, S("PRODUTOAUX"), {S("PROCOD"), S("PROCODAUX"), S("PROFATORMULT")},
                   {S("17891000000017"), S("07891000000999"), 6});
        fx::insert(src, S("PRODUTO_FORNECEDOR"), {S("PROCOD"), S("FORCOD"), S("PRFREFFOR"), S("PRFQTD")},
                   {S("17891000000017"), 12, S("REF-12"), 12});
        fx::estoque(src, S("17891000000017"), 5.5);
    }

};

} // namespace

TEST_F(SysPdvRun, ConvertsEveryEntityAndEmptiesWhatItReplaces)
{
    seedTargetDocuments();
    seedTargetProducts();
    ts::exec(tgt, S("INSERT INTO SECAO (ID, DESCRICAO, ELIMINADO) VALUES (2, 'JA EXISTE', 'N')"));
    ts::exec(tgt, S("INSERT INTO FABRICANTE (ID, NOME, STATUS) VALUES (4, 'JA EXISTE', 'A')"));
    seedFullSource();

    SysPdv::converter(src, tgt, noProgress());

    // Sales and telesales went with their children; a table's payment stays.
    for (const char *t : {"SAIDA", "SAIDA_PRODUTO", "TELEVENDAS", "TELEVENDAS_PRODUTOS", "CARGA_TELEVENDAS"})
        EXPECT_EQ(ts::count(tgt, QLatin1String(t)), 0) << t;
    EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM TP_FINALIZACAO")), (QList<QVariantList>{{2}}));

    // Sections and manufacturers only where the id is free.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO FROM SECAO ORDER BY ID")),
              (QList<QVariantList>{{1, S("BEBIDAS")}, {2, S("JA EXISTE")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, STATUS FROM FABRICANTE ORDER BY ID")),
              (QList<QVariantList>{{3, S("FÁBRICA"), S("A")}, {4, S("JA EXISTE"), S("A")}}));

    // Groups keep their SysPDV code; a section missing in the source gives 0.
    EXPECT_EQ(ts::rows(chk, S("SELECT TRIM(GRPCOD), DESCRICAO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID")),
              (QList<QVariantList>{{S("10"), S("REFRIGERANTES"), 1, 0}, {S("20"), S("SEM SEÇÃO"), 0, 0}}));

    // Suppliers keep their code as id; they are registered on the machine's own day, which
    // is not the server's CURRENT_DATE late in the evening in Brazil.
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CNPJ, NOME, CEL1, TIPO_PESSOA, C, F, T, COD_PAIS, OPTANTE_SIMPLES, UF, "
                              "LENGTH(OBS), LENGTH(BAIRRO), LENGTH(CONTATO), LENGTH(CONTATO_COB), TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), "
                              "DT_NASCIMENTO IS NULL FROM PESSOA WHERE F = 'S' ORDER BY ID")),
              (QList<QVariantList>{
                  {5, S("12345678901"), S("JOSÉ"), S("85999"), 1, S("N"), S("S"), S("N"), S("1058"), S("N"), S(""),
                   0, 0, 0, 0, hoje, true},
                  {12, S("11222333000181"), S("DISTRIBUIDORA SÃO JOÃO"), S("859988776655"), 2, S("N"), S("S"), S("S"),
                   S("1058"), S("S"), S("CE"), 50, 50, 50, 60, hoje, true}}));

    // Customers from the sequence after the suppliers; CLICOD 0 is not converted.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, CEL1, COALESCE(TO_CHAR(DT_NASCIMENTO, 'YYYY-MM-DD'), '-'), "
                              "COALESCE(TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), '-'), LIMITE_CREDITO, CORRENTISTA, TIPO_PESSOA, "
                              "COD_MUNICIPIO, COD_MUNICIPIO_COB, LENGTH(CONTATO), ID_FORMA_PAGAMENTO FROM PESSOA WHERE C = 'S' "
                              "ORDER BY ID")),
              (QList<QVariantList>{
                  {13, S("MARIA DA CONCEIÇÃO"), S("085987654321"), S("1980-05-17"), S("2020-01-02"), 150.5, S("S"),
                   1, S("2304400"), S("2304400"), 50, 1},
                  {14, S("EMPRESA"), S(""), S("-"), S("-"), 0.0, S("N"), 2, S(""), S(""), 0, 1}}));

    // In-line products only; the earlier products went with their codes and links.
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);
    const auto p = ts::rows(chk, S("SELECT ID, ID_GRUPO, NOME, PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_MEDIO_NOVO, "
                                   "MARKUP, UNIDADE, VENCIMENTO, NCM, PISCREDITO, COFINSDEBITO, CSTPISCOFINSSAIDA, "
                                   "CSTPISCOFINSENTRADA, ICMSSAIDA, CST, CFOP_NFCE, CSOSN, CFOP_ENTRADA_INTERNA, "
                                   "CFOP_SAIDA_INTERNA, FEDERAL, PCTTRIBUTOS, CEST, ESTOQUE_MINIMO, PRECO_VENDA2, "
                                   "RENDIMENTO, TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), LOJA, TEMPORARIO FROM PRODUTOS WHERE CODIGO = '7891000000017'"));
    ASSERT_EQ(p.size(), 1);
    const qint64 id = p[0][0].toLongLong();
    EXPECT_EQ(p[0].mid(1), (QVariantList{1, S("Refrigerante Guaraná Açaí"), 10.0, 10.0, 4.0, 4.0, 150.0, S("UN"), 30,
                                         S("22021000"), 0.65, 3.0, S("01"), S("50"), 18.0, S("060"), S("5405"), S("500"),
                                         S("1403"), S("5405"), 10.5, 28.0, S("0300700"), 4, 9.5, 1.0, S("2021-03-04"),
                                         5.5, 0.0}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PRODUTO, CODIGO, NOME, MULTIPLICADOR FROM PRODUTO_CODIGO")),
              (QList<QVariantList>{{id, S("7891000000999"), S(""), 6.0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR FROM PRODUTO_FORNECEDOR")),
              (QList<QVariantList>{{12, id, S("REF-12"), 0.0, 12.0, 0.0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT P.CODIGO, E.ID_ESTOQUE, E.QUANTIDADE FROM PRODUTO_ESTOQUE E "
                              "JOIN PRODUTOS P ON P.ID = E.ID_PRODUTO ORDER BY P.CODIGO, E.ID_ESTOQUE")),
              (QList<QVariantList>{{S("0000000000022"), 1, 0.0}, {S("0000000000022"), 2, 0.0},
                                   {S("7891000000017"), 1, 5.5}, {S("7891000000017"), 2, 0.0}}));

    // No group, no tax row, no stock row: zeros and empty texts.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_GRUPO, CST, CFOP_NFCE, CSOSN, ICMSSAIDA, PISCREDITO, CSTPISCOFINSSAIDA, LOJA, "
                              "VENCIMENTO, DT_CADASTRO IS NULL FROM PRODUTOS WHERE CODIGO = '0000000000022'")),
              (QList<QVariantList>{{0, S("0"), S(""), S(""), 0.0, 0.0, S(""), 0.0, 0, true}}));

    // Each sequence restarts after its highest id.
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('secao_id_seq')")).toInt(), 3);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('fabricante_id_seq')")).toInt(), 5);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('pessoa_id_seq')")).toInt(), 15);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toLongLong(), 3);
}

TEST_F(SysPdvRun, SecondRunRebuildsPersonsAndProductsAndDoublesGroups)
{
    seedFullSource();
    SysPdv::converter(src, tgt, noProgress());
    SysPdv::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 4);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_FORNECEDOR")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_ESTOQUE")), 4);
    EXPECT_EQ(ts::count(tgt, S("GRUPO")), 4);
    // The product still finds its group (the first one of that code and section).
    EXPECT_EQ(ts::scalar(tgt, S("SELECT ID_GRUPO FROM PRODUTOS WHERE CODIGO = '7891000000017'")).toInt(), 1);
    // Persons' ids start again from the suppliers' codes.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM PESSOA ORDER BY ID")), (QList<QVariantList>{{5}, {12}, {13}, {14}}));
}

TEST_F(SysPdvRun, SourceWithoutProductsLeavesProductsButStillEmptiesPersonsAndSales)
{
    seedTargetDocuments();
    seedTargetProducts();
    fx::produto(src, S("00000000000033"), S("FORA DE LINHA"), QString(), QString(), QString(), S("S"));

    SysPdv::converter(src, tgt, noProgress());

    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 0);
    EXPECT_EQ(ts::count(tgt, S("SAIDA")), 0);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_FORNECEDOR")), 1);
    // No group rows: the product database was not changed for them.
    EXPECT_EQ(ts::count(tgt, S("GRUPO")), 0);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toInt(), 1);
}

TEST_F(SysPdvRun, MissingSourceColumnStopsBeforeAnythingIsDeleted)
{
    seedTargetDocuments();
    seedTargetProducts();
    seedFullSource();
    ts::exec(src, S("ALTER TABLE CLIENTE DROP CLIPFPJ"));
    try {
        SysPdv::converter(src, tgt, noProgress());
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("CLIPFPJ"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(ts::count(tgt, S("SAIDA")), 1);
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, S("SECAO")), 0);
}

TEST_F(SysPdvRun, NonNumericShelfLifeStopsTheRunKeepingTheProductsBefore)
{
    seedFullSource();
    ts::exec(src, S("UPDATE PRODUTO SET PROVLD = '3O' WHERE PROCOD = '17891000000017'")); // letter O
    try {
        SysPdv::converter(src, tgt, noProgress());
        FAIL() << "expected a conversion error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("3O"))) << e.text().toStdString();
    }
    // Ordered by code, "00000000000022" came first and stays with its stock row.
    EXPECT_EQ(ts::rows(chk, S("SELECT CODIGO FROM PRODUTOS")), (QList<QVariantList>{{S("0000000000022")}}));
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 4);
    // The failing pass's sequence was not restarted.
    EXPECT_EQ(ts::scalar(tgt, S("SELECT is_called FROM produtos_id_seq")).toBool(), true);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT last_value FROM produtos_id_seq")).toInt(), 1);
}

TEST_F(SysPdvRun, BlankSectionOrNcmOfAProductFindsNothing)
{
    // A group whose section is not in the source is stored with section 0, and an NCM
    // row may have a blank code: a product with no section or no NCM matches neither.
    fx::grupo(src, S("20"), S("SEM SECAO"), S("09"));
    fx::insert(src, S("NCM"), {S("NCMCOD"), S("NCMALQNAC"), S("NCMALQEST"), S("NCMALQMUN")}, {S(""), 10.5, 17.0, 0.5});
    fx::produto(src, S("00000000000044"), S("SEM SECAO E SEM NCM"), S("20"), QString());

    SysPdv::converter(src, tgt, noProgress());

    EXPECT_EQ(ts::count(tgt, S("GRUPO")), 1);
    EXPECT_EQ(ts::rows(chk, S("SELECT CODIGO, ID_GRUPO, FEDERAL, PCTTRIBUTOS FROM PRODUTOS")),
              (QList<QVariantList>{{S("0000000000044"), 0, 0.0, 0.0}}));
}

TEST(SysPdvCodes, ProductCodeIsCharactersTwoToFourteen)
{
    EXPECT_EQ(SysPdv::codigoProduto(S("17891000000017")), S("7891000000017"));
    EXPECT_EQ(SysPdv::codigoProduto(S("07891000000999  ")), S("7891000000999"));
    EXPECT_EQ(SysPdv::codigoProduto(S("123")), S("23"));
    EXPECT_EQ(SysPdv::codigoProduto(S("")), S(""));
}

TEST_F(SysPdvRun, EveryProductOfALongRunGetsItsOwnCodesStockAndLinks)
{
    // Each product's new id is read back while its codes and stock rows are queued: a
    // wrong id, or a connection left busy between the two, shows up over many products.
    ts::exec(src, S("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 60) DO BEGIN "
                    "INSERT INTO PRODUTO (PROCOD, PRODES, PROFORLIN, PROPRC1) VALUES (LPAD(:I, 14, '0'), 'P' || :I, 'N', :I); "
                    "INSERT INTO PRODUTOAUX (PROCOD, PROCODAUX, PROFATORMULT) VALUES (LPAD(:I, 14, '0'), LPAD(:I + 1000, 14, '0'), :I); "
                    "INSERT INTO PRODUTO_FORNECEDOR (PROCOD, FORCOD, PRFREFFOR, PRFQTD) VALUES (LPAD(:I, 14, '0'), 1, 'R' || :I, 1); "
                    "INSERT INTO ESTOQUE (PROCOD, ESTATU) VALUES (LPAD(:I, 14, '0'), :I * 2); I = I + 1; END END"));
    SysPdv::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 60);
    // Codes, links and stock agree with the product they point at.
    EXPECT_EQ(ts::scalar(chk, S("SELECT COUNT(*) FROM PRODUTO_CODIGO C JOIN PRODUTOS P ON P.ID = C.ID_PRODUTO "
                                "WHERE CAST(C.CODIGO AS INTEGER) = CAST(P.CODIGO AS INTEGER) + 1000 "
                                "AND C.MULTIPLICADOR = P.PRECO_VENDA")).toInt(), 60);
    EXPECT_EQ(ts::scalar(chk, S("SELECT COUNT(*) FROM PRODUTO_FORNECEDOR F JOIN PRODUTOS P ON P.ID = F.ID_PRODUTO "
                                "WHERE F.REFERENCIA = 'R' || CAST(CAST(P.CODIGO AS INTEGER) AS TEXT)")).toInt(), 60);
    EXPECT_EQ(ts::scalar(chk, S("SELECT COUNT(*) FROM PRODUTO_ESTOQUE E JOIN PRODUTOS P ON P.ID = E.ID_PRODUTO "
                                "WHERE E.ID_ESTOQUE = 1 AND E.QUANTIDADE = P.PRECO_VENDA * 2 AND P.LOJA = E.QUANTIDADE")).toInt(), 60);
}

// The Host conversion against a Host Firebird file (WIN1252 text) and a product
// database on PostgreSQL, and its window offscreen.
#include "QtApp.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/host/ConversorHostJob.h"
#include "converters/host/UfrmConversorHost.h"
#include "core/db/Connection.h"
#include "core/ui/Messages.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "PrintVariant.h"
#include <gtest/gtest.h>

namespace {

// Creates a fresh WIN1252 Firebird file holding the two source tables, both empty, and returns its
// path rather than a connection, so the window test can type the same path into its edit.
QString newHostFile()
{
    const QString path = ts::newFirebirdFile(QStringLiteral("host"), QStringLiteral("WIN1252"));
    QSqlDatabase db = ts::firebird(path);
    // The source widths are wider than what the target keeps: supplier 20 gets 70 characters of
    // OBS and comes back with 50. Any cut seen in the results therefore comes from the conversion,
    // not from this schema.
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE FORNECEDOR (ID_FORNECEDOR INTEGER, CNPJ VARCHAR(18), RAZ_SOCIAL VARCHAR(60), FANTASIA VARCHAR(60), "
                                       "FONE VARCHAR(20), CELULAR VARCHAR(20), ENDERECO VARCHAR(60), OBS VARCHAR(200), CEP VARCHAR(10), "
                                       "BAIRRO VARCHAR(80), MUNICIPIO VARCHAR(80), DT_CADASTRO DATE, IE VARCHAR(20), CODIGO_MUNICIPIO VARCHAR(7), "
                                       "UF CHAR(2), COMPLEMENTO VARCHAR(40), CONTATO VARCHAR(100))"),
                        QStringLiteral("CREATE TABLE PRODUTOS (ID_PRODUTO INTEGER, CST VARCHAR(3), CSOSN VARCHAR(3), ICMS NUMERIC(5,2), "
                                       "PRODUTO VARCHAR(120), GTIN VARCHAR(14), BARRAS VARCHAR(14), VALOR_VENDA NUMERIC(15,2), "
                                       "VALOR_COMPRA NUMERIC(15,2), CUSTO NUMERIC(15,4), MARGEM NUMERIC(9,2), UNIDADE_COMECIAL VARCHAR(6), "
                                       "VALIDADE VARCHAR(5), MINIMO INTEGER, STATUS CHAR(10), NCM VARCHAR(10), ALIQ_PIS_ENTRADA NUMERIC(5,2), "
                                       "ALIQ_PIS_SAIDA NUMERIC(5,2), ALIQ_COFINS_ENTRADA NUMERIC(5,2), ALIQ_COFINS_SAIDA NUMERIC(5,2), "
                                       "CST_PISCOFINS_ENTRADA VARCHAR(2), CST_PISCOFINS_SAIDA VARCHAR(2), CEST VARCHAR(9), REFERENCIA VARCHAR(30), "
                                       "ESTOQUE NUMERIC(15,3), DT_CADASTRO DATE)"),
                    });
    return path;
}

// Fills only id, document and name. Every other column stays NULL, which is what the "NULL dates
// stay NULL" count for suppliers 22 to 24 relies on.
void fornecedor(QSqlDatabase db, int id, const QVariant &cnpj, const QString &razao)
{
    fx::insert(db, QStringLiteral("FORNECEDOR"), {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("CNPJ"), QStringLiteral("RAZ_SOCIAL")}, {id, cnpj, razao});
}

// One source product; only id has no default. The defaults give a CST of "000", which the rules
// test shows is not substitution, and a shelf life of 30, which a row that keeps them reads back
// as VENCIMENTO 30.
struct Produto
{
    int id;
    QString cst = QStringLiteral("000");
    QString gtin = QStringLiteral("7891000100103");
    // A QVariant so a test can pass NULL, the default, as well as a string. An empty string comes
    // back as "0000000000000" and "789" as "0000000000789".
    QVariant barras;
    // Also a QVariant, so NULL (product 12) and "" (product 11) can both be tried; each comes back
    // as VENCIMENTO 0.
    QVariant validade = QStringLiteral("30");
    QString status = QStringLiteral("ATIVO");
    QString cstPisCofins = QStringLiteral("1");
};

// Writes one product with the fields from p and fixed values for the rest. The name is "Feijão
// Carioca 1kg " three times, 57 characters, which the target cuts to 50. The unit "PCT" comes back
// as "PC".
void produto(QSqlDatabase db, const Produto &p)
{
    fx::insert(db, QStringLiteral("PRODUTOS"),
               {QStringLiteral("ID_PRODUTO"), QStringLiteral("CST"), QStringLiteral("CSOSN"), QStringLiteral("ICMS"), QStringLiteral("PRODUTO"), QStringLiteral("GTIN"), QStringLiteral("BARRAS"), QStringLiteral("VALOR_VENDA"),
                QStringLiteral("VALOR_COMPRA"), QStringLiteral("CUSTO"), QStringLiteral("MARGEM"), QStringLiteral("UNIDADE_COMECIAL"), QStringLiteral("VALIDADE"), QStringLiteral("MINIMO"), QStringLiteral("STATUS"),
                QStringLiteral("NCM"), QStringLiteral("ALIQ_PIS_ENTRADA"), QStringLiteral("ALIQ_PIS_SAIDA"), QStringLiteral("ALIQ_COFINS_ENTRADA"), QStringLiteral("ALIQ_COFINS_SAIDA"),
                QStringLiteral("CST_PISCOFINS_ENTRADA"), QStringLiteral("CST_PISCOFINS_SAIDA"), QStringLiteral("CEST"), QStringLiteral("REFERENCIA"), QStringLiteral("ESTOQUE")},
               {p.id, p.cst, QStringLiteral("102"), 18.0, QStringLiteral("Feijão Carioca 1kg ").repeated(3), p.gtin, p.barras, 7.99, 5.1, 5.1234,
                56.6, QStringLiteral("PCT"), p.validade, 4, p.status, QStringLiteral("07133399"), 1.65, 1.65, 7.6, 7.6, p.cstPisCofins, QStringLiteral("49"),
                QStringLiteral("1700100"), QStringLiteral("REF-9"), 12.5});
}

// Each test gets a new source file and a new PostgreSQL product database. tgt is the handle given
// to the converter; chk is a second handle on the same database that the tests use to read
// converted rows.
class HostRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::firebird(newHostFile());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    // Sales, telesales, persons and products of an earlier run, with their children, and
    // the rows numbered 0 that stay.
    void seedTarget()
    {
        // Person 77 carries the same CNPJ as source supplier 20. After the run it is gone and 20
        // is present, so the target's old persons are replaced rather than matched by document.
        ts::execAll(tgt, {
                             QStringLiteral("INSERT INTO SAIDA (ID, NUMERO) VALUES (0, 0)"),
                             QStringLiteral("INSERT INTO SAIDA (ID, NUMERO) VALUES (5, 5)"),
                             QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID_SAIDA, ID_PRODUTO) VALUES (0, 1)"),
                             QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID_SAIDA, ID_PRODUTO) VALUES (5, 1)"),
                             QStringLiteral("INSERT INTO TP_FINALIZACAO (ID_SAIDA, VALOR) VALUES (5, 10)"),
                             QStringLiteral("INSERT INTO TELEVENDAS (ID) VALUES (3)"),
                             QStringLiteral("INSERT INTO TELEVENDAS_PRODUTOS (ID_TELEVENDAS, ID_PRODUTO) VALUES (3, 1)"),
                             QStringLiteral("INSERT INTO TELEVENDAS_FORMA_PAGAMENTO (ID_TELEVENDAS, VALOR) VALUES (3, 1)"),
                             QStringLiteral("INSERT INTO TELEVENDAS_ENTREGA (ID_TELEVENDAS, ID_PRODUTO) VALUES (3, 1)"),
                             QStringLiteral("INSERT INTO CARGA_TELEVENDAS (ID_CARGA, ID_TELEVENDAS) VALUES (1, 3)"),
                             QStringLiteral("INSERT INTO PESSOA (ID, NOME, CNPJ) VALUES (0, 'CONSUMIDOR', '')"),
                             QStringLiteral("INSERT INTO PESSOA (ID, NOME, CNPJ) VALUES (77, 'ANTIGO', '11222333000144')"),
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '1', 'VELHO')"),
                             QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (1, '789')"),
                             QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (77, 1, 'R')"),
                         });
    }

    // src is the Firebird source, and tgt and chk both point at the target database named in
    // SetUp.
    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST(HostRules, CfopSetPhonesAndShelfLife)
{
    // Each case pairs a CST with whether it counts as tax substitution. A three-character code
    // ending in "60" or "10" is true whatever its first character ("x60"). "60" and "10" on their
    // own are false, as are "070" and "020".
    const struct
    {
        const char *cst;
        bool st;
    } cases[] = {
        {"060", true},
        {"010", true},
        {"260", true},
        {"000", false},
        {"020", false},
        {"60", false},
        {"10", false},
        {"", false},
        {"0", false},
        {"x60", true},
        {"070", false},
    };
    // Streaming c.cst names the failing code in the output.
    for (const auto &c : cases) EXPECT_EQ(Host::substituicaoTributaria(QLatin1String(c.cst)), c.st) << c.cst;

    // A twelve-character number is kept as it is.
    EXPECT_EQ(Host::telefone(QStringLiteral("119876543210")), QStringLiteral("119876543210"));
    // From a longer value the first character is dropped and twelve are kept, with no digits
    // picked out. "0119876543210" gives "119876543210", and "(011)98765-4321" gives
    // "011)98765-43", with the parenthesis and the dash still in it.
    EXPECT_EQ(Host::telefone(QStringLiteral("0119876543210")), QStringLiteral("119876543210"));
    EXPECT_EQ(Host::telefone(QStringLiteral("(011)98765-4321")), QStringLiteral("011)98765-43"));

    // Empty and all-blank shelf lives both read as 0, and a number reads as itself.
    EXPECT_EQ(Host::vencimento(QStringLiteral("")), 0);
    EXPECT_EQ(Host::vencimento(QStringLiteral("  ")), 0);
    EXPECT_EQ(Host::vencimento(QStringLiteral("45")), 45);
    // Text that is not a number throws DbError, and BadInputStopsTheRun shows it ends a whole
    // conversion.
    EXPECT_THROW(Host::vencimento(QStringLiteral("3 m")), DbError);
}

TEST_F(HostRun, ReplacesPersonsAndProductsRowForRow)
{
    seedTarget();
    // Supplier 20 fills every column, and some are longer than the target keeps: OBS 70 X, BAIRRO
    // and MUNICIPIO 60 each, and CONTATO 70 W. The results show where each is cut to 50 and where
    // one is not.
    fx::insert(src, QStringLiteral("FORNECEDOR"),
               {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("CNPJ"), QStringLiteral("RAZ_SOCIAL"), QStringLiteral("FANTASIA"), QStringLiteral("FONE"), QStringLiteral("CELULAR"), QStringLiteral("ENDERECO"),
                QStringLiteral("OBS"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("MUNICIPIO"), QStringLiteral("DT_CADASTRO"), QStringLiteral("IE"), QStringLiteral("CODIGO_MUNICIPIO"), QStringLiteral("UF"),
                QStringLiteral("COMPLEMENTO"), QStringLiteral("CONTATO")},
               {20, QStringLiteral("11222333000144"), QStringLiteral("DISTRIBUIDORA ÁGUIA"), QStringLiteral("ÁGUIA"), QStringLiteral("08001234567"), QStringLiteral("(11)91234-5678"),
                QStringLiteral("AV. B"), QStringLiteral("X").repeated(70), QStringLiteral("04000-000"), QStringLiteral("Y").repeated(60), QStringLiteral("Z").repeated(60),
                QDate(2021, 12, 31), QStringLiteral("123"), QStringLiteral("3550308"), QStringLiteral("SP"), QStringLiteral("SALA 2"), QStringLiteral("W").repeated(70)});
    // Supplier 21 repeats supplier 20's CNPJ and is missing from the converted persons, so the
    // first supplier with a document is the one kept.
    fornecedor(src, 21, QStringLiteral("11222333000144"), QStringLiteral("MESMO DOCUMENTO"));
    // An 11-digit document gives TIPO_PESSOA 1. The 14-digit, empty and NULL documents of
    // suppliers 20, 23 and 24 all give 2.
    fornecedor(src, 22, QStringLiteral("12345678901"), QStringLiteral("PESSOA FÍSICA"));
    fornecedor(src, 23, QStringLiteral(""), QStringLiteral("SEM DOC 1"));
    fornecedor(src, 24, QVariant(), QStringLiteral("SEM DOC 2"));
    // A source supplier with id 0 is skipped: the target's person 0 keeps the name CONSUMIDOR.
    fornecedor(src, 0, QStringLiteral("99"), QStringLiteral("ZERO FICA DE FORA"));

    // Product 10 has CST "060", so it gets the substitution CFOPs (5405 and the rest). Its
    // 14-digit GTIN becomes CODIGO, its empty barcode becomes thirteen zeros, and PIS/COFINS CST
    // "1" becomes "01".
    Produto a{10};
    a.cst = QStringLiteral("060");
    a.gtin = QStringLiteral("17891000100100");
    a.barras = QStringLiteral("");
    a.status = QStringLiteral("ATIVO");
    a.cstPisCofins = QStringLiteral("1");
    produto(src, a);
    // Product 11 has a CST outside substitution, so it gets the other CFOP set. It also shows that
    // "ativo" in lower case gives ATIVO 'N', so the status test is case-sensitive, and that an
    // empty shelf life gives 0.
    Produto b{11};
    b.cst = QStringLiteral("020");
    b.barras = QStringLiteral("789");
    b.status = QStringLiteral("ativo");
    b.validade = QStringLiteral("");
    b.cstPisCofins = QStringLiteral("50");
    produto(src, b);
    // CST "10" has only two characters, so despite ending in "10" product 12 gets the
    // non-substitution CFOPs, as the rules test predicts. Its NULL shelf life gives 0.
    Produto c{12};
    c.cst = QStringLiteral("10");
    c.validade = QVariant();
    produto(src, c);

    Host::converter(src, tgt, noProgress());

    // Sales and telesales but row 0 are gone with their children; persons are rebuilt.
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM SAIDA")), (QList<QVariantList>{{0}}));
    // Sale 0's child row survives along with sale 0, and sale 5's child goes.
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID_SAIDA FROM SAIDA_PRODUTO")), (QList<QVariantList>{{0}}));
    // Every row in these tables belonged to sale 5, telesale 3 or product 1, so each table ends
    // empty. That includes the product children even though product 1 itself is not kept.
    for (const char *t : {"TP_FINALIZACAO", "TELEVENDAS", "TELEVENDAS_PRODUTOS", "TELEVENDAS_FORMA_PAGAMENTO",
                          "TELEVENDAS_ENTREGA", "CARGA_TELEVENDAS", "PRODUTO_CODIGO", "PRODUTO_FORNECEDOR"})
        EXPECT_EQ(ts::count(tgt, QLatin1String(t)), 0) << t;

    // Row 0 is left alone, not rewritten from the source.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = 0")), (QList<QVariantList>{{QStringLiteral("CONSUMIDOR")}}));
    // Persons 0, 21 and 77 are all missing from this list: 0 is filtered by the WHERE, 21 is the
    // duplicate document and 77 is a person from the earlier run. Every imported supplier gets F =
    // 'S' with C and T 'N'.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, TIPO_PESSOA, C, F, T FROM PESSOA WHERE ID > 0 ORDER BY ID")),
              (QList<QVariantList>{{20, QStringLiteral("DISTRIBUIDORA ÁGUIA"), 2, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N")},
                                   {22, QStringLiteral("PESSOA FÍSICA"), 1, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N")},
                                   {23, QStringLiteral("SEM DOC 1"), 2, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N")},
                                   {24, QStringLiteral("SEM DOC 2"), 2, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N")}}));
    // FONE goes to CEL1 and CELULAR to CEL2, with CEL3 empty. CONTATO is cut to 50 while
    // CONTATO_COB keeps all 70. COD_PAIS, PAIS and ID_FORMA_PAGAMENTO are not read from any source
    // column.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT CNPJ, FANTASIA, CEL1, CEL2, CEL3, LOGRADOURO, OBS, CEP, BAIRRO, CIDADE, DT_CADASTRO, "
                                           "INSCRICAO_ESTADUAL, COD_MUNICIPIO, UF, COMPLEMENTO, CONTATO, CONTATO_COB, COD_PAIS, PAIS, "
                                           "ID_FORMA_PAGAMENTO FROM PESSOA WHERE ID = 20")),
              (QList<QVariantList>{{QStringLiteral("11222333000144"), QStringLiteral("ÁGUIA"), QStringLiteral("08001234567"), QStringLiteral("11)91234-567"), QStringLiteral(""), QStringLiteral("AV. B"),
                                    QStringLiteral("X").repeated(50), QStringLiteral("04000-000"), QStringLiteral("Y").repeated(50), QStringLiteral("Z").repeated(50),
                                    QDate(2021, 12, 31), QStringLiteral("123"), QStringLiteral("3550308"), QStringLiteral("SP"), QStringLiteral("SALA 2"), QStringLiteral("W").repeated(50),
                                    QStringLiteral("W").repeated(70), QStringLiteral("1058"), QStringLiteral("BRASIL"), 1}}));
    // NULL dates stay NULL.
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ID > 20 AND DT_CADASTRO IS NULL AND DT_NASCIMENTO IS NULL")),
              (QList<QVariantList>{{3}}));

    // Four rows are expected: the kept product 0 and source products 10, 11 and 12, with product 1
    // from the earlier run gone.
    const auto produtos = ts::rows(chk, QStringLiteral(
                                            "SELECT ID, CODIGO, CODIGO_EAN, NOME, CST, CSOSN, ICMSSAIDA, CFOP_SAIDA_INTERNA, CFOP_ENTRADA_INTERNA, "
                                            "CFOP_SAIDA_EXTERNA, CFOP_ENTRADA_EXTERNA, CFOP_DEVOLUCAO_INTERNA, CFOP_DEVOLUCAO_EXTERNA, "
                                            "CFOP_DEVOLUCAO_SAIDA_INTERNA, CFOP_DEVOLUCAO_SAIDA_EXTERNA, CFOP_NFCE, VENCIMENTO, ATIVO, "
                                            "CSTPISCOFINSENTRADA, CSTPISCOFINSSAIDA FROM PRODUTOS ORDER BY ID"));
    // An ASSERT, so that the indexing below cannot run past a shorter result.
    ASSERT_EQ(produtos.size(), 4);
    // Product 0 keeps its ID and its empty code.
    EXPECT_EQ(produtos[0].mid(0, 2), (QVariantList{0, QStringLiteral("")}));
    // 57 characters in the source, 50 in the target.
    const QString nome = QStringLiteral("Feijão Carioca 1kg ").repeated(3).left(50);
    // For both CFOP sets, CFOP_NFCE repeats CFOP_SAIDA_INTERNA. PIS/COFINS exit CST is the fixed
    // source "49".
    EXPECT_EQ(produtos[1], (QVariantList{10, QStringLiteral("17891000100100"), QStringLiteral("0000000000000"), nome, QStringLiteral("060"), QStringLiteral("102"), 18.0,
                                         QStringLiteral("5405"), QStringLiteral("1403"), QStringLiteral("6404"), QStringLiteral("2403"), QStringLiteral("1411"), QStringLiteral("2411"), QStringLiteral("5411"),
                                         QStringLiteral("6411"), QStringLiteral("5405"), 30, QStringLiteral("S"), QStringLiteral("01"), QStringLiteral("49")}));
    EXPECT_EQ(produtos[2], (QVariantList{11, QStringLiteral("7891000100103"), QStringLiteral("0000000000789"), nome, QStringLiteral("020"), QStringLiteral("102"), 18.0,
                                         QStringLiteral("5102"), QStringLiteral("1102"), QStringLiteral("6102"), QStringLiteral("2102"), QStringLiteral("1202"), QStringLiteral("2202"), QStringLiteral("5202"),
                                         QStringLiteral("6202"), QStringLiteral("5102"), 0, QStringLiteral("N"), QStringLiteral("50"), QStringLiteral("49")}));
    // mid(7, 11) takes the nine CFOP columns, then VENCIMENTO, then ATIVO.
    EXPECT_EQ(produtos[3].mid(7, 11), (QVariantList{QStringLiteral("5102"), QStringLiteral("1102"), QStringLiteral("6102"), QStringLiteral("2102"), QStringLiteral("1202"), QStringLiteral("2202"),
                                                    QStringLiteral("5202"), QStringLiteral("6202"), QStringLiteral("5102"), 0, QStringLiteral("S")}));
    // VALOR_VENDA fills both sale prices, and CUSTO fills both cost columns with its four
    // decimals. ESTOQUE 12.5 goes to both ESTOQUE and LOJA. TEMPORARIO, RENDIMENTO, ID_GRUPO and
    // ID_FORNECEDOR are not read from the source.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_TOTAL, CUSTO_MEDIO_NOVO, MARKUP, UNIDADE, "
                                           "ESTOQUE_MINIMO, NCM, PISCREDITO, COFINSDEBITO, CEST, REFERENCIA_PADRAO, ESTOQUE, LOJA, "
                                           "TEMPORARIO, RENDIMENTO, ID_GRUPO, ID_FORNECEDOR FROM PRODUTOS WHERE ID = 10")),
              (QList<QVariantList>{{7.99, 7.99, 5.1, 5.1234, 5.1234, 56.6, QStringLiteral("PC"), 4, QStringLiteral("07133399"), 1.65, 7.6,
                                    QStringLiteral("1700100"), QStringLiteral("REF-9"), 12.5, 12.5, 0.0, 1.0, 0, 0}}));
    // produto() never sets DT_CADASTRO, so a NULL source date stays NULL in the target.
    EXPECT_TRUE(ts::scalar(tgt, QStringLiteral("SELECT DT_CADASTRO FROM PRODUTOS WHERE ID = 10")).isNull());
    // Every product, including the kept row 0, ends with at least one stock row.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT DISTINCT ID_PRODUTO FROM PRODUTO_ESTOQUE ORDER BY ID_PRODUTO")),
              (QList<QVariantList>{{0}, {10}, {11}, {12}}));

    // The sequences are moved past the highest id written: suppliers reach 24, so the next value
    // is 25, and products reach 12, so it is 13.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('pessoa_id_seq')")).toInt(), 25);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 13);
}

TEST_F(HostRun, EmptySourceStillEmptiesSalesAndPersons)
{
    // With no suppliers and no products in the source, sales and persons are still cleared down to
    // their row 0.
    seedTarget();
    Host::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM SAIDA")), (QList<QVariantList>{{0}}));
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM PESSOA")), (QList<QVariantList>{{0}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("TELEVENDAS")), 0);
    // Without source products the target's products and their children stay.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);
}

// Two failures are tried in turn on the same target. The second case starts from what the first
// left behind.
TEST_F(HostRun, BadInputStopsTheRun)
{
    // A missing source column: nothing is deleted.
    seedTarget();
    produto(src, Produto{10});
    // Product 10 is in the source, so reading it fails for lack of the column.
    ts::exec(src, QStringLiteral("ALTER TABLE PRODUTOS DROP REFERENCIA"));
    try {
        Host::converter(src, tgt, noProgress());
        // Reached only if the converter returned without throwing.
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("REFERENCIA"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    // All seeded rows are still there (two sales, two persons, two products), so the source is
    // read before anything is deleted.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SAIDA")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);

    // A shelf life that is not a number ends the run at that product with the conversion
    // error; the products before it stay.
    ts::exec(src, QStringLiteral("ALTER TABLE PRODUTOS ADD REFERENCIA VARCHAR(30)"));
    // Product 10 is still in the source ahead of this one, and product 12 comes after it.
    Produto ruim{11};
    ruim.validade = QStringLiteral("3 m");
    produto(src, ruim);
    produto(src, Produto{12});
    try {
        Host::converter(src, tgt, noProgress());
        FAIL() << "expected the shelf life to stop the run";
    } catch (const DbError &e) {
        // The exact text of the conversion error, not a wrapped message.
        EXPECT_EQ(e.text(), QStringLiteral("'3 m' is not a valid integer value"));
    }
    // Product 1 is deleted and product 10 is written before product 11 throws, and product 12 is
    // never reached. Nothing written before the error is undone.
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM PRODUTOS ORDER BY ID")), (QList<QVariantList>{{0}, {10}}));
    // The sales had already been cleared when the product failed.
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM SAIDA")), (QList<QVariantList>{{0}}));
}

TEST(HostWindow, TypedPathConnectsAndRuns)
{
    // The application object and the test settings must exist before the window is built.
    ts::qtApp();
    ts::useTestSettings();
    const QString source = newHostFile();
    const QString productDb = ts::newProductDbPg();
    // One source product, so a full run leaves exactly one row in PRODUTOS.
    produto(ts::firebird(source), Produto{1});

    // Records every message and caption the window shows. It answers file dialogs from
    // fileAnswers, consuming an answer when a dialog is opened.
    MessageRecorder rec;
    TfrmConversorHost w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Conversor Host"));
    auto *banco = w.findChild<QLineEdit *>(QStringLiteral("edtBancoBm"));
    // The path the window starts with.
    EXPECT_EQ(banco->text(), QStringLiteral("C:\\tmp\\HOST.FDB"));
    // Empty before any run; after the run it reads "PRODUTO".
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl99"))->text(), QStringLiteral(""));

    // "..." does nothing: no dialog, the path stays.
    rec.fileAnswers = {QStringLiteral("/outro/arquivo.fdb")};
    // The answer is still queued afterwards, so no dialog asked for it.
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    EXPECT_EQ(banco->text(), QStringLiteral("C:\\tmp\\HOST.FDB"));
    EXPECT_EQ(rec.fileAnswers.size(), 1);

    // Without connections the start button shows no message at all.
    w.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());

    banco->setText(source);
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(productDb);
    // After btn2 and btn4 are clicked, both lbl5 and lbl10 read "Conectado".
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl5"))->text(), QStringLiteral("Conectado"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado"));
    w.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Fim!")});
    // The message caption is the window title.
    EXPECT_EQ(rec.titles, QStringList{QStringLiteral("Conversor Host")}) << "the window's caption, not the program's name";
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl99"))->text(), QStringLiteral("PRODUTO"));
    // Read through a new connection to the product database.
    EXPECT_EQ(ts::count(ts::pg(productDb), QStringLiteral("PRODUTOS")), 1);
}

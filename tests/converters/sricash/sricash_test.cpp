// The SRICash run against its two databases as Firebird files (WIN1252 text) and a
// product database on PostgreSQL, and its window offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/sricash/ImportadorSRICashJob.h"
#include "converters/sricash/UfrmImportadorSRICash.h"
#include "core/db/Connection.h"
#include "core/ui/Messages.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "PrintVariant.h"
#include "tests/converters/SysPdvFixture.h"
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Rows = QList<QVariantList>;

using fx::insert;

// Runs the conversion from two Firebird files with WIN1252 text into a PostgreSQL product
// database. It checks the result table by table: CFOPs, sellers, users, payment forms, sections,
// groups, makers, persons, products and supplier links. newSri1 and newSri2 build the two schemas,
// and seedSources fills them with rows that each exercise one rule. SriCashRun opens both sources,
// a writing connection and a reading one, and seedTarget leaves earlier rows so each test can see
// what a run clears, keeps or never reaches. The CST and person-kind rules are checked on their
// own, and the window test drives its connect and start buttons.
QString newSri1()
{
    // Creates the file with WIN1252 as its character set, so accented seed values such as
    // OPERAÇÃO, PADRÃO and FÁBRICA must survive that encoding on the way in and out.
    const QString path = ts::newFirebirdFile(QStringLiteral("sricash1"), QStringLiteral("WIN1252"));
    // The first database holds the lookup tables and CADASTRO, the persons table. Its sizes only
    // bound the seed values: the 60-character OBS fits here, while the target check expects 50.
    ts::execAll(ts::firebird(path), {
                                        QStringLiteral("CREATE TABLE CFOP (descricao VARCHAR(100), tipo_movimento INTEGER, cfop VARCHAR(5))"),
                                        QStringLiteral("CREATE TABLE VENDEDOR (ID INTEGER, CODIGO VARCHAR(10), NOME VARCHAR(60))"),
                                        QStringLiteral("CREATE TABLE FORMA_PAGAMENTO (COD_FORMAPAGAMENTO INTEGER, DESCRICAO VARCHAR(60))"),
                                        QStringLiteral("CREATE TABLE GRUPO_PROD (COD_GRUPO INTEGER, DESCRICAO VARCHAR(60))"),
                                        QStringLiteral("CREATE TABLE SUBGRUPO_PROD (COD_SUBGRUPO INTEGER, DESCRICAO VARCHAR(60), COD_GRUPO INTEGER)"),
                                        QStringLiteral("CREATE TABLE FABRICANTE (COD_FABRICANTE INTEGER, FABRICANTE VARCHAR(60))"),
                                        QStringLiteral("CREATE TABLE CADASTRO (COD_CADASTRO INTEGER, CNPJ VARCHAR(18), RAZAO VARCHAR(60), FANTASIA VARCHAR(60), "
                                                       "TELEFONE VARCHAR(20), FAX VARCHAR(20), CELULAR VARCHAR(20), ENDERECO VARCHAR(60), OBS VARCHAR(200), "
                                                       "CEP CHAR(9), BAIRRO VARCHAR(80), CIDADE VARCHAR(80), TIPO CHAR(1), ESTADUAL VARCHAR(20), CPAIS VARCHAR(5), "
                                                       "ESTADO CHAR(2), E_MAIL VARCHAR(60), CONTATO VARCHAR(80), ENDCOB VARCHAR(60), CEPCOB VARCHAR(9), "
                                                       "BAIRROCOB VARCHAR(50), CIDADECOB VARCHAR(50), ESTADOCOB CHAR(2), LIMITE NUMERIC(15,2))"),
                                    });
    return path;
}

QString newSri2()
{
    // The second database holds collaborators, products and product-supplier links, while the
    // groups, subgroups and makers that products point to live in the first file.
    const QString path = ts::newFirebirdFile(QStringLiteral("sricash2"), QStringLiteral("WIN1252"));
    ts::execAll(ts::firebird(path), {
                                        QStringLiteral("CREATE TABLE COLABORADOR (COD_COLABORADOR INTEGER, NOME VARCHAR(60), ATIVO CHAR(1))"),
                                        QStringLiteral("CREATE TABLE PRODUTO (COD_INTERNO INTEGER, INATIVO CHAR(1), COD_SUBGRUPO INTEGER, COD_GRUPO INTEGER, "
                                                       "COD_PRODUTO VARCHAR(20), DESCRICAO VARCHAR(50), VENDA NUMERIC(15,2), COMPRA NUMERIC(15,4), "
                                                       "CUSTO NUMERIC(15,4), MARKUP NUMERIC(9,2), VENDA_MARKUP NUMERIC(15,2), UNIDADE VARCHAR(10), "
                                                       "BAL_VALIDADE INTEGER, BALANCA CHAR(1), COD_NCM VARCHAR(10), ALI_PIS_CREDITO NUMERIC(5,2), "
                                                       "ALI_PIS_DEBITO NUMERIC(5,2), ALI_COFINS_CREDITO NUMERIC(5,2), ALI_COFINS_DEBITO NUMERIC(5,2), "
                                                       "ALI_IPI NUMERIC(5,2), ICMS_IN NUMERIC(5,2), ST VARCHAR(4), CFOP_OUT VARCHAR(4), CFOP_IN VARCHAR(4), "
                                                       "FEDERAL NUMERIC(5,2), CEST VARCHAR(9), COD_FABRICANTE INTEGER, DATA_CADASTRO DATE)"),
                                        QStringLiteral("CREATE TABLE PRODUTOXFORNECEDOR (COD_BARRA VARCHAR(20), COD_FORNECEDOR INTEGER, "
                                                       "COD_PRODUTO_FORNECEDOR VARCHAR(20), QTD_FORNECEDOR NUMERIC(9,3))"),
                                    });
    return path;
}

// Each row is chosen to exercise one rule; the comments at each insert give what the full-run test
// expects from it.
void seedSources(QSqlDatabase s1, QSqlDatabase s2)
{
    // An 81-character description is cut to 60 in NATUREZA. tipo_movimento 2 gives OBJETIVO SAIDA,
    // and 1 gives ENTRADA.
    insert(s1, QStringLiteral("CFOP"), {QStringLiteral("descricao"), QStringLiteral("tipo_movimento"), QStringLiteral("cfop")},
           {QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OPERAÇÃO COM MERCADORIA"), 2, QStringLiteral("5102")});
    insert(s1, QStringLiteral("CFOP"), {QStringLiteral("descricao"), QStringLiteral("tipo_movimento"), QStringLiteral("cfop")}, {QStringLiteral("COMPRA"), 1, QStringLiteral("1102")});
    // Seller 0 is not converted: the target's own seller 0 keeps its name, PADRAO.
    insert(s1, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {0, QStringLiteral("0"), QStringLiteral("PADRÃO")});
    // Seller 3 replaces the target's earlier seller 3, VELHO.
    insert(s1, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {3, QStringLiteral("V3"), QStringLiteral("ANA")});
    insert(s1, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {8, QStringLiteral("V8"), QStringLiteral("BIA")});
    // Payment form 0 is skipped and form 1 becomes the only form; the earlier form 9 and its
    // detail row are removed.
    insert(s1, QStringLiteral("FORMA_PAGAMENTO"), {QStringLiteral("COD_FORMAPAGAMENTO"), QStringLiteral("DESCRICAO")}, {0, QStringLiteral("NENHUMA")});
    insert(s1, QStringLiteral("FORMA_PAGAMENTO"), {QStringLiteral("COD_FORMAPAGAMENTO"), QStringLiteral("DESCRICAO")}, {1, QStringLiteral("DINHEIRO")});
    // The group becomes section 1, and subgroup 10 becomes group 10 under it.
    insert(s1, QStringLiteral("GRUPO_PROD"), {QStringLiteral("COD_GRUPO"), QStringLiteral("DESCRICAO")}, {1, QStringLiteral("BEBIDAS")});
    insert(s1, QStringLiteral("SUBGRUPO_PROD"), {QStringLiteral("COD_SUBGRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("COD_GRUPO")}, {10, QStringLiteral("REFRIGERANTES"), 1});
    insert(s1, QStringLiteral("FABRICANTE"), {QStringLiteral("COD_FABRICANTE"), QStringLiteral("FABRICANTE")}, {4, QStringLiteral("FÁBRICA")});
    // Person 0 is skipped, and the target's own person 0 stays as it was, with C, F and
    // TIPO_PESSOA NULL.
    insert(s1, QStringLiteral("CADASTRO"), {QStringLiteral("COD_CADASTRO"), QStringLiteral("RAZAO")}, {0, QStringLiteral("CONSUMIDOR")});
    // Person 5 has every column set, and its text is upper-cased. The 13-character TELEFONE keeps
    // its first 12 (081998877665) in CEL1, FAX goes to CEL2, CELULAR to CEL3, and OBS is cut from
    // 60 to 50. BAIRRO, 'boa viagem' six times (60), is cut to five times (50). TIPO C gives
    // customer only, and E_MAIL is copied to EMAIL_COB. CONTATO is cut to 50, while CONTATO_COB
    // keeps all 60 lower-case characters.
    insert(s1, QStringLiteral("CADASTRO"),
           {QStringLiteral("COD_CADASTRO"), QStringLiteral("CNPJ"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("TELEFONE"), QStringLiteral("FAX"), QStringLiteral("CELULAR"), QStringLiteral("ENDERECO"),
            QStringLiteral("OBS"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("TIPO"), QStringLiteral("ESTADUAL"), QStringLiteral("CPAIS"), QStringLiteral("ESTADO"), QStringLiteral("E_MAIL"),
            QStringLiteral("CONTATO"), QStringLiteral("ENDCOB"), QStringLiteral("CEPCOB"), QStringLiteral("BAIRROCOB"), QStringLiteral("CIDADECOB"), QStringLiteral("ESTADOCOB"), QStringLiteral("LIMITE")},
           {5, QStringLiteral("12345678901"), QStringLiteral("josé da silva"), QStringLiteral("zé"), QStringLiteral("0819988776655"), QStringLiteral("8133334444"), QStringLiteral("81999990000"),
            QStringLiteral("RUA A, 10"), QStringLiteral("O").repeated(60), QStringLiteral("50000-00"), QStringLiteral("boa viagem").repeated(6), QStringLiteral("recife"), QStringLiteral("C"),
            QStringLiteral("ISENTO"), QStringLiteral("1058"), QStringLiteral("PE"), QStringLiteral("a@b.c"), QStringLiteral("c").repeated(60), QStringLiteral("RUA COB"), QStringLiteral("50000-001"),
            QStringLiteral("BAIRRO COB"), QStringLiteral("CIDADE COB"), QStringLiteral("PB"), 150.75});
    // TIPO F marks a supplier, and its 14-digit document gives TIPO_PESSOA 2.
    insert(s1, QStringLiteral("CADASTRO"), {QStringLiteral("COD_CADASTRO"), QStringLiteral("CNPJ"), QStringLiteral("RAZAO"), QStringLiteral("TIPO")},
           {6, QStringLiteral("11222333000181"), QStringLiteral("fornecedor"), QStringLiteral("F")});
    // A 13-digit document matches neither rule, so TIPO_PESSOA stays NULL.
    insert(s1, QStringLiteral("CADASTRO"), {QStringLiteral("COD_CADASTRO"), QStringLiteral("CNPJ"), QStringLiteral("RAZAO"), QStringLiteral("TIPO")}, {7, QStringLiteral("1234567890123"), QStringLiteral("TREZE"), QStringLiteral("C")});

    // Collaborators become users. Code 0 is skipped; ATIVO T gives CANCELADO N and F gives S, as
    // users 2 and 4 show.
    insert(s2, QStringLiteral("COLABORADOR"), {QStringLiteral("COD_COLABORADOR"), QStringLiteral("NOME"), QStringLiteral("ATIVO")}, {0, QStringLiteral("SISTEMA"), QStringLiteral("T")});
    insert(s2, QStringLiteral("COLABORADOR"), {QStringLiteral("COD_COLABORADOR"), QStringLiteral("NOME"), QStringLiteral("ATIVO")}, {2, QStringLiteral("Ana Souza"), QStringLiteral("T")});
    insert(s2, QStringLiteral("COLABORADOR"), {QStringLiteral("COD_COLABORADOR"), QStringLiteral("NOME"), QStringLiteral("ATIVO")}, {4, QStringLiteral("Bia"), QStringLiteral("F")});
    // Product 1 in full. Accents are stripped from the name, giving 'Pao de Acucar'. COD_SUBGRUPO
    // 10 gives ID_GRUPO and COD_GRUPO 1 gives ID_SECAO. CUSTO 4.5 fills all four cost columns, and
    // BAL_VALIDADE gives VENCIMENTO 10. ST 0060 gives CST 060, and CFOP_OUT 5405 fills both output
    // CFOPs. PIS credit 1.65 gives entry CST 50 and debit 0.0 gives exit CST 07. FEDERAL 13.45
    // also fills PCTTRIBUTOS.
    insert(s2, QStringLiteral("PRODUTO"),
           {QStringLiteral("COD_INTERNO"), QStringLiteral("INATIVO"), QStringLiteral("COD_SUBGRUPO"), QStringLiteral("COD_GRUPO"), QStringLiteral("COD_PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("VENDA"),
            QStringLiteral("COMPRA"), QStringLiteral("CUSTO"), QStringLiteral("MARKUP"), QStringLiteral("VENDA_MARKUP"), QStringLiteral("UNIDADE"), QStringLiteral("BAL_VALIDADE"), QStringLiteral("BALANCA"),
            QStringLiteral("COD_NCM"), QStringLiteral("ALI_PIS_CREDITO"), QStringLiteral("ALI_PIS_DEBITO"), QStringLiteral("ALI_COFINS_CREDITO"), QStringLiteral("ALI_COFINS_DEBITO"),
            QStringLiteral("ALI_IPI"), QStringLiteral("ICMS_IN"), QStringLiteral("ST"), QStringLiteral("CFOP_OUT"), QStringLiteral("CFOP_IN"), QStringLiteral("FEDERAL"), QStringLiteral("CEST"), QStringLiteral("COD_FABRICANTE"),
            QStringLiteral("DATA_CADASTRO")},
           {1, QStringLiteral("A"), 10, 1, QStringLiteral("789100"), QStringLiteral("Pão de Açúcar"), 10.99, 4.1234, 4.5, 140.0, 10.8, QStringLiteral("KG"), 10, QStringLiteral("S"),
            QStringLiteral("19052090"), 1.65, 0.0, 7.6, 7.6, 2.5, 18.0, QStringLiteral("0060"), QStringLiteral("5405"), QStringLiteral("1403"), 13.45, QStringLiteral("1700100"), 4,
            QDate(2021, 3, 4)});
    // Product 2 keeps its code ' X1 ' with the spaces, and UNIDADE becomes UN. ST 0 gives an empty
    // CST. PIS credit -1.0 gives entry CST 71, and debit 0.65 gives exit CST 01. With no date,
    // DT_CADASTRO stays NULL.
    insert(s2, QStringLiteral("PRODUTO"),
           {QStringLiteral("COD_INTERNO"), QStringLiteral("INATIVO"), QStringLiteral("COD_PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("ST"), QStringLiteral("ALI_PIS_CREDITO"),
            QStringLiteral("ALI_PIS_DEBITO"), QStringLiteral("UNIDADE")},
           {2, QStringLiteral("A"), QStringLiteral(" X1 "), QStringLiteral("AVULSO"), QStringLiteral("0"), -1.0, 0.65, QStringLiteral("UNIDADE")});
    // INATIVO I: this product is not written.
    insert(s2, QStringLiteral("PRODUTO"), {QStringLiteral("COD_INTERNO"), QStringLiteral("INATIVO"), QStringLiteral("COD_PRODUTO"), QStringLiteral("DESCRICAO")}, {3, QStringLiteral("I"), QStringLiteral("3"), QStringLiteral("INATIVO")});
    // Code 0 is not written, and the target's product 0 remains.
    insert(s2, QStringLiteral("PRODUTO"), {QStringLiteral("COD_INTERNO"), QStringLiteral("INATIVO"), QStringLiteral("COD_PRODUTO"), QStringLiteral("DESCRICAO")}, {0, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("ZERO")});
    // Links match by product code. 789100 gives product 1 with supplier 6, REFERENCIA REF-9, and
    // QTD_FORNECEDOR 12 as MULTIPLICADOR.
    insert(s2, QStringLiteral("PRODUTOXFORNECEDOR"), {QStringLiteral("COD_BARRA"), QStringLiteral("COD_FORNECEDOR"), QStringLiteral("COD_PRODUTO_FORNECEDOR"), QStringLiteral("QTD_FORNECEDOR")},
           {QStringLiteral("789100"), 6, QStringLiteral("REF-9"), 12.0});
    // A blank COD_BARRA matches no product, so this link is dropped.
    insert(s2, QStringLiteral("PRODUTOXFORNECEDOR"), {QStringLiteral("COD_BARRA"), QStringLiteral("COD_FORNECEDOR"), QStringLiteral("COD_PRODUTO_FORNECEDOR"), QStringLiteral("QTD_FORNECEDOR")},
           {QStringLiteral(""), 6, QStringLiteral("SEM CODIGO"), 1.0});
    // X1 matches product 2, whose code is ' X1 ', so the match ignores the surrounding spaces.
    // Person 5 is a customer, yet the link is still made to it.
    insert(s2, QStringLiteral("PRODUTOXFORNECEDOR"), {QStringLiteral("COD_BARRA"), QStringLiteral("COD_FORNECEDOR"), QStringLiteral("COD_PRODUTO_FORNECEDOR"), QStringLiteral("QTD_FORNECEDOR")},
           {QStringLiteral("X1"), 5, QStringLiteral("R2"), 1.5});
}

class SriCashRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s1 = ts::firebird(newSri1());
        s2 = ts::firebird(newSri2());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        // chk is a second connection to the same database, used for reading back.
        // LowPrecisionDouble makes NUMERIC columns come back as doubles, so they compare with
        // literals such as 10.99.
        chk = ts::pg(name);
        chk.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }

    // What an earlier conversion or the ERP left on the target.
    void seedTarget()
    {
        // Rows a run should remove sit beside rows with id 0 that should outlive it. The rows to
        // remove are CFOP 50, seller 3, form 9 with its detail, person 77, and product 500 with
        // its code and supplier link.
        ts::execAll(tgt, {
                             QStringLiteral("INSERT INTO CFOP (ID, NATUREZA) VALUES (50, 'VELHA')"),
                             QStringLiteral("INSERT INTO VENDEDOR (ID, NOME) VALUES (0, 'PADRAO')"),
                             QStringLiteral("INSERT INTO VENDEDOR (ID, NOME) VALUES (3, 'VELHO')"),
                             QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (9, 'VELHA')"),
                             QStringLiteral("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID, ID_FORMA_PAGAMENTO, PRAZO) VALUES (1, 9, 30)"),
                             QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (0, 'CONSUMIDOR')"),
                             QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (77, 'VELHA')"),
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '0', 'PRODUTO ZERO')"),
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '500', 'VELHO')"),
                             QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (500, '999')"),
                             QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 500, 'R')"),
                         });
    }

    QSqlDatabase s1, s2, tgt, chk;
};

} // namespace

TEST_F(SriCashRun, ConvertsEveryEntityColumnByColumn)
{
    seedTarget();
    seedSources(s1, s2);

    // The run returns true here because the sources have rows; the empty-source test gets false.
    EXPECT_TRUE(SriCash::converter(s1, s2, tgt, noProgress()));

    // Ordered by CFOP, so COMPRA (1102) comes first. The other columns hold the same fixed values
    // in both rows.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT NATUREZA, OBJETIVO, TIPO, CFOP, CST_PIS_COFINS, DESTACA_IMPOSTO, MOVIMENTA_ESTOQUE, "
                                           "CANCELADO, ID_CONTA_CONTABIL, CST, CSOSN, ATUALIZA_CUSTO, UTILIZA_PRECO, ATUALIZA_PRECO_COMPRA "
                                           "FROM CFOP ORDER BY CFOP")),
              (Rows{{QStringLiteral("COMPRA"), QStringLiteral("ENTRADA"), QStringLiteral("OUTRAS OPERAÇÕES"), QStringLiteral("1102"), QStringLiteral(""), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N"), 0, QStringLiteral(""),
                     QStringLiteral(""), QStringLiteral("N"), QStringLiteral("VENDA"), QStringLiteral("N")},
                    {QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OP"), QStringLiteral("SAIDA"), QStringLiteral("OUTRAS OPERAÇÕES"),
                     QStringLiteral("5102"), QStringLiteral(""), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N"), 0, QStringLiteral(""), QStringLiteral(""), QStringLiteral("N"), QStringLiteral("VENDA"), QStringLiteral("N")}}));
    // Sellers 3 and 8 carry CODIGO and NOME over, with COMISSAO 0 and STATUS A.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CODIGO, NOME, COMISSAO, STATUS, SENHA, FONE1, FONE2 FROM VENDEDOR WHERE ID > 0 ORDER BY ID")),
              (Rows{{3, QStringLiteral("V3"), QStringLiteral("ANA"), 0.0, QStringLiteral("A"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
                    {8, QStringLiteral("V8"), QStringLiteral("BIA"), 0.0, QStringLiteral("A"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}}));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME FROM VENDEDOR WHERE ID = 0")), (Rows{{0, QStringLiteral("PADRAO")}}));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, SENHA, CANCELADO, ADMINISTRADOR, ID_PERFIL, ID_VENDEDOR FROM USUARIO ORDER BY ID")),
              (Rows{{2, QStringLiteral("Ana Souza"), QStringLiteral(""), QStringLiteral("N"), QStringLiteral("N"), 0, 0}, {4, QStringLiteral("Bia"), QStringLiteral(""), QStringLiteral("S"), QStringLiteral("N"), 0, 0}}));
    // Payment detail rows are cleared, and none are written back.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FORMA_PAGAMENTO_DETALHE")), 0);
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, TIPO, ELIMINADO, TIPO_DATA_FIXA, DIA_SEMANA, QUINZENA, DIA_FIXO, VISIVEL_TAB_6, "
                                           "TEF, DESCONTO_FIXO FROM FORMA_PAGAMENTO")),
              (Rows{{1, QStringLiteral("DINHEIRO"), 1, QStringLiteral("N"), 1, 2, 1, 1, QStringLiteral("S"), QStringLiteral("N"), 0.0}}));
    // Sections come from GRUPO_PROD and groups from SUBGRUPO_PROD, with ID_SECAO taken from the
    // subgroup's COD_GRUPO.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, ELIMINADO FROM SECAO")), (Rows{{1, QStringLiteral("BEBIDAS"), QStringLiteral("N")}}));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO")),
              (Rows{{10, QStringLiteral("REFRIGERANTES"), QStringLiteral("N"), 1, 0}}));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, STATUS FROM FABRICANTE")), (Rows{{4, QStringLiteral("FÁBRICA"), QStringLiteral("A")}}));

    // Persons replaced, row 0 kept.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, FANTASIA, CEL1, CEL2, CEL3, LOGRADOURO, OBS, CEP, BAIRRO, CIDADE, C, F, T, "
                                           "INSCRICAO_ESTADUAL, COD_PAIS, PAIS, UF, EMAIL, EMAIL_COB, CONTATO, CONTATO_COB, LOGRADOURO_COB, "
                                           "CEP_COB, BAIRRO_COB, CIDADE_COB, UF_COB, LIMITE_CREDITO, TIPO_PESSOA, SALDO, "
                                           "DT_CADASTRO IS NULL, DT_NASCIMENTO IS NULL, NUMERO, COMPLEMENTO, COD_MUNICIPIO, OPTANTE_SIMPLES, "
                                           "ID_FORMA_PAGAMENTO FROM PESSOA WHERE ID = 5")),
              (Rows{{5, QStringLiteral("12345678901"), QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("ZÉ"), QStringLiteral("081998877665"), QStringLiteral("8133334444"),
                     QStringLiteral("81999990000"), QStringLiteral("RUA A, 10"), QStringLiteral("O").repeated(50), QStringLiteral("50000-00"),
                     QStringLiteral("BOA VIAGEM").repeated(5), QStringLiteral("RECIFE"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("ISENTO"), QStringLiteral("1058"),
                     QStringLiteral("BRASIL"), QStringLiteral("PE"), QStringLiteral("a@b.c"), QStringLiteral("a@b.c"), QStringLiteral("c").repeated(50), QStringLiteral("c").repeated(60), QStringLiteral("RUA COB"),
                     QStringLiteral("50000-001"), QStringLiteral("BAIRRO COB"), QStringLiteral("CIDADE COB"), QStringLiteral("PB"), 150.75, 1, 0.0, true, true, QStringLiteral(""), QStringLiteral(""),
                     QStringLiteral(""), QStringLiteral("N"), 1}}));
    // Person 77 is gone and person 0 is kept; persons 5, 6 and 7 keep their source codes as ids.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, COALESCE(C, '-'), COALESCE(F, '-'), COALESCE(TIPO_PESSOA, -1) FROM PESSOA ORDER BY ID")),
              (Rows{{0, QStringLiteral("CONSUMIDOR"), QStringLiteral("-"), QStringLiteral("-"), -1},
                    {5, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("S"), QStringLiteral("N"), 1},
                    {6, QStringLiteral("FORNECEDOR"), QStringLiteral("N"), QStringLiteral("S"), 2},
                    {7, QStringLiteral("TREZE"), QStringLiteral("S"), QStringLiteral("N"), -1}}));

    // Active products with ids, row 0 kept with its stock rows; the earlier products'
    // codes, links and stock rows went with them.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ID_GRUPO, ID_SECAO, CODIGO, NOME, PRECO_VENDA, PRECO_COMPRA, CUSTO_TOTAL, "
                                           "CUSTO_LIQUIDO, CUSTO_MEDIO, CUSTO_MEDIO_NOVO, MARKUP, PRECO_SUGERIDO, UNIDADE, VENCIMENTO, "
                                           "PRODBALANCA, NCM, PISCREDITO, PISDEBITO, COFINSCREDITO, COFINSDEBITO, IPIENTRADA, ICMSSAIDA, "
                                           "CST, CSOSN, CFOP_NFCE, CFOP_SAIDA_INTERNA, CFOP_ENTRADA_INTERNA, CSTPISCOFINSENTRADA, "
                                           "CSTPISCOFINSSAIDA, PCTTRIBUTOS, FEDERAL, ESTADUAL, MUNICIPAL, CEST, ID_FABRICANTE, "
                                           "TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), ESTOQUE, TEMPORARIO, LOJA, ELIMINADO, ATIVO, RENDIMENTO, "
                                           "ESTOQUE_MINIMO, PALAVRA_CHAVE, DESCRICAO FROM PRODUTOS WHERE ID = 1")),
              (Rows{{1, 10, 1, QStringLiteral("789100"), QStringLiteral("Pao de Acucar"), 10.99, 4.1234, 4.5, 4.5, 4.5, 4.5, 140.0, 10.8, QStringLiteral("KG"),
                     10, QStringLiteral("S"), QStringLiteral("19052090"), 1.65, 0.0, 7.6, 7.6, 2.5, 18.0, QStringLiteral("060"), QStringLiteral("000"), QStringLiteral("5405"), QStringLiteral("5405"),
                     QStringLiteral("1403"), QStringLiteral("50"), QStringLiteral("07"), 13.45, 13.45, 0.0, 0.0, QStringLiteral("1700100"), 4, QStringLiteral("2021-03-04"), 0.0, 0.0, 0.0,
                     QStringLiteral("N"), QStringLiteral("S"), 0.0, 0, QStringLiteral(""), QStringLiteral("")}}));
    // Only product 2 follows product 1, because product 3 is inactive.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CODIGO, UNIDADE, CST, CSTPISCOFINSENTRADA, CSTPISCOFINSSAIDA, DT_CADASTRO IS NULL "
                                           "FROM PRODUTOS WHERE ID > 1 ORDER BY ID")),
              (Rows{{2, QStringLiteral(" X1 "), QStringLiteral("UN"), QStringLiteral(""), QStringLiteral("71"), QStringLiteral("01"), true}}));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME FROM PRODUTOS WHERE ID < 1")), (Rows{{0, QStringLiteral("PRODUTO ZERO")}}));
    // Links by the product's code; a blank code matches no product.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR "
                                           "FROM PRODUTO_FORNECEDOR ORDER BY ID_PRODUTO")),
              (Rows{{6, 1, QStringLiteral("REF-9"), 0.0, 12.0, 0.0}, {5, 2, QStringLiteral("R2"), 0.0, 1.5, 0.0}}));
    // No product codes are written, and product 500's code is removed.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT DISTINCT ID_PRODUTO FROM PRODUTO_ESTOQUE ORDER BY 1")), (Rows{{0}, {1}, {2}}));

    // Most sequences end one past the highest id written: seller 8 gives 9, user 4 gives 5, group
    // 10 gives 11, maker 4 gives 5, person 7 gives 8 and product 2 gives 3. The CFOP sequence is
    // at 3 after its two rows.
    for (const auto &[seq, next] : QList<std::pair<const char *, int>>{
             {"cfop_id_seq", 3}, {"vendedor_id_seq", 9}, {"usuario_id_seq", 5}, {"forma_pagamento_id_seq", 2}, {"secao_id_seq", 2}, {"grupo_id_seq", 11}, {"fabricante_id_seq", 5}, {"pessoa_id_seq", 8}, {"produtos_id_seq", 3}})
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('%1')").arg(QLatin1String(seq))).toInt(), next) << seq;
}

// With empty sources the run returns false, yet person 77 is deleted and person 0 kept. CFOP,
// sellers, payment details, products and product codes keep their seeded rows.
TEST_F(SriCashRun, EmptySourcesStillReplaceThePersonsOnly)
{
    seedTarget();
    EXPECT_FALSE(SriCash::converter(s1, s2, tgt, noProgress()));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM PESSOA")), (Rows{{0}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("CFOP")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("VENDEDOR")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FORMA_PAGAMENTO_DETALHE")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);
}

// Each case removes something the run reads, then checks that the throw leaves CFOP 50, both
// persons and no users. This shows the sources are read in full before any write.
TEST_F(SriCashRun, UnreadableSourceChangesNothing)
{
    seedTarget();
    seedSources(s1, s2);
    // Either database missing a table or column the run reads.
    for (const auto &[db, ddl, undo] : QList<std::tuple<QSqlDatabase, QString, QString>>{
             {s1, QStringLiteral("ALTER TABLE CADASTRO DROP LIMITE"), QStringLiteral("ALTER TABLE CADASTRO ADD LIMITE NUMERIC(15,2)")},
             {s2, QStringLiteral("DROP TABLE PRODUTOXFORNECEDOR"), QString()}}) {
        ts::exec(db, ddl);
        EXPECT_THROW(SriCash::converter(s1, s2, tgt, noProgress()), DbError) << ddl.toStdString();
        EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM CFOP")), (Rows{{50}}));
        EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 2);
        EXPECT_EQ(ts::count(tgt, QStringLiteral("USUARIO")), 0);
        // Restores LIMITE so the second case fails only for the dropped table; the last case needs
        // no undo.
        if (!undo.isEmpty()) ts::exec(db, undo);
    }
}

// User 4 already exists, so the run throws after writing the CFOPs, the sellers and user 2, which
// stay. Persons and products keep their seeded rows. Users are therefore converted after sellers
// and before persons and products, and earlier passes are not rolled back.
TEST_F(SriCashRun, UserAlreadyThereEndsTheRunKeepingTheEarlierPasses)
{
    seedTarget();
    seedSources(s1, s2);
    ts::exec(tgt, QStringLiteral("INSERT INTO USUARIO (ID, NOME) VALUES (4, 'JA EXISTE')"));
    EXPECT_THROW(SriCash::converter(s1, s2, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("CFOP")), 2);
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM VENDEDOR ORDER BY ID")), (Rows{{0}, {3}, {8}}));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME FROM USUARIO ORDER BY ID")), (Rows{{2, QStringLiteral("Ana Souza")}, {4, QStringLiteral("JA EXISTE")}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
}

// cst drops the first character: 060 becomes 60, 0060 becomes 060 and 0 becomes ''. tipoPessoa
// gives 1 for an 11-digit document, 2 for 14 digits, and NULL for 13 digits or an empty one.
TEST(SriCashCodes, TaxCodeAndPersonKind)
{
    EXPECT_EQ(SriCash::cst(QStringLiteral("060")), QStringLiteral("60"));
    EXPECT_EQ(SriCash::cst(QStringLiteral("0060")), QStringLiteral("060"));
    EXPECT_EQ(SriCash::cst(QStringLiteral("0")), QStringLiteral(""));
    EXPECT_EQ(SriCash::tipoPessoa(QStringLiteral("12345678901")), QVariant(1));
    EXPECT_EQ(SriCash::tipoPessoa(QStringLiteral("11222333000181")), QVariant(2));
    EXPECT_TRUE(SriCash::tipoPessoa(QStringLiteral("1234567890123")).isNull());
    EXPECT_TRUE(SriCash::tipoPessoa(QStringLiteral("")).isNull());
}

TEST(SriCashWindow, GuardsEachConnectionThenRunsAndReports)
{
    // A QApplication must exist before the window is built.
    ts::qtApp();
    ts::useTestSettings();
    // The source files are seeded before the window opens; productDb is the target the window
    // connects to later.
    const QString f1 = newSri1();
    const QString f2 = newSri2();
    seedSources(ts::firebird(f1), ts::firebird(f2));
    const QString productDb = ts::newProductDbPg();

    MessageRecorder rec;
    TfrmImportadorSRICash w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("frmImportadorSRICash"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoSRICash1"))->text(), QStringLiteral("C:\\Temp\\SRICASH.FDB"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoSRICash2"))->text(), QStringLiteral("C:\\Temp\\SRICASH2.FDB"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioSRICash2"))->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtSenhaSRICash1"))->echoMode(), QLineEdit::Password);
    // Each of these widgets must exist under its object name.
    for (const char *n : {"lbl10", "lbl11", "lbl12", "lbl13", "pb1", "edtHostSRICash1", "edtHostNorvadeck"})
        EXPECT_NE(w.findChild<QWidget *>(QLatin1String(n)), nullptr) << n;
    // Both helpers dereference the found child directly, so a wrong object name crashes the test
    // rather than failing it.
    auto click = [&](const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); };
    auto label = [&](const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); };

    // The guard names the first closed database, in the window's order.
    click("btn3");
    // btn1 and Button1 each take one queued file answer, f1 and then f2, filling the two source
    // path fields.
    rec.fileAnswers = {f1, f2};
    click("btn1");
    click("Button1");
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoSRICash2"))->text(), f2);
    // btn2 connects the first source, so the next start press names the second one.
    click("btn2");
    EXPECT_EQ(label("lbl13"), QStringLiteral("Conectado"));
    click("btn3");
    // Button2 connects the second source, leaving only the target unconnected.
    click("Button2");
    EXPECT_EQ(label("lbl12"), QStringLiteral("Conectado"));
    click("btn3");
    EXPECT_EQ(rec.messages, (QStringList{QStringLiteral("Banco SRICash1 não está conectado!"), QStringLiteral("Banco SRICash2 não está conectado!"),
                                         QStringLiteral("Banco norvadeck não está conectado!")}));
    // No persons are on the target: the guard stopped each press before any conversion.
    QSqlDatabase tgt = ts::pg(productDb);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 0);

    rec.messages.clear();
    // With the target field pointed at productDb and connected through btn4, the start press runs
    // the whole conversion. lbl11 then shows PRODUTO.
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(productDb);
    click("btn4");
    EXPECT_EQ(label("lbl10"), QStringLiteral("Conectado"));
    click("btn3");
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Fim!")});
    EXPECT_EQ(label("lbl11"), QStringLiteral("PRODUTO"));
    // Two products are written from the seeded sources.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);

    // A second run stops in the users pass, at the first user already there.
    rec.messages.clear();
    // Users 2 and 4 are now on the target, so the users pass throws. The window reports the error
    // with its prefix, lbl11 reads USUARIO, and btn3 is enabled again.
    click("btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(QStringLiteral("Erro ao fazer a importação! - "))) << rec.messages[0].toStdString();
    EXPECT_EQ(label("lbl11"), QStringLiteral("USUARIO"));
    EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("btn3"))->isEnabled());
}

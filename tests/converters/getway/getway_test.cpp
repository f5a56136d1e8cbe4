// The GetWay run against a stand-in for its SQL Server database (the same tables and
// columns on the PostgreSQL test cluster) and a product database on the same cluster;
// the window's source login as the ODBC connection string it builds.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/getway/ImportadorProFitJob.h"
#include "converters/getway/UfrmImportadorProFit.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "PrintVariant.h"
#include "tests/converters/SysPdvFixture.h"
#include <gtest/gtest.h>

#include <ostream>

namespace {

using Rows = QList<QVariantList>;

// Column list shared by FORNECEDORES and CLIENTES, spliced into both CREATE TABLE statements
// through %1, so supplier and customer rows take the same person columns and differ only in their
// code column and the extra columns after it.
const QString kPessoa = QStringLiteral("CNPJ_CPF varchar(25), RAZAO varchar(60), FANTASIA varchar(60), TELEFONE varchar(20), "
                                       "FONE1 varchar(20), FAX varchar(20), ENDERECO varchar(60), NUMERO varchar(10), "
                                       "COMPLEMENTO varchar(40), CEP varchar(9), BAIRRO varchar(80), CIDADE varchar(80), ESTADO char(2), "
                                       "DTCAD timestamp, IE varchar(20), CODIBGE varchar(7), EMAIL varchar(60), CONTATO varchar(80), "
                                       "END_COB varchar(60), NUM_COB varchar(10), CEP_COB varchar(9), BAIRRO_COB varchar(50), "
                                       "CID_COB varchar(50), COMP_COB varchar(40), EST_COB char(2), PESSOA char(1)");

using fx::insert;

// Each test gets a fresh source database with empty GetWay tables and a fresh product database;
// tests that need data call seedTarget and seedSource themselves. That is why
// EmptySourceTablesLeaveTheTargetAlone can skip seedSource.
class GetWayRun : public ::testing::Test
{
protected:
    // Source schema first, then the product database with its one column change; tgt and chk both
    // open that product database.
    void SetUp() override
    {
        src = ts::pg(ts::newPgDatabase(QStringLiteral("getway")));
        // Only table and column shapes are created here, with no rows.
        // MissingSourceColumnIsReportedBeforeAnythingChanges alters one of these tables after
        // seeding to make the converter fail.
        ts::execAll(src, {
                             QStringLiteral("CREATE TABLE USUARIOS (CODUSUARIO int, NOME varchar(60))"),
                             QStringLiteral("CREATE TABLE FORMAPG (CODFORMAPG int, DESCRICAO varchar(60))"),
                             QStringLiteral("CREATE TABLE CRECEITA (CODCRECEITA int, DESCRICAO varchar(60))"),
                             QStringLiteral("CREATE TABLE GRUPO (CODGRUPO int, DESCRICAO varchar(60), CODCRECEITA int)"),
                             QStringLiteral("CREATE TABLE FABRICANTE (CODFABRICANTE int, FANTASIA varchar(60))"),
                             QStringLiteral("CREATE TABLE FORNECEDORES (CODFORNEC int, %1, OBS varchar(200), SIMPLES char(1), CONTAB_CONTRIBICMS char(1))")
                                 .arg(kPessoa),
                             QStringLiteral("CREATE TABLE CLIENTES (CODCLIE int, %1, OBS1 varchar(200))").arg(kPessoa),
                             QStringLiteral("CREATE TABLE PRODUTOS (CODPROD int, CODGRUPO int, BARRA varchar(20), DESCRICAO varchar(80), "
                                            "PRECO_UNIT numeric(15,4), PRECO_CUST numeric(15,4), MARGEM_BRUTA numeric(9,2), ATIVO char(1), "
                                            "UNIDADE varchar(6), VALIDADE int, MIN_DEP int, MIN_GOND int, OBS varchar(100), CODNCM varchar(10), "
                                            "CODTRIB varchar(4), CODALIQ int, CST_PISSAIDA varchar(2), CST_PISENTRADA varchar(2), "
                                            "ALIQUOTA_IBPT numeric(9,2), CODCEST varchar(9), ESTOQUE numeric(15,3), DTINCLUI timestamp)"),
                             QStringLiteral("CREATE TABLE ALIQUOTA_ICMS (CODALIQ int, VALORTRIB numeric(9,2))"),
                             QStringLiteral("CREATE TABLE TABELA_IBPT (CODNCM varchar(10), ESTADO char(2), ALIQ_NACIONAL numeric(9,2), "
                                            "ALIQ_ESTADUAL numeric(9,2), ALIQ_MUNICIPAL numeric(9,2))"),
                             QStringLiteral("CREATE TABLE PRODREF (ID int, CODFORNEC int, CODPROD int)"),
                             QStringLiteral("CREATE TABLE PRODREF_CODREF (IDPRODREF int, CODREF varchar(30), QTD_EMB numeric(9,3))"),
                             QStringLiteral("CREATE TABLE ALTERNATIVO (CODPROD int, BARRA varchar(20))"),
                         });
        // A four-character tax code goes to CSOSN, which this database holds.
        ts::ProductSchemaOptions o;
        // Product 101 carries CODTRIB "0102"; the test expects it in CSOSN with CST left null, so
        // CSOSN must take four characters.
        o.columnTypes.insert(QStringLiteral("PRODUTOS.CSOSN"), QStringLiteral("varchar(4)"));
        // tgt is the connection handed to the converter and used for counts and nextval; chk reads
        // rows back for comparison.
        const QString name = ts::newProductDbPg(o);
        tgt = ts::pg(name);
        chk = ts::pg(name);
        // With low precision, PostgreSQL numeric columns come back as doubles instead of strings,
        // so values such as PRECO_VENDA 12.3456 compare equal to the plain doubles in the expected
        // Rows.
        chk.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }

    // Source rows chosen so each expectation in ConvertsEveryEntityColumnByColumn has a case
    // behind it: skipped codes, id clashes, over-long text, shared documents and bar codes of
    // several lengths.
    void seedSource()
    {
        // User code 0 is absent from the expected USUARIO rows, so only codes 1 and 7 come
        // through, with names upper-cased ("joão" becomes "JOÃO").
        insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("CODUSUARIO"), QStringLiteral("NOME")}, {0, QStringLiteral("admin")});
        insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("CODUSUARIO"), QStringLiteral("NOME")}, {1, QStringLiteral("joão")});
        insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("CODUSUARIO"), QStringLiteral("NOME")}, {7, QStringLiteral("Maria")});
        // Inserted out of id order; expected rows are read with ORDER BY, and
        // forma_pagamento_id_seq must end at 4, one past the highest code 3.
        insert(src, QStringLiteral("FORMAPG"), {QStringLiteral("CODFORMAPG"), QStringLiteral("DESCRICAO")}, {3, QStringLiteral("CARTÃO")});
        insert(src, QStringLiteral("FORMAPG"), {QStringLiteral("CODFORMAPG"), QStringLiteral("DESCRICAO")}, {1, QStringLiteral("DINHEIRO")});
        // CRECEITA becomes SECAO: code 1 is new, but code 2 clashes with section 2 already on the
        // target, which keeps its description "JA EXISTE".
        insert(src, QStringLiteral("CRECEITA"), {QStringLiteral("CODCRECEITA"), QStringLiteral("DESCRICAO")}, {1, QStringLiteral("BEBIDAS")});
        insert(src, QStringLiteral("CRECEITA"), {QStringLiteral("CODCRECEITA"), QStringLiteral("DESCRICAO")}, {2, QStringLiteral("OUTRA")});
        // Group 10 points at revenue class 1, so it gets ID_SECAO 1. Group 20 clashes with a
        // target group and is not overwritten.
        insert(src, QStringLiteral("GRUPO"), {QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODCRECEITA")}, {10, QStringLiteral("REFRIGERANTES"), 1});
        insert(src, QStringLiteral("GRUPO"), {QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODCRECEITA")}, {20, QStringLiteral("OUTRO"), 2});
        // Manufacturer 3 clashes with a target row and is left as it was; 4 is added with STATUS
        // 'A'.
        insert(src, QStringLiteral("FABRICANTE"), {QStringLiteral("CODFABRICANTE"), QStringLiteral("FANTASIA")}, {3, QStringLiteral("OUTRO")});
        insert(src, QStringLiteral("FABRICANTE"), {QStringLiteral("CODFABRICANTE"), QStringLiteral("FANTASIA")}, {4, QStringLiteral("FÁBRICA")});

        // Supplier 12 overfills target columns: OBS 80 and BAIRRO 70 characters come back as 50.
        // CONTATO of 60 fills both CONTATO and CONTATO_COB at 50. The 13-character TELEFONE loses
        // its first character in CEL1. PESSOA 'J' gives TIPO_PESSOA 2.
        insert(src, QStringLiteral("FORNECEDORES"),
               {QStringLiteral("CODFORNEC"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("TELEFONE"), QStringLiteral("FONE1"), QStringLiteral("OBS"), QStringLiteral("BAIRRO"),
                QStringLiteral("CIDADE"), QStringLiteral("CONTATO"), QStringLiteral("PESSOA"), QStringLiteral("SIMPLES"), QStringLiteral("DTCAD"), QStringLiteral("ESTADO"), QStringLiteral("CODIBGE"), QStringLiteral("END_COB"),
                QStringLiteral("NUM_COB"), QStringLiteral("CEP_COB"), QStringLiteral("BAIRRO_COB"), QStringLiteral("CID_COB"), QStringLiteral("COMP_COB"), QStringLiteral("EST_COB"), QStringLiteral("IE"),
                QStringLiteral("EMAIL"), QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("CEP")},
               {12, QStringLiteral("11222333000181"), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"), QStringLiteral("Distribuidora"), QStringLiteral("0819988776655"), QStringLiteral("81333"),
                QStringLiteral("X").repeated(80), QStringLiteral("B").repeated(70), QStringLiteral("RECIFE"), QStringLiteral("C").repeated(60), QStringLiteral("J"), QStringLiteral("S"),
                QDateTime(QDate(2020, 1, 2), QTime(10, 30)), QStringLiteral("PE"), QStringLiteral("2611606"), QStringLiteral("RUA COB"), QStringLiteral("9"), QStringLiteral("50000-001"),
                QStringLiteral("BAIRRO COB"), QStringLiteral("CIDADE COB"), QStringLiteral("SALA 2"), QStringLiteral("PB"), QStringLiteral("123"), QStringLiteral("a@b.c"), QStringLiteral("RUA A"), QStringLiteral("10"),
                QStringLiteral("LOJA 1"), QStringLiteral("50000-000")});
        // No document: never matched to anyone.
        insert(src, QStringLiteral("FORNECEDORES"), {QStringLiteral("CODFORNEC"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO"), QStringLiteral("PESSOA")},
               {5, QStringLiteral(""), QStringLiteral("JOSÉ"), QStringLiteral("F")});

        // The supplier's document; no document (twice); a person already on the target;
        // a new document, and the same again.
        insert(src, QStringLiteral("CLIENTES"), {QStringLiteral("CODCLIE"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO")}, {1, QStringLiteral("11222333000181"), QStringLiteral("FORNECEDOR TAMBÉM")});
        // Empty document with PESSOA 'F': a new person (902) with TIPO_PESSOA 1. It is not merged
        // into target person 900, whose document is also empty.
        insert(src, QStringLiteral("CLIENTES"), {QStringLiteral("CODCLIE"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO"), QStringLiteral("PESSOA")}, {2, QStringLiteral(""), QStringLiteral("SEM DOC A"), QStringLiteral("F")});
        // Null document and no PESSOA: another new person (903), this time with TIPO_PESSOA 2.
        insert(src, QStringLiteral("CLIENTES"), {QStringLiteral("CODCLIE"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO")}, {3, QVariant(), QStringLiteral("SEM DOC B")});
        // Document equal to target person 901, so no new person is made; 901 only gains C = 'S'.
        insert(src, QStringLiteral("CLIENTES"), {QStringLiteral("CODCLIE"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO")}, {4, QStringLiteral("99988877766"), QStringLiteral("JÁ EXISTE")});
        // Becomes person 904. OBS1 goes to OBS. CONTATO is cut to 50 while CONTATO_COB keeps all
        // 60 characters. The 13-character FAX "(81)3333-4444" becomes CEL3 "81)3333-4444", the
        // same first-character drop that telefone shows.
        insert(src, QStringLiteral("CLIENTES"),
               {QStringLiteral("CODCLIE"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO"), QStringLiteral("CONTATO"), QStringLiteral("OBS1"), QStringLiteral("PESSOA"), QStringLiteral("FAX"), QStringLiteral("DTCAD")},
               {5, QStringLiteral("55566677788"), QStringLiteral("MARIA"), QStringLiteral("D").repeated(60), QStringLiteral("cliente bom"), QStringLiteral("F"), QStringLiteral("(81)3333-4444"),
                QDateTime(QDate(2019, 12, 31), QTime(23, 59))});
        // Same document as customer 5, so no person is added for it. The customer rows end at 904,
        // and pessoa_id_seq stands at 905.
        insert(src, QStringLiteral("CLIENTES"), {QStringLiteral("CODCLIE"), QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO")}, {6, QStringLiteral("55566677788"), QStringLiteral("MARIA DE NOVO")});

        // Rate code 1 gives product 100 ICMSSAIDA 18.0. Product 101's code 99 has no row here and
        // ends with 0.0.
        insert(src, QStringLiteral("ALIQUOTA_ICMS"), {QStringLiteral("CODALIQ"), QStringLiteral("VALORTRIB")}, {1, 18.0});
        // The SP row's 99s appear nowhere in the expectations; product 100 gets FEDERAL 10.5,
        // ESTADUAL 17.0 and MUNICIPAL 0.5 from the PE row for the same NCM.
        insert(src, QStringLiteral("TABELA_IBPT"), {QStringLiteral("CODNCM"), QStringLiteral("ESTADO"), QStringLiteral("ALIQ_NACIONAL"), QStringLiteral("ALIQ_ESTADUAL"), QStringLiteral("ALIQ_MUNICIPAL")},
               {QStringLiteral("22021000"), QStringLiteral("SP"), 99.0, 99.0, 99.0});
        insert(src, QStringLiteral("TABELA_IBPT"), {QStringLiteral("CODNCM"), QStringLiteral("ESTADO"), QStringLiteral("ALIQ_NACIONAL"), QStringLiteral("ALIQ_ESTADUAL"), QStringLiteral("ALIQ_MUNICIPAL")},
               {QStringLiteral("22021000"), QStringLiteral("PE"), 10.5, 17.0, 0.5});
        // Product 100 exercises almost every column. Its 62-character name is cut to the first 50.
        // PRECO_UNIT fills PRECO_VENDA and PRECO_SUGERIDO, PRECO_CUST fills the five cost columns,
        // and MARGEM_BRUTA becomes MARKUP. ATIVO 'S' gives ELIMINADO 'N'. Three-character CODTRIB
        // "060" goes to CST. ESTOQUE 5.5 goes to stock place 1.
        insert(src, QStringLiteral("PRODUTOS"),
               {QStringLiteral("CODPROD"), QStringLiteral("CODGRUPO"), QStringLiteral("BARRA"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO_UNIT"), QStringLiteral("PRECO_CUST"), QStringLiteral("MARGEM_BRUTA"),
                QStringLiteral("ATIVO"), QStringLiteral("UNIDADE"), QStringLiteral("VALIDADE"), QStringLiteral("MIN_DEP"), QStringLiteral("MIN_GOND"), QStringLiteral("OBS"), QStringLiteral("CODNCM"), QStringLiteral("CODTRIB"),
                QStringLiteral("CODALIQ"), QStringLiteral("CST_PISSAIDA"), QStringLiteral("CST_PISENTRADA"), QStringLiteral("ALIQUOTA_IBPT"), QStringLiteral("CODCEST"), QStringLiteral("ESTOQUE"),
                QStringLiteral("DTINCLUI")},
               {100, 10, QStringLiteral("7891000000017"), QStringLiteral("Refrigerante Guaraná Açaí com um nome longo demais para caber"),
                QStringLiteral("12.3456"), QStringLiteral("4.5"), QStringLiteral("150.25"), QStringLiteral("S"), QStringLiteral("UN"), 30, 4, 2, QStringLiteral("GUARANA"), QStringLiteral("22021000"), QStringLiteral("060"), 1,
                QStringLiteral("01"), QStringLiteral("50"), QStringLiteral("31.45"), QStringLiteral("0300700"), QStringLiteral("5.5"), QDateTime(QDate(2021, 3, 4), QTime(0, 0))});
        // Bar code with spaces, trimmed and zero-padded to "0000000123456". ATIVO 'N' gives
        // ELIMINADO 'S', and unit "UNID" is stored as "UN".
        insert(src, QStringLiteral("PRODUTOS"), {QStringLiteral("CODPROD"), QStringLiteral("BARRA"), QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO"), QStringLiteral("UNIDADE"), QStringLiteral("CODTRIB"), QStringLiteral("CODALIQ")},
               {101, QStringLiteral(" 123456 "), QStringLiteral("AVULSO"), QStringLiteral("N"), QStringLiteral("UNID"), QStringLiteral("0102"), 99});
        // A 14-digit bar code loses its first digit and becomes "7891000000024". With ATIVO left
        // null, the product is still expected with ELIMINADO 'S'.
        insert(src, QStringLiteral("PRODUTOS"), {QStringLiteral("CODPROD"), QStringLiteral("BARRA"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE")},
               {102, QStringLiteral("27891000000024"), QStringLiteral("QUATORZE"), QStringLiteral("KG")});
        // A 20-digit bar code comes out as "2345678901234", the thirteen characters after the
        // first.
        insert(src, QStringLiteral("PRODUTOS"), {QStringLiteral("CODPROD"), QStringLiteral("BARRA"), QStringLiteral("DESCRICAO")}, {103, QStringLiteral("12345678901234567890"), QStringLiteral("VINTE")});
        // PRODREF ties supplier 12 to product 100. Both PRODREF_CODREF rows point at PRODREF id 1,
        // so two PRODUTO_FORNECEDOR rows result, with MULTIPLICADOR taken from QTD_EMB (12 and 6).
        insert(src, QStringLiteral("PRODREF"), {QStringLiteral("ID"), QStringLiteral("CODFORNEC"), QStringLiteral("CODPROD")}, {1, 12, 100});
        insert(src, QStringLiteral("PRODREF_CODREF"), {QStringLiteral("IDPRODREF"), QStringLiteral("CODREF"), QStringLiteral("QTD_EMB")}, {1, QStringLiteral("REF-A"), 12});
        insert(src, QStringLiteral("PRODREF_CODREF"), {QStringLiteral("IDPRODREF"), QStringLiteral("CODREF"), QStringLiteral("QTD_EMB")}, {1, QStringLiteral("REF-B"), 6});
        // The 14-character alternative code is stored as "7891000000999", and "X123" for product
        // 101 as "123".
        insert(src, QStringLiteral("ALTERNATIVO"), {QStringLiteral("CODPROD"), QStringLiteral("BARRA")}, {100, QStringLiteral("07891000000999")});
        insert(src, QStringLiteral("ALTERNATIVO"), {QStringLiteral("CODPROD"), QStringLiteral("BARRA")}, {101, QStringLiteral("X123")});
    }

    // What an earlier conversion or the ERP left on the target.
    void seedTarget()
    {
        // Product 500 with its code and supplier link is expected to be gone after a run that has
        // products. Payment form 9 and its detail row are expected to be gone too. Sections,
        // groups, manufacturers and people are kept.
        ts::execAll(tgt, {
                             QStringLiteral("INSERT INTO SECAO (ID, DESCRICAO, ELIMINADO) VALUES (2, 'JA EXISTE', 'N')"),
                             QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA) VALUES (20, 'JA EXISTE', 'N', 0, 0)"),
                             QStringLiteral("INSERT INTO FABRICANTE (ID, NOME, STATUS) VALUES (3, 'JA EXISTE', 'A')"),
                             QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (9, 'VELHA')"),
                             QStringLiteral("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID, ID_FORMA_PAGAMENTO, PRAZO) VALUES (1, 9, 30)"),
                             QStringLiteral("INSERT INTO PESSOA (ID, NOME, CNPJ, C, F) VALUES (900, 'SEM DOCUMENTO', '', 'N', 'S')"),
                             QStringLiteral("INSERT INTO PESSOA (ID, NOME, CNPJ, C, F) VALUES (901, 'JA EXISTE', '99988877766', 'N', 'S')"),
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '0000000000500', 'VELHO')"),
                             QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (500, '999')"),
                             QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 500, 'R')"),
                             // A sequence already ahead of the ids the run writes is not moved back.
                             QStringLiteral("SELECT setval('produtos_id_seq', 1000)"),
                         });
    }

    // src is the GetWay source, tgt the product database as the converter writes it, and chk a
    // second connection to the same product database used only for reading results.
    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST_F(GetWayRun, ConvertsEveryEntityColumnByColumn)
{
    seedTarget();
    seedSource();

    // Runs the whole conversion in one call. On failure it throws DbError, as the later tests
    // expect.
    GetWay::converter(src, tgt, noProgress());

    // SENHA empty, both flags 'N' and both ids 0 for every converted user.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, SENHA, CANCELADO, ADMINISTRADOR, ID_PERFIL, ID_VENDEDOR FROM USUARIO ORDER BY ID")),
              (Rows{{1, QStringLiteral("JOÃO"), QStringLiteral(""), QStringLiteral("N"), QStringLiteral("N"), 0, 0}, {7, QStringLiteral("MARIA"), QStringLiteral(""), QStringLiteral("N"), QStringLiteral("N"), 0, 0}}));

    // Payment forms replaced, their instalment details with them.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FORMA_PAGAMENTO_DETALHE")), 0);
    // Both forms get the same fixed defaults; only ID and NOME come from FORMAPG.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, TIPO, ELIMINADO, GERA_CONTAS_RECEBER, DESCONTO, TIPO_DATA_FIXA, DIA_SEMANA, "
                                           "QUINZENA, DIA_FIXO, LANCA_QTD_PARC_VALOR_PARC, VISIVEL_VENDA, VISIVEL_FINANCEIRO, VISIVEL_NFE, "
                                           "VISIVEL_TAB_1, VISIVEL_TAB_6, PERMITE_ALTERAR_DATA, CNPJ_CREDENCIADORA, TEF, TIPO_TRANSACAO, "
                                           "PERMITE_PARCELAMENTO, QTD_PARCELAS, TIPO_PARCELA, TIPO_CREDITO, DESCONTO_FIXO "
                                           "FROM FORMA_PAGAMENTO ORDER BY ID")),
              (Rows{{1, QStringLiteral("DINHEIRO"), 1, QStringLiteral("N"), QStringLiteral("N"), 0.0, 1, 2, 1, 1, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"),
                     QStringLiteral("N"), QStringLiteral(""), QStringLiteral("N"), 0, QStringLiteral("N"), 0, 0, 0, 0.0},
                    {3, QStringLiteral("CARTÃO"), 1, QStringLiteral("N"), QStringLiteral("N"), 0.0, 1, 2, 1, 1, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"),
                     QStringLiteral("N"), QStringLiteral(""), QStringLiteral("N"), 0, QStringLiteral("N"), 0, 0, 0, 0.0}}));

    // Sections, groups and manufacturers only where the id is free.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, ELIMINADO FROM SECAO ORDER BY ID")),
              (Rows{{1, QStringLiteral("BEBIDAS"), QStringLiteral("N")}, {2, QStringLiteral("JA EXISTE"), QStringLiteral("N")}}));
    // Group 20 keeps ID_SECAO 0 from the target row, not revenue class 2.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID")),
              (Rows{{10, QStringLiteral("REFRIGERANTES"), QStringLiteral("N"), 1, 0}, {20, QStringLiteral("JA EXISTE"), QStringLiteral("N"), 0, 0}}));
    // The manufacturer's FANTASIA becomes NOME.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, STATUS FROM FABRICANTE ORDER BY ID")),
              (Rows{{3, QStringLiteral("JA EXISTE"), QStringLiteral("A")}, {4, QStringLiteral("FÁBRICA"), QStringLiteral("A")}}));

    // Suppliers keep their code as id.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, FANTASIA, CEL1, CEL2, CEL3, LOGRADOURO, NUMERO, COMPLEMENTO, OBS, CEP, "
                                           "BAIRRO, CIDADE, UF, TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), DT_NASCIMENTO IS NULL, "
                                           "INSCRICAO_ESTADUAL, COD_MUNICIPIO, EMAIL, CONTATO, CONTATO_COB, LOGRADOURO_COB, NUMERO_COB, "
                                           "CEP_COB, BAIRRO_COB, CIDADE_COB, COMPLEMENTO_COB, UF_COB, TIPO_PESSOA, C, T, F, "
                                           "OPTANTE_SIMPLES, CONTRIBUINTE IS NULL, COD_PAIS, PAIS, ID_FORMA_PAGAMENTO, CANCELADO, "
                                           "CORRENTISTA, LIMITE_CREDITO, CARTAO_FIDELIDADE "
                                           "FROM PESSOA WHERE ID = 12")),
              (Rows{{12, QStringLiteral("11222333000181"), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"), QStringLiteral("Distribuidora"), QStringLiteral("819988776655"),
                     QStringLiteral("81333"), QStringLiteral(""), QStringLiteral("RUA A"), QStringLiteral("10"), QStringLiteral("LOJA 1"), QStringLiteral("X").repeated(50), QStringLiteral("50000-000"),
                     QStringLiteral("B").repeated(50), QStringLiteral("RECIFE"), QStringLiteral("PE"), QStringLiteral("2020-01-02"), true, QStringLiteral("123"), QStringLiteral("2611606"), QStringLiteral("a@b.c"),
                     QStringLiteral("C").repeated(50), QStringLiteral("C").repeated(50), QStringLiteral("RUA COB"), QStringLiteral("9"), QStringLiteral("50000-001"), QStringLiteral("BAIRRO COB"),
                     QStringLiteral("CIDADE COB"), QStringLiteral("SALA 2"), QStringLiteral("PB"), 2, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"), true, QStringLiteral("1058"),
                     QStringLiteral("BRASIL"), 1, QStringLiteral("N"), QStringLiteral("N"), 0.0, QStringLiteral("")}}));
    // Supplier 5 keeps id 5 with an empty document. PESSOA 'F' gives TIPO_PESSOA 1, and the
    // missing DTCAD leaves DT_CADASTRO null.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, TIPO_PESSOA, C, F, DT_CADASTRO IS NULL FROM PESSOA WHERE ID = 5")),
              (Rows{{5, QStringLiteral(""), QStringLiteral("JOSÉ"), 1, QStringLiteral("N"), QStringLiteral("S"), true}}));

    // A customer with a supplier's or an existing person's document only becomes a
    // customer there; customers without a document are each their own person.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME, C, F FROM PESSOA WHERE ID IN (12, 900, 901) ORDER BY ID")),
              (Rows{{12, QStringLiteral("DISTRIBUIDORA SÃO JOÃO"), QStringLiteral("S"), QStringLiteral("S")},
                    {900, QStringLiteral("SEM DOCUMENTO"), QStringLiteral("N"), QStringLiteral("S")},
                    {901, QStringLiteral("JA EXISTE"), QStringLiteral("S"), QStringLiteral("S")}}));
    // ID > 901 keeps only people created from customers, numbered from one past the target's
    // highest id. CONTRIBUINTE is 'N' here, while supplier 12 has it null. Customers without DTCAD
    // show '-' through COALESCE.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, OBS, CONTATO, CONTATO_COB, CEL3, TIPO_PESSOA, C, T, F, "
                                           "OPTANTE_SIMPLES, CONTRIBUINTE, COALESCE(TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), '-') "
                                           "FROM PESSOA WHERE ID > 901 ORDER BY ID")),
              (Rows{{902, QStringLiteral(""), QStringLiteral("SEM DOC A"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 1, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("-")},
                    {903, QStringLiteral(""), QStringLiteral("SEM DOC B"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 2, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("-")},
                    {904, QStringLiteral("55566677788"), QStringLiteral("MARIA"), QStringLiteral("cliente bom"), QStringLiteral("D").repeated(50), QStringLiteral("D").repeated(60),
                     QStringLiteral("81)3333-4444"), 1, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("2019-12-31")}}));

    // Products replaced, with their links, codes and stock rows.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CODIGO FROM PRODUTOS ORDER BY ID")),
              (Rows{{100, QStringLiteral("7891000000017")}, {101, QStringLiteral("0000000123456")}, {102, QStringLiteral("7891000000024")}, {103, QStringLiteral("2345678901234")}}));
    // Null CSOSN since the tax code had three characters. IMPRIME_COZINHA 'N', RENDIMENTO 1.0, and
    // ID_FORNECEDOR and ID_FABRICANTE 0 are fixed values, not taken from the source.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ID_GRUPO, NOME, PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_TOTAL, "
                                           "CUSTO_LIQUIDO, CUSTO_MEDIO, CUSTO_MEDIO_NOVO, MARKUP, ELIMINADO, ATIVO, UNIDADE, PRODBALANCA, "
                                           "VENCIMENTO, ESTOQUE_MINIMO, PONTO_REP, PALAVRA_CHAVE, NCM, CST, CSOSN IS NULL, CFOP_NFCE, "
                                           "ICMSSAIDA, CSTPISCOFINSSAIDA, CSTPISCOFINSENTRADA, PCTTRIBUTOS, FEDERAL, ESTADUAL, MUNICIPAL, "
                                           "CEST, ESTOQUE, TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), RENDIMENTO, DESCRICAO, ID_FORNECEDOR, "
                                           "ID_FABRICANTE, CODIGO_EAN, PRECO_VENDA1, IMPRIME_COZINHA FROM PRODUTOS WHERE ID = 100")),
              (Rows{{100, 10, QStringLiteral("Refrigerante Guaraná Açaí com um nome longo demais"), 12.3456, 12.3456, 4.5, 4.5, 4.5,
                     4.5, 4.5, 150.25, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("UN"), QStringLiteral("N"), 30, 4, 2, QStringLiteral("GUARANA"), QStringLiteral("22021000"), QStringLiteral("060"),
                     true, QStringLiteral(""), 18.0, QStringLiteral("01"), QStringLiteral("50"), 31.45, 10.5, 17.0, 0.5, QStringLiteral("0300700"), 5.5, QStringLiteral("2021-03-04"), 1.0,
                     QStringLiteral(""), 0, 0, QStringLiteral(""), 0.0, QStringLiteral("N")}}));
    // Products 101 and 102 leave NCM empty and DT_CADASTRO null. Both are flagged PRODBALANCA 'S',
    // while product 100 with unit "UN" is 'N'.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ELIMINADO, UNIDADE, PRODBALANCA, CST IS NULL, COALESCE(CSOSN, '-'), ICMSSAIDA, FEDERAL, ESTOQUE, "
                                           "DT_CADASTRO IS NULL, NCM FROM PRODUTOS WHERE ID IN (101, 102) ORDER BY ID")),
              (Rows{{101, QStringLiteral("S"), QStringLiteral("UN"), QStringLiteral("S"), true, QStringLiteral("0102"), 0.0, 0.0, 0.0, true, QStringLiteral("")},
                    {102, QStringLiteral("S"), QStringLiteral("KG"), QStringLiteral("S"), false, QStringLiteral("-"), 0.0, 0.0, 0.0, true, QStringLiteral("")}}));
    // The target's link between person 1 and product 500 is gone. PRECO_COMPRA and DIVISOR are 0
    // for both new rows.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR "
                                           "FROM PRODUTO_FORNECEDOR ORDER BY REFERENCIA")),
              (Rows{{12, 100, QStringLiteral("REF-A"), 0.0, 12.0, 0.0}, {12, 100, QStringLiteral("REF-B"), 0.0, 6.0, 0.0}}));
    // Product 500's code "999" is gone; product 101's alternative code ends up as "123".
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PRODUTO, CODIGO, NOME, MULTIPLICADOR FROM PRODUTO_CODIGO ORDER BY ID_PRODUTO")),
              (Rows{{100, QStringLiteral("7891000000999"), QStringLiteral(""), 1.0}, {101, QStringLiteral("123"), QStringLiteral(""), 1.0}}));
    // The stock goes to stock place 1 only.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_PRODUTO, ID_ESTOQUE, QUANTIDADE FROM PRODUTO_ESTOQUE ORDER BY ID_PRODUTO, ID_ESTOQUE")),
              (Rows{{100, 1, 5.5}, {100, 2, 0.0}, {101, 1, 0.0}, {101, 2, 0.0}, {102, 1, 0.0}, {102, 2, 0.0}, {103, 1, 0.0}, {103, 2, 0.0}}));

    // Sequences past the ids written; one already ahead stays.
    for (const auto &[seq, next] : QList<std::pair<const char *, int>>{{"usuario_id_seq", 8}, {"forma_pagamento_id_seq", 4}, {"secao_id_seq", 3}, {"grupo_id_seq", 21}, {"fabricante_id_seq", 5}, {"pessoa_id_seq", 905}, {"produtos_id_seq", 1001}})
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('%1')").arg(QLatin1String(seq))).toInt(), next) << seq;
}

// Without seedSource every source table is empty. The run must then delete nothing: form 9 and its
// detail, product 500 and its code, and both people stay.
TEST_F(GetWayRun, EmptySourceTablesLeaveTheTargetAlone)
{
    seedTarget();
    GetWay::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, NOME FROM FORMA_PAGAMENTO")), (Rows{{9, QStringLiteral("VELHA")}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FORMA_PAGAMENTO_DETALHE")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 2);
    // setval 1000 from seedTarget still gives 1001, so the sequence is not reset when no products
    // are written.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 1001);
}

// ALTERNATIVO is read for product codes, but the failure must come before users, payment forms or
// products are touched.
TEST_F(GetWayRun, MissingSourceColumnIsReportedBeforeAnythingChanges)
{
    seedTarget();
    seedSource();
    // Removes a column the converter reads, after the rows are in.
    ts::exec(src, QStringLiteral("ALTER TABLE ALTERNATIVO DROP COLUMN BARRA"));
    EXPECT_THROW(GetWay::converter(src, tgt, noProgress()), DbError);
    // No user is written and form 9 survives, so the missing column is found before the first
    // write.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("USUARIO")), 0);
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM FORMA_PAGAMENTO")), (Rows{{9}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 1);
}

// The DbError from one bad row stops the run. Rows written earlier stay, with no rollback, and
// later entities are never reached.
TEST_F(GetWayRun, FailingRowEndsTheRunAndKeepsWhatWasWritten)
{
    seedTarget();
    seedSource();
    // A document too long for the product database, on the second supplier by code.
    ts::exec(src, QStringLiteral("UPDATE FORNECEDORES SET CNPJ_CPF = '1234567890123456789012345' WHERE CODFORNEC = 12"));
    EXPECT_THROW(GetWay::converter(src, tgt, noProgress()), DbError);
    // Users and payment forms, written before suppliers, are all there.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("USUARIO")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FORMA_PAGAMENTO")), 2);
    // Only supplier 5 joins the two target people; no customers are reached.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM PESSOA ORDER BY ID")), (Rows{{5}, {900}, {901}}));
    // Products come after people, so product 500 is still the only product.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM PRODUTOS")), (Rows{{500}}));
}

// Expected product codes: 13 characters pass through. Shorter codes are trimmed, then zero-padded
// on the left to 13, so the empty string gives thirteen zeros. The 14- and 20-digit codes give the
// 13 characters after the first. Expected phones: 12 characters stay, and a 13-character number
// loses its first character; "" stays "".
TEST(GetWayCodes, BarCodesAndPhones)
{
    const QList<std::pair<const char *, const char *>> codigos = {
        {"7891000000017", "7891000000017"}, {"123456", "0000000123456"}, {"17891000000017", "7891000000017"}, {"12345678901234567890", "2345678901234"}, {"  789  ", "0000000000789"}, {"", "0000000000000"}};
    for (const auto &[barra, codigo] : codigos)
        EXPECT_EQ(GetWay::codigoProduto(QLatin1String(barra)), QLatin1String(codigo)) << barra;
    EXPECT_EQ(GetWay::telefone(QStringLiteral("081999887766")), QStringLiteral("081999887766"));
    EXPECT_EQ(GetWay::telefone(QStringLiteral("0819998877665")), QStringLiteral("819998877665"));
    EXPECT_EQ(GetWay::telefone(QStringLiteral("")), QStringLiteral(""));
}

// The window builds its ODBC string from its current fields each time settings() is read. Toggling
// Windows login clears and locks, then unlocks, the user and password edits.
TEST(GetWayWindow, LoginFollowsTheWindowsBoxAtEveryConnect)
{
    // A Qt application object and test settings are set up before the window is built, since it
    // reads its defaults when constructed.
    ts::qtApp();
    ts::useTestSettings();
    // Records every message the window shows, so the last check can require that none appeared.
    MessageRecorder rec;
    TfrmImportadorProFit w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador GetWay"));
    auto *banco = w.findChild<QLineEdit *>(QStringLiteral("edtBancoProFit"));
    auto *host = w.findChild<QLineEdit *>(QStringLiteral("edtHostProFit"));
    auto *usuario = w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioProFit"));
    auto *senha = w.findChild<QLineEdit *>(QStringLiteral("edtSenhaProFIt"));
    auto *chk = w.findChild<QCheckBox *>(QStringLiteral("chkAutWin"));
    ASSERT_TRUE(banco && host && usuario && senha && chk);
    // These widgets must exist under these exact object names.
    for (const char *n : {"btn2", "btn4", "btnIniciar", "lbl10", "lbl11", "lblProcesso", "pb1", "edtBancoNorvadeck"})
        EXPECT_NE(w.findChild<QWidget *>(QLatin1String(n)), nullptr) << n;
    EXPECT_EQ(banco->text(), QStringLiteral("GWOLAP"));
    EXPECT_EQ(host->text(), QStringLiteral("localhost"));
    EXPECT_EQ(usuario->text(), QStringLiteral(""));
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(chk->text(), QStringLiteral("Autenticação do Windows"));
    EXPECT_FALSE(chk->isChecked());
    // lbl11 is the source's connection label; it starts as not connected.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl11"))->text(), QStringLiteral("Não Conectado"));

    // Unchecked: the typed user and password.
    host->setText(QStringLiteral("CAIXA01\\SQLEXPRESS"));
    usuario->setText(QStringLiteral("sa"));
    senha->setText(QStringLiteral("se;nha"));
    // The password contains ';', so it is wrapped in braces. The host with an instance part gets
    // no PORT entry, unlike "localhost" further down.
    EXPECT_EQ(sqlServerConnectionString(w.grpProFit()->settings()),
              QStringLiteral("DRIVER={FreeTDS};SERVER=CAIXA01\\SQLEXPRESS;DATABASE=GWOLAP;UID=sa;PWD={se;nha};ClientCharset=UTF-8;"));

    // Checked: the login edits are emptied and locked, and Windows login is used.
    chk->click();
    // Checking the box emptied both login edits, so nothing typed earlier reaches the string.
    EXPECT_TRUE(usuario->text().isEmpty());
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_FALSE(usuario->isEnabled());
    EXPECT_FALSE(senha->isEnabled());
    host->setText(QStringLiteral("localhost"));
    // Trusted_Connection=Yes replaces UID and PWD, and host "localhost" brings PORT=1433.
    EXPECT_EQ(sqlServerConnectionString(w.grpProFit()->settings()),
              QStringLiteral("DRIVER={FreeTDS};SERVER=localhost;PORT=1433;DATABASE=GWOLAP;Trusted_Connection=Yes;ClientCharset=UTF-8;"));

    // Unchecked again: the edits come back, empty, and the typed login is used again.
    chk->click();
    EXPECT_TRUE(usuario->isEnabled());
    EXPECT_TRUE(senha->isEnabled());
    // The edits come back empty, not with "sa" and "se;nha".
    EXPECT_TRUE(usuario->text().isEmpty());
    usuario->setText(QStringLiteral("gw"));
    senha->setText(QStringLiteral("x"));
    // "x" has no ';', so PWD is written without braces.
    EXPECT_EQ(sqlServerConnectionString(w.grpProFit()->settings()),
              QStringLiteral("DRIVER={FreeTDS};SERVER=localhost;PORT=1433;DATABASE=GWOLAP;UID=gw;PWD=x;ClientCharset=UTF-8;"));

    // With the source closed "Iniciar" does nothing and says nothing, even with the
    // product database open.
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(ts::newProductDbPg());
    // btn4 connects the product database named in edtBancoNorvadeck; lbl10 reports its state.
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado"));
    // The source was never connected, so this click must neither convert nor show any message.
    w.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QStringLiteral(" | ")).toStdString();
}

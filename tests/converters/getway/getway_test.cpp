// The GetWay run against a stand-in for its SQL Server database (the same tables and
// columns on the PostgreSQL test cluster) and a product database on the same cluster;
// the window's source login as the ODBC connection string it builds.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/getway/GetWayJob.h"
#include "converters/getway/UfrmImportadorProFit.h"
#include "core/db/ConnectionGroup.h"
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

using S = QString;
using Rows = QList<QVariantList>;

const QString kPessoa = S("CNPJ_CPF varchar(25), RAZAO varchar(60), FANTASIA varchar(60), TELEFONE varchar(20), "
                          "FONE1 varchar(20), FAX varchar(20), ENDERECO varchar(60), NUMERO varchar(10), "
                          "COMPLEMENTO varchar(40), CEP varchar(9), BAIRRO varchar(80), CIDADE varchar(80), ESTADO char(2), "
                          "DTCAD timestamp, IE varchar(20), CODIBGE varchar(7), EMAIL varchar(60), CONTATO varchar(80), "
                          "END_COB varchar(60), NUM_COB varchar(10), CEP_COB varchar(9), BAIRRO_COB varchar(50), "
                          "CID_COB varchar(50), COMP_COB varchar(40), EST_COB char(2), PESSOA char(1)");

using fx::insert;

class GetWayRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::pg(ts::newPgDatabase(S("getway")));
        ts::execAll(src, {
            S("CREATE TABLE USUARIOS (CODUSUARIO int, NOME varchar(60))"),
            S("CREATE TABLE FORMAPG (CODFORMAPG int, DESCRICAO varchar(60))"),
            S("CREATE TABLE CRECEITA (CODCRECEITA int, DESCRICAO varchar(60))"),
            S("CREATE TABLE GRUPO (CODGRUPO int, DESCRICAO varchar(60), CODCRECEITA int)"),
            S("CREATE TABLE FABRICANTE (CODFABRICANTE int, FANTASIA varchar(60))"),
            S("CREATE TABLE FORNECEDORES (CODFORNEC int, %1, OBS varchar(200), SIMPLES char(1), CONTAB_CONTRIBICMS char(1))")
                .arg(kPessoa),
            S("CREATE TABLE CLIENTES (CODCLIE int, %1, OBS1 varchar(200))").arg(kPessoa),
            S("CREATE TABLE PRODUTOS (CODPROD int, CODGRUPO int, BARRA varchar(20), DESCRICAO varchar(80), "
              "PRECO_UNIT numeric(15,4), PRECO_CUST numeric(15,4), MARGEM_BRUTA numeric(9,2), ATIVO char(1), "
              "UNIDADE varchar(6), VALIDADE int, MIN_DEP int, MIN_GOND int, OBS varchar(100), CODNCM varchar(10), "
              "CODTRIB varchar(4), CODALIQ int, CST_PISSAIDA varchar(2), CST_PISENTRADA varchar(2), "
              "ALIQUOTA_IBPT numeric(9,2), CODCEST varchar(9), ESTOQUE numeric(15,3), DTINCLUI timestamp)"),
            S("CREATE TABLE ALIQUOTA_ICMS (CODALIQ int, VALORTRIB numeric(9,2))"),
            S("CREATE TABLE TABELA_IBPT (CODNCM varchar(10), ESTADO char(2), ALIQ_NACIONAL numeric(9,2), "
              "ALIQ_ESTADUAL numeric(9,2), ALIQ_MUNICIPAL numeric(9,2))"),
            S("CREATE TABLE PRODREF (ID int, CODFORNEC int, CODPROD int)"),
            S("CREATE TABLE PRODREF_CODREF (IDPRODREF int, CODREF varchar(30), QTD_EMB numeric(9,3))"),
            S("CREATE TABLE ALTERNATIVO (CODPROD int, BARRA varchar(20))"),
        });
        // A four-character tax code goes to CSOSN, which this database holds.
        ts::ProductSchemaOptions o;
        o.columnTypes.insert(S("PRODUTOS.CSOSN"), S("varchar(4)"));
        const QString name = ts::newProductDbPg(o);
        tgt = ts::pg(name);
        chk = ts::pg(name);
        chk.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }

    void seedSource()
    {
        insert(src, S("USUARIOS"), {S("CODUSUARIO"), S("NOME")}, {0, S("admin")});
        insert(src, S("USUARIOS"), {S("CODUSUARIO"), S("NOME")}, {1, S("joão")});
        insert(src, S("USUARIOS"), {S("CODUSUARIO"), S("NOME")}, {7, S("Maria")});
        insert(src, S("FORMAPG"), {S("CODFORMAPG"), S("DESCRICAO")}, {3, S("CARTÃO")});
        insert(src, S("FORMAPG"), {S("CODFORMAPG"), S("DESCRICAO")}, {1, S("DINHEIRO")});
        insert(src, S("CRECEITA"), {S("CODCRECEITA"), S("DESCRICAO")}, {1, S("BEBIDAS")});
        insert(src, S("CRECEITA"), {S("CODCRECEITA"), S("DESCRICAO")}, {2, S("OUTRA")});
        insert(src, S("GRUPO"), {S("CODGRUPO"), S("DESCRICAO"), S("CODCRECEITA")}, {10, S("REFRIGERANTES"), 1});
        insert(src, S("GRUPO"), {S("CODGRUPO"), S("DESCRICAO"), S("CODCRECEITA")}, {20, S("OUTRO"), 2});
        insert(src, S("FABRICANTE"), {S("CODFABRICANTE"), S("FANTASIA")}, {3, S("OUTRO")});
        insert(src, S("FABRICANTE"), {S("CODFABRICANTE"), S("FANTASIA")}, {4, S("FÁBRICA")});

        insert(src, S("FORNECEDORES"),
               {S("CODFORNEC"), S("CNPJ_CPF"), S("RAZAO"), S("FANTASIA"), S("TELEFONE"), S("FONE1"), S("OBS"), S("BAIRRO"),
                S("CIDADE"), S("CONTATO"), S("PESSOA"), S("SIMPLES"), S("DTCAD"), S("ESTADO"), S("CODIBGE"), S("END_COB"),
                S("NUM_COB"), S("CEP_COB"), S("BAIRRO_COB"), S("CID_COB"), S("COMP_COB"), S("EST_COB"), S("IE"),
                S("EMAIL"), S("ENDERECO"), S("NUMERO"), S("COMPLEMENTO"), S("CEP")},
               {12, S("11222333000181"), S("DISTRIBUIDORA SÃO JOÃO"), S("Distribuidora"), S("0819988776655"), S("81333"),
                S("X").repeated(80), S("B").repeated(70), S("RECIFE"), S("C").repeated(60), S("J"), S("S"),
                QDateTime(QDate(2020, 1, 2), QTime(10, 30)), S("PE"), S("2611606"), S("RUA COB"), S("9"), S("50000-001"),
                S("BAIRRO COB"), S("CIDADE COB"), S("SALA 2"), S("PB"), S("123"), S("a@b.c"), S("RUA A"), S("10"),
                S("LOJA 1"), S("50000-000")});
        // No document: never matched to anyone.
        insert(src, S("FORNECEDORES"), {S("CODFORNEC"), S("CNPJ_CPF"), S("RAZAO"), S("PESSOA")},
               {5, S(""), S("JOSÉ"), S("F")});

        // The supplier's document; no document (twice); a person already on the target;
        // a new document, and the same again.
        insert(src, S("CLIENTES"), {S("CODCLIE"), S("CNPJ_CPF"), S("RAZAO")}, {1, S("11222333000181"), S("FORNECEDOR TAMBÉM")});
        insert(src, S("CLIENTES"), {S("CODCLIE"), S("CNPJ_CPF"), S("RAZAO"), S("PESSOA")}, {2, S(""), S("SEM DOC A"), S("F")});
        insert(src, S("CLIENTES"), {S("CODCLIE"), S("CNPJ_CPF"), S("RAZAO")}, {3, QVariant(), S("SEM DOC B")});
        insert(src, S("CLIENTES"), {S("CODCLIE"), S("CNPJ_CPF"), S("RAZAO")}, {4, S("99988877766"), S("JÁ EXISTE")});
        insert(src, S("CLIENTES"),
               {S("CODCLIE"), S("CNPJ_CPF"), S("RAZAO"), S("CONTATO"), S("OBS1"), S("PESSOA"), S("FAX"), S("DTCAD")},
               {5, S("55566677788"), S("MARIA"), S("D").repeated(60), S("cliente bom"), S("F"), S("(81)3333-4444"),
                QDateTime(QDate(2019, 12, 31), QTime(23, 59))});
        insert(src, S("CLIENTES"), {S("CODCLIE"), S("CNPJ_CPF"), S("RAZAO")}, {6, S("55566677788"), S("MARIA DE NOVO")});

        insert(src, S("ALIQUOTA_ICMS"), {S("CODALIQ"), S("VALORTRIB")}, {1, 18.0});
        insert(src, S("TABELA_IBPT"), {S("CODNCM"), S("ESTADO"), S("ALIQ_NACIONAL"), S("ALIQ_ESTADUAL"), S("ALIQ_MUNICIPAL")},
               {S("22021000"), S("SP"), 99.0, 99.0, 99.0});
        insert(src, S("TABELA_IBPT"), {S("CODNCM"), S("ESTADO"), S("ALIQ_NACIONAL"), S("ALIQ_ESTADUAL"), S("ALIQ_MUNICIPAL")},
               {S("22021000"), S("PE"), 10.5, 17.0, 0.5});
        insert(src, S("PRODUTOS"),
               {S("CODPROD"), S("CODGRUPO"), S("BARRA"), S("DESCRICAO"), S("PRECO_UNIT"), S("PRECO_CUST"), S("MARGEM_BRUTA"),
                S("ATIVO"), S("UNIDADE"), S("VALIDADE"), S("MIN_DEP"), S("MIN_GOND"), S("OBS"), S("CODNCM"), S("CODTRIB"),
                S("CODALIQ"), S("CST_PISSAIDA"), S("CST_PISENTRADA"), S("ALIQUOTA_IBPT"), S("CODCEST"), S("ESTOQUE"),
                S("DTINCLUI")},
               {100, 10, S("7891000000017"), S("Refrigerante Guaraná Açaí com um nome longo demais para caber"),
                S("12.3456"), S("4.5"), S("150.25"), S("S"), S("UN"), 30, 4, 2, S("GUARANA"), S("22021000"), S("060"), 1,
                S("01"), S("50"), S("31.45"), S("0300700"), S("5.5"), QDateTime(QDate(2021, 3, 4), QTime(0, 0))});
        insert(src, S("PRODUTOS"), {S("CODPROD"), S("BARRA"), S("DESCRICAO"), S("ATIVO"), S("UNIDADE"), S("CODTRIB"), S("CODALIQ")},
               {101, S(" 123456 "), S("AVULSO"), S("N"), S("UNID"), S("0102"), 99});
        insert(src, S("PRODUTOS"), {S("CODPROD"), S("BARRA"), S("DESCRICAO"), S("UNIDADE")},
               {102, S("27891000000024"), S("QUATORZE"), S("KG")});
        insert(src, S("PRODUTOS"), {S("CODPROD"), S("BARRA"), S("DESCRICAO")}, {103, S("12345678901234567890"), S("VINTE")});
        insert(src, S("PRODREF"), {S("ID"), S("CODFORNEC"), S("CODPROD")}, {1, 12, 100});
        insert(src, S("PRODREF_CODREF"), {S("IDPRODREF"), S("CODREF"), S("QTD_EMB")}, {1, S("REF-A"), 12});
        insert(src, S("PRODREF_CODREF"), {S("IDPRODREF"), S("CODREF"), S("QTD_EMB")}, {1, S("REF-B"), 6});
        insert(src, S("ALTERNATIVO"), {S("CODPROD"), S("BARRA")}, {100, S("07891000000999")});
        insert(src, S("ALTERNATIVO"), {S("CODPROD"), S("BARRA")}, {101, S("X123")});
    }

    // What an earlier conversion or the ERP left on the target.
    void seedTarget()
    {
        ts::execAll(tgt, {
            S("INSERT INTO SECAO (ID, DESCRICAO, ELIMINADO) VALUES (2, 'JA EXISTE', 'N')"),
            S("INSERT INTO GRUPO (ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA) VALUES (20, 'JA EXISTE', 'N', 0, 0)"),
            S("INSERT INTO FABRICANTE (ID, NOME, STATUS) VALUES (3, 'JA EXISTE', 'A')"),
            S("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (9, 'VELHA')"),
            S("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID, ID_FORMA_PAGAMENTO, PRAZO) VALUES (1, 9, 30)"),
            S("INSERT INTO PESSOA (ID, NOME, CNPJ, C, F) VALUES (900, 'SEM DOCUMENTO', '', 'N', 'S')"),
            S("INSERT INTO PESSOA (ID, NOME, CNPJ, C, F) VALUES (901, 'JA EXISTE', '99988877766', 'N', 'S')"),
            S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '0000000000500', 'VELHO')"),
            S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (500, '999')"),
            S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 500, 'R')"),
            // A sequence already ahead of the ids the run writes is not moved back.
            S("SELECT setval('produtos_id_seq', 1000)"),
        });
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST_F(GetWayRun, ConvertsEveryEntityColumnByColumn)
{
    seedTarget();
    seedSource();

    GetWay::converter(src, tgt, noProgress());

    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, SENHA, CANCELADO, ADMINISTRADOR, ID_PERFIL, ID_VENDEDOR FROM USUARIO ORDER BY ID")),
              (Rows{{1, S("JOÃO"), S(""), S("N"), S("N"), 0, 0}, {7, S("MARIA"), S(""), S("N"), S("N"), 0, 0}}));

    // Payment forms replaced, their instalment details with them.
    EXPECT_EQ(ts::count(tgt, S("FORMA_PAGAMENTO_DETALHE")), 0);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, TIPO, ELIMINADO, GERA_CONTAS_RECEBER, DESCONTO, TIPO_DATA_FIXA, DIA_SEMANA, "
                              "QUINZENA, DIA_FIXO, LANCA_QTD_PARC_VALOR_PARC, VISIVEL_VENDA, VISIVEL_FINANCEIRO, VISIVEL_NFE, "
                              "VISIVEL_TAB_1, VISIVEL_TAB_6, PERMITE_ALTERAR_DATA, CNPJ_CREDENCIADORA, TEF, TIPO_TRANSACAO, "
                              "PERMITE_PARCELAMENTO, QTD_PARCELAS, TIPO_PARCELA, TIPO_CREDITO, DESCONTO_FIXO "
                              "FROM FORMA_PAGAMENTO ORDER BY ID")),
              (Rows{{1, S("DINHEIRO"), 1, S("N"), S("N"), 0.0, 1, 2, 1, 1, S("N"), S("S"), S("S"), S("S"), S("S"), S("S"),
                     S("N"), S(""), S("N"), 0, S("N"), 0, 0, 0, 0.0},
                    {3, S("CARTÃO"), 1, S("N"), S("N"), 0.0, 1, 2, 1, 1, S("N"), S("S"), S("S"), S("S"), S("S"), S("S"),
                     S("N"), S(""), S("N"), 0, S("N"), 0, 0, 0, 0.0}}));

    // Sections, groups and manufacturers only where the id is free.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, ELIMINADO FROM SECAO ORDER BY ID")),
              (Rows{{1, S("BEBIDAS"), S("N")}, {2, S("JA EXISTE"), S("N")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID")),
              (Rows{{10, S("REFRIGERANTES"), S("N"), 1, 0}, {20, S("JA EXISTE"), S("N"), 0, 0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, STATUS FROM FABRICANTE ORDER BY ID")),
              (Rows{{3, S("JA EXISTE"), S("A")}, {4, S("FÁBRICA"), S("A")}}));

    // Suppliers keep their code as id.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CNPJ, NOME, FANTASIA, CEL1, CEL2, CEL3, LOGRADOURO, NUMERO, COMPLEMENTO, OBS, CEP, "
                              "BAIRRO, CIDADE, UF, TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), DT_NASCIMENTO IS NULL, "
                              "INSCRICAO_ESTADUAL, COD_MUNICIPIO, EMAIL, CONTATO, CONTATO_COB, LOGRADOURO_COB, NUMERO_COB, "
                              "CEP_COB, BAIRRO_COB, CIDADE_COB, COMPLEMENTO_COB, UF_COB, TIPO_PESSOA, C, T, F, "
                              "OPTANTE_SIMPLES, CONTRIBUINTE IS NULL, COD_PAIS, PAIS, ID_FORMA_PAGAMENTO, CANCELADO, "
                              "CORRENTISTA, LIMITE_CREDITO, CARTAO_FIDELIDADE "
                              "FROM PESSOA WHERE ID = 12")),
              (Rows{{12, S("11222333000181"), S("DISTRIBUIDORA SÃO JOÃO"), S("Distribuidora"), S("819988776655"),
                     S("81333"), S(""), S("RUA A"), S("10"), S("LOJA 1"), S("X").repeated(50), S("50000-000"),
                     S("B").repeated(50), S("RECIFE"), S("PE"), S("2020-01-02"), true, S("123"), S("2611606"), S("a@b.c"),
                     S("C").repeated(50), S("C").repeated(50), S("RUA COB"), S("9"), S("50000-001"), S("BAIRRO COB"),
                     S("CIDADE COB"), S("SALA 2"), S("PB"), 2, S("S"), S("N"), S("S"), S("S"), true, S("1058"),
                     S("BRASIL"), 1, S("N"), S("N"), 0.0, S("")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CNPJ, NOME, TIPO_PESSOA, C, F, DT_CADASTRO IS NULL FROM PESSOA WHERE ID = 5")),
              (Rows{{5, S(""), S("JOSÉ"), 1, S("N"), S("S"), true}}));

    // A customer with a supplier's or an existing person's document only becomes a
    // customer there; customers without a document are each their own person.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, C, F FROM PESSOA WHERE ID IN (12, 900, 901) ORDER BY ID")),
              (Rows{{12, S("DISTRIBUIDORA SÃO JOÃO"), S("S"), S("S")},
                    {900, S("SEM DOCUMENTO"), S("N"), S("S")},
                    {901, S("JA EXISTE"), S("S"), S("S")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CNPJ, NOME, OBS, CONTATO, CONTATO_COB, CEL3, TIPO_PESSOA, C, T, F, "
                              "OPTANTE_SIMPLES, CONTRIBUINTE, COALESCE(TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), '-') "
                              "FROM PESSOA WHERE ID > 901 ORDER BY ID")),
              (Rows{{902, S(""), S("SEM DOC A"), S(""), S(""), S(""), S(""), 1, S("S"), S("N"), S("N"), S("N"), S("N"), S("-")},
                    {903, S(""), S("SEM DOC B"), S(""), S(""), S(""), S(""), 2, S("S"), S("N"), S("N"), S("N"), S("N"), S("-")},
                    {904, S("55566677788"), S("MARIA"), S("cliente bom"), S("D").repeated(50), S("D").repeated(60),
                     S("81)3333-4444"), 1, S("S"), S("N"), S("N"), S("N"), S("N"), S("2019-12-31")}}));

    // Products replaced, with their links, codes and stock rows.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CODIGO FROM PRODUTOS ORDER BY ID")),
              (Rows{{100, S("7891000000017")}, {101, S("0000000123456")}, {102, S("7891000000024")}, {103, S("2345678901234")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ID_GRUPO, NOME, PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_TOTAL, "
                              "CUSTO_LIQUIDO, CUSTO_MEDIO, CUSTO_MEDIO_NOVO, MARKUP, ELIMINADO, ATIVO, UNIDADE, PRODBALANCA, "
                              "VENCIMENTO, ESTOQUE_MINIMO, PONTO_REP, PALAVRA_CHAVE, NCM, CST, CSOSN IS NULL, CFOP_NFCE, "
                              "ICMSSAIDA, CSTPISCOFINSSAIDA, CSTPISCOFINSENTRADA, PCTTRIBUTOS, FEDERAL, ESTADUAL, MUNICIPAL, "
                              "CEST, ESTOQUE, TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), RENDIMENTO, DESCRICAO, ID_FORNECEDOR, "
                              "ID_FABRICANTE, CODIGO_EAN, PRECO_VENDA1, IMPRIME_COZINHA FROM PRODUTOS WHERE ID = 100")),
              (Rows{{100, 10, S("Refrigerante Guaraná Açaí com um nome longo demais"), 12.3456, 12.3456, 4.5, 4.5, 4.5,
                     4.5, 4.5, 150.25, S("N"), S("S"), S("UN"), S("N"), 30, 4, 2, S("GUARANA"), S("22021000"), S("060"),
                     true, S(""), 18.0, S("01"), S("50"), 31.45, 10.5, 17.0, 0.5, S("0300700"), 5.5, S("2021-03-04"), 1.0,
                     S(""), 0, 0, S(""), 0.0, S("N")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ELIMINADO, UNIDADE, PRODBALANCA, CST IS NULL, COALESCE(CSOSN, '-'), ICMSSAIDA, FEDERAL, ESTOQUE, "
                              "DT_CADASTRO IS NULL, NCM FROM PRODUTOS WHERE ID IN (101, 102) ORDER BY ID")),
              (Rows{{101, S("S"), S("UN"), S("S"), true, S("0102"), 0.0, 0.0, 0.0, true, S("")},
                    {102, S("S"), S("KG"), S("S"), false, S("-"), 0.0, 0.0, 0.0, true, S("")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR "
                              "FROM PRODUTO_FORNECEDOR ORDER BY REFERENCIA")),
              (Rows{{12, 100, S("REF-A"), 0.0, 12.0, 0.0}, {12, 100, S("REF-B"), 0.0, 6.0, 0.0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PRODUTO, CODIGO, NOME, MULTIPLICADOR FROM PRODUTO_CODIGO ORDER BY ID_PRODUTO")),
              (Rows{{100, S("7891000000999"), S(""), 1.0}, {101, S("123"), S(""), 1.0}}));
    // The stock goes to stock place 1 only.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PRODUTO, ID_ESTOQUE, QUANTIDADE FROM PRODUTO_ESTOQUE ORDER BY ID_PRODUTO, ID_ESTOQUE")),
              (Rows{{100, 1, 5.5}, {100, 2, 0.0}, {101, 1, 0.0}, {101, 2, 0.0}, {102, 1, 0.0}, {102, 2, 0.0},
                    {103, 1, 0.0}, {103, 2, 0.0}}));

    // Sequences past the ids written; one already ahead stays.
    for (const auto &[seq, next] : QList<std::pair<const char *, int>>{{"usuario_id_seq", 8}, {"forma_pagamento_id_seq", 4},
                                                                      {"secao_id_seq", 3}, {"grupo_id_seq", 21},
                                                                      {"fabricante_id_seq", 5}, {"pessoa_id_seq", 905},
                                                                      {"produtos_id_seq", 1001}})
        EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('%1')").arg(QLatin1String(seq))).toInt(), next) << seq;
}

TEST_F(GetWayRun, EmptySourceTablesLeaveTheTargetAlone)
{
    seedTarget();
    GetWay::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME FROM FORMA_PAGAMENTO")), (Rows{{9, S("VELHA")}}));
    EXPECT_EQ(ts::count(tgt, S("FORMA_PAGAMENTO_DETALHE")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 2);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toInt(), 1001);
}

TEST_F(GetWayRun, MissingSourceColumnIsReportedBeforeAnythingChanges)
{
    seedTarget();
    seedSource();
    ts::exec(src, S("ALTER TABLE ALTERNATIVO DROP COLUMN BARRA"));
    EXPECT_THROW(GetWay::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(tgt, S("USUARIO")), 0);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM FORMA_PAGAMENTO")), (Rows{{9}}));
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 1);
}

TEST_F(GetWayRun, FailingRowEndsTheRunAndKeepsWhatWasWritten)
{
    seedTarget();
    seedSource();
    // A document too long for the product database, on the second supplier by code.
    ts::exec(src, S("UPDATE FORNECEDORES SET CNPJ_CPF = '1234567890123456789012345' WHERE CODFORNEC = 12"));
    EXPECT_THROW(GetWay::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(tgt, S("USUARIO")), 2);
    EXPECT_EQ(ts::count(tgt, S("FORMA_PAGAMENTO")), 2);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM PESSOA ORDER BY ID")), (Rows{{5}, {900}, {901}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM PRODUTOS")), (Rows{{500}}));
}

TEST(GetWayCodes, BarCodesAndPhones)
{
    const QList<std::pair<const char *, const char *>> codigos = {
        {"7891000000017", "7891000000017"}, {"123456", "0000000123456"}, {"17891000000017", "7891000000017"},
        {"12345678901234567890", "2345678901234"}, {"  789  ", "0000000000789"}, {"", "0000000000000"}};
    for (const auto &[barra, codigo] : codigos)
        EXPECT_EQ(GetWay::codigoProduto(QLatin1String(barra)), QLatin1String(codigo)) << barra;
    EXPECT_EQ(GetWay::telefone(S("081999887766")), S("081999887766"));
    EXPECT_EQ(GetWay::telefone(S("0819998877665")), S("819998877665"));
    EXPECT_EQ(GetWay::telefone(S("")), S(""));
}

TEST(GetWayWindow, LoginFollowsTheWindowsBoxAtEveryConnect)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;
    TfrmImportadorProFit w;
    EXPECT_EQ(w.windowTitle(), S("Importador GetWay"));
    auto *banco = w.findChild<QLineEdit *>(S("edtBancoProFit"));
    auto *host = w.findChild<QLineEdit *>(S("edtHostProFit"));
    auto *usuario = w.findChild<QLineEdit *>(S("edtUsuarioProFit"));
    auto *senha = w.findChild<QLineEdit *>(S("edtSenhaProFIt"));
    auto *chk = w.findChild<QCheckBox *>(S("chkAutWin"));
    ASSERT_TRUE(banco && host && usuario && senha && chk);
    for (const char *n : {"btn2", "btn4", "btnIniciar", "lbl10", "lbl11", "lblProcesso", "pb1", "edtBancoNorvadeck"})
        EXPECT_NE(w.findChild<QWidget *>(QLatin1String(n)), nullptr) << n;
    EXPECT_EQ(banco->text(), S("GWOLAP"));
    EXPECT_EQ(host->text(), S("localhost"));
    EXPECT_EQ(usuario->text(), S(""));
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(chk->text(), S("Autenticação do Windows"));
    EXPECT_FALSE(chk->isChecked());
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl11"))->text(), S("Não Conectado"));

    // Unchecked: the typed user and password.
    host->setText(S("CAIXA01\\SQLEXPRESS"));
    usuario->setText(S("sa"));
    senha->setText(S("se;nha"));
    EXPECT_EQ(sqlServerConnectionString(w.grpProFit()->settings()),
              S("DRIVER={FreeTDS};SERVER=CAIXA01\\SQLEXPRESS;DATABASE=GWOLAP;UID=sa;PWD={se;nha};ClientCharset=UTF-8;"));

    // Checked: the login edits are emptied and locked, and Windows login is used.
    chk->click();
    EXPECT_TRUE(usuario->text().isEmpty());
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_FALSE(usuario->isEnabled());
    EXPECT_FALSE(senha->isEnabled());
    host->setText(S("localhost"));
    EXPECT_EQ(sqlServerConnectionString(w.grpProFit()->settings()),
              S("DRIVER={FreeTDS};SERVER=localhost;PORT=1433;DATABASE=GWOLAP;Trusted_Connection=Yes;ClientCharset=UTF-8;"));

    // Unchecked again: the edits come back, empty, and the typed login is used again.
    chk->click();
    EXPECT_TRUE(usuario->isEnabled());
    EXPECT_TRUE(senha->isEnabled());
    EXPECT_TRUE(usuario->text().isEmpty());
    usuario->setText(S("gw"));
    senha->setText(S("x"));
    EXPECT_EQ(sqlServerConnectionString(w.grpProFit()->settings()),
              S("DRIVER={FreeTDS};SERVER=localhost;PORT=1433;DATABASE=GWOLAP;UID=gw;PWD=x;ClientCharset=UTF-8;"));

    // With the source closed "Iniciar" does nothing and says nothing, even with the
    // product database open.
    w.findChild<QLineEdit *>(S("edtBancoNorvadeck"))->setText(ts::newProductDbPg());
    w.findChild<QPushButton *>(S("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl10"))->text(), S("Conectado"));
    w.findChild<QPushButton *>(S("btnIniciar"))->click();
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(S(" | ")).toStdString();
}

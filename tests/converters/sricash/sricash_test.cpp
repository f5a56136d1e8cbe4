// The SRICash run against its two databases as Firebird files (WIN1252 text) and a
// product database on PostgreSQL, and its window offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/sricash/SriCashJob.h"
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

using S = QString;
using Rows = QList<QVariantList>;

using fx::insert;

QString newSri1()
{
    const QString path = ts::newFirebirdFile(S("sricash1"), S("WIN1252"));
    ts::execAll(ts::firebird(path), {
        S("CREATE TABLE CFOP (descricao VARCHAR(100), tipo_movimento INTEGER, cfop VARCHAR(5))"),
        S("CREATE TABLE VENDEDOR (ID INTEGER, CODIGO VARCHAR(10), NOME VARCHAR(60))"),
        S("CREATE TABLE FORMA_PAGAMENTO (COD_FORMAPAGAMENTO INTEGER, DESCRICAO VARCHAR(60))"),
        S("CREATE TABLE GRUPO_PROD (COD_GRUPO INTEGER, DESCRICAO VARCHAR(60))"),
        S("CREATE TABLE SUBGRUPO_PROD (COD_SUBGRUPO INTEGER, DESCRICAO VARCHAR(60), COD_GRUPO INTEGER)"),
        S("CREATE TABLE FABRICANTE (COD_FABRICANTE INTEGER, FABRICANTE VARCHAR(60))"),
        S("CREATE TABLE CADASTRO (COD_CADASTRO INTEGER, CNPJ VARCHAR(18), RAZAO VARCHAR(60), FANTASIA VARCHAR(60), "
          "TELEFONE VARCHAR(20), FAX VARCHAR(20), CELULAR VARCHAR(20), ENDERECO VARCHAR(60), OBS VARCHAR(200), "
          "CEP CHAR(9), BAIRRO VARCHAR(80), CIDADE VARCHAR(80), TIPO CHAR(1), ESTADUAL VARCHAR(20), CPAIS VARCHAR(5), "
          "ESTADO CHAR(2), E_MAIL VARCHAR(60), CONTATO VARCHAR(80), ENDCOB VARCHAR(60), CEPCOB VARCHAR(9), "
          "BAIRROCOB VARCHAR(50), CIDADECOB VARCHAR(50), ESTADOCOB CHAR(2), LIMITE NUMERIC(15,2))"),
    });
    return path;
}

QString newSri2()
{
    const QString path = ts::newFirebirdFile(S("sricash2"), S("WIN1252"));
    ts::execAll(ts::firebird(path), {
        S("CREATE TABLE COLABORADOR (COD_COLABORADOR INTEGER, NOME VARCHAR(60), ATIVO CHAR(1))"),
        S("CREATE TABLE PRODUTO (COD_INTERNO INTEGER, INATIVO CHAR(1), COD_SUBGRUPO INTEGER, COD_GRUPO INTEGER, "
          "COD_PRODUTO VARCHAR(20), DESCRICAO VARCHAR(50), VENDA NUMERIC(15,2), COMPRA NUMERIC(15,4), "
          "CUSTO NUMERIC(15,4), MARKUP NUMERIC(9,2), VENDA_MARKUP NUMERIC(15,2), UNIDADE VARCHAR(10), "
          "BAL_VALIDADE INTEGER, BALANCA CHAR(1), COD_NCM VARCHAR(10), ALI_PIS_CREDITO NUMERIC(5,2), "
          "ALI_PIS_DEBITO NUMERIC(5,2), ALI_COFINS_CREDITO NUMERIC(5,2), ALI_COFINS_DEBITO NUMERIC(5,2), "
          "ALI_IPI NUMERIC(5,2), ICMS_IN NUMERIC(5,2), ST VARCHAR(4), CFOP_OUT VARCHAR(4), CFOP_IN VARCHAR(4), "
          "FEDERAL NUMERIC(5,2), CEST VARCHAR(9), COD_FABRICANTE INTEGER, DATA_CADASTRO DATE)"),
        S("CREATE TABLE PRODUTOXFORNECEDOR (COD_BARRA VARCHAR(20), COD_FORNECEDOR INTEGER, "
          "COD_PRODUTO_FORNECEDOR VARCHAR(20), QTD_FORNECEDOR NUMERIC(9,3))"),
    });
    return path;
}

void seedSources(QSqlDatabase s1, QSqlDatabase s2)
{
    insert(s1, S("CFOP"), {S("descricao"), S("tipo_movimento"), S("cfop")},
           {S("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OPERAÇÃO COM MERCADORIA"), 2, S("5102")});
    insert(s1, S("CFOP"), {S("descricao"), S("tipo_movimento"), S("cfop")}, {S("COMPRA"), 1, S("1102")});
    insert(s1, S("VENDEDOR"), {S("ID"), S("CODIGO"), S("NOME")}, {0, S("0"), S("PADRÃO")});
    insert(s1, S("VENDEDOR"), {S("ID"), S("CODIGO"), S("NOME")}, {3, S("V3"), S("ANA")});
    insert(s1, S("VENDEDOR"), {S("ID"), S("CODIGO"), S("NOME")}, {8, S("V8"), S("BIA")});
    insert(s1, S("FORMA_PAGAMENTO"), {S("COD_FORMAPAGAMENTO"), S("DESCRICAO")}, {0, S("NENHUMA")});
    insert(s1, S("FORMA_PAGAMENTO"), {S("COD_FORMAPAGAMENTO"), S("DESCRICAO")}, {1, S("DINHEIRO")});
    insert(s1, S("GRUPO_PROD"), {S("COD_GRUPO"), S("DESCRICAO")}, {1, S("BEBIDAS")});
    insert(s1, S("SUBGRUPO_PROD"), {S("COD_SUBGRUPO"), S("DESCRICAO"), S("COD_GRUPO")}, {10, S("REFRIGERANTES"), 1});
    insert(s1, S("FABRICANTE"), {S("COD_FABRICANTE"), S("FABRICANTE")}, {4, S("FÁBRICA")});
    insert(s1, S("CADASTRO"), {S("COD_CADASTRO"), S("RAZAO")}, {0, S("CONSUMIDOR")});
    insert(s1, S("CADASTRO"),
           {S("COD_CADASTRO"), S("CNPJ"), S("RAZAO"), S("FANTASIA"), S("TELEFONE"), S("FAX"), S("CELULAR"), S("ENDERECO"),
            S("OBS"), S("CEP"), S("BAIRRO"), S("CIDADE"), S("TIPO"), S("ESTADUAL"), S("CPAIS"), S("ESTADO"), S("E_MAIL"),
            S("CONTATO"), S("ENDCOB"), S("CEPCOB"), S("BAIRROCOB"), S("CIDADECOB"), S("ESTADOCOB"), S("LIMITE")},
           {5, S("12345678901"), S("josé da silva"), S("zé"), S("0819988776655"), S("8133334444"), S("81999990000"),
            S("RUA A, 10"), S("O").repeated(60), S("50000-00"), S("boa viagem").repeated(6), S("recife"), S("C"),
            S("ISENTO"), S("1058"), S("PE"), S("a@b.c"), S("c").repeated(60), S("RUA COB"), S("50000-001"),
            S("BAIRRO COB"), S("CIDADE COB"), S("PB"), 150.75});
    insert(s1, S("CADASTRO"), {S("COD_CADASTRO"), S("CNPJ"), S("RAZAO"), S("TIPO")},
           {6, S("11222333000181"), S("fornecedor"), S("F")});
    insert(s1, S("CADASTRO"), {S("COD_CADASTRO"), S("CNPJ"), S("RAZAO"), S("TIPO")}, {7, S("1234567890123"), S("TREZE"), S("C")});

    insert(s2, S("COLABORADOR"), {S("COD_COLABORADOR"), S("NOME"), S("ATIVO")}, {0, S("SISTEMA"), S("T")});
    insert(s2, S("COLABORADOR"), {S("COD_COLABORADOR"), S("NOME"), S("ATIVO")}, {2, S("Ana Souza"), S("T")});
    insert(s2, S("COLABORADOR"), {S("COD_COLABORADOR"), S("NOME"), S("ATIVO")}, {4, S("Bia"), S("F")});
    insert(s2, S("PRODUTO"),
           {S("COD_INTERNO"), S("INATIVO"), S("COD_SUBGRUPO"), S("COD_GRUPO"), S("COD_PRODUTO"), S("DESCRICAO"), S("VENDA"),
            S("COMPRA"), S("CUSTO"), S("MARKUP"), S("VENDA_MARKUP"), S("UNIDADE"), S("BAL_VALIDADE"), S("BALANCA"),
            S("COD_NCM"), S("ALI_PIS_CREDITO"), S("ALI_PIS_DEBITO"), S("ALI_COFINS_CREDITO"), S("ALI_COFINS_DEBITO"),
            S("ALI_IPI"), S("ICMS_IN"), S("ST"), S("CFOP_OUT"), S("CFOP_IN"), S("FEDERAL"), S("CEST"), S("COD_FABRICANTE"),
            S("DATA_CADASTRO")},
           {1, S("A"), 10, 1, S("789100"), S("Pão de Açúcar"), 10.99, 4.1234, 4.5, 140.0, 10.8, S("KG"), 10, S("S"),
            S("19052090"), 1.65, 0.0, 7.6, 7.6, 2.5, 18.0, S("0060"), S("5405"), S("1403"), 13.45, S("1700100"), 4,
            QDate(2021, 3, 4)});
    insert(s2, S("PRODUTO"),
           {S("COD_INTERNO"), S("INATIVO"), S("COD_PRODUTO"), S("DESCRICAO"), S("ST"), S("ALI_PIS_CREDITO"),
            S("ALI_PIS_DEBITO"), S("UNIDADE")},
           {2, S("A"), S(" X1 "), S("AVULSO"), S("0"), -1.0, 0.65, S("UNIDADE")});
    insert(s2, S("PRODUTO"), {S("COD_INTERNO"), S("INATIVO"), S("COD_PRODUTO"), S("DESCRICAO")}, {3, S("I"), S("3"), S("INATIVO")});
    insert(s2, S("PRODUTO"), {S("COD_INTERNO"), S("INATIVO"), S("COD_PRODUTO"), S("DESCRICAO")}, {0, S("A"), S("0"), S("ZERO")});
    insert(s2, S("PRODUTOXFORNECEDOR"), {S("COD_BARRA"), S("COD_FORNECEDOR"), S("COD_PRODUTO_FORNECEDOR"), S("QTD_FORNECEDOR")},
           {S("789100"), 6, S("REF-9"), 12.0});
    insert(s2, S("PRODUTOXFORNECEDOR"), {S("COD_BARRA"), S("COD_FORNECEDOR"), S("COD_PRODUTO_FORNECEDOR"), S("QTD_FORNECEDOR")},
           {S(""), 6, S("SEM CODIGO"), 1.0});
    insert(s2, S("PRODUTOXFORNECEDOR"), {S("COD_BARRA"), S("COD_FORNECEDOR"), S("COD_PRODUTO_FORNECEDOR"), S("QTD_FORNECEDOR")},
           {S("X1"), 5, S("R2"), 1.5});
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
        chk = ts::pg(name);
        chk.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }

    // What an earlier conversion or the ERP left on the target.
    void seedTarget()
    {
        ts::execAll(tgt, {
            S("INSERT INTO CFOP (ID, NATUREZA) VALUES (50, 'VELHA')"),
            S("INSERT INTO VENDEDOR (ID, NOME) VALUES (0, 'PADRAO')"),
            S("INSERT INTO VENDEDOR (ID, NOME) VALUES (3, 'VELHO')"),
            S("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (9, 'VELHA')"),
            S("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID, ID_FORMA_PAGAMENTO, PRAZO) VALUES (1, 9, 30)"),
            S("INSERT INTO PESSOA (ID, NOME) VALUES (0, 'CONSUMIDOR')"),
            S("INSERT INTO PESSOA (ID, NOME) VALUES (77, 'VELHA')"),
            S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '0', 'PRODUTO ZERO')"),
            S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '500', 'VELHO')"),
            S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (500, '999')"),
            S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 500, 'R')"),
        });
    }

    QSqlDatabase s1, s2, tgt, chk;
};

} // namespace

TEST_F(SriCashRun, ConvertsEveryEntityColumnByColumn)
{
    seedTarget();
    seedSources(s1, s2);

    EXPECT_TRUE(SriCash::converter(s1, s2, tgt, noProgress()));

    EXPECT_EQ(ts::rows(chk, S("SELECT NATUREZA, OBJETIVO, TIPO, CFOP, CST_PIS_COFINS, DESTACA_IMPOSTO, MOVIMENTA_ESTOQUE, "
                              "CANCELADO, ID_CONTA_CONTABIL, CST, CSOSN, ATUALIZA_CUSTO, UTILIZA_PRECO, ATUALIZA_PRECO_COMPRA "
                              "FROM CFOP ORDER BY CFOP")),
              (Rows{{S("COMPRA"), S("ENTRADA"), S("OUTRAS OPERAÇÕES"), S("1102"), S(""), S("S"), S("S"), S("N"), 0, S(""),
                     S(""), S("N"), S("VENDA"), S("N")},
                    {S("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OP"), S("SAIDA"), S("OUTRAS OPERAÇÕES"),
                     S("5102"), S(""), S("S"), S("S"), S("N"), 0, S(""), S(""), S("N"), S("VENDA"), S("N")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CODIGO, NOME, COMISSAO, STATUS, SENHA, FONE1, FONE2 FROM VENDEDOR WHERE ID > 0 ORDER BY ID")),
              (Rows{{3, S("V3"), S("ANA"), 0.0, S("A"), S(""), S(""), S("")},
                    {8, S("V8"), S("BIA"), 0.0, S("A"), S(""), S(""), S("")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME FROM VENDEDOR WHERE ID = 0")), (Rows{{0, S("PADRAO")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, SENHA, CANCELADO, ADMINISTRADOR, ID_PERFIL, ID_VENDEDOR FROM USUARIO ORDER BY ID")),
              (Rows{{2, S("Ana Souza"), S(""), S("N"), S("N"), 0, 0}, {4, S("Bia"), S(""), S("S"), S("N"), 0, 0}}));
    EXPECT_EQ(ts::count(tgt, S("FORMA_PAGAMENTO_DETALHE")), 0);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, TIPO, ELIMINADO, TIPO_DATA_FIXA, DIA_SEMANA, QUINZENA, DIA_FIXO, VISIVEL_TAB_6, "
                              "TEF, DESCONTO_FIXO FROM FORMA_PAGAMENTO")),
              (Rows{{1, S("DINHEIRO"), 1, S("N"), 1, 2, 1, 1, S("S"), S("N"), 0.0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, ELIMINADO FROM SECAO")), (Rows{{1, S("BEBIDAS"), S("N")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO")),
              (Rows{{10, S("REFRIGERANTES"), S("N"), 1, 0}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, STATUS FROM FABRICANTE")), (Rows{{4, S("FÁBRICA"), S("A")}}));

    // Persons replaced, row 0 kept.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CNPJ, NOME, FANTASIA, CEL1, CEL2, CEL3, LOGRADOURO, OBS, CEP, BAIRRO, CIDADE, C, F, T, "
                              "INSCRICAO_ESTADUAL, COD_PAIS, PAIS, UF, EMAIL, EMAIL_COB, CONTATO, CONTATO_COB, LOGRADOURO_COB, "
                              "CEP_COB, BAIRRO_COB, CIDADE_COB, UF_COB, LIMITE_CREDITO, TIPO_PESSOA, SALDO, "
                              "DT_CADASTRO IS NULL, DT_NASCIMENTO IS NULL, NUMERO, COMPLEMENTO, COD_MUNICIPIO, OPTANTE_SIMPLES, "
                              "ID_FORMA_PAGAMENTO FROM PESSOA WHERE ID = 5")),
              (Rows{{5, S("12345678901"), S("JOSÉ DA SILVA"), S("ZÉ"), S("081998877665"), S("8133334444"),
                     S("81999990000"), S("RUA A, 10"), S("O").repeated(50), S("50000-00"),
                     S("BOA VIAGEM").repeated(5), S("RECIFE"), S("S"), S("N"), S("N"), S("ISENTO"), S("1058"),
                     S("BRASIL"), S("PE"), S("a@b.c"), S("a@b.c"), S("c").repeated(50), S("c").repeated(60), S("RUA COB"),
                     S("50000-001"), S("BAIRRO COB"), S("CIDADE COB"), S("PB"), 150.75, 1, 0.0, true, true, S(""), S(""),
                     S(""), S("N"), 1}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, COALESCE(C, '-'), COALESCE(F, '-'), COALESCE(TIPO_PESSOA, -1) FROM PESSOA ORDER BY ID")),
              (Rows{{0, S("CONSUMIDOR"), S("-"), S("-"), -1},
                    {5, S("JOSÉ DA SILVA"), S("S"), S("N"), 1},
                    {6, S("FORNECEDOR"), S("N"), S("S"), 2},
                    {7, S("TREZE"), S("S"), S("N"), -1}}));

    // Active products with ids, row 0 kept with its stock rows; the earlier products'
    // codes, links and stock rows went with them.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ID_GRUPO, ID_SECAO, CODIGO, NOME, PRECO_VENDA, PRECO_COMPRA, CUSTO_TOTAL, "
                              "CUSTO_LIQUIDO, CUSTO_MEDIO, CUSTO_MEDIO_NOVO, MARKUP, PRECO_SUGERIDO, UNIDADE, VENCIMENTO, "
                              "PRODBALANCA, NCM, PISCREDITO, PISDEBITO, COFINSCREDITO, COFINSDEBITO, IPIENTRADA, ICMSSAIDA, "
                              "CST, CSOSN, CFOP_NFCE, CFOP_SAIDA_INTERNA, CFOP_ENTRADA_INTERNA, CSTPISCOFINSENTRADA, "
                              "CSTPISCOFINSSAIDA, PCTTRIBUTOS, FEDERAL, ESTADUAL, MUNICIPAL, CEST, ID_FABRICANTE, "
                              "TO_CHAR(DT_CADASTRO, 'YYYY-MM-DD'), ESTOQUE, TEMPORARIO, LOJA, ELIMINADO, ATIVO, RENDIMENTO, "
                              "ESTOQUE_MINIMO, PALAVRA_CHAVE, DESCRICAO FROM PRODUTOS WHERE ID = 1")),
              (Rows{{1, 10, 1, S("789100"), S("Pao de Acucar"), 10.99, 4.1234, 4.5, 4.5, 4.5, 4.5, 140.0, 10.8, S("KG"),
                     10, S("S"), S("19052090"), 1.65, 0.0, 7.6, 7.6, 2.5, 18.0, S("060"), S("000"), S("5405"), S("5405"),
                     S("1403"), S("50"), S("07"), 13.45, 13.45, 0.0, 0.0, S("1700100"), 4, S("2021-03-04"), 0.0, 0.0, 0.0,
                     S("N"), S("S"), 0.0, 0, S(""), S("")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, CODIGO, UNIDADE, CST, CSTPISCOFINSENTRADA, CSTPISCOFINSSAIDA, DT_CADASTRO IS NULL "
                              "FROM PRODUTOS WHERE ID > 1 ORDER BY ID")),
              (Rows{{2, S(" X1 "), S("UN"), S(""), S("71"), S("01"), true}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME FROM PRODUTOS WHERE ID < 1")), (Rows{{0, S("PRODUTO ZERO")}}));
    // Links by the product's code; a blank code matches no product.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR "
                              "FROM PRODUTO_FORNECEDOR ORDER BY ID_PRODUTO")),
              (Rows{{6, 1, S("REF-9"), 0.0, 12.0, 0.0}, {5, 2, S("R2"), 0.0, 1.5, 0.0}}));
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::rows(chk, S("SELECT DISTINCT ID_PRODUTO FROM PRODUTO_ESTOQUE ORDER BY 1")), (Rows{{0}, {1}, {2}}));

    for (const auto &[seq, next] : QList<std::pair<const char *, int>>{
             {"cfop_id_seq", 3}, {"vendedor_id_seq", 9}, {"usuario_id_seq", 5}, {"forma_pagamento_id_seq", 2},
             {"secao_id_seq", 2}, {"grupo_id_seq", 11}, {"fabricante_id_seq", 5}, {"pessoa_id_seq", 8},
             {"produtos_id_seq", 3}})
        EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('%1')").arg(QLatin1String(seq))).toInt(), next) << seq;
}

TEST_F(SriCashRun, EmptySourcesStillReplaceThePersonsOnly)
{
    seedTarget();
    EXPECT_FALSE(SriCash::converter(s1, s2, tgt, noProgress()));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM PESSOA")), (Rows{{0}}));
    EXPECT_EQ(ts::count(tgt, S("CFOP")), 1);
    EXPECT_EQ(ts::count(tgt, S("VENDEDOR")), 2);
    EXPECT_EQ(ts::count(tgt, S("FORMA_PAGAMENTO_DETALHE")), 1);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 1);
}

TEST_F(SriCashRun, UnreadableSourceChangesNothing)
{
    seedTarget();
    seedSources(s1, s2);
    // Either database missing a table or column the run reads.
    for (const auto &[db, ddl, undo] : QList<std::tuple<QSqlDatabase, QString, QString>>{
             {s1, S("ALTER TABLE CADASTRO DROP LIMITE"), S("ALTER TABLE CADASTRO ADD LIMITE NUMERIC(15,2)")},
             {s2, S("DROP TABLE PRODUTOXFORNECEDOR"), QString()}}) {
        ts::exec(db, ddl);
        EXPECT_THROW(SriCash::converter(s1, s2, tgt, noProgress()), DbError) << ddl.toStdString();
        EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM CFOP")), (Rows{{50}}));
        EXPECT_EQ(ts::count(tgt, S("PESSOA")), 2);
        EXPECT_EQ(ts::count(tgt, S("USUARIO")), 0);
        if (!undo.isEmpty()) ts::exec(db, undo);
    }
}

TEST_F(SriCashRun, UserAlreadyThereEndsTheRunKeepingTheEarlierPasses)
{
    seedTarget();
    seedSources(s1, s2);
    ts::exec(tgt, S("INSERT INTO USUARIO (ID, NOME) VALUES (4, 'JA EXISTE')"));
    EXPECT_THROW(SriCash::converter(s1, s2, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(tgt, S("CFOP")), 2);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID FROM VENDEDOR ORDER BY ID")), (Rows{{0}, {3}, {8}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME FROM USUARIO ORDER BY ID")), (Rows{{2, S("Ana Souza")}, {4, S("JA EXISTE")}}));
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 2);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);
}

TEST(SriCashCodes, TaxCodeAndPersonKind)
{
    EXPECT_EQ(SriCash::cst(S("060")), S("60"));
    EXPECT_EQ(SriCash::cst(S("0060")), S("060"));
    EXPECT_EQ(SriCash::cst(S("0")), S(""));
    EXPECT_EQ(SriCash::tipoPessoa(S("12345678901")), QVariant(1));
    EXPECT_EQ(SriCash::tipoPessoa(S("11222333000181")), QVariant(2));
    EXPECT_TRUE(SriCash::tipoPessoa(S("1234567890123")).isNull());
    EXPECT_TRUE(SriCash::tipoPessoa(S("")).isNull());
}

TEST(SriCashWindow, GuardsEachConnectionThenRunsAndReports)
{
    ts::qtApp();
    ts::useTestSettings();
    const QString f1 = newSri1();
    const QString f2 = newSri2();
    seedSources(ts::firebird(f1), ts::firebird(f2));
    const QString productDb = ts::newProductDbPg();

    MessageRecorder rec;
    TfrmImportadorSRICash w;
    EXPECT_EQ(w.windowTitle(), S("frmImportadorSRICash"));
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtBancoSRICash1"))->text(), S("C:\\Temp\\SRICASH.FDB"));
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtBancoSRICash2"))->text(), S("C:\\Temp\\SRICASH2.FDB"));
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtUsuarioSRICash2"))->text(), S("SYSDBA"));
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtSenhaSRICash1"))->echoMode(), QLineEdit::Password);
    for (const char *n : {"lbl10", "lbl11", "lbl12", "lbl13", "pb1", "edtHostSRICash1", "edtHostNorvadeck"})
        EXPECT_NE(w.findChild<QWidget *>(QLatin1String(n)), nullptr) << n;
    auto click = [&](const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); };
    auto label = [&](const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); };

    // The guard names the first closed database, in the window's order.
    click("btn3");
    rec.fileAnswers = {f1, f2};
    click("btn1");
    click("Button1");
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtBancoSRICash2"))->text(), f2);
    click("btn2");
    EXPECT_EQ(label("lbl13"), S("Conectado"));
    click("btn3");
    click("Button2");
    EXPECT_EQ(label("lbl12"), S("Conectado"));
    click("btn3");
    EXPECT_EQ(rec.messages, (QStringList{S("Banco SRICash1 não está conectado!"), S("Banco SRICash2 não está conectado!"),
                                         S("Banco norvadeck não está conectado!")}));
    QSqlDatabase tgt = ts::pg(productDb);
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 0);

    rec.messages.clear();
    w.findChild<QLineEdit *>(S("edtBancoNorvadeck"))->setText(productDb);
    click("btn4");
    EXPECT_EQ(label("lbl10"), S("Conectado"));
    click("btn3");
    EXPECT_EQ(rec.messages, QStringList{S("Fim!")});
    EXPECT_EQ(label("lbl11"), S("PRODUTO"));
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);

    // A second run stops in the users pass, at the first user already there.
    rec.messages.clear();
    click("btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(S("Erro ao fazer a importação! - "))) << rec.messages[0].toStdString();
    EXPECT_EQ(label("lbl11"), S("USUARIO"));
    EXPECT_TRUE(w.findChild<QPushButton *>(S("btn3"))->isEnabled());
}

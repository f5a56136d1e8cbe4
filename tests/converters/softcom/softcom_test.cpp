// The SoftCom conversion. SoftCom keeps its data in SQL Server, which cannot run here:
// the job runs against a stand-in SQLite file holding the same tables, with the same
// bracketed, accented names, and the window's ODBC connection string is checked on its
// own.
#include "QtApp.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/softcom/ImportadorSoftComJob.h"
#include "converters/softcom/UfrmImportadorSoftCom.h"
#include "core/db/Connection.h"
#include "core/db/ConnectionGroup.h"
#include "core/ui/Messages.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "PrintVariant.h"
#include <gtest/gtest.h>

namespace {

using S = QString;

QSqlDatabase newSoftComFile()
{
    static int n = 0;
    const QString path = QDir(ts::tempDir()).filePath(S("softcom_%1.db").arg(++n));
    QSqlDatabase db = QSqlDatabase::addDatabase(S("QSQLITE"), S("softcom_%1").arg(n));
    db.setDatabaseName(path);
    if (!db.open()) throw std::runtime_error("cannot create the SoftCom stand-in");
    ts::execAll(db, {
        S("CREATE TABLE GRP (GRP_COD INTEGER, GRP_DESCRI VARCHAR(40))"),
        S("CREATE TABLE FORNECEDORES ([Código do Fornecedor] INTEGER, [CGC/CPF] VARCHAR(18), FORNECEDOR VARCHAR(80), "
          "FANTASIA VARCHAR(80), FONE1 VARCHAR(20), [Endereço] VARCHAR(60), CEP VARCHAR(10), BAIRRO VARCHAR(80), "
          "CIDADE VARCHAR(80), [Insc Estadual] VARCHAR(20), cCidade VARCHAR(7), cPais VARCHAR(4), UF CHAR(2), "
          "PontoReferencia VARCHAR(60), TipoPessoa CHAR(1))"),
        S("CREATE TABLE [Cadastro de Clientes] ([Código do Cliente] INTEGER, CGC VARCHAR(18), [Razão Social] VARCHAR(80), "
          "[Nome do Cliente] VARCHAR(80), [Fone Resid] VARCHAR(20), [Endereço] VARCHAR(60), CEP VARCHAR(10), "
          "BAIRRO VARCHAR(80), CIDADE VARCHAR(80), Datanasc DATE, [Dt Cadastro] DATE, [Inscrição Estadual] VARCHAR(20), "
          "cCidade VARCHAR(7), cPais VARCHAR(4), UF CHAR(2), Contato VARCHAR(80), endcob VARCHAR(60), cepcob VARCHAR(10), "
          "bairrocob VARCHAR(50), cidcob VARCHAR(50), ufcob CHAR(2), Pessoa CHAR(1))"),
        S("CREATE TABLE [Cadastro de mercadorias] ([Código da Mercadoria] INTEGER, Mercadoria VARCHAR(80), Grupo VARCHAR(40), "
          "Fornecedor VARCHAR(80), [Cód Fabricante] VARCHAR(40), ICMS REAL, [Preço de Venda] REAL, [Preço Compra] REAL, "
          "[Margem Lucro] REAL, [Preço de Venda Sugerido] REAL, Medida VARCHAR(6), NCM VARCHAR(10), Pis REAL, "
          "Cofins REAL, cCEST VARCHAR(9), [Unidades em Estoque] REAL, DataCadastro DATE)"),
    });
    return db;
}

void insert(QSqlDatabase db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList quoted;
    for (const QString &c : columns) quoted << S("[%1]").arg(c);
    fx::insert(db, S("[%1]").arg(table), quoted, values);
}

void fornecedor(QSqlDatabase db, int codigo, const QVariant &doc, const QString &nome, const QVariant &tipo = S("J"))
{
    insert(db, S("FORNECEDORES"), {S("Código do Fornecedor"), S("CGC/CPF"), S("FORNECEDOR"), S("TipoPessoa")},
           {codigo, doc, nome, tipo});
}

void cliente(QSqlDatabase db, int codigo, const QVariant &doc, const QString &nome, const QVariant &pessoa = S("F"))
{
    insert(db, S("Cadastro de Clientes"), {S("Código do Cliente"), S("CGC"), S("Razão Social"), S("Pessoa")},
           {codigo, doc, nome, pessoa});
}

void mercadoria(QSqlDatabase db, int codigo, const QVariant &fabricante, const QVariant &grupo = QVariant(),
                const QVariant &fornecedor = QVariant())
{
    insert(db, S("Cadastro de mercadorias"),
           {S("Código da Mercadoria"), S("Mercadoria"), S("Grupo"), S("Fornecedor"), S("Cód Fabricante"), S("ICMS"),
            S("Preço de Venda"), S("Preço Compra"), S("Margem Lucro"), S("Preço de Venda Sugerido"), S("Medida"), S("NCM"),
            S("Pis"), S("Cofins"), S("cCEST"), S("Unidades em Estoque"), S("DataCadastro")},
           {codigo, S("Água Mineral 500ml ").repeated(3), grupo, fornecedor, fabricante, 18.0, 2.49, 1.1275, 120.84, 2.5,
            S("UND"), S("22011000"), 1.65, 7.6, S("0300100"), 48.5, S("2022-03-15")});
}

class SoftComRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = newSoftComFile();
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST(SoftComRules, ProductCodesAndPhones)
{
    const struct { const char *fabricante, *codigo, *resultado; } cases[] = {
        {"7891000100103", "5", "7891000100103"},
        {"17891000100100", "5", "1789100010010"},
        {"78910001", "5", "0000078910001"},
        {"SEM GTIN", "5", "0000000000005"},
        {"  SEM GTIN  ", "5", "0000000000005"},
        {"", "5", "0000000000005"},
        {"   ", "12345", "0000000012345"},
        {" 123 ", "5", "0000000000123"},
        {"sem gtin", "5", "00000sem gtin"}, // only the upper-case text is the marker
    };
    for (const auto &c : cases)
        EXPECT_EQ(SoftCom::codigoProduto(QString::fromUtf8(c.fabricante), QLatin1String(c.codigo)),
                  QLatin1String(c.resultado))
            << c.fabricante;
    EXPECT_EQ(SoftCom::telefone(S("(11)3333-444")), S("(11)3333-444"));
    EXPECT_EQ(SoftCom::telefone(S("0(11)3333-4444")), S("(11)3333-4444").left(12));
}

TEST_F(SoftComRun, ConvertsGroupsPersonsAndProductsRowForRow)
{
    ts::execAll(tgt, {S("INSERT INTO SAIDA (ID, NUMERO) VALUES (5, 5)"),
                      S("INSERT INTO SAIDA_PRODUTO (ID_SAIDA, ID_PRODUTO) VALUES (5, 1)"),
                      S("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'ANTIGO')"),
                      S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                      S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '1', 'VELHO')"),
                      S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (1, '789')"),
                      S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO) VALUES (3, 1)")});

    insert(src, S("GRP"), {S("GRP_COD"), S("GRP_DESCRI")}, {4, S("BEBIDAS")});
    insert(src, S("GRP"), {S("GRP_COD"), S("GRP_DESCRI")}, {6, S("")});
    insert(src, S("FORNECEDORES"),
           {S("Código do Fornecedor"), S("CGC/CPF"), S("FORNECEDOR"), S("FANTASIA"), S("FONE1"), S("Endereço"), S("CEP"),
            S("BAIRRO"), S("CIDADE"), S("Insc Estadual"), S("cCidade"), S("cPais"), S("UF"), S("PontoReferencia"),
            S("TipoPessoa")},
           {7, S("11222333000144"), S("F").repeated(70), S("G").repeated(70), S("0(11)3333-4444"), S("RUA DAS ÁGUAS"),
            S("01000-000"), S("B").repeated(60), S("SÃO PAULO"), S("ISENTO"), S("3550308"), S("1058"), S("SP"),
            S("PRÓXIMO AO POSTO"), S("J")});
    fornecedor(src, 8, S("11222333000144"), S("MESMO DOCUMENTO"));
    fornecedor(src, 9, S(""), S("SEM DOC 1"), S(""));
    fornecedor(src, 10, QVariant(), S("SEM DOC 2"), QVariant());
    fornecedor(src, 11, S("99"), S("Distribuidora Norte"));
    insert(src, S("Cadastro de Clientes"),
           {S("Código do Cliente"), S("CGC"), S("Razão Social"), S("Nome do Cliente"), S("Fone Resid"), S("Endereço"),
            S("CEP"), S("BAIRRO"), S("CIDADE"), S("Datanasc"), S("Dt Cadastro"), S("Inscrição Estadual"), S("cCidade"),
            S("cPais"), S("UF"), S("Contato"), S("endcob"), S("cepcob"), S("bairrocob"), S("cidcob"), S("ufcob"),
            S("Pessoa")},
           {1, S("12345678901"), S("MARIA JOSÉ"), S("MARIA"), S("(11)99999-88887"), S("AV. C"), S("02000-000"), S("BELA VISTA"),
            S("SANTOS"), S("1980-07-09"), S("2015-01-20"), S(""), S("3548500"), S("1058"), S("SP"), S("K").repeated(60),
            S("RUA COB"), S("03000-000"), S("MOOCA"), S("SÃO PAULO"), S("SP"), S("F")});
    cliente(src, 2, S("11222333000144"), S("CLIENTE COM DOC DE FORNECEDOR"), S(""));
    cliente(src, 0, S("0"), S("CLIENTE ZERO FICA DE FORA"));

    mercadoria(src, 30, S("7891000100103"), S("bebidas "), S("distribuidora norte"));
    mercadoria(src, 31, S(" SEM GTIN "), S("SEM GRUPO"), S("NINGUÉM"));
    mercadoria(src, 32, QVariant(), S(""), S(""));

    SoftCom::converter(src, tgt, noProgress());

    EXPECT_EQ(ts::count(tgt, S("SAIDA")), 0);
    EXPECT_EQ(ts::count(tgt, S("SAIDA_PRODUTO")), 0);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID")),
              (QList<QVariantList>{{4, S("BEBIDAS"), S("N"), 0, 0}, {6, S(""), S("N"), 0, 0}}));

    // Suppliers keep their codes, one per document; persons without one are all written.
    // Customers get ids from the sequence and are not checked against the suppliers.
    const auto pessoas = ts::rows(chk, S("SELECT ID, CNPJ, NOME, C, F, TIPO_PESSOA FROM PESSOA ORDER BY ID"));
    ASSERT_EQ(pessoas.size(), 6);
    EXPECT_EQ(pessoas[0], (QVariantList{7, S("11222333000144"), S("F").repeated(60), S("N"), S("S"), 2}));
    EXPECT_EQ(pessoas[1], (QVariantList{9, S(""), S("SEM DOC 1"), S("N"), S("S"), 1}));
    EXPECT_EQ(pessoas[2], (QVariantList{10, S(""), S("SEM DOC 2"), S("N"), S("S"), 1}));
    EXPECT_EQ(pessoas[3], (QVariantList{11, S("99"), S("Distribuidora Norte"), S("N"), S("S"), 2}));
    EXPECT_EQ(pessoas[4], (QVariantList{12, S("12345678901"), S("MARIA JOSÉ"), S("S"), S("N"), 1}));
    EXPECT_EQ(pessoas[5], (QVariantList{13, S("11222333000144"), S("CLIENTE COM DOC DE FORNECEDOR"), S("S"), S("N"), 2}));

    EXPECT_EQ(ts::rows(chk, S("SELECT FANTASIA, CEL1, LOGRADOURO, CEP, BAIRRO, CIDADE, COMPLEMENTO, INSCRICAO_ESTADUAL, "
                              "COD_MUNICIPIO, COD_PAIS, PAIS, UF, DT_CADASTRO, CONTATO, CEP_COB FROM PESSOA WHERE ID = 7")),
              (QList<QVariantList>{{S("G").repeated(60), S("(11)3333-444"), S("RUA DAS ÁGUAS"), S("01000-000"),
                                    S("B").repeated(50), S("SÃO PAULO"), S("PRÓXIMO AO POSTO"), S("ISENTO"), S("3550308"),
                                    S("1058"), S("BRASIL"), S("SP"), QDate::currentDate(), S(""), S("")}}));
    EXPECT_TRUE(ts::scalar(tgt, S("SELECT DT_NASCIMENTO FROM PESSOA WHERE ID = 7")).isNull());
    EXPECT_EQ(ts::rows(chk, S("SELECT FANTASIA, CEL1, LOGRADOURO, DT_NASCIMENTO, DT_CADASTRO, CONTATO, LOGRADOURO_COB, "
                              "CEP_COB, BAIRRO_COB, CIDADE_COB, UF_COB, COMPLEMENTO FROM PESSOA WHERE ID = 12")),
              (QList<QVariantList>{{S("MARIA"), S("(11)99999-88"), S("AV. C"), QDate(1980, 7, 9), QDate(2015, 1, 20),
                                    S("K").repeated(50), S("RUA COB"), S("03000-000"), S("MOOCA"), S("SÃO PAULO"), S("SP"),
                                    S("")}}));
    EXPECT_EQ(ts::rows(tgt, S("SELECT COUNT(*) FROM PESSOA WHERE ID = 13 AND DT_CADASTRO IS NULL AND DT_NASCIMENTO IS NULL")),
              (QList<QVariantList>{{1}}));

    // Products: group and supplier found by name as the server compares them, the code
    // from the manufacturer's code or the product's own.
    const QString nome = S("Água Mineral 500ml ").repeated(3).left(50);
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ID_GRUPO, ID_FORNECEDOR, CODIGO, NOME, REFERENCIA_PADRAO FROM PRODUTOS "
                              "WHERE ID > 0 ORDER BY ID")),
              (QList<QVariantList>{{30, 4, 11, S("7891000100103"), nome, S("7891000100103")},
                                   {31, 0, 0, S("0000000000031"), nome, S(" SEM GTIN ")},
                                   {32, 0, 0, S("0000000000032"), nome, S("")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT PRECO_VENDA, PRECO_COMPRA, CUSTO_TOTAL, CUSTO_LIQUIDO, CUSTO_MEDIO, MARKUP, "
                              "PRECO_SUGERIDO, UNIDADE, NCM, CEST, ICMSSAIDA, PISCREDITO, PISDEBITO, COFINSCREDITO, "
                              "COFINSDEBITO, CST, CSOSN, CFOP_NFCE, CFOP_DEVOLUCAO_SAIDA_EXTERNA, LOJA, ESTOQUE, TEMPORARIO, "
                              "RENDIMENTO, DT_CADASTRO, ATIVO FROM PRODUTOS WHERE ID = 30")),
              (QList<QVariantList>{{2.49, 1.1275, 1.1275, 0.0, 0.0, 120.84, 2.5, S("UN"), S("22011000"), S("0300100"), 18.0,
                                    1.65, 1.65, 7.6, 7.6, S("000"), S("102"), S("5102"), S("6202"), 48.5, 48.5, 0.0, 1.0,
                                    QDate(2022, 3, 15), S("S")}}));
    EXPECT_EQ(ts::scalar(tgt, S("SELECT NOME FROM PRODUTOS WHERE ID = 0")).toString(), S("NENHUM")); // row 0 stays
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_FORNECEDOR")), 0);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('grupo_id_seq')")).toInt(), 7);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('pessoa_id_seq')")).toInt(), 14);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toInt(), 33);
}

TEST_F(SoftComRun, MissingColumnDeletesNothing)
{
    ts::execAll(tgt, {S("INSERT INTO SAIDA (ID, NUMERO) VALUES (5, 5)"), S("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'ANTIGO')")});
    ts::execAll(src, {S("DROP TABLE [Cadastro de mercadorias]"),
                      S("CREATE TABLE [Cadastro de mercadorias] ([Código da Mercadoria] INTEGER, Mercadoria VARCHAR(80))")});
    try {
        SoftCom::converter(src, tgt, noProgress());
        FAIL() << "expected the missing columns to stop the run";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(ts::count(tgt, S("SAIDA")), 1);
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 1);
}

TEST_F(SoftComRun, DuplicateGroupEndsTheRunAfterTheDeletes)
{
    ts::exec(tgt, S("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'ANTIGO')"));
    for (int cod : {1, 2, 2, 3}) insert(src, S("GRP"), {S("GRP_COD"), S("GRP_DESCRI")}, {cod, S("G%1").arg(cod)});
    fornecedor(src, 1, S("1"), S("NÃO CHEGA A SER ESCRITO"));
    EXPECT_THROW(SoftCom::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM GRUPO ORDER BY ID")), (QList<QVariantList>{{1}, {2}}));
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 0);
}

TEST(SoftComWindow, WindowsLoginToTheNamedInstance)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;
    TfrmImportadorSoftCom w;
    EXPECT_EQ(w.windowTitle(), S("Importador SoftCom"));
    auto *host = w.findChild<QLineEdit *>(S("edtHostBm"));
    auto *banco = w.findChild<QLineEdit *>(S("edtBancoBm"));
    EXPECT_TRUE(host->text().endsWith(S("\\SQLEXPRESS"))) << host->text().toStdString();
    EXPECT_FALSE(w.findChild<QLineEdit *>(S("edtUsuarioBm"))->isVisibleTo(&w));
    EXPECT_FALSE(w.findChild<QLineEdit *>(S("edtSenhaBm"))->isVisibleTo(&w));
    EXPECT_TRUE(w.findChild<QLineEdit *>(S("edtSenhaNorvadeck"))->isVisibleTo(&w));
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl5"))->text(), S("Não Conectado"));

    // "..." does nothing; the start button does nothing before "Conectar".
    rec.fileAnswers = {S("/x.db")};
    const QString antes = banco->text();
    w.findChild<QPushButton *>(S("btn1"))->click();
    EXPECT_EQ(banco->text(), antes);
    w.findChild<QPushButton *>(S("btnIniciar"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());

    // What "Conectar" hands to ODBC: server and database as typed, Windows login.
    host->setText(S("CAIXA01\\SQLEXPRESS"));
    banco->setText(S("LOJA;UID=sa"));
    const ConnectionSettings s = w.grpSoftCom()->settings();
    EXPECT_EQ(s.provider, S("SQL Server"));
    EXPECT_TRUE(s.windowsAuth);
    EXPECT_EQ(sqlServerConnectionString(s),
              S("DRIVER={FreeTDS};SERVER=CAIXA01\\SQLEXPRESS;DATABASE={LOJA;UID=sa};Trusted_Connection=Yes;"
                "ClientCharset=UTF-8;"));
}

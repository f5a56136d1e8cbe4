// The vehicle-workshop conversion against a workshop Firebird file (WIN1252 text) and a
// product database on PostgreSQL, and its window offscreen.
#include "QtApp.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/workshop/ConversorBlindagemJob.h"
#include "converters/workshop/UfrmConversorBlindagem.h"
#include "core/db/Connection.h"
#include "core/ui/Messages.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "PrintVariant.h"
#include <gtest/gtest.h>

namespace {

using S = QString;

QString newOficinaFile()
{
    const QString path = ts::newFirebirdFile(S("oficina"), S("WIN1252"));
    QSqlDatabase db = ts::firebird(path);
    const QString pessoa = S("CODIGO INTEGER, CGC VARCHAR(18), RAZAO VARCHAR(60), NOME VARCHAR(60), CONTATO VARCHAR(80), "
                             "TELEFONE VARCHAR(20), CELULAR VARCHAR(20), ENDERECO VARCHAR(60), NUMERO VARCHAR(10), "
                             "COMPLEMENTO VARCHAR(40), CEP VARCHAR(10), BAIRRO VARCHAR(80), CIDADE VARCHAR(80), "
                             "INSCRICAO VARCHAR(20), CODCIDADE VARCHAR(7), CODPAIS VARCHAR(5), PAIS VARCHAR(30), "
                             "ESTADO CHAR(2), EMAIL VARCHAR(60)");
    ts::execAll(db, {
        S("CREATE TABLE GPRODUTO (CODIGO INTEGER, NOME VARCHAR(40))"),
        S("CREATE TABLE SUBGRUPOPRO (CODIGO INTEGER, NOME VARCHAR(40), GRUPO INTEGER)"),
        S("CREATE TABLE CLIENTE (%1, FAX VARCHAR(20), OBS VARCHAR(200), DATACADASTRO DATE, ENDCOBRANCA VARCHAR(60), "
          "CEPCOBRANCA VARCHAR(10), BAIRROCOBRANCA VARCHAR(50), CIDADECOBRANCA VARCHAR(50), LIMITE NUMERIC(15,2))").arg(pessoa),
        S("CREATE TABLE FORNECEDOR (%1, TELEFONE1 VARCHAR(20), DATAADD DATE)").arg(pessoa),
        S("CREATE TABLE MARCAS (CODIGO INTEGER, NOME VARCHAR(40))"),
        S("CREATE TABLE MODELO (CODIGO INTEGER, NOME VARCHAR(80), MARCA INTEGER)"),
        S("CREATE TABLE VEICULO (CODIGO INTEGER, PLACA VARCHAR(8), ANO INTEGER, MODEL VARCHAR(4), COMBUSTIVEL VARCHAR(20), "
          "CHASSI VARCHAR(30), MODELO INTEGER)"),
        S("CREATE TABLE ORCAMENTO (CODIGO INTEGER, VEICULO INTEGER, CLIENTE INTEGER)"),
        S("CREATE TABLE PRODUTO (CODIGO INTEGER, GRUPO INTEGER, NOME VARCHAR(100), PRECO NUMERIC(15,2), "
          "CUSTO NUMERIC(15,4), UNIDADE VARCHAR(6), NCM VARCHAR(10), NBM VARCHAR(10))"),
    });
    return path;
}

void produto(QSqlDatabase db, int codigo, int grupo, const QString &nome, double preco = 10.0, double custo = 4.0)
{
    fx::insert(db, S("PRODUTO"), {S("CODIGO"), S("GRUPO"), S("NOME"), S("PRECO"), S("CUSTO"), S("UNIDADE"), S("NCM"), S("NBM")},
               {codigo, grupo, nome, preco, custo, S("UND"), S("8708299912"), S("0107500")});
}

void pessoa(QSqlDatabase db, const QString &tabela, int codigo, const QVariant &cgc, const QString &razao)
{
    fx::insert(db, tabela, {S("CODIGO"), S("CGC"), S("RAZAO"), S("NOME")}, {codigo, cgc, razao, razao.left(10)});
}

class BlindagemRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::firebird(newOficinaFile());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    QString largura()
    {
        return ts::scalar(tgt, S("SELECT character_maximum_length FROM information_schema.columns "
                                 "WHERE table_name = 'produtos' AND column_name = 'nome'")).toString();
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST(BlindagemRules, NamesAndPersonKinds)
{
    EXPECT_EQ(Blindagem::nomeProduto(S("PARA-CHOQUE 'DIANT.' ´LE´ `X`")), S("PARA-CHOQUE DIANT. LE X"));
    EXPECT_EQ(Blindagem::nomeProduto(S("óleo 5w30")), S("oLEO 5W30"));
    const struct { const char *cgc; int tipo; } cases[] = {
        {"12345678901", 1}, {"12.345.678/0001-90", 2}, {"12345678000190", 2}, {"", 2}, {"1234567890", 2},
    };
    for (const auto &c : cases) EXPECT_EQ(Blindagem::tipoPessoa(QLatin1String(c.cgc)), c.tipo) << c.cgc;
}

TEST_F(BlindagemRun, ConvertsEveryEntityRowForRow)
{
    // Target: an earlier product with its children, row 0, and sequences ahead and behind.
    ts::execAll(tgt, {S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                      S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (900, '0000000000900', 'VELHO')"),
                      S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (900, '789')"),
                      S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 900, 'R')"),
                      S("SELECT setval('produtos_id_seq', 5000)")});

    fx::insert(src, S("GPRODUTO"), {S("CODIGO"), S("NOME")}, {1, S("PEÇAS")});
    fx::insert(src, S("GPRODUTO"), {S("CODIGO"), S("NOME")}, {3, S("SERVIÇOS")});
    fx::insert(src, S("SUBGRUPOPRO"), {S("CODIGO"), S("NOME"), S("GRUPO")}, {7, S("FREIOS"), 1});
    fx::insert(src, S("CLIENTE"),
               {S("CODIGO"), S("CGC"), S("RAZAO"), S("NOME"), S("CONTATO"), S("TELEFONE"), S("CELULAR"), S("FAX"),
                S("ENDERECO"), S("NUMERO"), S("COMPLEMENTO"), S("OBS"), S("CEP"), S("BAIRRO"), S("CIDADE"),
                S("DATACADASTRO"), S("INSCRICAO"), S("CODCIDADE"), S("CODPAIS"), S("PAIS"), S("ESTADO"), S("EMAIL"),
                S("ENDCOBRANCA"), S("CEPCOBRANCA"), S("BAIRROCOBRANCA"), S("CIDADECOBRANCA"), S("LIMITE")},
               {10, S("12345678901"), S("JOÃO DA SILVA"), S("JOÃO"), S("C").repeated(60), S("(11)98765-43210"),
                S("11999990000"), S("1133334444"), S("RUA A"), S("12"), S("FUNDOS"), S("O").repeated(80), S("01.234-567"),
                S("B").repeated(60), S("SÃO PAULO"), QDate(2019, 2, 28), S("ISENTO"), S("3550308"), S("1058"),
                S("BRASIL"), S("SP"), S("j@x.com"), S("RUA COB"), S("01000-000"), S("CENTRO"), S("SANTOS"), 1500.75});
    pessoa(src, S("CLIENTE"), 11, S("11222333000144"), S("OFICINA CLIENTE LTDA")); // DATACADASTRO NULL
    pessoa(src, S("CLIENTE"), 12, QVariant(), S("SEM DOCUMENTO"));
    fx::insert(src, S("FORNECEDOR"),
               {S("CODIGO"), S("CGC"), S("RAZAO"), S("NOME"), S("TELEFONE"), S("TELEFONE1"), S("CELULAR"), S("DATAADD"),
                S("EMAIL")},
               {1, S("55666777000188"), S("AUTOPEÇAS BRASIL"), S("AUTOPEÇAS"), S("1130001000"), S("1130002000"),
                S("11970001000"), QDate(2020, 1, 2), S("v@x.com")});
    pessoa(src, S("FORNECEDOR"), 2, S("11222333000144"), S("CLIENTE QUE VENDE")); // a customer's document
    pessoa(src, S("FORNECEDOR"), 3, S("55666777000188"), S("MESMO DOCUMENTO"));
    pessoa(src, S("FORNECEDOR"), 4, S(""), S("SEM DOC 1"));
    pessoa(src, S("FORNECEDOR"), 5, QVariant(), S("SEM DOC 2"));
    fx::insert(src, S("MARCAS"), {S("CODIGO"), S("NOME")}, {1, S("VOLKSWAGEN")});
    fx::insert(src, S("MODELO"), {S("CODIGO"), S("NOME"), S("MARCA")}, {1, S("GOL ").repeated(20), 1});
    fx::insert(src, S("MODELO"), {S("CODIGO"), S("NOME"), S("MARCA")}, {2, S("SEM MARCA"), 99});
    for (const QVariantList &v : {QVariantList{1, S("ABC1D23"), 2015, S("2016"), S("FLEX"), S("9BWZZZ"), 1},
                                  QVariantList{2, S("XYZ9876"), 2010, S("2010"), S("GASOLINA"), S(""), 1},
                                  QVariantList{3, S("SEM1234"), 2000, S("2000"), S(""), S(""), 2}})
        fx::insert(src, S("VEICULO"), {S("CODIGO"), S("PLACA"), S("ANO"), S("MODEL"), S("COMBUSTIVEL"), S("CHASSI"), S("MODELO")}, v);
    fx::insert(src, S("ORCAMENTO"), {S("CODIGO"), S("VEICULO"), S("CLIENTE")}, {1, 1, 11});
    fx::insert(src, S("ORCAMENTO"), {S("CODIGO"), S("VEICULO"), S("CLIENTE")}, {2, 1, 10});
    produto(src, 40, 1, S("PASTILHA D'FREIO ´DIANT´"), 12.34, 1.2345);
    produto(src, 41, 3, S("MÃO DE OBRA"), 80.0, 0.0);

    Blindagem::converter(src, tgt, noProgress());

    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, ELIMINADO FROM SECAO ORDER BY ID")),
              (QList<QVariantList>{{1, S("PEÇAS"), S("N")}, {3, S("SERVIÇOS"), S("N")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO")),
              (QList<QVariantList>{{7, S("FREIOS"), S("N"), 1, 0}}));

    auto joao = ts::rows(chk, S("SELECT CNPJ, NOME, FANTASIA, CONTATO, CEL1, CEL2, CEL3, OBS, CEP, BAIRRO, CIDADE, "
                                      "DT_CADASTRO, DT_NASCIMENTO, COD_MUNICIPIO, COD_PAIS, UF, EMAIL, EMAIL_COB, "
                                      "LOGRADOURO_COB, CEP_COB, LIMITE_CREDITO, SALDO, TIPO_PESSOA, C, F, T "
                                      "FROM PESSOA WHERE ID = 10"));
    ASSERT_EQ(joao.size(), 1);
    EXPECT_TRUE(joao[0][12].isNull());
    joao[0][12] = QVariant();
    EXPECT_EQ(joao[0], (QVariantList{S("12345678901"), S("JOÃO DA SILVA"), S("JOÃO"), S("C").repeated(50), S("(11)98765-43"),
                                     S("11999990000"), S("1133334444"), S("O").repeated(50), S("01.234-567"),
                                     S("B").repeated(50), S("SÃO PAULO"), QDate(2019, 2, 28), QVariant(),
                                     S("3550308"), S("1058"), S("SP"), S("j@x.com"), S("j@x.com"), S("RUA COB"),
                                     S("01000-000"), 1500.75, 0.0, 1, S("S"), S("N"), S("N")}));
    // A NULL registration date stays NULL.
    EXPECT_TRUE(ts::scalar(tgt, S("SELECT DT_CADASTRO FROM PESSOA WHERE ID = 11")).isNull());

    // Suppliers: the customer with the same document becomes a supplier too; the second
    // supplier with a document already written is left out; suppliers without a document
    // match nobody (not each other, not the customer without one).
    EXPECT_EQ(ts::rows(chk, S("SELECT NOME, C, F, TIPO_PESSOA FROM PESSOA ORDER BY ID")),
              (QList<QVariantList>{{S("JOÃO DA SILVA"), S("S"), S("N"), 1},
                                   {S("OFICINA CLIENTE LTDA"), S("S"), S("S"), 2},
                                   {S("SEM DOCUMENTO"), S("S"), S("N"), 2},
                                   {S("AUTOPEÇAS BRASIL"), S("N"), S("S"), 2},
                                   {S("SEM DOC 1"), S("N"), S("S"), 2},
                                   {S("SEM DOC 2"), S("N"), S("S"), 2}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT CEL1, CEL2, CEL3, DT_CADASTRO, EMAIL_COB, LIMITE_CREDITO, ID > 12 FROM PESSOA "
                              "WHERE NOME = 'AUTOPEÇAS BRASIL'")),
              (QList<QVariantList>{{S("1130001000"), S("1130002000"), S("11970001000"), QDate(2020, 1, 2), S("v@x.com"), 0.0, true}}));

    // Vehicles: the first quote's customer, 0 without one; a model without a brand is left out.
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, PLACA, ANO_FAB, ANO_MOD, MARCA, MODELO, COMBUSTIVEL, OBS, ID_PESSOA, ELIMINADO, "
                              "COR, UF, KM FROM VEICULO_OS ORDER BY ID")),
              (QList<QVariantList>{{1, S("ABC1D23"), S("2015"), S("2016"), S("VOLKSWAGEN"), S("GOL ").repeated(13).left(50),
                                    S("FLEX"), S("9BWZZZ"), 11, S("N"), S(""), S(""), 0.0},
                                   {2, S("XYZ9876"), S("2010"), S("2010"), S("VOLKSWAGEN"), S("GOL ").repeated(13).left(50),
                                    S("GASOLINA"), S(""), 0, S("N"), S(""), S(""), 0.0}}));

    // Products replace the old ones (row 0 stays), services go to group 10000.
    EXPECT_EQ(ts::rows(chk, S("SELECT NOME FROM PRODUTOS WHERE ID = 0")), (QList<QVariantList>{{S("NENHUM")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, ID_GRUPO, SERVICO, CODIGO, NOME, PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, "
                              "CUSTO_MEDIO, UNIDADE, NCM, CEST, CST, CSOSN, CFOP_NFCE, CFOP_SAIDA_EXTERNA, "
                              "CFOP_ENTRADA_EXTERNA, CSTPISCOFINSENTRADA, LOJA, TEMPORARIO, ESTOQUE, ATIVO, RENDIMENTO "
                              "FROM PRODUTOS WHERE ID > 0 ORDER BY ID")),
              (QList<QVariantList>{
                  {40, 1, S("N"), S("0000000000040"), S("PASTILHA DFREIO DIANT"), 12.34, 12.34, 1.2345, 1.2345, S("UN"),
                   S("87082999"), S("0107500"), S("000"), S("102"), S("5102"), S("6102"), S("2102"), S("50"), 0.0, 0.0, 0.0,
                   S("S"), 0.0},
                  {41, 10000, S("S"), S("0000000000041"), S("MAO DE OBRA"), 80.0, 80.0, 0.0, 0.0, S("UN"), S("87082999"),
                   S("0107500"), S("000"), S("102"), S("5102"), S("6102"), S("2102"), S("50"), 0.0, 0.0, 0.0, S("S"), 0.0}}));
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_FORNECEDOR")), 0);
    EXPECT_EQ(ts::rows(chk, S("SELECT DISTINCT ID_PRODUTO FROM PRODUTO_ESTOQUE ORDER BY ID_PRODUTO")),
              (QList<QVariantList>{{0}, {40}, {41}}));

    // The workshop database is only read: its names keep their quotes.
    EXPECT_EQ(ts::scalar(src, S("SELECT NOME FROM PRODUTO WHERE CODIGO = 40")).toString(), S("PASTILHA D'FREIO ´DIANT´"));
    // Sequences move past the copied ids and never back.
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('secao_id_seq')")).toInt(), 4);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('grupo_id_seq')")).toInt(), 8);
    EXPECT_GT(ts::scalar(tgt, S("SELECT nextval('pessoa_id_seq')")).toInt(), ts::scalar(tgt, S("SELECT MAX(ID) FROM PESSOA")).toInt());
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('veiculo_os_id_seq')")).toInt(), 3);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toInt(), 5001);
    // The 50-wide name column is left alone.
    EXPECT_EQ(largura(), S("50"));
}

TEST_F(BlindagemRun, WidensOnlyASeventyWideNameAndOnlyWhenThereAreProducts)
{
    const struct { const char *tipo; bool produtos; const char *depois; } cases[] = {
        {"varchar(70)", true, "100"}, {"varchar(50)", true, "50"}, {"varchar(80)", true, "80"}, {"varchar(70)", false, "70"},
    };
    for (const auto &c : cases) {
        ts::ProductSchemaOptions o;
        o.columnTypes.insert(S("PRODUTOS.NOME"), QLatin1String(c.tipo));
        QSqlDatabase alvo = ts::pg(ts::newProductDbPg(o));
        ts::exec(alvo, S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (5, '5', 'FICA SEM PRODUTOS')"));
        QSqlDatabase origem = ts::firebird(newOficinaFile());
        if (c.produtos) produto(origem, 1, 1, S("N").repeated(45));
        Blindagem::converter(origem, alvo, noProgress());
        EXPECT_EQ(ts::scalar(alvo, S("SELECT character_maximum_length FROM information_schema.columns "
                                     "WHERE table_name = 'produtos' AND column_name = 'nome'")).toString(),
                  QLatin1String(c.depois)) << c.tipo << c.produtos;
        EXPECT_EQ(ts::rows(alvo, S("SELECT ID FROM PRODUTOS")), (QList<QVariantList>{{c.produtos ? 1 : 5}})) << c.tipo;
    }
}

TEST_F(BlindagemRun, MissingColumnStopsBeforeAnyWrite)
{
    ts::exec(tgt, S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (5, '5', 'FICA')"));
    fx::insert(src, S("GPRODUTO"), {S("CODIGO"), S("NOME")}, {1, S("PEÇAS")});
    produto(src, 1, 1, S("NOVO"));
    ts::exec(src, S("ALTER TABLE PRODUTO DROP NBM"));
    try {
        Blindagem::converter(src, tgt, noProgress());
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("NBM"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(ts::count(tgt, S("SECAO")), 0);
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM PRODUTOS")), (QList<QVariantList>{{5}}));
}

TEST_F(BlindagemRun, DuplicateKeyEndsTheRunKeepingWhatWasWritten)
{
    ts::exec(tgt, S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (5, '5', 'FICA')"));
    fx::insert(src, S("GPRODUTO"), {S("CODIGO"), S("NOME")}, {1, S("A")});
    fx::insert(src, S("SUBGRUPOPRO"), {S("CODIGO"), S("NOME"), S("GRUPO")}, {1, S("G1"), 1});
    fx::insert(src, S("SUBGRUPOPRO"), {S("CODIGO"), S("NOME"), S("GRUPO")}, {2, S("G2"), 1});
    fx::insert(src, S("SUBGRUPOPRO"), {S("CODIGO"), S("NOME"), S("GRUPO")}, {2, S("G2 DE NOVO"), 1});
    fx::insert(src, S("SUBGRUPOPRO"), {S("CODIGO"), S("NOME"), S("GRUPO")}, {3, S("G3"), 1});
    produto(src, 1, 1, S("NOVO"));
    EXPECT_THROW(Blindagem::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(tgt, S("SECAO")), 1);
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID, DESCRICAO FROM GRUPO ORDER BY ID")),
              (QList<QVariantList>{{1, S("G1")}, {2, S("G2")}}));
    // The passes after the failing one did not run: the products are untouched.
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM PRODUTOS")), (QList<QVariantList>{{5}}));
}

TEST(BlindagemWindow, ConnectsRunsAndEndsWithFim)
{
    ts::qtApp();
    ts::useTestSettings();
    const QString source = newOficinaFile();
    const QString productDb = ts::newProductDbPg();
    produto(ts::firebird(source), 1, 3, S("REVISÃO"));

    MessageRecorder rec;
    TfrmConversorBlindagem w;
    EXPECT_EQ(w.windowTitle(), S("Conversor Blindagem"));
    auto *banco = w.findChild<QLineEdit *>(S("edtBancoBm"));
    EXPECT_EQ(banco->text(), S("C:\\tmp\\BASES.GDB"));
    EXPECT_TRUE(banco->isReadOnly());
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl11"))->text(), S("..."));
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtSenhaBm"))->echoMode(), QLineEdit::Password);

    w.findChild<QPushButton *>(S("btn3"))->click();
    EXPECT_TRUE(rec.messages.isEmpty()); // not connected: nothing happens

    rec.fileAnswers = {source};
    w.findChild<QPushButton *>(S("btn1"))->click();
    EXPECT_EQ(banco->text(), source);
    w.findChild<QLineEdit *>(S("edtBancoNorvadeck"))->setText(productDb);
    w.findChild<QPushButton *>(S("btn2"))->click();
    w.findChild<QPushButton *>(S("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl5"))->text(), S("Conectado"));
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl10"))->text(), S("Conectado"));

    w.findChild<QPushButton *>(S("btn3"))->click();
    EXPECT_EQ(rec.messages, QStringList{S("FIM!")});
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl11"))->text(), S("PRODUTO"));
    EXPECT_EQ(ts::rows(ts::pg(productDb), S("SELECT ID, ID_GRUPO, NOME FROM PRODUTOS")),
              (QList<QVariantList>{{1, 10000, S("REVISAO")}}));

    // A second run adds the new section and replaces the products; a third one stops at
    // that section's duplicate key with the error alone.
    rec.messages.clear();
    fx::insert(ts::firebird(source), S("GPRODUTO"), {S("CODIGO"), S("NOME")}, {1, S("A")});
    w.findChild<QPushButton *>(S("btn3"))->click();
    w.findChild<QPushButton *>(S("btn3"))->click();
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_EQ(rec.messages[0], S("FIM!"));
    EXPECT_NE(rec.messages[1], S("FIM!")); // the duplicate section's error alone
    EXPECT_TRUE(w.findChild<QPushButton *>(S("btn3"))->isEnabled());
}

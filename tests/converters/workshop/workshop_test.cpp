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

// Builds an empty workshop Firebird file with WIN1252 text and only the tables and columns the
// conversion reads; CLIENTE and FORNECEDOR share the person columns through %1.
QString newOficinaFile()
{
    const QString path = ts::newFirebirdFile(QStringLiteral("oficina"), QStringLiteral("WIN1252"));
    QSqlDatabase db = ts::firebird(path);
    const QString pessoa = QStringLiteral("CODIGO INTEGER, CGC VARCHAR(18), RAZAO VARCHAR(60), NOME VARCHAR(60), CONTATO VARCHAR(80), "
                                          "TELEFONE VARCHAR(20), CELULAR VARCHAR(20), ENDERECO VARCHAR(60), NUMERO VARCHAR(10), "
                                          "COMPLEMENTO VARCHAR(40), CEP VARCHAR(10), BAIRRO VARCHAR(80), CIDADE VARCHAR(80), "
                                          "INSCRICAO VARCHAR(20), CODCIDADE VARCHAR(7), CODPAIS VARCHAR(5), PAIS VARCHAR(30), "
                                          "ESTADO CHAR(2), EMAIL VARCHAR(60)");
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE GPRODUTO (CODIGO INTEGER, NOME VARCHAR(40))"),
                        QStringLiteral("CREATE TABLE SUBGRUPOPRO (CODIGO INTEGER, NOME VARCHAR(40), GRUPO INTEGER)"),
                        QStringLiteral("CREATE TABLE CLIENTE (%1, FAX VARCHAR(20), OBS VARCHAR(200), DATACADASTRO DATE, ENDCOBRANCA VARCHAR(60), "
                                       "CEPCOBRANCA VARCHAR(10), BAIRROCOBRANCA VARCHAR(50), CIDADECOBRANCA VARCHAR(50), LIMITE NUMERIC(15,2))")
                            .arg(pessoa),
                        QStringLiteral("CREATE TABLE FORNECEDOR (%1, TELEFONE1 VARCHAR(20), DATAADD DATE)").arg(pessoa),
                        QStringLiteral("CREATE TABLE MARCAS (CODIGO INTEGER, NOME VARCHAR(40))"),
                        QStringLiteral("CREATE TABLE MODELO (CODIGO INTEGER, NOME VARCHAR(80), MARCA INTEGER)"),
                        QStringLiteral("CREATE TABLE VEICULO (CODIGO INTEGER, PLACA VARCHAR(8), ANO INTEGER, MODEL VARCHAR(4), COMBUSTIVEL VARCHAR(20), "
                                       "CHASSI VARCHAR(30), MODELO INTEGER)"),
                        QStringLiteral("CREATE TABLE ORCAMENTO (CODIGO INTEGER, VEICULO INTEGER, CLIENTE INTEGER)"),
                        QStringLiteral("CREATE TABLE PRODUTO (CODIGO INTEGER, GRUPO INTEGER, NOME VARCHAR(100), PRECO NUMERIC(15,2), "
                                       "CUSTO NUMERIC(15,4), UNIDADE VARCHAR(6), NCM VARCHAR(10), NBM VARCHAR(10))"),
                    });
    return path;
}

// Every product gets unit "UND", a 10-digit NCM and an NBM; the conversion later shows them as
// "UN", the first 8 NCM digits and CEST.
void produto(QSqlDatabase db, int codigo, int grupo, const QString &nome, double preco = 10.0, double custo = 4.0)
{
    fx::insert(db, QStringLiteral("PRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("PRECO"), QStringLiteral("CUSTO"), QStringLiteral("UNIDADE"), QStringLiteral("NCM"), QStringLiteral("NBM")},
               {codigo, grupo, nome, preco, custo, QStringLiteral("UND"), QStringLiteral("8708299912"), QStringLiteral("0107500")});
}

// Fills only code, document, corporate name and a name made of the corporate name's first 10
// characters; an invalid QVariant as cgc stores NULL.
void pessoa(QSqlDatabase db, const QString &tabela, int codigo, const QVariant &cgc, const QString &razao)
{
    fx::insert(db, tabela, {QStringLiteral("CODIGO"), QStringLiteral("CGC"), QStringLiteral("RAZAO"), QStringLiteral("NOME")}, {codigo, cgc, razao, razao.left(10)});
}

class BlindagemRun : public ::testing::Test
{
protected:
    // Each test gets a new workshop file and a new product database, so no test sees another's
    // rows.
    void SetUp() override
    {
        src = ts::firebird(newOficinaFile());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    // Width of the product name column; unquoted PostgreSQL identifiers are folded to lower case,
    // so the catalog is searched with 'produtos' and 'nome'.
    QString largura()
    {
        return ts::scalar(tgt, QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                              "WHERE table_name = 'produtos' AND column_name = 'nome'"))
            .toString();
    }

    // src is the workshop source, tgt the conversion's target, chk a second handle on the target
    // from fx::checker.
    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST(BlindagemRules, NamesAndPersonKinds)
{
    // Straight quotes, acute accents and backticks are removed; the other characters stay.
    EXPECT_EQ(Blindagem::nomeProduto(QStringLiteral("PARA-CHOQUE 'DIANT.' ´LE´ `X`")), QStringLiteral("PARA-CHOQUE DIANT. LE X"));
    // ASCII letters are upper-cased while ó turns into a plain lower-case o, giving "oLEO 5W30".
    EXPECT_EQ(Blindagem::nomeProduto(QStringLiteral("óleo 5w30")), QStringLiteral("oLEO 5W30"));
    // Of these documents only the 11-digit one gives kind 1; a formatted or plain 14-digit one, an
    // empty one and a 10-digit one all give 2.
    const struct
    {
        const char *cgc;
        int tipo;
    } cases[] = {
        {"12345678901", 1},
        {"12.345.678/0001-90", 2},
        {"12345678000190", 2},
        {"", 2},
        {"1234567890", 2},
    };
    for (const auto &c : cases) EXPECT_EQ(Blindagem::tipoPessoa(QLatin1String(c.cgc)), c.tipo) << c.cgc;
}

TEST_F(BlindagemRun, ConvertsEveryEntityRowForRow)
{
    // Target: an earlier product with its children, row 0, and sequences ahead and behind.
    ts::execAll(tgt, {QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                      QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (900, '0000000000900', 'VELHO')"),
                      QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (900, '789')"),
                      QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 900, 'R')"),
                      QStringLiteral("SELECT setval('produtos_id_seq', 5000)")});

    // Sections 1 and 3, and group 7 inside section 1.
    fx::insert(src, QStringLiteral("GPRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {1, QStringLiteral("PEÇAS")});
    fx::insert(src, QStringLiteral("GPRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {3, QStringLiteral("SERVIÇOS")});
    fx::insert(src, QStringLiteral("SUBGRUPOPRO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("GRUPO")}, {7, QStringLiteral("FREIOS"), 1});
    // Customer 10 fills every column, with a 60-character contact, a 15-character phone, an
    // 80-character note and a 60-character district, all longer than the target keeps.
    fx::insert(src, QStringLiteral("CLIENTE"),
               {QStringLiteral("CODIGO"), QStringLiteral("CGC"), QStringLiteral("RAZAO"), QStringLiteral("NOME"), QStringLiteral("CONTATO"), QStringLiteral("TELEFONE"), QStringLiteral("CELULAR"), QStringLiteral("FAX"),
                QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("OBS"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"),
                QStringLiteral("DATACADASTRO"), QStringLiteral("INSCRICAO"), QStringLiteral("CODCIDADE"), QStringLiteral("CODPAIS"), QStringLiteral("PAIS"), QStringLiteral("ESTADO"), QStringLiteral("EMAIL"),
                QStringLiteral("ENDCOBRANCA"), QStringLiteral("CEPCOBRANCA"), QStringLiteral("BAIRROCOBRANCA"), QStringLiteral("CIDADECOBRANCA"), QStringLiteral("LIMITE")},
               {10, QStringLiteral("12345678901"), QStringLiteral("JOÃO DA SILVA"), QStringLiteral("JOÃO"), QStringLiteral("C").repeated(60), QStringLiteral("(11)98765-43210"),
                QStringLiteral("11999990000"), QStringLiteral("1133334444"), QStringLiteral("RUA A"), QStringLiteral("12"), QStringLiteral("FUNDOS"), QStringLiteral("O").repeated(80), QStringLiteral("01.234-567"),
                QStringLiteral("B").repeated(60), QStringLiteral("SÃO PAULO"), QDate(2019, 2, 28), QStringLiteral("ISENTO"), QStringLiteral("3550308"), QStringLiteral("1058"),
                QStringLiteral("BRASIL"), QStringLiteral("SP"), QStringLiteral("j@x.com"), QStringLiteral("RUA COB"), QStringLiteral("01000-000"), QStringLiteral("CENTRO"), QStringLiteral("SANTOS"), 1500.75});
    pessoa(src, QStringLiteral("CLIENTE"), 11, QStringLiteral("11222333000144"), QStringLiteral("OFICINA CLIENTE LTDA")); // DATACADASTRO NULL
    pessoa(src, QStringLiteral("CLIENTE"), 12, QVariant(), QStringLiteral("SEM DOCUMENTO"));
    fx::insert(src, QStringLiteral("FORNECEDOR"),
               {QStringLiteral("CODIGO"), QStringLiteral("CGC"), QStringLiteral("RAZAO"), QStringLiteral("NOME"), QStringLiteral("TELEFONE"), QStringLiteral("TELEFONE1"), QStringLiteral("CELULAR"), QStringLiteral("DATAADD"),
                QStringLiteral("EMAIL")},
               {1, QStringLiteral("55666777000188"), QStringLiteral("AUTOPEÇAS BRASIL"), QStringLiteral("AUTOPEÇAS"), QStringLiteral("1130001000"), QStringLiteral("1130002000"),
                QStringLiteral("11970001000"), QDate(2020, 1, 2), QStringLiteral("v@x.com")});
    pessoa(src, QStringLiteral("FORNECEDOR"), 2, QStringLiteral("11222333000144"), QStringLiteral("CLIENTE QUE VENDE")); // a customer's document
    pessoa(src, QStringLiteral("FORNECEDOR"), 3, QStringLiteral("55666777000188"), QStringLiteral("MESMO DOCUMENTO"));
    // An empty document and a NULL one, to show that neither matches anybody.
    pessoa(src, QStringLiteral("FORNECEDOR"), 4, QStringLiteral(""), QStringLiteral("SEM DOC 1"));
    pessoa(src, QStringLiteral("FORNECEDOR"), 5, QVariant(), QStringLiteral("SEM DOC 2"));
    fx::insert(src, QStringLiteral("MARCAS"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {1, QStringLiteral("VOLKSWAGEN")});
    // The model name is 80 characters ("GOL " twenty times); the target keeps 50 of them.
    fx::insert(src, QStringLiteral("MODELO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("MARCA")}, {1, QStringLiteral("GOL ").repeated(20), 1});
    // Model 2 points at brand 99, which does not exist.
    fx::insert(src, QStringLiteral("MODELO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("MARCA")}, {2, QStringLiteral("SEM MARCA"), 99});
    // Vehicles 1 and 2 use model 1; vehicle 3 uses brand-less model 2 and must not be copied.
    for (const QVariantList &v : {QVariantList{1, QStringLiteral("ABC1D23"), 2015, QStringLiteral("2016"), QStringLiteral("FLEX"), QStringLiteral("9BWZZZ"), 1},
                                  QVariantList{2, QStringLiteral("XYZ9876"), 2010, QStringLiteral("2010"), QStringLiteral("GASOLINA"), QStringLiteral(""), 1},
                                  QVariantList{3, QStringLiteral("SEM1234"), 2000, QStringLiteral("2000"), QStringLiteral(""), QStringLiteral(""), 2}})
        fx::insert(src, QStringLiteral("VEICULO"), {QStringLiteral("CODIGO"), QStringLiteral("PLACA"), QStringLiteral("ANO"), QStringLiteral("MODEL"), QStringLiteral("COMBUSTIVEL"), QStringLiteral("CHASSI"), QStringLiteral("MODELO")}, v);
    // Vehicle 1 has two quotes, first for customer 11 and then for 10; it must take 11.
    fx::insert(src, QStringLiteral("ORCAMENTO"), {QStringLiteral("CODIGO"), QStringLiteral("VEICULO"), QStringLiteral("CLIENTE")}, {1, 1, 11});
    fx::insert(src, QStringLiteral("ORCAMENTO"), {QStringLiteral("CODIGO"), QStringLiteral("VEICULO"), QStringLiteral("CLIENTE")}, {2, 1, 10});
    // Product 40's name carries quote marks; product 41 is in group 3, which the conversion treats
    // as services.
    produto(src, 40, 1, QStringLiteral("PASTILHA D'FREIO ´DIANT´"), 12.34, 1.2345);
    produto(src, 41, 3, QStringLiteral("MÃO DE OBRA"), 80.0, 0.0);

    Blindagem::converter(src, tgt, noProgress());

    // Sections and groups keep their source ids; the group is linked to its section and to printer
    // 0.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, ELIMINADO FROM SECAO ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("PEÇAS"), QStringLiteral("N")}, {3, QStringLiteral("SERVIÇOS"), QStringLiteral("N")}}));
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO")),
              (QList<QVariantList>{{7, QStringLiteral("FREIOS"), QStringLiteral("N"), 1, 0}}));

    auto joao = ts::rows(chk, QStringLiteral("SELECT CNPJ, NOME, FANTASIA, CONTATO, CEL1, CEL2, CEL3, OBS, CEP, BAIRRO, CIDADE, "
                                             "DT_CADASTRO, DT_NASCIMENTO, COD_MUNICIPIO, COD_PAIS, UF, EMAIL, EMAIL_COB, "
                                             "LOGRADOURO_COB, CEP_COB, LIMITE_CREDITO, SALDO, TIPO_PESSOA, C, F, T "
                                             "FROM PESSOA WHERE ID = 10"));
    ASSERT_EQ(joao.size(), 1);
    // After the NULL is checked, the cell is replaced by an untyped QVariant so that the whole-row
    // comparison does not depend on the type the driver gives the NULL.
    EXPECT_TRUE(joao[0][12].isNull());
    joao[0][12] = QVariant();
    // Long texts are cut: contact, note and district to 50, phone to 12 ("(11)98765-43"). The
    // phone, mobile and fax fill CEL1 to CEL3, the e-mail fills both e-mail columns, the billing
    // street goes to LOGRADOURO_COB, the limit becomes the credit limit and the balance starts at
    // 0.
    EXPECT_EQ(joao[0], (QVariantList{QStringLiteral("12345678901"), QStringLiteral("JOÃO DA SILVA"), QStringLiteral("JOÃO"), QStringLiteral("C").repeated(50), QStringLiteral("(11)98765-43"),
                                     QStringLiteral("11999990000"), QStringLiteral("1133334444"), QStringLiteral("O").repeated(50), QStringLiteral("01.234-567"),
                                     QStringLiteral("B").repeated(50), QStringLiteral("SÃO PAULO"), QDate(2019, 2, 28), QVariant(),
                                     QStringLiteral("3550308"), QStringLiteral("1058"), QStringLiteral("SP"), QStringLiteral("j@x.com"), QStringLiteral("j@x.com"), QStringLiteral("RUA COB"),
                                     QStringLiteral("01000-000"), 1500.75, 0.0, 1, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N")}));
    // A NULL registration date stays NULL.
    EXPECT_TRUE(ts::scalar(tgt, QStringLiteral("SELECT DT_CADASTRO FROM PESSOA WHERE ID = 11")).isNull());

    // Suppliers: the customer with the same document becomes a supplier too; the second
    // supplier with a document already written is left out; suppliers without a document
    // match nobody (not each other, not the customer without one).
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT NOME, C, F, TIPO_PESSOA FROM PESSOA ORDER BY ID")),
              (QList<QVariantList>{{QStringLiteral("JOÃO DA SILVA"), QStringLiteral("S"), QStringLiteral("N"), 1},
                                   {QStringLiteral("OFICINA CLIENTE LTDA"), QStringLiteral("S"), QStringLiteral("S"), 2},
                                   {QStringLiteral("SEM DOCUMENTO"), QStringLiteral("S"), QStringLiteral("N"), 2},
                                   {QStringLiteral("AUTOPEÇAS BRASIL"), QStringLiteral("N"), QStringLiteral("S"), 2},
                                   {QStringLiteral("SEM DOC 1"), QStringLiteral("N"), QStringLiteral("S"), 2},
                                   {QStringLiteral("SEM DOC 2"), QStringLiteral("N"), QStringLiteral("S"), 2}}));
    // Suppliers get new ids after the customers; their phone, second phone and mobile fill CEL1 to
    // CEL3, DATAADD becomes the registration date, and the credit limit is 0.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT CEL1, CEL2, CEL3, DT_CADASTRO, EMAIL_COB, LIMITE_CREDITO, ID > 12 FROM PESSOA "
                                           "WHERE NOME = 'AUTOPEÇAS BRASIL'")),
              (QList<QVariantList>{{QStringLiteral("1130001000"), QStringLiteral("1130002000"), QStringLiteral("11970001000"), QDate(2020, 1, 2), QStringLiteral("v@x.com"), 0.0, true}}));

    // Vehicles: the first quote's customer, 0 without one; a model without a brand is left out.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, PLACA, ANO_FAB, ANO_MOD, MARCA, MODELO, COMBUSTIVEL, OBS, ID_PESSOA, ELIMINADO, "
                                           "COR, UF, KM FROM VEICULO_OS ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("ABC1D23"), QStringLiteral("2015"), QStringLiteral("2016"), QStringLiteral("VOLKSWAGEN"), QStringLiteral("GOL ").repeated(13).left(50),
                                    QStringLiteral("FLEX"), QStringLiteral("9BWZZZ"), 11, QStringLiteral("N"), QStringLiteral(""), QStringLiteral(""), 0.0},
                                   {2, QStringLiteral("XYZ9876"), QStringLiteral("2010"), QStringLiteral("2010"), QStringLiteral("VOLKSWAGEN"), QStringLiteral("GOL ").repeated(13).left(50),
                                    QStringLiteral("GASOLINA"), QStringLiteral(""), 0, QStringLiteral("N"), QStringLiteral(""), QStringLiteral(""), 0.0}}));

    // Products replace the old ones (row 0 stays), services go to group 10000.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT NOME FROM PRODUTOS WHERE ID = 0")), (QList<QVariantList>{{QStringLiteral("NENHUM")}}));
    // Product ids come from the source codes and codes are padded to 13 digits. Names lose quotes
    // and accents, the price fills both sale prices, the 4-decimal cost fills both cost columns,
    // and the fiscal codes are fixed; group 3 becomes group 10000 with SERVICO 'S'.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ID_GRUPO, SERVICO, CODIGO, NOME, PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, "
                                           "CUSTO_MEDIO, UNIDADE, NCM, CEST, CST, CSOSN, CFOP_NFCE, CFOP_SAIDA_EXTERNA, "
                                           "CFOP_ENTRADA_EXTERNA, CSTPISCOFINSENTRADA, LOJA, TEMPORARIO, ESTOQUE, ATIVO, RENDIMENTO "
                                           "FROM PRODUTOS WHERE ID > 0 ORDER BY ID")),
              (QList<QVariantList>{
                  {40, 1, QStringLiteral("N"), QStringLiteral("0000000000040"), QStringLiteral("PASTILHA DFREIO DIANT"), 12.34, 12.34, 1.2345, 1.2345, QStringLiteral("UN"),
                   QStringLiteral("87082999"), QStringLiteral("0107500"), QStringLiteral("000"), QStringLiteral("102"), QStringLiteral("5102"), QStringLiteral("6102"), QStringLiteral("2102"), QStringLiteral("50"), 0.0, 0.0, 0.0,
                   QStringLiteral("S"), 0.0},
                  {41, 10000, QStringLiteral("S"), QStringLiteral("0000000000041"), QStringLiteral("MAO DE OBRA"), 80.0, 80.0, 0.0, 0.0, QStringLiteral("UN"), QStringLiteral("87082999"),
                   QStringLiteral("0107500"), QStringLiteral("000"), QStringLiteral("102"), QStringLiteral("5102"), QStringLiteral("6102"), QStringLiteral("2102"), QStringLiteral("50"), 0.0, 0.0, 0.0, QStringLiteral("S"), 0.0}}));
    // Product 900's barcode and supplier rows go with it.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_FORNECEDOR")), 0);
    // Stock rows exist for row 0 and for both new products.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT DISTINCT ID_PRODUTO FROM PRODUTO_ESTOQUE ORDER BY ID_PRODUTO")),
              (QList<QVariantList>{{0}, {40}, {41}}));

    // The workshop database is only read: its names keep their quotes.
    EXPECT_EQ(ts::scalar(src, QStringLiteral("SELECT NOME FROM PRODUTO WHERE CODIGO = 40")).toString(), QStringLiteral("PASTILHA D'FREIO ´DIANT´"));
    // Sequences move past the copied ids and never back.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('secao_id_seq')")).toInt(), 4);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 8);
    EXPECT_GT(ts::scalar(tgt, QStringLiteral("SELECT nextval('pessoa_id_seq')")).toInt(), ts::scalar(tgt, QStringLiteral("SELECT MAX(ID) FROM PESSOA")).toInt());
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('veiculo_os_id_seq')")).toInt(), 3);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 5001);
    // The 50-wide name column is left alone.
    EXPECT_EQ(largura(), QStringLiteral("50"));
}

// Each case has its own target and source, so the widths do not carry over from one case to the
// next.
TEST_F(BlindagemRun, WidensOnlyASeventyWideNameAndOnlyWhenThereAreProducts)
{
    const struct
    {
        const char *tipo;
        bool produtos;
        const char *depois;
    } cases[] = {
        {"varchar(70)", true, "100"},
        {"varchar(50)", true, "50"},
        {"varchar(80)", true, "80"},
        {"varchar(70)", false, "70"},
    };
    for (const auto &c : cases) {
        ts::ProductSchemaOptions o;
        o.columnTypes.insert(QStringLiteral("PRODUTOS.NOME"), QLatin1String(c.tipo));
        QSqlDatabase alvo = ts::pg(ts::newProductDbPg(o));
        // A product that the conversion replaces when the source has products, and that stays when
        // the source has none.
        ts::exec(alvo, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (5, '5', 'FICA SEM PRODUTOS')"));
        QSqlDatabase origem = ts::firebird(newOficinaFile());
        // A 45-character name fits every width tested, so the width change alone makes the
        // difference.
        if (c.produtos) produto(origem, 1, 1, QStringLiteral("N").repeated(45));
        Blindagem::converter(origem, alvo, noProgress());
        EXPECT_EQ(ts::scalar(alvo, QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                                  "WHERE table_name = 'produtos' AND column_name = 'nome'"))
                      .toString(),
                  QLatin1String(c.depois))
            << c.tipo << c.produtos;
        // With products, only the new id 1 is left; without, the old product 5 survives.
        EXPECT_EQ(ts::rows(alvo, QStringLiteral("SELECT ID FROM PRODUTOS")), (QList<QVariantList>{{c.produtos ? 1 : 5}})) << c.tipo;
    }
}

TEST_F(BlindagemRun, MissingColumnStopsBeforeAnyWrite)
{
    ts::exec(tgt, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (5, '5', 'FICA')"));
    fx::insert(src, QStringLiteral("GPRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {1, QStringLiteral("PEÇAS")});
    produto(src, 1, 1, QStringLiteral("NOVO"));
    // Dropping NBM leaves PRODUTO without a column the conversion reads.
    ts::exec(src, QStringLiteral("ALTER TABLE PRODUTO DROP NBM"));
    try {
        Blindagem::converter(src, tgt, noProgress());
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NBM"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    // Even the section pass wrote nothing, so the missing column is found before any write to the
    // target.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SECAO")), 0);
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM PRODUTOS")), (QList<QVariantList>{{5}}));
}

TEST_F(BlindagemRun, DuplicateKeyEndsTheRunKeepingWhatWasWritten)
{
    ts::exec(tgt, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (5, '5', 'FICA')"));
    fx::insert(src, QStringLiteral("GPRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {1, QStringLiteral("A")});
    fx::insert(src, QStringLiteral("SUBGRUPOPRO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("GRUPO")}, {1, QStringLiteral("G1"), 1});
    fx::insert(src, QStringLiteral("SUBGRUPOPRO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("GRUPO")}, {2, QStringLiteral("G2"), 1});
    // Group code 2 appears twice, so the third group row hits a duplicate key.
    fx::insert(src, QStringLiteral("SUBGRUPOPRO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("GRUPO")}, {2, QStringLiteral("G2 DE NOVO"), 1});
    fx::insert(src, QStringLiteral("SUBGRUPOPRO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("GRUPO")}, {3, QStringLiteral("G3"), 1});
    produto(src, 1, 1, QStringLiteral("NOVO"));
    EXPECT_THROW(Blindagem::converter(src, tgt, noProgress()), DbError);
    // Rows written before the failure stay: section 1 and groups 1 and 2; G3 after it is never
    // written.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SECAO")), 1);
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID, DESCRICAO FROM GRUPO ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("G1")}, {2, QStringLiteral("G2")}}));
    // The passes after the failing one did not run: the products are untouched.
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM PRODUTOS")), (QList<QVariantList>{{5}}));
}

TEST(BlindagemWindow, ConnectsRunsAndEndsWithFim)
{
    ts::qtApp();
    ts::useTestSettings();
    const QString source = newOficinaFile();
    const QString productDb = ts::newProductDbPg();
    produto(ts::firebird(source), 1, 3, QStringLiteral("REVISÃO"));

    MessageRecorder rec;
    TfrmConversorBlindagem w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Conversor Blindagem"));
    auto *banco = w.findChild<QLineEdit *>(QStringLiteral("edtBancoBm"));
    // The database path starts at a fixed value in a read-only edit, so only btn1's file choice
    // changes it.
    EXPECT_EQ(banco->text(), QStringLiteral("C:\\tmp\\BASES.GDB"));
    EXPECT_TRUE(banco->isReadOnly());
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl11"))->text(), QStringLiteral("..."));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtSenhaBm"))->echoMode(), QLineEdit::Password);

    // Before connecting, the start button adds no message.
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    EXPECT_TRUE(rec.messages.isEmpty()); // not connected: nothing happens

    rec.fileAnswers = {source};
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    EXPECT_EQ(banco->text(), source);
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(productDb);
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    // The same two connect clicks the other windows use: btn2 for the source, btn4 for the product
    // database.
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl5"))->text(), QStringLiteral("Conectado"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado"));

    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    // This window ends with "FIM!" and names the last step, PRODUTO, in lbl11.
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("FIM!")});
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl11"))->text(), QStringLiteral("PRODUTO"));
    // The product from group 3 lands in group 10000, with its accent removed from the name.
    EXPECT_EQ(ts::rows(ts::pg(productDb), QStringLiteral("SELECT ID, ID_GRUPO, NOME FROM PRODUTOS")),
              (QList<QVariantList>{{1, 10000, QStringLiteral("REVISAO")}}));

    // A second run adds the new section and replaces the products; a third one stops at
    // that section's duplicate key with the error alone.
    rec.messages.clear();
    // Section 1 is new to the target on the second run; sections are not replaced, so the third
    // run inserts it again and stops.
    fx::insert(ts::firebird(source), QStringLiteral("GPRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {1, QStringLiteral("A")});
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_EQ(rec.messages[0], QStringLiteral("FIM!"));
    // The failing run shows its error and no closing "FIM!", and the start button is enabled again
    // afterwards.
    EXPECT_NE(rec.messages[1], QStringLiteral("FIM!")); // the duplicate section's error alone
    EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("btn3"))->isEnabled());
}

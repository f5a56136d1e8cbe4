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

using S = QString;

QString newHostFile()
{
    const QString path = ts::newFirebirdFile(S("host"), S("WIN1252"));
    QSqlDatabase db = ts::firebird(path);
    ts::execAll(db, {
        S("CREATE TABLE FORNECEDOR (ID_FORNECEDOR INTEGER, CNPJ VARCHAR(18), RAZ_SOCIAL VARCHAR(60), FANTASIA VARCHAR(60), "
          "FONE VARCHAR(20), CELULAR VARCHAR(20), ENDERECO VARCHAR(60), OBS VARCHAR(200), CEP VARCHAR(10), "
          "BAIRRO VARCHAR(80), MUNICIPIO VARCHAR(80), DT_CADASTRO DATE, IE VARCHAR(20), CODIGO_MUNICIPIO VARCHAR(7), "
          "UF CHAR(2), COMPLEMENTO VARCHAR(40), CONTATO VARCHAR(100))"),
        S("CREATE TABLE PRODUTOS (ID_PRODUTO INTEGER, CST VARCHAR(3), CSOSN VARCHAR(3), ICMS NUMERIC(5,2), "
          "PRODUTO VARCHAR(120), GTIN VARCHAR(14), BARRAS VARCHAR(14), VALOR_VENDA NUMERIC(15,2), "
          "VALOR_COMPRA NUMERIC(15,2), CUSTO NUMERIC(15,4), MARGEM NUMERIC(9,2), UNIDADE_COMECIAL VARCHAR(6), "
          "VALIDADE VARCHAR(5), MINIMO INTEGER, STATUS CHAR(10), NCM VARCHAR(10), ALIQ_PIS_ENTRADA NUMERIC(5,2), "
          "ALIQ_PIS_SAIDA NUMERIC(5,2), ALIQ_COFINS_ENTRADA NUMERIC(5,2), ALIQ_COFINS_SAIDA NUMERIC(5,2), "
          "CST_PISCOFINS_ENTRADA VARCHAR(2), CST_PISCOFINS_SAIDA VARCHAR(2), CEST VARCHAR(9), REFERENCIA VARCHAR(30), "
          "ESTOQUE NUMERIC(15,3), DT_CADASTRO DATE)"),
    });
    return path;
}

void fornecedor(QSqlDatabase db, int id, const QVariant &cnpj, const QString &razao)
{
    fx::insert(db, S("FORNECEDOR"), {S("ID_FORNECEDOR"), S("CNPJ"), S("RAZ_SOCIAL")}, {id, cnpj, razao});
}

struct Produto
{
    int id;
    QString cst = S("000");
    QString gtin = S("7891000100103");
    QVariant barras;
    QVariant validade = S("30");
    QString status = S("ATIVO");
    QString cstPisCofins = S("1");
};

void produto(QSqlDatabase db, const Produto &p)
{
    fx::insert(db, S("PRODUTOS"),
               {S("ID_PRODUTO"), S("CST"), S("CSOSN"), S("ICMS"), S("PRODUTO"), S("GTIN"), S("BARRAS"), S("VALOR_VENDA"),
                S("VALOR_COMPRA"), S("CUSTO"), S("MARGEM"), S("UNIDADE_COMECIAL"), S("VALIDADE"), S("MINIMO"), S("STATUS"),
                S("NCM"), S("ALIQ_PIS_ENTRADA"), S("ALIQ_PIS_SAIDA"), S("ALIQ_COFINS_ENTRADA"), S("ALIQ_COFINS_SAIDA"),
                S("CST_PISCOFINS_ENTRADA"), S("CST_PISCOFINS_SAIDA"), S("CEST"), S("REFERENCIA"), S("ESTOQUE")},
               {p.id, p.cst, S("102"), 18.0, S("Feijão Carioca 1kg ").repeated(3), p.gtin, p.barras, 7.99, 5.1, 5.1234,
                56.6, S("PCT"), p.validade, 4, p.status, S("07133399"), 1.65, 1.65, 7.6, 7.6, p.cstPisCofins, S("49"),
                S("1700100"), S("REF-9"), 12.5});
}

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
        ts::execAll(tgt, {
            S("INSERT INTO SAIDA (ID, NUMERO) VALUES (0, 0)"), S("INSERT INTO SAIDA (ID, NUMERO) VALUES (5, 5)"),
            S("INSERT INTO SAIDA_PRODUTO (ID_SAIDA, ID_PRODUTO) VALUES (0, 1)"),
            S("INSERT INTO SAIDA_PRODUTO (ID_SAIDA, ID_PRODUTO) VALUES (5, 1)"),
            S("INSERT INTO TP_FINALIZACAO (ID_SAIDA, VALOR) VALUES (5, 10)"),
            S("INSERT INTO TELEVENDAS (ID) VALUES (3)"),
            S("INSERT INTO TELEVENDAS_PRODUTOS (ID_TELEVENDAS, ID_PRODUTO) VALUES (3, 1)"),
            S("INSERT INTO TELEVENDAS_FORMA_PAGAMENTO (ID_TELEVENDAS, VALOR) VALUES (3, 1)"),
            S("INSERT INTO TELEVENDAS_ENTREGA (ID_TELEVENDAS, ID_PRODUTO) VALUES (3, 1)"),
            S("INSERT INTO CARGA_TELEVENDAS (ID_CARGA, ID_TELEVENDAS) VALUES (1, 3)"),
            S("INSERT INTO PESSOA (ID, NOME, CNPJ) VALUES (0, 'CONSUMIDOR', '')"),
            S("INSERT INTO PESSOA (ID, NOME, CNPJ) VALUES (77, 'ANTIGO', '11222333000144')"),
            S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
            S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '1', 'VELHO')"),
            S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (1, '789')"),
            S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (77, 1, 'R')"),
        });
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

TEST(HostRules, CfopSetPhonesAndShelfLife)
{
    const struct { const char *cst; bool st; } cases[] = {
        {"060", true}, {"010", true}, {"260", true}, {"000", false}, {"020", false}, {"60", false}, {"10", false},
        {"", false}, {"0", false}, {"x60", true}, {"070", false},
    };
    for (const auto &c : cases) EXPECT_EQ(Host::substituicaoTributaria(QLatin1String(c.cst)), c.st) << c.cst;

    EXPECT_EQ(Host::telefone(S("119876543210")), S("119876543210"));
    EXPECT_EQ(Host::telefone(S("0119876543210")), S("119876543210"));
    EXPECT_EQ(Host::telefone(S("(011)98765-4321")), S("011)98765-43"));

    EXPECT_EQ(Host::vencimento(S("")), 0);
    EXPECT_EQ(Host::vencimento(S("  ")), 0);
    EXPECT_EQ(Host::vencimento(S("45")), 45);
    EXPECT_THROW(Host::vencimento(S("3 m")), DbError);
}

TEST_F(HostRun, ReplacesPersonsAndProductsRowForRow)
{
    seedTarget();
    fx::insert(src, S("FORNECEDOR"),
               {S("ID_FORNECEDOR"), S("CNPJ"), S("RAZ_SOCIAL"), S("FANTASIA"), S("FONE"), S("CELULAR"), S("ENDERECO"),
                S("OBS"), S("CEP"), S("BAIRRO"), S("MUNICIPIO"), S("DT_CADASTRO"), S("IE"), S("CODIGO_MUNICIPIO"), S("UF"),
                S("COMPLEMENTO"), S("CONTATO")},
               {20, S("11222333000144"), S("DISTRIBUIDORA ÁGUIA"), S("ÁGUIA"), S("08001234567"), S("(11)91234-5678"),
                S("AV. B"), S("X").repeated(70), S("04000-000"), S("Y").repeated(60), S("Z").repeated(60),
                QDate(2021, 12, 31), S("123"), S("3550308"), S("SP"), S("SALA 2"), S("W").repeated(70)});
    fornecedor(src, 21, S("11222333000144"), S("MESMO DOCUMENTO"));
    fornecedor(src, 22, S("12345678901"), S("PESSOA FÍSICA"));
    fornecedor(src, 23, S(""), S("SEM DOC 1"));
    fornecedor(src, 24, QVariant(), S("SEM DOC 2"));
    fornecedor(src, 0, S("99"), S("ZERO FICA DE FORA"));

    Produto a{10};
    a.cst = S("060");
    a.gtin = S("17891000100100");
    a.barras = S("");
    a.status = S("ATIVO");
    a.cstPisCofins = S("1");
    produto(src, a);
    Produto b{11};
    b.cst = S("020");
    b.barras = S("789");
    b.status = S("ativo");
    b.validade = S("");
    b.cstPisCofins = S("50");
    produto(src, b);
    Produto c{12};
    c.cst = S("10");
    c.validade = QVariant();
    produto(src, c);

    Host::converter(src, tgt, noProgress());

    // Sales and telesales but row 0 are gone with their children; persons are rebuilt.
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM SAIDA")), (QList<QVariantList>{{0}}));
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID_SAIDA FROM SAIDA_PRODUTO")), (QList<QVariantList>{{0}}));
    for (const char *t : {"TP_FINALIZACAO", "TELEVENDAS", "TELEVENDAS_PRODUTOS", "TELEVENDAS_FORMA_PAGAMENTO",
                          "TELEVENDAS_ENTREGA", "CARGA_TELEVENDAS", "PRODUTO_CODIGO", "PRODUTO_FORNECEDOR"})
        EXPECT_EQ(ts::count(tgt, QLatin1String(t)), 0) << t;

    EXPECT_EQ(ts::rows(chk, S("SELECT NOME FROM PESSOA WHERE ID = 0")), (QList<QVariantList>{{S("CONSUMIDOR")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT ID, NOME, TIPO_PESSOA, C, F, T FROM PESSOA WHERE ID > 0 ORDER BY ID")),
              (QList<QVariantList>{{20, S("DISTRIBUIDORA ÁGUIA"), 2, S("N"), S("S"), S("N")},
                                   {22, S("PESSOA FÍSICA"), 1, S("N"), S("S"), S("N")},
                                   {23, S("SEM DOC 1"), 2, S("N"), S("S"), S("N")},
                                   {24, S("SEM DOC 2"), 2, S("N"), S("S"), S("N")}}));
    EXPECT_EQ(ts::rows(chk, S("SELECT CNPJ, FANTASIA, CEL1, CEL2, CEL3, LOGRADOURO, OBS, CEP, BAIRRO, CIDADE, DT_CADASTRO, "
                              "INSCRICAO_ESTADUAL, COD_MUNICIPIO, UF, COMPLEMENTO, CONTATO, CONTATO_COB, COD_PAIS, PAIS, "
                              "ID_FORMA_PAGAMENTO FROM PESSOA WHERE ID = 20")),
              (QList<QVariantList>{{S("11222333000144"), S("ÁGUIA"), S("08001234567"), S("11)91234-567"), S(""), S("AV. B"),
                                    S("X").repeated(50), S("04000-000"), S("Y").repeated(50), S("Z").repeated(50),
                                    QDate(2021, 12, 31), S("123"), S("3550308"), S("SP"), S("SALA 2"), S("W").repeated(50),
                                    S("W").repeated(70), S("1058"), S("BRASIL"), 1}}));
    // NULL dates stay NULL.
    EXPECT_EQ(ts::rows(tgt, S("SELECT COUNT(*) FROM PESSOA WHERE ID > 20 AND DT_CADASTRO IS NULL AND DT_NASCIMENTO IS NULL")),
              (QList<QVariantList>{{3}}));

    const auto produtos = ts::rows(chk, S(
        "SELECT ID, CODIGO, CODIGO_EAN, NOME, CST, CSOSN, ICMSSAIDA, CFOP_SAIDA_INTERNA, CFOP_ENTRADA_INTERNA, "
        "CFOP_SAIDA_EXTERNA, CFOP_ENTRADA_EXTERNA, CFOP_DEVOLUCAO_INTERNA, CFOP_DEVOLUCAO_EXTERNA, "
        "CFOP_DEVOLUCAO_SAIDA_INTERNA, CFOP_DEVOLUCAO_SAIDA_EXTERNA, CFOP_NFCE, VENCIMENTO, ATIVO, "
        "CSTPISCOFINSENTRADA, CSTPISCOFINSSAIDA FROM PRODUTOS ORDER BY ID"));
    ASSERT_EQ(produtos.size(), 4);
    EXPECT_EQ(produtos[0].mid(0, 2), (QVariantList{0, S("")}));
    const QString nome = S("Feijão Carioca 1kg ").repeated(3).left(50);
    EXPECT_EQ(produtos[1], (QVariantList{10, S("17891000100100"), S("0000000000000"), nome, S("060"), S("102"), 18.0,
                                         S("5405"), S("1403"), S("6404"), S("2403"), S("1411"), S("2411"), S("5411"),
                                         S("6411"), S("5405"), 30, S("S"), S("01"), S("49")}));
    EXPECT_EQ(produtos[2], (QVariantList{11, S("7891000100103"), S("0000000000789"), nome, S("020"), S("102"), 18.0,
                                         S("5102"), S("1102"), S("6102"), S("2102"), S("1202"), S("2202"), S("5202"),
                                         S("6202"), S("5102"), 0, S("N"), S("50"), S("49")}));
    EXPECT_EQ(produtos[3].mid(7, 11), (QVariantList{S("5102"), S("1102"), S("6102"), S("2102"), S("1202"), S("2202"),
                                                    S("5202"), S("6202"), S("5102"), 0, S("S")}));
    EXPECT_EQ(ts::rows(chk, S("SELECT PRECO_VENDA, PRECO_SUGERIDO, PRECO_COMPRA, CUSTO_TOTAL, CUSTO_MEDIO_NOVO, MARKUP, UNIDADE, "
                              "ESTOQUE_MINIMO, NCM, PISCREDITO, COFINSDEBITO, CEST, REFERENCIA_PADRAO, ESTOQUE, LOJA, "
                              "TEMPORARIO, RENDIMENTO, ID_GRUPO, ID_FORNECEDOR FROM PRODUTOS WHERE ID = 10")),
              (QList<QVariantList>{{7.99, 7.99, 5.1, 5.1234, 5.1234, 56.6, S("PC"), 4, S("07133399"), 1.65, 7.6,
                                    S("1700100"), S("REF-9"), 12.5, 12.5, 0.0, 1.0, 0, 0}}));
    EXPECT_TRUE(ts::scalar(tgt, S("SELECT DT_CADASTRO FROM PRODUTOS WHERE ID = 10")).isNull());
    EXPECT_EQ(ts::rows(chk, S("SELECT DISTINCT ID_PRODUTO FROM PRODUTO_ESTOQUE ORDER BY ID_PRODUTO")),
              (QList<QVariantList>{{0}, {10}, {11}, {12}}));

    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('pessoa_id_seq')")).toInt(), 25);
    EXPECT_EQ(ts::scalar(tgt, S("SELECT nextval('produtos_id_seq')")).toInt(), 13);
}

TEST_F(HostRun, EmptySourceStillEmptiesSalesAndPersons)
{
    seedTarget();
    Host::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM SAIDA")), (QList<QVariantList>{{0}}));
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM PESSOA")), (QList<QVariantList>{{0}}));
    EXPECT_EQ(ts::count(tgt, S("TELEVENDAS")), 0);
    // Without source products the target's products and their children stay.
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, S("PRODUTO_CODIGO")), 1);
}

TEST_F(HostRun, BadInputStopsTheRun)
{
    // A missing source column: nothing is deleted.
    seedTarget();
    produto(src, Produto{10});
    ts::exec(src, S("ALTER TABLE PRODUTOS DROP REFERENCIA"));
    try {
        Host::converter(src, tgt, noProgress());
        FAIL() << "expected the missing column to stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("REFERENCIA"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(ts::count(tgt, S("SAIDA")), 2);
    EXPECT_EQ(ts::count(tgt, S("PESSOA")), 2);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 2);

    // A shelf life that is not a number ends the run at that product with the conversion
    // error; the products before it stay.
    ts::exec(src, S("ALTER TABLE PRODUTOS ADD REFERENCIA VARCHAR(30)"));
    Produto ruim{11};
    ruim.validade = S("3 m");
    produto(src, ruim);
    produto(src, Produto{12});
    try {
        Host::converter(src, tgt, noProgress());
        FAIL() << "expected the shelf life to stop the run";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), S("'3 m' is not a valid integer value"));
    }
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM PRODUTOS ORDER BY ID")), (QList<QVariantList>{{0}, {10}}));
    EXPECT_EQ(ts::rows(tgt, S("SELECT ID FROM SAIDA")), (QList<QVariantList>{{0}}));
}

TEST(HostWindow, TypedPathConnectsAndRuns)
{
    ts::qtApp();
    ts::useTestSettings();
    const QString source = newHostFile();
    const QString productDb = ts::newProductDbPg();
    produto(ts::firebird(source), Produto{1});

    MessageRecorder rec;
    TfrmConversorHost w;
    EXPECT_EQ(w.windowTitle(), S("Conversor Host"));
    auto *banco = w.findChild<QLineEdit *>(S("edtBancoBm"));
    EXPECT_EQ(banco->text(), S("C:\\tmp\\HOST.FDB"));
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl99"))->text(), S(""));

    // "..." does nothing: no dialog, the path stays.
    rec.fileAnswers = {S("/outro/arquivo.fdb")};
    w.findChild<QPushButton *>(S("btn1"))->click();
    EXPECT_EQ(banco->text(), S("C:\\tmp\\HOST.FDB"));
    EXPECT_EQ(rec.fileAnswers.size(), 1);

    w.findChild<QPushButton *>(S("btnIniciar"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());

    banco->setText(source);
    w.findChild<QLineEdit *>(S("edtBancoNorvadeck"))->setText(productDb);
    w.findChild<QPushButton *>(S("btn2"))->click();
    w.findChild<QPushButton *>(S("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl5"))->text(), S("Conectado"));
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl10"))->text(), S("Conectado"));
    w.findChild<QPushButton *>(S("btnIniciar"))->click();
    EXPECT_EQ(rec.messages, QStringList{S("Fim!")});
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl99"))->text(), S("PRODUTO"));
    EXPECT_EQ(ts::count(ts::pg(productDb), S("PRODUTOS")), 1);
}

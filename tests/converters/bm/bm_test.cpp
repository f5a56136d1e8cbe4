// The BM conversion against a BM Firebird file (WIN1252 text) and a product database
// on PostgreSQL: master data, people and products.
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/bm/BmConversion.h"
#include "core/db/Connection.h"

#include <gtest/gtest.h>

namespace {

using S = QString;

class BmRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::firebird(fx::newBmFile());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
        opcoes.hoje = QDate(2026, 12, 11);
    }

    void pessoa(int id, const QString &nome, const QString &tipo, const QVariant &nascimento = QVariant())
    {
        fx::insert(src, S("PESSOA"),
                   {S("ID"), S("CNPJ_CPF"), S("NOME"), S("FONE"), S("OBSERVACOES"), S("CONTATO"), S("CLIENTE"),
                    S("TRANSPORTADORA"), S("FORNECEDOR"), S("TIPOPESSOA"), S("DT_NASCIMENTO"), S("COD_MUN"), S("SALDO"),
                    S("LIMITECREDITO"), S("ELIMINADO")},
                   {id, S("0000000000%1").arg(id), nome, S("1133334444"), S("O").repeated(80), S("C").repeated(60), S("S"),
                    S("N"), S("N"), tipo, nascimento, S("3550308"), 12.5, 300.0, S("N")});
    }

    void produto(int id, const QString &nome, const QString &codigo, const QVariant &referencia = QVariant(),
                 const QString &unidade = S("UN"))
    {
        fx::insert(src, S("PRODUTO"),
                   {S("ID"), S("ID_GRUPO"), S("NOME"), S("CODIGO"), S("PRECO_VENDA"), S("PRECO_COMPRA"), S("ELIMINADO"),
                    S("UNIDADE"), S("PRAZOVALIDADE"), S("ESTOQUE_MINIMO"), S("CST"), S("CSOSN"), S("CFOPSI"),
                    S("CSTPISENTRADA"), S("CSTPISSAIDA"), S("PERC_TRIB_FED"), S("PERC_TRIB_EST"), S("PERC_TRIB_MUN"),
                    S("ID_FORNECEDOR"), S("REFERENCIA"), S("FATORENTRADA"), S("DIVISORENTRADA"), S("CUSTO_MEDIO"),
                    S("PRECO_VENDA2")},
                   {id, 2, nome, codigo, 9.9, 4.5, S("N"), unidade, 30, 5, S("060"), S("500"), S("5405"), S("70"), S("04"),
                    4.0, 12.0, 1.0, 1, referencia, 12.0, 1.0, 4.25, 8.8});
    }

    QSqlDatabase src, tgt, chk;
    Bm::Opcoes opcoes;
};

} // namespace

TEST(BmRules, PaymentKindsFollowTheTable)
{
    const struct { int bm; QVariant tipo; const char *tef; } cases[] = {
        {0, 1, "N"}, {1, 6, "N"}, {2, 2, "N"}, {3, 2, "S"}, {4, 5, "N"}, {5, 2, "S"}, {6, 5, "N"}, {7, 5, "N"},
        {8, 5, "N"}, {9, 4, "N"}, {10, 3, "N"}, {11, 9, "N"}, {12, 7, "N"}, {13, 3, "N"}, {14, 5, "N"},
        {15, QVariant(), "N"}, {-1, QVariant(), "N"},
    };
    for (const auto &c : cases) {
        const Bm::TipoPagamento t = Bm::tipoPagamento(c.bm);
        EXPECT_EQ(t.tipo.isNull(), c.tipo.isNull()) << c.bm;
        if (!c.tipo.isNull()) EXPECT_EQ(t.tipo.toInt(), c.tipo.toInt()) << c.bm;
        EXPECT_EQ(t.tef, QLatin1String(c.tef)) << c.bm;
    }
}

TEST_F(BmRun, ConvertsTheReferenceDataWithSourceIds)
{
    // Rows of an earlier installation: an attendant and a seller kept at id 0, a
    // payment form with its instalment details, fiscal operations past the new ones.
    ts::execAll(tgt, {S("INSERT INTO ATENDENTE (ID, NOME) VALUES (0, 'BALCAO'), (9, 'VELHO')"),
                      S("INSERT INTO VENDEDOR (ID, NOME) VALUES (0, 'CASA'), (9, 'VELHO')"),
                      S("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (40, 'VELHA')"),
                      S("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID_FORMA_PAGAMENTO, PRAZO) VALUES (40, 30)"),
                      S("INSERT INTO CFOP (ID, NATUREZA) VALUES (70, 'VELHA')")});
    fx::insert(src, S("NATOPERACAO"), {S("natureza"), S("tipo"), S("subtipo"), S("cfop"), S("eliminado"), S("precocompra")},
               {S("VENDA DE MERCADORIA"), S("SAIDA"), S("VENDA"), S("5102"), S("N"), S("S")});
    fx::insert(src, S("VENDEDOR"), {S("ID"), S("NOME"), S("COMISSAO"), S("ELIMINADO")}, {0, S("NINGUÉM"), 0.0, S("N")});
    fx::insert(src, S("VENDEDOR"), {S("ID"), S("NOME"), S("COMISSAO"), S("ELIMINADO")}, {7, S("JOÃO"), 2.5, S("S")});
    fx::insert(src, S("VENDEDOR"), {S("ID"), S("NOME"), S("COMISSAO"), S("ELIMINADO")}, {8, S("ANA"), 1.0, S("s")});
    fx::insert(src, S("VENDEDOR"), {S("ID"), S("NOME"), S("ELIMINADO")}, {12, S("SEM FLAG"), QVariant()});
    fx::insert(src, S("USUARIOS"), {S("ID"), S("LOGIN"), S("ELIMINADO"), S("ID_VENDEDOR")}, {3, S("CAIXA"), S("N"), 7});
    fx::insert(src, S("USUARIOS"), {S("ID"), S("LOGIN"), S("ELIMINADO"), S("ID_VENDEDOR")}, {4, S("GERÊNCIA"), S("N"), QVariant()});
    const int formas[][2] = {{1, 0}, {2, 3}, {3, 5}, {4, 15}, {5, -1}, {6, 12}};
    for (const auto &f : formas)
        fx::insert(src, S("FORMAPAG"), {S("ID"), S("FORMAPAG"), S("TIPO"), S("ELIMINADO"), S("CNPJINTEGRA"), S("PERCDESCPADRAO")},
                   {f[0], S("FORMA %1").arg(f[0]), f[1], S("N"), S("01234567000189"), 2.5});
    fx::insert(src, S("SECAO"), {S("ID"), S("SECAO"), S("ELIMINADO")}, {0, S("GERAL"), S("N")});
    fx::insert(src, S("SECAO"), {S("ID"), S("SECAO"), S("ELIMINADO")}, {5, S("AÇOUGUE"), S("N")});
    fx::insert(src, S("GRUPO"), {S("ID"), S("GRUPO"), S("ELIMINADO"), S("ID_SECAO")}, {2, S("CARNES"), S("N"), 5});
    fx::insert(src, S("FABRICANTE"), {S("ID"), S("FABRICANTE")}, {0, S("NENHUM")});
    fx::insert(src, S("FABRICANTE"), {S("ID"), S("FABRICANTE")}, {44, S("FÁBRICA")});

    Bm::converter(src, tgt, opcoes, noProgress());

    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT NATUREZA, OBJETIVO, TIPO, CFOP, CANCELADO, ID_CONTA_CONTABIL, CSOSN, UTILIZA_PRECO, "
                              "ATUALIZA_PRECO_COMPRA FROM CFOP"))), fx::text(QList<QVariantList>{{S("VENDA DE MERCADORIA"), S("SAIDA"), S("VENDA"), S("5102"), S("N"), 0, S(""), S("VENDA"), S("S")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, NOME, COMISSAO, CANCELADO, SENHA FROM ATENDENTE ORDER BY ID"))), fx::text(QList<QVariantList>{{0, S("BALCAO"), QVariant(), QVariant(), QVariant()},
                                   {7, S("JOÃO"), 2.5, S("S"), S("")},
                                   {8, S("ANA"), 1.0, S("s"), S("")},
                                   {12, S("SEM FLAG"), 0.0, S(" "), S("")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, CODIGO, STATUS, SENHA FROM VENDEDOR ORDER BY ID"))), fx::text(QList<QVariantList>{{0, QVariant(), QVariant(), QVariant()},
                                   {7, S("7"), S("C"), S("")},
                                   {8, S("8"), S("A"), S("")},
                                   {12, S("12"), S("A"), S("")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, NOME, SENHA, ADMINISTRADOR, ID_PERFIL, ID_VENDEDOR FROM USUARIO ORDER BY ID"))), fx::text(QList<QVariantList>{{3, S("CAIXA"), S(""), S("N"), 0, 7}, {4, S("GERÊNCIA"), S(""), S("N"), 0, 0}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, TIPO, TEF, DESCONTO, DESCONTO_FIXO, CNPJ_CREDENCIADORA, VISIVEL_TAB_6, DIA_SEMANA "
                              "FROM FORMA_PAGAMENTO ORDER BY ID"))), fx::text(QList<QVariantList>{{1, 1, S("N"), 2.5, 0.0, S("01234567000189"), S("S"), 2},
                                   {2, 2, S("S"), 2.5, 0.0, S("01234567000189"), S("S"), 2},
                                   {3, 2, S("S"), 2.5, 0.0, S("01234567000189"), S("S"), 2},
                                   {4, QVariant(), S("N"), 2.5, 0.0, S("01234567000189"), S("S"), 2},
                                   {5, QVariant(), S("N"), 2.5, 0.0, S("01234567000189"), S("S"), 2},
                                   {6, 7, S("N"), 2.5, 0.0, S("01234567000189"), S("S"), 2}}));
    EXPECT_EQ(ts::count(chk, S("FORMA_PAGAMENTO_DETALHE")), 0);
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, DESCRICAO FROM SECAO ORDER BY ID"))), fx::text(QList<QVariantList>{{0, S("GERAL")}, {5, S("AÇOUGUE")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO"))), fx::text(QList<QVariantList>{{2, S("CARNES"), S("N"), 5, 0}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, NOME, STATUS FROM FABRICANTE"))), fx::text(QList<QVariantList>{{44, S("FÁBRICA"), S("A")}}));

    // Sequences go past the copied ids and never back: CFOP's was ahead of the new row.
    EXPECT_EQ(ts::scalar(chk, S("SELECT nextval('fabricante_id_seq')")).toInt(), 45);
    EXPECT_EQ(ts::scalar(chk, S("SELECT nextval('usuario_id_seq')")).toInt(), 5);
    EXPECT_GT(ts::scalar(chk, S("SELECT nextval('cfop_id_seq')")).toInt(), ts::scalar(chk, S("SELECT MAX(ID) FROM CFOP")).toInt());
    // Tables whose source was empty are not touched.
    EXPECT_EQ(ts::count(chk, S("PESSOA")), 0);
}

TEST_F(BmRun, ConvertsPeopleAndProductsWithLinksStockAndTheNoMovementFlag)
{
    // An earlier product with its children: all of them go.
    ts::execAll(tgt, {S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM'), (90, '90', 'VELHO')"),
                      S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (90, '123')"),
                      S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 90, 'R')"),
                      S("SELECT setval('produtos_id_seq', 90)")});
    pessoa(1, S("AÇOUGUE SÃO JOSÉ"), S("F"), QDate(1980, 5, 17));
    pessoa(2, S("EMPRESA"), S("J"), QDate(1899, 12, 30)); // the source's zero date
    pessoa(3, S("minúscula"), S("f"));
    pessoa(0, S("NÃO VEM"), S("F"));

    produto(1, S("PÃO FRANCÊS"), S("123"), S("REF-1"), S("UNID"));
    produto(2, S("CAFÉ"), S("0000000000002"), S("   "));
    produto(3, S("SEM ESTOQUE"), S("3"));
    produto(4, S("ANTIGO"), S("4"));
    produto(5, S("LIMITE"), S("5"));
    fx::insert(src, S("PRODUTO_ESTOQUE"), {S("ID_PRODUTO"), S("LOJA"), S("DEPOSITO"), S("INDUSTRIA"), S("AVARIA")}, {1, 3, 2, 0, 1});
    fx::insert(src, S("PRODUTO_ESTOQUE"), {S("ID_PRODUTO"), S("LOJA"), S("DEPOSITO"), S("INDUSTRIA"), S("AVARIA")}, {2, 0, 0, 0, 0});
    // Movements: 1 moved yesterday, 4 only long ago, 5 exactly 360 and 359 days ago.
    fx::insert(src, S("MOVIMENTO"), {S("ID"), S("ID_PRODUTO"), S("DATA")}, {1, 1, QDate(2026, 12, 10)});
    fx::insert(src, S("MOVIMENTO"), {S("ID"), S("ID_PRODUTO"), S("DATA")}, {2, 4, QDate(2024, 1, 2)});
    fx::insert(src, S("MOVIMENTO"), {S("ID"), S("ID_PRODUTO"), S("DATA")}, {3, 5, QDate(2025, 12, 16)});
    fx::insert(src, S("MOVIMENTO"), {S("ID"), S("ID_PRODUTO"), S("DATA")}, {4, 5, QDate(2025, 12, 17)});

    Bm::converter(src, tgt, opcoes, noProgress());

    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, NOME, TIPO_PESSOA, DT_NASCIMENTO, OBS, CONTATO, CONTATO_COB, COD_MUNICIPIO_COB, "
                              "C, F, SALDO, LIMITE_CREDITO, ID_FORMA_PAGAMENTO, CEL1_COB FROM PESSOA ORDER BY ID"))), fx::text(QList<QVariantList>{
                  {1, S("AÇOUGUE SÃO JOSÉ"), 1, QDate(1980, 5, 17), S("O").repeated(50), S("C").repeated(50),
                   S("C").repeated(60), S("3550308"), S("S"), S("N"), 12.5, 300.0, 1, S("1133334444")},
                  {2, S("EMPRESA"), 2, QVariant(), S("O").repeated(50), S("C").repeated(50), S("C").repeated(60),
                   S("3550308"), S("S"), S("N"), 12.5, 300.0, 1, S("1133334444")},
                  {3, S("minúscula"), 2, QVariant(), S("O").repeated(50), S("C").repeated(50), S("C").repeated(60),
                   S("3550308"), S("S"), S("N"), 12.5, 300.0, 1, S("1133334444")}}));
    EXPECT_EQ(ts::scalar(chk, S("SELECT nextval('pessoa_id_seq')")).toInt(), 4);

    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, CODIGO, NOME, UNIDADE, LOJA, ESTOQUE, REFERENCIA_PADRAO, SEM_MOVIMENTO, CST, CSOSN, "
                              "CFOP_NFCE, CFOP_SAIDA_INTERNA, CSTPISCOFINSENTRADA, PCTTRIBUTOS, CUSTO_MEDIO_NOVO, PRECO_VENDA2, "
                              "PRECO_VENDA1, VENCIMENTO, ESTOQUE_MINIMO FROM PRODUTOS ORDER BY ID"))), fx::text(QList<QVariantList>{
                  {1, S("123"), S("PAO FRANCES"), S("UN"), 6.0, 0.0, S("REF-1"), S("N"), S("060"), S("500"), S("5405"),
                   S("5405"), S("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {2, S("0000000000002"), S("CAFE"), S("UN"), 0.0, 0.0, S("   "), S("S"), S("060"), S("500"), S("5405"),
                   S("5405"), S("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {3, S("3"), S("SEM ESTOQUE"), S("UN"), 0.0, 0.0, S(""), S("S"), S("060"), S("500"), S("5405"), S("5405"),
                   S("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {4, S("4"), S("ANTIGO"), S("UN"), 0.0, 0.0, S(""), S("S"), S("060"), S("500"), S("5405"), S("5405"),
                   S("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {5, S("5"), S("LIMITE"), S("UN"), 0.0, 0.0, S(""), S("N"), S("060"), S("500"), S("5405"), S("5405"),
                   S("70"), 17.0, 4.25, 8.8, 0.0, 30, 5}}));
    // Only the non-blank reference is linked; the old product's children are gone and
    // the new products have their stock rows again.
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR FROM PRODUTO_FORNECEDOR"))), fx::text(QList<QVariantList>{{1, 1, S("REF-1"), 4.5, 12.0, 1.0}}));
    EXPECT_EQ(ts::count(chk, S("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::scalar(chk, S("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO NOT IN (SELECT ID FROM PRODUTOS)")).toInt(), 0);
    EXPECT_EQ(ts::scalar(chk, S("SELECT COUNT(DISTINCT ID_PRODUTO) FROM PRODUTO_ESTOQUE")).toInt(), 5);
    EXPECT_EQ(ts::scalar(chk, S("SELECT nextval('produtos_id_seq')")).toInt(), 91); // never back
}

TEST_F(BmRun, NoMovementFlagBoundaryBothWays)
{
    // With today 2026-12-11 the period is the last 359 days: a movement 359 days ago
    // keeps the product off the flag, one 360 days ago does not.
    produto(1, S("MOVEU HA 359 DIAS"), S("1"));
    produto(2, S("MOVEU HA 360 DIAS"), S("2"));
    produto(3, S("NUNCA MOVEU"), S("3"));
    fx::insert(src, S("MOVIMENTO"), {S("ID"), S("ID_PRODUTO"), S("DATA")}, {1, 1, QDate(2025, 12, 17)});
    fx::insert(src, S("MOVIMENTO"), {S("ID"), S("ID_PRODUTO"), S("DATA")}, {2, 2, QDate(2025, 12, 16)});
    Bm::converter(src, tgt, opcoes, noProgress());
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, SEM_MOVIMENTO FROM PRODUTOS ORDER BY ID"))), fx::text(QList<QVariantList>{{1, S("N")}, {2, S("S")}, {3, S("S")}}));
}

TEST_F(BmRun, AMissingSourceColumnIsReportedBeforeAnythingIsDeleted)
{
    ts::exec(tgt, S("INSERT INTO CFOP (NATUREZA) VALUES ('FICA')"));
    fx::insert(src, S("NATOPERACAO"), {S("natureza")}, {S("NOVA")});
    ts::exec(src, S("DROP TABLE MOVIMENTO"));
    EXPECT_THROW(Bm::converter(src, tgt, opcoes, noProgress()), DbError);
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT NATUREZA FROM CFOP"))), fx::text(QList<QVariantList>{{S("FICA")}}));

    // Only the sales tables are needed for a sales-only run.
    Bm::Opcoes soSaida = opcoes;
    soSaida.somenteSaida = true;
    soSaida.importarSaida = true;
    ts::exec(src, S("ALTER TABLE SAIDA DROP chavenfe"));
    EXPECT_THROW(Bm::converter(src, tgt, soSaida, noProgress()), DbError);
    ts::exec(src, S("ALTER TABLE SAIDA ADD chavenfe VARCHAR(50)"));
    EXPECT_NO_THROW(Bm::converter(src, tgt, soSaida, noProgress()));
}

TEST_F(BmRun, AFailingRowEndsTheRunAndKeepsWhatWasWritten)
{
    // A user id already on the target stops the run at the users pass.
    ts::exec(tgt, S("INSERT INTO USUARIO (ID, NOME) VALUES (3, 'JA EXISTE')"));
    fx::insert(src, S("VENDEDOR"), {S("ID"), S("NOME"), S("ELIMINADO")}, {7, S("JOÃO"), S("N")});
    fx::insert(src, S("USUARIOS"), {S("ID"), S("LOGIN"), S("ELIMINADO")}, {2, S("PRIMEIRO"), S("N")});
    fx::insert(src, S("USUARIOS"), {S("ID"), S("LOGIN"), S("ELIMINADO")}, {3, S("REPETIDO"), S("N")});
    fx::insert(src, S("USUARIOS"), {S("ID"), S("LOGIN"), S("ELIMINADO")}, {4, S("DEPOIS"), S("N")});
    fx::insert(src, S("SECAO"), {S("ID"), S("SECAO")}, {1, S("NAO CHEGA")});
    try {
        Bm::converter(src, tgt, opcoes, noProgress());
        ADD_FAILURE() << "the run should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("usuario_pkey")))
            << e.text().toStdString();
    }
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, NOME FROM ATENDENTE ORDER BY ID"))), fx::text(QList<QVariantList>{{7, S("JOÃO")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, NOME FROM USUARIO ORDER BY ID"))), fx::text(QList<QVariantList>{{2, S("PRIMEIRO")}, {3, S("JA EXISTE")}}));
    EXPECT_EQ(ts::count(chk, S("VENDEDOR")), 0);
    EXPECT_EQ(ts::count(chk, S("SECAO")), 0);
}

TEST_F(BmRun, AProductNameTooLongForTheTargetEndsTheRunAfterTheProductsBefore)
{
    produto(1, S("CURTO"), S("1"), S("R1"));
    produto(2, S("X").repeated(80), S("2"), S("R2"));
    produto(3, S("DEPOIS"), S("3"));
    EXPECT_THROW(Bm::converter(src, tgt, opcoes, noProgress()), DbError);
    EXPECT_EQ(fx::text(ts::rows(chk, S("SELECT ID, NOME FROM PRODUTOS ORDER BY ID"))), fx::text(QList<QVariantList>{{1, S("CURTO")}}));
    EXPECT_EQ(ts::count(chk, S("PRODUTO_FORNECEDOR")), 1);
}

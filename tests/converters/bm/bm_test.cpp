// The BM conversion against a BM Firebird file (WIN1252 text) and a product database
// on PostgreSQL: master data, people and products.
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/bm/ImportadorBMJob.h"
#include "core/db/Connection.h"

#include <gtest/gtest.h>

namespace {

// Fixture that gives each test a new BM Firebird source and a new PostgreSQL product database. The
// conversion writes through tgt, and the assertions read back through chk, a separate connection
// that fx::checker opens on the same database name.
class BmRun : public ::testing::Test
{
protected:
    // The database name returned by newProductDbPg must exist before tgt and chk can open it.
    // Every test inserts its own source rows after this runs.
    void SetUp() override
    {
        src = ts::firebird(fx::newBmFile());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
        // A fixed "today" that the no-movement dates are counted from. For example, 2025-12-17 is
        // 359 days before it and 2025-12-16 is 360 days before it.
        opcoes.hoje = QDate(2026, 12, 11);
    }

    // Inserts one source person; only id, name, type and birth date vary. CNPJ_CPF is the id after
    // ten zeros, so id 1 gives 00000000001. OBSERVACOES has 80 characters and CONTATO has 60,
    // while the tests expect 50 back in OBS and CONTATO, so every person exercises the cut. The
    // person is a client (CLIENTE "S") and not a supplier. A null birth date is the default.
    void pessoa(int id, const QString &nome, const QString &tipo, const QVariant &nascimento = QVariant())
    {
        fx::insert(src, QStringLiteral("PESSOA"),
                   {QStringLiteral("ID"), QStringLiteral("CNPJ_CPF"), QStringLiteral("NOME"), QStringLiteral("FONE"), QStringLiteral("OBSERVACOES"), QStringLiteral("CONTATO"), QStringLiteral("CLIENTE"),
                    QStringLiteral("TRANSPORTADORA"), QStringLiteral("FORNECEDOR"), QStringLiteral("TIPOPESSOA"), QStringLiteral("DT_NASCIMENTO"), QStringLiteral("COD_MUN"), QStringLiteral("SALDO"),
                    QStringLiteral("LIMITECREDITO"), QStringLiteral("ELIMINADO")},
                   {id, QStringLiteral("0000000000%1").arg(id), nome, QStringLiteral("1133334444"), QStringLiteral("O").repeated(80), QStringLiteral("C").repeated(60), QStringLiteral("S"),
                    QStringLiteral("N"), QStringLiteral("N"), tipo, nascimento, QStringLiteral("3550308"), 12.5, 300.0, QStringLiteral("N")});
    }

    // Inserts one source product in group 2 with supplier 1 and fixed fiscal values. The three
    // PERC_TRIB values 4, 12 and 1 are expected back as PCTTRIBUTOS 17. FATORENTRADA 12 and
    // DIVISORENTRADA 1 are expected as the supplier link's MULTIPLICADOR and DIVISOR. The
    // reference defaults to null, and the unit defaults to "UN".
    void produto(int id, const QString &nome, const QString &codigo, const QVariant &referencia = QVariant(),
                 const QString &unidade = QStringLiteral("UN"))
    {
        fx::insert(src, QStringLiteral("PRODUTO"),
                   {QStringLiteral("ID"), QStringLiteral("ID_GRUPO"), QStringLiteral("NOME"), QStringLiteral("CODIGO"), QStringLiteral("PRECO_VENDA"), QStringLiteral("PRECO_COMPRA"), QStringLiteral("ELIMINADO"),
                    QStringLiteral("UNIDADE"), QStringLiteral("PRAZOVALIDADE"), QStringLiteral("ESTOQUE_MINIMO"), QStringLiteral("CST"), QStringLiteral("CSOSN"), QStringLiteral("CFOPSI"),
                    QStringLiteral("CSTPISENTRADA"), QStringLiteral("CSTPISSAIDA"), QStringLiteral("PERC_TRIB_FED"), QStringLiteral("PERC_TRIB_EST"), QStringLiteral("PERC_TRIB_MUN"),
                    QStringLiteral("ID_FORNECEDOR"), QStringLiteral("REFERENCIA"), QStringLiteral("FATORENTRADA"), QStringLiteral("DIVISORENTRADA"), QStringLiteral("CUSTO_MEDIO"),
                    QStringLiteral("PRECO_VENDA2")},
                   {id, 2, nome, codigo, 9.9, 4.5, QStringLiteral("N"), unidade, 30, 5, QStringLiteral("060"), QStringLiteral("500"), QStringLiteral("5405"), QStringLiteral("70"), QStringLiteral("04"),
                    4.0, 12.0, 1.0, 1, referencia, 12.0, 1.0, 4.25, 8.8});
    }

    // src is only read by the conversion, tgt is what it writes to, and chk is used only for
    // checks.
    QSqlDatabase src, tgt, chk;
    // Passed to every Bm::converter call. A test that needs other options copies it and keeps the
    // fixed date.
    Bm::Opcoes opcoes;
};

} // namespace

// Checks the BM payment code mapping without any database. Codes 3 and 5 give type 2 with TEF "S".
// Codes outside 0..14, such as 15 and -1, give a null type and TEF "N".
TEST(BmRules, PaymentKindsFollowTheTable)
{
    const struct
    {
        int bm;
        // A QVariant, so that a null value can express that the code has no target type.
        QVariant tipo;
        const char *tef;
    } cases[] = {
        {0, 1, "N"},
        {1, 6, "N"},
        {2, 2, "N"},
        {3, 2, "S"},
        {4, 5, "N"},
        {5, 2, "S"},
        {6, 5, "N"},
        {7, 5, "N"},
        {8, 5, "N"},
        {9, 4, "N"},
        {10, 3, "N"},
        {11, 9, "N"},
        {12, 7, "N"},
        {13, 3, "N"},
        {14, 5, "N"},
        {15, QVariant(), "N"},
        {-1, QVariant(), "N"},
    };
    // Streaming c.bm into each expectation names the failing code in the output.
    for (const auto &c : cases) {
        const Bm::TipoPagamento t = Bm::tipoPagamento(c.bm);
        // Nullness is compared first, so the integer value is only checked when a type is
        // expected.
        EXPECT_EQ(t.tipo.isNull(), c.tipo.isNull()) << c.bm;
        if (!c.tipo.isNull()) EXPECT_EQ(t.tipo.toInt(), c.tipo.toInt()) << c.bm;
        EXPECT_EQ(t.tef, QLatin1String(c.tef)) << c.bm;
    }
}

// Reference data keeps the source ids. The target's earlier rows are replaced, except the
// attendant and seller at id 0, which stay as they were.
TEST_F(BmRun, ConvertsTheReferenceDataWithSourceIds)
{
    // Rows of an earlier installation: an attendant and a seller kept at id 0, a
    // payment form with its instalment details, fiscal operations past the new ones.
    ts::execAll(tgt, {QStringLiteral("INSERT INTO ATENDENTE (ID, NOME) VALUES (0, 'BALCAO'), (9, 'VELHO')"),
                      QStringLiteral("INSERT INTO VENDEDOR (ID, NOME) VALUES (0, 'CASA'), (9, 'VELHO')"),
                      QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (40, 'VELHA')"),
                      QStringLiteral("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID_FORMA_PAGAMENTO, PRAZO) VALUES (40, 30)"),
                      QStringLiteral("INSERT INTO CFOP (ID, NATUREZA) VALUES (70, 'VELHA')")});
    // The single natural operation becomes the only CFOP row, and the earlier CFOP 70 is removed.
    // Its tipo goes to OBJETIVO, its subtipo goes to both TIPO and UTILIZA_PRECO, and precocompra
    // goes to ATUALIZA_PRECO_COMPRA.
    fx::insert(src, QStringLiteral("NATOPERACAO"), {QStringLiteral("natureza"), QStringLiteral("tipo"), QStringLiteral("subtipo"), QStringLiteral("cfop"), QStringLiteral("eliminado"), QStringLiteral("precocompra")},
               {QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("SAIDA"), QStringLiteral("VENDA"), QStringLiteral("5102"), QStringLiteral("N"), QStringLiteral("S")});
    // A source seller at id 0 is not copied: the target's id-0 rows keep BALCAO and their nulls.
    fx::insert(src, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("COMISSAO"), QStringLiteral("ELIMINADO")}, {0, QStringLiteral("NINGUÉM"), 0.0, QStringLiteral("N")});
    fx::insert(src, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("COMISSAO"), QStringLiteral("ELIMINADO")}, {7, QStringLiteral("JOÃO"), 2.5, QStringLiteral("S")});
    // A lowercase "s" is kept as-is in ATENDENTE.CANCELADO but does not count as deleted for
    // VENDEDOR.STATUS. Only the uppercase "S" of id 7 gives "C"; the other rows give "A".
    fx::insert(src, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("COMISSAO"), QStringLiteral("ELIMINADO")}, {8, QStringLiteral("ANA"), 1.0, QStringLiteral("s")});
    // No COMISSAO and a null ELIMINADO: the expected attendant row has commission 0.0 and
    // CANCELADO " ".
    fx::insert(src, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("ELIMINADO")}, {12, QStringLiteral("SEM FLAG"), QVariant()});
    // A user with a seller keeps ID_VENDEDOR 7. The next user has none and is expected with 0.
    // Both get an empty password, ADMINISTRADOR "N" and profile 0.
    fx::insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("ID"), QStringLiteral("LOGIN"), QStringLiteral("ELIMINADO"), QStringLiteral("ID_VENDEDOR")}, {3, QStringLiteral("CAIXA"), QStringLiteral("N"), 7});
    fx::insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("ID"), QStringLiteral("LOGIN"), QStringLiteral("ELIMINADO"), QStringLiteral("ID_VENDEDOR")}, {4, QStringLiteral("GERÊNCIA"), QStringLiteral("N"), QVariant()});
    // Pairs of {id, BM payment code}. The codes 0, 3, 5, 15, -1 and 12 are expected as types 1, 2,
    // 2, null, null and 7, following tipoPagamento. PERCDESCPADRAO 2.5 becomes DESCONTO, and the
    // earlier form 40 and its detail row are gone.
    const int formas[][2] = {{1, 0}, {2, 3}, {3, 5}, {4, 15}, {5, -1}, {6, 12}};
    for (const auto &f : formas)
        fx::insert(src, QStringLiteral("FORMAPAG"), {QStringLiteral("ID"), QStringLiteral("FORMAPAG"), QStringLiteral("TIPO"), QStringLiteral("ELIMINADO"), QStringLiteral("CNPJINTEGRA"), QStringLiteral("PERCDESCPADRAO")},
                   {f[0], QStringLiteral("FORMA %1").arg(f[0]), f[1], QStringLiteral("N"), QStringLiteral("01234567000189"), 2.5});
    // Section 0 is copied, unlike manufacturer 0 and seller 0. Both sections appear in the
    // expected SECAO rows.
    fx::insert(src, QStringLiteral("SECAO"), {QStringLiteral("ID"), QStringLiteral("SECAO"), QStringLiteral("ELIMINADO")}, {0, QStringLiteral("GERAL"), QStringLiteral("N")});
    fx::insert(src, QStringLiteral("SECAO"), {QStringLiteral("ID"), QStringLiteral("SECAO"), QStringLiteral("ELIMINADO")}, {5, QStringLiteral("AÇOUGUE"), QStringLiteral("N")});
    fx::insert(src, QStringLiteral("GRUPO"), {QStringLiteral("ID"), QStringLiteral("GRUPO"), QStringLiteral("ELIMINADO"), QStringLiteral("ID_SECAO")}, {2, QStringLiteral("CARNES"), QStringLiteral("N"), 5});
    // Manufacturer 0 is skipped; only 44 arrives, with STATUS "A".
    fx::insert(src, QStringLiteral("FABRICANTE"), {QStringLiteral("ID"), QStringLiteral("FABRICANTE")}, {0, QStringLiteral("NENHUM")});
    fx::insert(src, QStringLiteral("FABRICANTE"), {QStringLiteral("ID"), QStringLiteral("FABRICANTE")}, {44, QStringLiteral("FÁBRICA")});

    // noProgress() is passed as the progress argument, so nothing is reported during the run.
    Bm::converter(src, tgt, opcoes, noProgress());

    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT NATUREZA, OBJETIVO, TIPO, CFOP, CANCELADO, ID_CONTA_CONTABIL, CSOSN, UTILIZA_PRECO, "
                                                    "ATUALIZA_PRECO_COMPRA FROM CFOP"))),
              fx::text(QList<QVariantList>{{QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("SAIDA"), QStringLiteral("VENDA"), QStringLiteral("5102"), QStringLiteral("N"), 0, QStringLiteral(""), QStringLiteral("VENDA"), QStringLiteral("S")}}));
    // Sellers fill ATENDENTE with their commission and ELIMINADO value. A missing commission
    // becomes 0.0 and the password is empty. Row 0 is the target's own row, and VELHO at 9 is
    // gone.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, NOME, COMISSAO, CANCELADO, SENHA FROM ATENDENTE ORDER BY ID"))), fx::text(QList<QVariantList>{{0, QStringLiteral("BALCAO"), QVariant(), QVariant(), QVariant()},
                                                                                                                                                              {7, QStringLiteral("JOÃO"), 2.5, QStringLiteral("S"), QStringLiteral("")},
                                                                                                                                                              {8, QStringLiteral("ANA"), 1.0, QStringLiteral("s"), QStringLiteral("")},
                                                                                                                                                              {12, QStringLiteral("SEM FLAG"), 0.0, QStringLiteral(" "), QStringLiteral("")}}));
    // VENDEDOR gets the id as text in CODIGO. Its row 0 is the earlier one with nulls.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, CODIGO, STATUS, SENHA FROM VENDEDOR ORDER BY ID"))), fx::text(QList<QVariantList>{{0, QVariant(), QVariant(), QVariant()},
                                                                                                                                                  {7, QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("")},
                                                                                                                                                  {8, QStringLiteral("8"), QStringLiteral("A"), QStringLiteral("")},
                                                                                                                                                  {12, QStringLiteral("12"), QStringLiteral("A"), QStringLiteral("")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, NOME, SENHA, ADMINISTRADOR, ID_PERFIL, ID_VENDEDOR FROM USUARIO ORDER BY ID"))), fx::text(QList<QVariantList>{{3, QStringLiteral("CAIXA"), QStringLiteral(""), QStringLiteral("N"), 0, 7}, {4, QStringLiteral("GERÊNCIA"), QStringLiteral(""), QStringLiteral("N"), 0, 0}}));
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, TIPO, TEF, DESCONTO, DESCONTO_FIXO, CNPJ_CREDENCIADORA, VISIVEL_TAB_6, DIA_SEMANA "
                                                    "FROM FORMA_PAGAMENTO ORDER BY ID"))),
              fx::text(QList<QVariantList>{{1, 1, QStringLiteral("N"), 2.5, 0.0, QStringLiteral("01234567000189"), QStringLiteral("S"), 2},
                                           {2, 2, QStringLiteral("S"), 2.5, 0.0, QStringLiteral("01234567000189"), QStringLiteral("S"), 2},
                                           {3, 2, QStringLiteral("S"), 2.5, 0.0, QStringLiteral("01234567000189"), QStringLiteral("S"), 2},
                                           {4, QVariant(), QStringLiteral("N"), 2.5, 0.0, QStringLiteral("01234567000189"), QStringLiteral("S"), 2},
                                           {5, QVariant(), QStringLiteral("N"), 2.5, 0.0, QStringLiteral("01234567000189"), QStringLiteral("S"), 2},
                                           {6, 7, QStringLiteral("N"), 2.5, 0.0, QStringLiteral("01234567000189"), QStringLiteral("S"), 2}}));
    // Instalment details are cleared with the forms, and none are written for the new forms.
    EXPECT_EQ(ts::count(chk, QStringLiteral("FORMA_PAGAMENTO_DETALHE")), 0);
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO FROM SECAO ORDER BY ID"))), fx::text(QList<QVariantList>{{0, QStringLiteral("GERAL")}, {5, QStringLiteral("AÇOUGUE")}}));
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO"))), fx::text(QList<QVariantList>{{2, QStringLiteral("CARNES"), QStringLiteral("N"), 5, 0}}));
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, NOME, STATUS FROM FABRICANTE"))), fx::text(QList<QVariantList>{{44, QStringLiteral("FÁBRICA"), QStringLiteral("A")}}));

    // Sequences go past the copied ids and never back: CFOP's was ahead of the new row.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT nextval('fabricante_id_seq')")).toInt(), 45);
    // The sequence restarts at the highest copied user id plus one: 4 + 1 = 5.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT nextval('usuario_id_seq')")).toInt(), 5);
    // The new CFOP row's id is not asserted, so only "ahead of the maximum" is checked.
    EXPECT_GT(ts::scalar(chk, QStringLiteral("SELECT nextval('cfop_id_seq')")).toInt(), ts::scalar(chk, QStringLiteral("SELECT MAX(ID) FROM CFOP")).toInt());
    // Tables whose source was empty are not touched.
    EXPECT_EQ(ts::count(chk, QStringLiteral("PESSOA")), 0);
}

// The earlier product rows at ids 0 and 90, with their code and supplier rows, must all be gone.
// The products sequence, set to 90 beforehand, must not move back.
TEST_F(BmRun, ConvertsPeopleAndProductsWithLinksStockAndTheNoMovementFlag)
{
    // An earlier product with its children: all of them go.
    ts::execAll(tgt, {QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM'), (90, '90', 'VELHO')"),
                      QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (90, '123')"),
                      QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 90, 'R')"),
                      QStringLiteral("SELECT setval('produtos_id_seq', 90)")});
    // Type "F" is expected as TIPO_PESSOA 1, and the birth date is kept.
    pessoa(1, QStringLiteral("AÇOUGUE SÃO JOSÉ"), QStringLiteral("F"), QDate(1980, 5, 17));
    // Type "J" gives 2, and this birth date is expected to arrive as null.
    pessoa(2, QStringLiteral("EMPRESA"), QStringLiteral("J"), QDate(1899, 12, 30)); // the source's zero date
    // A lowercase "f" is expected as TIPO_PESSOA 2, not 1. Person 0 below is not copied, so the
    // people sequence continues at 3 + 1 = 4.
    pessoa(3, QStringLiteral("minúscula"), QStringLiteral("f"));
    pessoa(0, QStringLiteral("NÃO VEM"), QStringLiteral("F"));

    // The accents are stripped from the name ("PAO FRANCES"), "UNID" arrives as "UN", and REF-1
    // with supplier 1 is the only supplier link expected.
    produto(1, QStringLiteral("PÃO FRANCÊS"), QStringLiteral("123"), QStringLiteral("REF-1"), QStringLiteral("UNID"));
    // A blank reference is kept in REFERENCIA_PADRAO, but no supplier link is made for it.
    produto(2, QStringLiteral("CAFÉ"), QStringLiteral("0000000000002"), QStringLiteral("   "));
    produto(3, QStringLiteral("SEM ESTOQUE"), QStringLiteral("3"));
    produto(4, QStringLiteral("ANTIGO"), QStringLiteral("4"));
    produto(5, QStringLiteral("LIMITE"), QStringLiteral("5"));
    // Product 1 has stock 3, 2, 0 and 1 and is expected with LOJA 6.0 (3+2+0+1) and ESTOQUE 0.0.
    // Product 2 has all zeros. Products 3 to 5 have no stock row but are still expected to get one
    // on the target.
    fx::insert(src, QStringLiteral("PRODUTO_ESTOQUE"), {QStringLiteral("ID_PRODUTO"), QStringLiteral("LOJA"), QStringLiteral("DEPOSITO"), QStringLiteral("INDUSTRIA"), QStringLiteral("AVARIA")}, {1, 3, 2, 0, 1});
    fx::insert(src, QStringLiteral("PRODUTO_ESTOQUE"), {QStringLiteral("ID_PRODUTO"), QStringLiteral("LOJA"), QStringLiteral("DEPOSITO"), QStringLiteral("INDUSTRIA"), QStringLiteral("AVARIA")}, {2, 0, 0, 0, 0});
    // Movements: 1 moved yesterday, 4 only long ago, 5 exactly 360 and 359 days ago.
    fx::insert(src, QStringLiteral("MOVIMENTO"), {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("DATA")}, {1, 1, QDate(2026, 12, 10)});
    // Product 4's only movement is far outside the 359-day window, so it is flagged "S", like
    // products 2 and 3, which have none.
    fx::insert(src, QStringLiteral("MOVIMENTO"), {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("DATA")}, {2, 4, QDate(2024, 1, 2)});
    // This 360-day-old movement alone would not clear the flag; the 359-day one that follows does,
    // so product 5 ends up "N".
    fx::insert(src, QStringLiteral("MOVIMENTO"), {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("DATA")}, {3, 5, QDate(2025, 12, 16)});
    fx::insert(src, QStringLiteral("MOVIMENTO"), {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("DATA")}, {4, 5, QDate(2025, 12, 17)});

    // Expectations that follow: CFOPSI fills both CFOP columns, CUSTO_MEDIO gives
    // CUSTO_MEDIO_NOVO, PRAZOVALIDADE gives VENCIMENTO, and PRECO_VENDA1 is expected as 0.0.
    Bm::converter(src, tgt, opcoes, noProgress());

    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, NOME, TIPO_PESSOA, DT_NASCIMENTO, OBS, CONTATO, CONTATO_COB, COD_MUNICIPIO_COB, "
                                                    "C, F, SALDO, LIMITE_CREDITO, ID_FORMA_PAGAMENTO, CEL1_COB FROM PESSOA ORDER BY ID"))),
              fx::text(QList<QVariantList>{
                  {1, QStringLiteral("AÇOUGUE SÃO JOSÉ"), 1, QDate(1980, 5, 17), QStringLiteral("O").repeated(50), QStringLiteral("C").repeated(50),
                   QStringLiteral("C").repeated(60), QStringLiteral("3550308"), QStringLiteral("S"), QStringLiteral("N"), 12.5, 300.0, 1, QStringLiteral("1133334444")},
                  {2, QStringLiteral("EMPRESA"), 2, QVariant(), QStringLiteral("O").repeated(50), QStringLiteral("C").repeated(50), QStringLiteral("C").repeated(60),
                   QStringLiteral("3550308"), QStringLiteral("S"), QStringLiteral("N"), 12.5, 300.0, 1, QStringLiteral("1133334444")},
                  {3, QStringLiteral("minúscula"), 2, QVariant(), QStringLiteral("O").repeated(50), QStringLiteral("C").repeated(50), QStringLiteral("C").repeated(60),
                   QStringLiteral("3550308"), QStringLiteral("S"), QStringLiteral("N"), 12.5, 300.0, 1, QStringLiteral("1133334444")}}));
    // Person 0 was skipped, so the people sequence continues after the highest copied id, 3.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT nextval('pessoa_id_seq')")).toInt(), 4);

    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, CODIGO, NOME, UNIDADE, LOJA, ESTOQUE, REFERENCIA_PADRAO, SEM_MOVIMENTO, CST, CSOSN, "
                                                    "CFOP_NFCE, CFOP_SAIDA_INTERNA, CSTPISCOFINSENTRADA, PCTTRIBUTOS, CUSTO_MEDIO_NOVO, PRECO_VENDA2, "
                                                    "PRECO_VENDA1, VENCIMENTO, ESTOQUE_MINIMO FROM PRODUTOS ORDER BY ID"))),
              fx::text(QList<QVariantList>{
                  {1, QStringLiteral("123"), QStringLiteral("PAO FRANCES"), QStringLiteral("UN"), 6.0, 0.0, QStringLiteral("REF-1"), QStringLiteral("N"), QStringLiteral("060"), QStringLiteral("500"), QStringLiteral("5405"),
                   QStringLiteral("5405"), QStringLiteral("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {2, QStringLiteral("0000000000002"), QStringLiteral("CAFE"), QStringLiteral("UN"), 0.0, 0.0, QStringLiteral("   "), QStringLiteral("S"), QStringLiteral("060"), QStringLiteral("500"), QStringLiteral("5405"),
                   QStringLiteral("5405"), QStringLiteral("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {3, QStringLiteral("3"), QStringLiteral("SEM ESTOQUE"), QStringLiteral("UN"), 0.0, 0.0, QStringLiteral(""), QStringLiteral("S"), QStringLiteral("060"), QStringLiteral("500"), QStringLiteral("5405"), QStringLiteral("5405"),
                   QStringLiteral("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {4, QStringLiteral("4"), QStringLiteral("ANTIGO"), QStringLiteral("UN"), 0.0, 0.0, QStringLiteral(""), QStringLiteral("S"), QStringLiteral("060"), QStringLiteral("500"), QStringLiteral("5405"), QStringLiteral("5405"),
                   QStringLiteral("70"), 17.0, 4.25, 8.8, 0.0, 30, 5},
                  {5, QStringLiteral("5"), QStringLiteral("LIMITE"), QStringLiteral("UN"), 0.0, 0.0, QStringLiteral(""), QStringLiteral("N"), QStringLiteral("060"), QStringLiteral("500"), QStringLiteral("5405"), QStringLiteral("5405"),
                   QStringLiteral("70"), 17.0, 4.25, 8.8, 0.0, 30, 5}}));
    // Only the non-blank reference is linked; the old product's children are gone and
    // the new products have their stock rows again.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID_PESSOA, ID_PRODUTO, REFERENCIA, PRECO_COMPRA, MULTIPLICADOR, DIVISOR FROM PRODUTO_FORNECEDOR"))), fx::text(QList<QVariantList>{{1, 1, QStringLiteral("REF-1"), 4.5, 12.0, 1.0}}));
    // The old product's code row is gone, and none are expected for the new products here.
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_CODIGO")), 0);
    // No stock row is left pointing at the removed products 0 and 90.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO NOT IN (SELECT ID FROM PRODUTOS)")).toInt(), 0);
    // Five products, five stock rows, including the three products whose source had none.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(DISTINCT ID_PRODUTO) FROM PRODUTO_ESTOQUE")).toInt(), 5);
    // The products sequence was at 90 before the run, so it continues at 91 even though the
    // highest product id is now 5.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 91); // never back
}

// Isolates the edge of the no-movement window: 359 days ago counts as movement, 360 days ago does
// not, and no movement at all gives "S".
TEST_F(BmRun, NoMovementFlagBoundaryBothWays)
{
    // With today 2026-12-11 the period is the last 359 days: a movement 359 days ago
    // keeps the product off the flag, one 360 days ago does not.
    produto(1, QStringLiteral("MOVEU HA 359 DIAS"), QStringLiteral("1"));
    produto(2, QStringLiteral("MOVEU HA 360 DIAS"), QStringLiteral("2"));
    produto(3, QStringLiteral("NUNCA MOVEU"), QStringLiteral("3"));
    // 2025-12-17 is 359 days before 2026-12-11.
    fx::insert(src, QStringLiteral("MOVIMENTO"), {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("DATA")}, {1, 1, QDate(2025, 12, 17)});
    // 2025-12-16 is 360 days before 2026-12-11.
    fx::insert(src, QStringLiteral("MOVIMENTO"), {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("DATA")}, {2, 2, QDate(2025, 12, 16)});
    Bm::converter(src, tgt, opcoes, noProgress());
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, SEM_MOVIMENTO FROM PRODUTOS ORDER BY ID"))), fx::text(QList<QVariantList>{{1, QStringLiteral("N")}, {2, QStringLiteral("S")}, {3, QStringLiteral("S")}}));
}

// A source missing a required table or column must throw DbError before any target table is
// cleared. A sales-only run checks only the sales tables.
TEST_F(BmRun, AMissingSourceColumnIsReportedBeforeAnythingIsDeleted)
{
    // The row's id comes from the target's sequence. Only its NATUREZA is checked afterwards, to
    // prove CFOP was never cleared.
    ts::exec(tgt, QStringLiteral("INSERT INTO CFOP (NATUREZA) VALUES ('FICA')"));
    fx::insert(src, QStringLiteral("NATOPERACAO"), {QStringLiteral("natureza")}, {QStringLiteral("NOVA")});
    // Without MOVIMENTO the full run cannot start; it throws.
    ts::exec(src, QStringLiteral("DROP TABLE MOVIMENTO"));
    EXPECT_THROW(Bm::converter(src, tgt, opcoes, noProgress()), DbError);
    // CFOP still holds only FICA, so the NATOPERACAO row NOVA was never written and nothing was
    // deleted.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT NATUREZA FROM CFOP"))), fx::text(QList<QVariantList>{{QStringLiteral("FICA")}}));

    // Only the sales tables are needed for a sales-only run.
    Bm::Opcoes soSaida = opcoes;
    // MOVIMENTO is still dropped, yet this run is not stopped by it; only the SAIDA column
    // matters.
    soSaida.somenteSaida = true;
    soSaida.importarSaida = true;
    ts::exec(src, QStringLiteral("ALTER TABLE SAIDA DROP chavenfe"));
    // Removing a single SAIDA column is enough to stop the sales-only run.
    EXPECT_THROW(Bm::converter(src, tgt, soSaida, noProgress()), DbError);
    ts::exec(src, QStringLiteral("ALTER TABLE SAIDA ADD chavenfe VARCHAR(50)"));
    // With the column back, the same options run through even though MOVIMENTO is still missing.
    EXPECT_NO_THROW(Bm::converter(src, tgt, soSaida, noProgress()));
}

// A primary-key clash on USUARIO throws, and nothing already written is undone. ATENDENTE and user
// 2 stay, while VENDEDOR and SECAO are never reached.
TEST_F(BmRun, AFailingRowEndsTheRunAndKeepsWhatWasWritten)
{
    // A user id already on the target stops the run at the users pass.
    ts::exec(tgt, QStringLiteral("INSERT INTO USUARIO (ID, NOME) VALUES (3, 'JA EXISTE')"));
    fx::insert(src, QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("ELIMINADO")}, {7, QStringLiteral("JOÃO"), QStringLiteral("N")});
    fx::insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("ID"), QStringLiteral("LOGIN"), QStringLiteral("ELIMINADO")}, {2, QStringLiteral("PRIMEIRO"), QStringLiteral("N")});
    fx::insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("ID"), QStringLiteral("LOGIN"), QStringLiteral("ELIMINADO")}, {3, QStringLiteral("REPETIDO"), QStringLiteral("N")});
    fx::insert(src, QStringLiteral("USUARIOS"), {QStringLiteral("ID"), QStringLiteral("LOGIN"), QStringLiteral("ELIMINADO")}, {4, QStringLiteral("DEPOIS"), QStringLiteral("N")});
    fx::insert(src, QStringLiteral("SECAO"), {QStringLiteral("ID"), QStringLiteral("SECAO")}, {1, QStringLiteral("NAO CHEGA")});
    // try/catch is used instead of EXPECT_THROW so the error text can be checked for the
    // constraint name.
    try {
        Bm::converter(src, tgt, opcoes, noProgress());
        // Reached only if the run did not throw.
        ADD_FAILURE() << "the run should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("usuario_pkey")))
            << e.text().toStdString();
    }
    // Attendants were written before the users pass, so they remain.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, NOME FROM ATENDENTE ORDER BY ID"))), fx::text(QList<QVariantList>{{7, QStringLiteral("JOÃO")}}));
    // User 2 stays, the target's own row 3 is unchanged, and user 4 after the failure is never
    // written.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, NOME FROM USUARIO ORDER BY ID"))), fx::text(QList<QVariantList>{{2, QStringLiteral("PRIMEIRO")}, {3, QStringLiteral("JA EXISTE")}}));
    EXPECT_EQ(ts::count(chk, QStringLiteral("VENDEDOR")), 0);
    EXPECT_EQ(ts::count(chk, QStringLiteral("SECAO")), 0);
}

// A name longer than the target column throws DbError. The product before it remains with its
// supplier link, and the ones after it are not written.
TEST_F(BmRun, AProductNameTooLongForTheTargetEndsTheRunAfterTheProductsBefore)
{
    produto(1, QStringLiteral("CURTO"), QStringLiteral("1"), QStringLiteral("R1"));
    // 80 characters, which is more than the target NOME column accepts.
    produto(2, QStringLiteral("X").repeated(80), QStringLiteral("2"), QStringLiteral("R2"));
    produto(3, QStringLiteral("DEPOIS"), QStringLiteral("3"));
    EXPECT_THROW(Bm::converter(src, tgt, opcoes, noProgress()), DbError);
    // Product 3 comes after the failing product 2, so only product 1 is present.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT ID, NOME FROM PRODUTOS ORDER BY ID"))), fx::text(QList<QVariantList>{{1, QStringLiteral("CURTO")}}));
    // Only R1 is linked: R2 belonged to the product that failed, and product 3 has no reference.
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_FORNECEDOR")), 1);
}

// The stock tools against product databases on the PostgreSQL test cluster: the
// balance check, the rebuild of exit movements from sale items and the move of sold
// quantities between two stock places; the jobs directly and the windows offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"

#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "tools/stock/AnaliseEstoqueJob.h"
#include "core/text/Decimal.h"
#include "tools/stock/RefazerMovProdutoJob.h"
#include "tools/stock/RefazerMovProdutoDaSaidaProdutoJob.h"
#include "tools/stock/StockPlaces.h"
#include "tools/stock/UfrmAnaliseEstoque.h"
#include "tools/stock/UfrmRefazerMovProduto.h"
#include "tools/stock/UfrmRefazerMovProdutoDaSaidaProduto.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Parses Latin-1 text into a Decimal and records a test failure naming the text when parsing
// fails; the caller still gets whatever d holds then, so later checks run and fail on their own.
Decimal dec(const char *t)
{
    Decimal d;
    EXPECT_TRUE(Decimal::parse(QString::fromLatin1(t), d)) << t;
    return d;
}

// Fixture that gives each test its own fresh product database on the PostgreSQL test cluster; the
// helpers insert only the rows a test needs and read results back through the same connection.
class ProductDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name is kept because the window tests type it into the database field to connect to
        // this same database.
        name = ts::newProductDbPg();
        db = ts::pg(name);
    }

    // New products start with LOJA, TEMPORARIO and ESTOQUE at 0 and the name "P" plus the id, so
    // every test measures stock from zero; the rebuild test sets BAIXA_NA_VENDA to "S" for the
    // product sold by its composition.
    void produto(int id, const QString &eliminado = QStringLiteral("N"), const QString &baixaNaVenda = QStringLiteral("N"))
    {
        ts::exec(db, QStringLiteral("INSERT INTO PRODUTOS (ID, NOME, ELIMINADO, BAIXA_NA_VENDA, LOJA, TEMPORARIO, ESTOQUE) "
                                    "VALUES (?, ?, ?, ?, 0, 0, 0)"),
                 {id, QStringLiteral("P%1").arg(id), eliminado, baixaNaVenda});
    }
    // Quantity and balance are bound as text and cast to NUMERIC in SQL, so values such as 0.015
    // are stored exactly rather than through a double.
    void movimento(int produto, const QString &tipo, const QString &qtd, const QString &saldo)
    {
        ts::exec(db, QStringLiteral("INSERT INTO MOV_PRODUTO (ID_PRODUTO, TIPO, QUANTIDADE, SALDO_ESTOQUE) VALUES (?, ?, CAST(? AS NUMERIC), CAST(? AS NUMERIC))"),
                 {produto, tipo, qtd, saldo});
    }
    void venda(int id, const QString &cancelado = QStringLiteral("N"))
    {
        ts::exec(db, QStringLiteral("INSERT INTO SAIDA (ID, CANCELADO) VALUES (?, ?)"), {id, cancelado});
    }
    // An item moves stock and is not excluded unless told otherwise; estoque is the id of the
    // stock place, and qtd is cast to NUMERIC like the movement values.
    void item(int id, int saida, int produto, const QString &qtd, int estoque, const QString &movimenta = QStringLiteral("S"),
              const QString &excluido = QStringLiteral("N"))
    {
        ts::exec(db, QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, ID_PRODUTO, QTD, ID_ESTOQUE, MOVIMENTA_ESTOQUE, EXCLUIDO) "
                                    "VALUES (?, ?, ?, CAST(? AS NUMERIC), ?, ?, ?)"),
                 {id, saida, produto, qtd, estoque, movimenta, excluido});
    }
    // The column name is formatted into the SQL, so this takes only the literal column names the
    // tests pass.
    double col(int produto, const QString &column)
    {
        return ts::scalar(db, QStringLiteral("SELECT %1 FROM PRODUTOS WHERE ID = ?").arg(column), {produto}).toDouble();
    }
    // Movements as "product tipo quantity saldo estoque", in id order.
    QStringList movimentos(const QString &where = QStringLiteral("TRUE"))
    {
        // The where text is spliced into the SQL as written; each row also shows the place after
        // "@", the movement id after "#" and the description, a null id showing as 0, e.g. "1 S 2
        // -2 @1 #10 VENDA".
        QStringList out;
        for (const QVariantList &r : ts::rows(db, QStringLiteral("SELECT ID_PRODUTO, TIPO, QUANTIDADE, SALDO_ESTOQUE, ID_ESTOQUE, "
                                                                 "ID_MOVIMENTACAO, DESCRICAO FROM MOV_PRODUTO WHERE %1 ORDER BY ID")
                                                      .arg(where)))
            out << QStringLiteral("%1 %2 %3 %4 @%5 #%6 %7")
                       .arg(r[0].toInt())
                       .arg(r[1].toString())
                       .arg(r[2].toDouble())
                       .arg(r[3].toDouble())
                       .arg(r[4].toInt())
                       .arg(r[5].toInt())
                       .arg(r[6].toString());
        return out;
    }

    QString name;
    QSqlDatabase db;
};

} // namespace

TEST(Decimal, ParsesAddsMultipliesAndRoundsHalvesToEven)
{
    // Half-even rounding: 0.125 has the even digit 2 before the half and stays 0.12, 0.135 goes up
    // to the even 0.14, the sign does not change this, and 0.1251 is above the half so it becomes
    // 0.13.
    EXPECT_EQ(dec("0.125").roundedHalfEven(2).toString(), QStringLiteral("0.12"));
    EXPECT_EQ(dec("0.135").roundedHalfEven(2).toString(), QStringLiteral("0.14"));
    EXPECT_EQ(dec("-0.125").roundedHalfEven(2).toString(), QStringLiteral("-0.12"));
    EXPECT_EQ(dec("0.1251").roundedHalfEven(2).toString(), QStringLiteral("0.13"));
    // 1 + 0.015 is exactly a half: 1.02 (in binary floating point it would be 1.01).
    EXPECT_EQ((dec("1") + dec("0.015")).roundedHalfEven(2).toString(), QStringLiteral("1.02"));
    // The product is exactly 0.9999, not rounded.
    EXPECT_EQ((dec("3") * dec("0.3333")).toString(), QStringLiteral("0.9999"));
    EXPECT_EQ((dec("10.5") - dec("12")).toString(), QStringLiteral("-1.5"));
    // A null variant reads as zero and a double variant keeps its value.
    EXPECT_EQ(Decimal::fromVariant(QVariant()).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(2.5)).toString(), QStringLiteral("2.5"));
    Decimal d;
    // Only a point separates decimals; empty text, a comma, letters, two points and a lone minus
    // are all refused.
    for (const char *bad : {"", "1,5", "abc", "1.2.3", "-"}) EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad), d)) << bad;
}

TEST(AnaliseEstoque, ReplaysFromTheFirstBalance)
{
    // Builds one movement from its type, quantity and recorded balance.
    const auto mov = [](const char *tipo, const char *q, const char *s) { return MovimentoSaldo{QString::fromLatin1(tipo), dec(q), dec(s)}; };
    struct Case
    {
        const char *what;
        QList<MovimentoSaldo> movs;
        bool listed;
    } cases[] = {
        {"no movements", {}, false},
        {"one movement", {mov("S", "5", "99")}, false},
        {"E 10, S 3, E 5 agree", {mov("E", "10", "10"), mov("S", "3", "7"), mov("E", "5", "12")}, false},
        {"last recorded 11", {mov("E", "10", "10"), mov("S", "3", "7"), mov("E", "5", "11")}, true},
        {"lower-case e is an exit", {mov("E", "10", "10"), mov("e", "5", "15")}, true},
        {"blank is an exit", {mov("E", "10", "10"), mov("", "5", "5")}, false},
        {"0.125 rounds to 0.12, not 0.13", {mov("E", "0", "0.1"), mov("E", "0.025", "0.13")}, true},
        {"0.125 against 0.12", {mov("E", "0", "0.1"), mov("E", "0.025", "0.12")}, false},
    };
    // The cases expect saldoDivergente to start from the first recorded balance, add each later
    // "E" quantity, subtract any other type (lower-case "e" and blank are exits), round half-even
    // to two places and compare with the last recorded balance: 10 - 3 + 5 = 12 against 11 is
    // listed, 0.1 + 0.025 = 0.125 becomes 0.12. Fewer than two movements are never listed, even a
    // balance of 99 after an exit of 5.
    for (const Case &c : cases) EXPECT_EQ(saldoDivergente(c.movs), c.listed) << c.what;
}

TEST_F(ProductDb, BalanceCheckListsDifferingProductsAboveTheFirstIdsOnly)
{
    produto(7366); // not examined
    movimento(7366, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("1"));
    movimento(7366, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("9"));
    produto(7367); // agrees
    movimento(7367, QStringLiteral("E"), QStringLiteral("10"), QStringLiteral("10"));
    movimento(7367, QStringLiteral("S"), QStringLiteral("3"), QStringLiteral("7"));
    produto(7368); // differs
    movimento(7368, QStringLiteral("E"), QStringLiteral("10"), QStringLiteral("10"));
    movimento(7368, QStringLiteral("S"), QStringLiteral("3"), QStringLiteral("8"));
    produto(7369, QStringLiteral("S")); // deleted: not examined
    movimento(7369, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("1"));
    movimento(7369, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("9"));
    produto(7370); // 1 + 0.015 = 1.015 -> 1.02 exactly as recorded
    movimento(7370, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("1"));
    movimento(7370, QStringLiteral("E"), QStringLiteral("0.015"), QStringLiteral("1.02"));
    produto(7371); // no movements

    QList<qint64> listed;
    analisarEstoque(db, noProgress(), [&](qint64 id) { listed << id; });
    // The callback gets each listed id; only 7368 (10 - 3 = 7 against 8) is expected, while 7366
    // also differs (1 + 1 = 2 against 9), the deleted 7369 is skipped, 7370 agrees after rounding
    // and 7371 has no movements.
    EXPECT_EQ(listed, (QList<qint64>{7368}));
}

TEST_F(ProductDb, BalanceCheckWindowAppendsToTheMemoAndStaysSilentWhenNotConnected)
{
    // Prepares the Qt application and the test settings before the window is constructed.
    ts::qtApp();
    ts::useTestSettings();
    produto(7400);
    movimento(7400, QStringLiteral("E"), QStringLiteral("2"), QStringLiteral("2"));
    movimento(7400, QStringLiteral("E"), QStringLiteral("2"), QStringLiteral("5"));
    // Collects the messages the window reports, so the test checks them through rec.messages
    // instead of a dialog.
    MessageRecorder rec;
    TfrmAnaliseEstoque w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Análise Estoque"));
    auto *memo = w.findChild<QPlainTextEdit *>(QStringLiteral("mmo1"));
    ASSERT_TRUE(memo);
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click(); // not connected: nothing
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    // Only checks that the user field exists under this object name; its text is not changed.
    ASSERT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioNorvadeckOritem")));
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeckOrigem"))->setText(name);
    // btn4 connects to the origin database named in the field, and lbl10 then reads "Conectado".
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado"));
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    // Product 7400 differs (2 + 2 = 4 against 5), so each run appends its id as a new memo line.
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click(); // a second run adds below
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("7400\n7400"));
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.last().toStdString();

    // Without SALDO_ESTOQUE the next run reports the missing field as its single message and adds
    // nothing to the memo.
    ts::exec(db, QStringLiteral("ALTER TABLE MOV_PRODUTO DROP COLUMN SALDO_ESTOQUE"));
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Campo SALDO_ESTOQUE não encontrado em MOV_PRODUTO")});
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("7400\n7400"));
}

TEST_F(ProductDb, StockColumnIsCheckedAgainstTheCatalogueAndQuoted)
{
    // The PRODUTOS catalogue columns are read once and passed to every stockColumn call.
    const QStringList cat = produtosCatalogueColumns(db);
    // A known column comes back trimmed, lower-cased and in double quotes; a name not in the
    // catalogue, a list of columns, or text with a quote and a semicolon throws DbError.
    EXPECT_EQ(stockColumn(db, QStringLiteral("LOJA"), cat), QStringLiteral("\"loja\""));
    EXPECT_EQ(stockColumn(db, QStringLiteral(" Temporario "), cat), QStringLiteral("\"temporario\""));
    for (const char *bad : {"NAO_EXISTE", "LOJA = 0, PRECO_VENDA", "LOJA\"; DROP TABLE PRODUTOS; --"})
        EXPECT_THROW(stockColumn(db, QString::fromLatin1(bad), cat), DbError) << bad;
}

// Sale items: product 1 sold twice in sale 10 (two items), product 2 from the second
// place, product 3 sold by its composition (raw materials 4 x2 and 5 x0.5), an item
// that does not move stock, an item of an unknown place and one whose place names no
// PRODUTOS column.
TEST_F(ProductDb, RebuildLowersEveryItemZeroesThePlacesAndCountsFailures)
{
    // Place 3 names the DEPOSITO column added here; the name of place 4 is not a single column, so
    // its item is reported and PRODUTOS must still hold its 6 rows.
    ts::execAll(db, {QStringLiteral("INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES (3, 'DEPOSITO', 'A')"),
                     QStringLiteral("INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES (4, 'LOJA; DELETE FROM PRODUTOS', 'A')"),
                     QStringLiteral("ALTER TABLE PRODUTOS ADD DEPOSITO NUMERIC(18,4) DEFAULT 0")});
    // Only product 3 has BAIXA_NA_VENDA "S", so its sale lowers the raw materials in PRODUTO__COMP
    // instead of itself.
    for (int p = 1; p <= 6; ++p) produto(p, QStringLiteral("N"), p == 3 ? QStringLiteral("S") : QStringLiteral("N"));
    ts::execAll(db, {QStringLiteral("INSERT INTO PRODUTO__COMP (ID_PRODUTO, ID_MATERIA_PRIMA, QUANTIDADE) VALUES (3, 4, 2)"),
                     QStringLiteral("INSERT INTO PRODUTO__COMP (ID_PRODUTO, ID_MATERIA_PRIMA, QUANTIDADE) VALUES (3, 5, 0.5)"),
                     // What an earlier run or a wrong count left behind.
                     QStringLiteral("UPDATE PRODUTOS SET LOJA = 50, TEMPORARIO = 7, ESTOQUE = 57, DEPOSITO = 9"),
                     QStringLiteral("INSERT INTO MOV_PRODUTO (ID_PRODUTO, TIPO, QUANTIDADE) VALUES (1, 'S', 99)"),
                     QStringLiteral("INSERT INTO MOV_PRODUTO (ID_PRODUTO, TIPO, QUANTIDADE, SALDO_ESTOQUE) VALUES (1, 'E', 5, 5)")});
    item(1, 10, 1, QStringLiteral("2"), 1);
    item(2, 10, 1, QStringLiteral("3"), 1); // same product, same sale
    item(3, 10, 2, QStringLiteral("1.5"), 2);
    item(4, 11, 3, QStringLiteral("3"), 1);
    item(5, 11, 6, QStringLiteral("4"), 3);
    // This item does not move stock and is not counted: 8 items minus this one give itens 7.
    item(6, 11, 1, QStringLiteral("100"), 1, QStringLiteral("N"));
    item(7, 12, 6, QStringLiteral("1"), 9); // no such place
    item(8, 12, 6, QStringLiteral("1"), 4); // not a column

    // Two runs check that the rebuild repeats: old exit movements and stock values are replaced,
    // not added to.
    for (int run = 1; run <= 2; ++run) {
        const RefazerMovSaidaResult r = refazerMovProdutoDaSaida(db, QDate(2024, 5, 6), noProgress());
        EXPECT_EQ(r.itens, 7) << run;
        // Items 1, 2, 3 and 5 give one movement each and item 4 gives two, one per raw material:
        // six in all.
        EXPECT_EQ(r.movimentos, 6) << run;
        ASSERT_EQ(r.erros.size(), 2) << run;
        EXPECT_TRUE(r.erros[0].startsWith(QStringLiteral("Item 7 (produto 6)"))) << r.erros[0].toStdString();
        EXPECT_TRUE(r.erros[1].startsWith(QStringLiteral("Item 8 (produto 6)"))) << r.erros[1].toStdString();
        EXPECT_TRUE(mensagemErrosRefazer(r).startsWith(QStringLiteral("Rotina concluída com 2 erro(s):")));

        // Product 1 sold 2 and 3 in place 1, so its LOJA is -5 whatever it held before.
        EXPECT_DOUBLE_EQ(col(1, QStringLiteral("LOJA")), -5) << run;
        EXPECT_DOUBLE_EQ(col(2, QStringLiteral("TEMPORARIO")), -1.5);
        EXPECT_DOUBLE_EQ(col(2, QStringLiteral("LOJA")), 0);
        EXPECT_DOUBLE_EQ(col(3, QStringLiteral("LOJA")), 0); // composed: its materials go down
        // 3 of product 3 at 2 per unit is 6 of product 4, and at 0.5 per unit 1.5 of product 5.
        EXPECT_DOUBLE_EQ(col(4, QStringLiteral("LOJA")), -6);
        EXPECT_DOUBLE_EQ(col(5, QStringLiteral("LOJA")), -1.5);
        EXPECT_DOUBLE_EQ(col(6, QStringLiteral("DEPOSITO")), -4);
        EXPECT_DOUBLE_EQ(col(1, QStringLiteral("DEPOSITO")), 0); // a rebuilt place is zeroed
        // ESTOQUE, which held 57, reads 0 as well.
        EXPECT_DOUBLE_EQ(col(1, QStringLiteral("ESTOQUE")), 0);
        EXPECT_EQ(ts::count(db, QStringLiteral("PRODUTOS")), 6);
        // Each exit carries a running balance from zero per product, the place id, the sale id as
        // movement id and the description VENDA; the old exit of 99 is gone.
        EXPECT_EQ(movimentos(QStringLiteral("TIPO = 'S'")),
                  (QStringList{QStringLiteral("1 S 2 -2 @1 #10 VENDA"), QStringLiteral("1 S 3 -5 @1 #10 VENDA"),
                               QStringLiteral("2 S 1.5 -1.5 @2 #10 VENDA"), QStringLiteral("4 S 6 -6 @1 #11 VENDA"),
                               QStringLiteral("5 S 1.5 -1.5 @1 #11 VENDA"), QStringLiteral("6 S 4 -4 @3 #11 VENDA")}))
            << run;
        EXPECT_EQ(movimentos(QStringLiteral("TIPO = 'E'")).size(), 1); // entries stay
        // Every exit movement carries the date passed to the rebuild.
        EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT COUNT(*) FROM MOV_PRODUTO WHERE TIPO='S' AND DATA <> '2024-05-06'")).toInt(), 0);
    }
}

TEST_F(ProductDb, RebuildItemWhoseMovementFailsLeavesItsStockAsItWas)
{
    produto(1);
    produto(2);
    item(1, 10, 1, QStringLiteral("2"), 1);
    item(2, 10, 2, QStringLiteral("3"), 1);
    // A movement of product 2 cannot be written.
    ts::exec(db, QStringLiteral("ALTER TABLE MOV_PRODUTO ADD CONSTRAINT nao_dois CHECK (ID_PRODUTO <> 2)"));
    const RefazerMovSaidaResult r = refazerMovProdutoDaSaida(db, QDate::currentDate(), noProgress());
    // Product 1 still gets its movement; product 2 gets an error with the constraint name, and its
    // LOJA is expected to stay 0, so its stock change is not kept without its movement.
    EXPECT_EQ(r.movimentos, 1);
    ASSERT_EQ(r.erros.size(), 1);
    EXPECT_TRUE(r.erros[0].contains(QStringLiteral("nao_dois"))) << r.erros[0].toStdString();
    EXPECT_DOUBLE_EQ(col(1, QStringLiteral("LOJA")), -2);
    EXPECT_DOUBLE_EQ(col(2, QStringLiteral("LOJA")), 0);
}

TEST_F(ProductDb, RebuildWindowGuardsRunsAndShowsCountedErrors)
{
    ts::qtApp();
    ts::useTestSettings();
    produto(1);
    item(1, 10, 1, QStringLiteral("2"), 1);
    // Place 7 does not exist, so this item is the one counted error while item 1 still lowers LOJA
    // by 2.
    item(2, 10, 1, QStringLiteral("1"), 7);
    MessageRecorder rec;
    TfrmRefazerMovProdutoDaSaidaProduto w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Refazer Mov Produto da Saída Produto"));
    // Running before connecting shows only "Banco não Conectado".
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Banco não Conectado")});
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeckOrigem"))->setText(name);
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado"));
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Rotina concluída com 1 erro(s):\nItem 2 (produto 1): "))) << rec.last().toStdString();
    EXPECT_DOUBLE_EQ(col(1, QStringLiteral("LOJA")), -2);

    // With QTD renamed the items cannot be read, so the whole run fails with one "Erro ao realizar
    // a rotina - " message.
    ts::exec(db, QStringLiteral("ALTER TABLE SAIDA_PRODUTO RENAME COLUMN QTD TO QTD_X"));
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    ASSERT_EQ(rec.messages.size(), 3);
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Erro ao realizar a rotina - "))) << rec.last().toStdString();
    EXPECT_DOUBLE_EQ(col(1, QStringLiteral("LOJA")), -2); // nothing zeroed before the items were read
}

TEST_F(ProductDb, StockMoveMovesSoldTotalsBetweenTwoPlaces)
{
    // A second fresh database is the destination: the sold totals are read from db and written to
    // destino.
    const QString destinoName = ts::newProductDbPg();
    QSqlDatabase destino = ts::pg(destinoName);
    // Only the destination has place 1001, named TEMPORARIO; product 1 starts there with LOJA 1
    // and TEMPORARIO 10.
    ts::exec(destino, QStringLiteral("INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES (1001, 'TEMPORARIO', 'A')"));
    ts::exec(destino, QStringLiteral("INSERT INTO PRODUTOS (ID, NOME, LOJA, TEMPORARIO) VALUES (1, 'A', 1, 10), (2, 'B', 0, 0)"));
    for (int p = 1; p <= 3; ++p) produto(p);
    venda(10);
    venda(11);
    venda(12, QStringLiteral("S")); // cancelled: not counted
    item(1, 10, 1, QStringLiteral("2"), 1);
    item(2, 11, 1, QStringLiteral("1.5"), 1);
    item(3, 11, 1, QStringLiteral("7"), 1, QStringLiteral("S"), QStringLiteral("S")); // excluded
    item(4, 11, 2, QStringLiteral("0"), 1);                                           // not positive
    item(5, 12, 2, QStringLiteral("5"), 1);
    item(6, 11, 3, QStringLiteral("4"), 1); // not in the destination

    QStringList errors;
    // Exit place and entry place as text, as typed in the window, then the movement date.
    RefazerMovProdutoOptions o{QStringLiteral("1001"), QStringLiteral("1"), QDate(2024, 1, 2)};
    // The result is 2, products 1 and 3: product 1 sold 2 + 1.5 = 3.5 with the excluded 7 left
    // out, product 2 has only a zero quantity and an item of a cancelled sale, and product 3
    // counts though the destination has no such product.
    EXPECT_EQ(refazerMovProduto(db, destino, o, noProgress(), [&](const QString &e) { errors << e; }), 2);
    EXPECT_TRUE(errors.isEmpty());
    // TEMPORARIO 10 - 3.5 = 6.5 and LOJA 1 + 3.5 = 4.5.
    EXPECT_DOUBLE_EQ(ts::scalar(destino, QStringLiteral("SELECT TEMPORARIO FROM PRODUTOS WHERE ID=1")).toDouble(), 6.5);
    EXPECT_DOUBLE_EQ(ts::scalar(destino, QStringLiteral("SELECT LOJA FROM PRODUTOS WHERE ID=1")).toDouble(), 4.5);
    QStringList movs;
    for (const QVariantList &r : ts::rows(destino, QStringLiteral("SELECT ID_PRODUTO, TIPO, QUANTIDADE, SALDO_ESTOQUE, ID_ESTOQUE, ID_MOVIMENTACAO, DESCRICAO, DATA FROM MOV_PRODUTO ORDER BY ID")))
        movs << QStringLiteral("%1 %2 %3 %4 @%5 #%6 %7 %8").arg(r[0].toInt()).arg(r[1].toString()).arg(r[2].toDouble()).arg(r[3].toDouble()).arg(r[4].toInt()).arg(r[5].toInt()).arg(r[6].toString(), r[7].toDate().toString(Qt::ISODate));
    // Each product gets an exit from place 1001, then an entry into place 1 with its new balance,
    // movement id -1, AJUSTE ESTOQUE and the option date; product 3, absent from the destination,
    // gets both with balance 0.
    EXPECT_EQ(movs, (QStringList{QStringLiteral("1 S 3.5 6.5 @1001 #-1 AJUSTE ESTOQUE 2024-01-02"),
                                 QStringLiteral("1 E 3.5 4.5 @1 #-1 AJUSTE ESTOQUE 2024-01-02"),
                                 QStringLiteral("3 S 4 0 @1001 #-1 AJUSTE ESTOQUE 2024-01-02"),
                                 QStringLiteral("3 E 4 0 @1 #-1 AJUSTE ESTOQUE 2024-01-02")}));

    // Same place for exit and entry: down and up, two movements.
    ts::exec(destino, QStringLiteral("DELETE FROM MOV_PRODUTO"));
    // With both places 1, LOJA goes 4.5 - 3.5 = 1 and back to 4.5, still with two movements per
    // product.
    o.estoqueSaida = QStringLiteral("1");
    refazerMovProduto(db, destino, o, noProgress(), [&](const QString &e) { errors << e; });
    EXPECT_DOUBLE_EQ(ts::scalar(destino, QStringLiteral("SELECT LOJA FROM PRODUTOS WHERE ID=1")).toDouble(), 4.5);
    EXPECT_EQ(ts::count(destino, QStringLiteral("MOV_PRODUTO")), 4);
}

TEST_F(ProductDb, StockMoveChecksBothPlacesBeforeMovingAnything)
{
    // Place 7 exists only in this database, and its name is not a PRODUTOS column.
    ts::exec(db, QStringLiteral("INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES (7, 'NAO_E_COLUNA', 'A')"));
    produto(1);
    venda(10);
    item(1, 10, 1, QStringLiteral("2"), 1);
    const struct
    {
        const char *saida, *entrada, *error;
    } cases[] = {
        {"1001", "1", "Estoque 1001 não encontrado"},
        {"2", "x", "Id Estoque Entrada inválido: \"x\""},
        {"", "1", "Id Estoque Saída inválido: \"\""},
        {"2", "7", "A coluna \"NAO_E_COLUNA\" não existe na tabela PRODUTOS"},
    };
    // Each case must throw DbError with exactly this text: 1001 is unknown here, "x" and empty
    // text are not ids, and place 7 is no column.
    for (const auto &c : cases) {
        RefazerMovProdutoOptions o{QString::fromUtf8(c.saida), QString::fromUtf8(c.entrada), QDate::currentDate()};
        try {
            refazerMovProduto(db, db, o, noProgress(), [](const QString &) {});
            // Reached only when no exception was thrown.
            ADD_FAILURE() << c.saida << " " << c.entrada;
        } catch (const DbError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.error));
        }
    }
    // After all four refusals nothing was written: no movement, and both stock columns are still
    // 0.
    EXPECT_EQ(ts::count(db, QStringLiteral("MOV_PRODUTO")), 0);
    EXPECT_DOUBLE_EQ(col(1, QStringLiteral("LOJA")), 0);
    EXPECT_DOUBLE_EQ(col(1, QStringLiteral("TEMPORARIO")), 0);
}

TEST_F(ProductDb, StockMoveWindowNeedsBothConnectionsAndEndsWithFim)
{
    ts::qtApp();
    ts::useTestSettings();
    produto(1);
    venda(10);
    item(1, 10, 1, QStringLiteral("2"), 1);
    MessageRecorder rec;
    TfrmRefazerMovProduto w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Refazer Mov Produto"));
    // The window starts with exit place 1001 and entry place 1.
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtEstoqueSaida"))->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtEstoqueEntrada"))->text(), QStringLiteral("1"));
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeckOrigem"))->setText(name);
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    // With only the origin connected the run stops at this message.
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("É preciso conectar os bancos!")});

    // The destination is the same database, connected with btn1; lbl1 shows its state.
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeckDestino"))->setText(name);
    ASSERT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioNorvadeckDestino")));
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl1"))->text(), QStringLiteral("Conectado"));
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click(); // place 1001 does not exist
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_EQ(rec.last(), QStringLiteral("Estoque 1001 não encontrado"));
    // The refused place wrote nothing.
    EXPECT_EQ(ts::count(db, QStringLiteral("MOV_PRODUTO")), 0);

    // Place 2 exists, so the run ends with "FIM!" and moves 2 from TEMPORARIO to LOJA.
    w.findChild<QLineEdit *>(QStringLiteral("edtEstoqueSaida"))->setText(QStringLiteral("2"));
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    EXPECT_EQ(rec.last(), QStringLiteral("FIM!"));
    EXPECT_DOUBLE_EQ(col(1, QStringLiteral("TEMPORARIO")), -2);
    EXPECT_DOUBLE_EQ(col(1, QStringLiteral("LOJA")), 2);
}

TEST_F(ProductDb, StockMoveHalfThatFailsIsReportedUndoneAndTheRunGoesOn)
{
    // Place 2 is TEMPORARIO, place 1 LOJA.
    for (int p = 1; p <= 3; ++p) produto(p);
    venda(10);
    item(1, 10, 1, QStringLiteral("2"), 1);
    item(2, 10, 2, QStringLiteral("3"), 1);
    item(3, 10, 3, QStringLiteral("4"), 1);
    // The exit movement of product 2 cannot be written; its entry can.
    ts::exec(db, QStringLiteral("ALTER TABLE MOV_PRODUTO ADD CONSTRAINT sem_saida_2 CHECK (NOT (ID_PRODUTO = 2 AND TIPO = 'S'))"));

    QStringList errors;
    const RefazerMovProdutoOptions o{QStringLiteral("2"), QStringLiteral("1"), QDate(2024, 1, 2)};
    // All three products are counted although one half of product 2 failed; that failure reaches
    // the callback once, naming the constraint.
    EXPECT_EQ(refazerMovProduto(db, db, o, noProgress(), [&](const QString &e) { errors << e; }), 3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("sem_saida_2"))) << errors[0].toStdString();
    // The failed half leaves its column as it was; the other half and the next product move.
    EXPECT_DOUBLE_EQ(col(2, QStringLiteral("TEMPORARIO")), 0);
    EXPECT_DOUBLE_EQ(col(2, QStringLiteral("LOJA")), 3);
    EXPECT_DOUBLE_EQ(col(3, QStringLiteral("TEMPORARIO")), -4);
    EXPECT_DOUBLE_EQ(col(3, QStringLiteral("LOJA")), 4);
    // Five movements: product 2 lacks only its exit, and balances start from 0 in each place.
    EXPECT_EQ(movimentos(), (QStringList{QStringLiteral("1 S 2 -2 @2 #-1 AJUSTE ESTOQUE"), QStringLiteral("1 E 2 2 @1 #-1 AJUSTE ESTOQUE"),
                                         QStringLiteral("2 E 3 3 @1 #-1 AJUSTE ESTOQUE"), QStringLiteral("3 S 4 -4 @2 #-1 AJUSTE ESTOQUE"),
                                         QStringLiteral("3 E 4 4 @1 #-1 AJUSTE ESTOQUE")}));
}

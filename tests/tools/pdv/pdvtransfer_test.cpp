// The transfer between two PDV databases on the test cluster: the job for the cases,
// the window (offscreen) for the connection checks, messages and wiring.
#include "PdvFixture.h"
#include "core/db/Sql.h"
#include "core/ui/Messages.h"
#include "tools/pdv/ImportaDadosPdvParaPdvJob.h"
#include "tools/pdv/UfrmImportaDadosPdvParaPdv.h"

#include <QProgressBar>
#include <gtest/gtest.h>

using namespace pdvfx;

namespace {

// Two newly created PDV databases; the names are kept for typing into the window.
class PdvTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        origemName = ts::newPdvDbPg();
        destinoName = ts::newPdvDbPg();
        origem = ts::pg(origemName);
        destino = ts::pg(destinoName);
    }
    QString origemName, destinoName;
    QSqlDatabase origem, destino;
};

TEST_F(PdvTransferTest, CopiesOnlyGroupsAboveTheDestinationsHighestKey)
{
    struct Case
    {
        // Destination groups run 1..destinoUpTo, except 10.
        int destinoUpTo;
        QList<int> expected;
    };
    // Source groups are 1..50. With destination keys up to 40, only 41..50 are above its highest
    // key; with keys up to 60, nothing is.
    for (const Case &c : {Case{40, {41, 42, 43, 44, 45, 46, 47, 48, 49, 50}}, Case{60, {}}}) {
        SCOPED_TRACE(c.destinoUpTo);
        // Called again for each case so that each case starts from a new pair of empty databases.
        SetUp();
        addGrupos(origem, 1, 50);
        // Destination groups with keys 1..destinoUpTo, one of the source's missing
        addGrupos(destino, 1, 9);
        addGrupos(destino, 11, c.destinoUpTo);
        // Group 10 is missing from the destination but lies below its highest key, so it is not
        // copied: the rule is "above the highest key", not "missing".
        const PdvTransferResult r = transferePdvParaPdv(origem, destino);
        EXPECT_EQ(r.groups, c.expected.size());
        QList<int> copied;
        // The bound threshold is the case's destinoUpTo, 40 or 60.
        for (const QVariantList &row : ts::rows(destino, QStringLiteral("SELECT ID_GRUPO FROM GRUPO WHERE ID_GRUPO > ? ORDER BY 1"), {c.destinoUpTo == 40 ? 40 : 60}))
            copied << row[0].toInt();
        EXPECT_EQ(copied, c.expected);
        EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE ID_GRUPO = 10")).toInt(), 0);
        // New groups made on the destination later must not collide with the copied keys.
        if (!c.expected.isEmpty()) {
            // After copying up to 50, the sequence must be past 50.
            EXPECT_GT(ts::scalar(destino, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 50);
            // Set ahead of all keys; the second run copies no groups, since the destination's
            // highest key is now 50.
            ts::exec(destino, QStringLiteral("SELECT setval('grupo_id_seq', 5000)"));
            transferePdvParaPdv(origem, destino);
            // nextval gives 5001, so the run did not lower a sequence already past the keys.
            EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 5001)
                << "a sequence ahead of the keys is never moved back";
        }
    }
}

TEST_F(PdvTransferTest, CopiesEveryProductIntoAnEmptyDestinationWithTypedValues)
{
    addGrupos(origem, 1, 2);
    addProduto(origem, 1, QStringLiteral("7891"), QStringLiteral("ARROZ"), 2.5, 4.75, 2);
    addProduto(origem, 7, QStringLiteral("7892"), QStringLiteral("FEIJÃO"), 3, 6.1);
    // Product 9 has only its key; every other column is NULL.
    ts::exec(origem, QStringLiteral("INSERT INTO PRODUTOS (ID_PRODUTO) VALUES (9)")); // all else NULL
    const PdvTransferResult r = transferePdvParaPdv(origem, destino);
    // All three are copied, the all-NULL row too.
    EXPECT_EQ(r.products, 3);
    const auto rows = ts::rows(destino, QStringLiteral("SELECT ID_PRODUTO, CODIGO, NOME, PRECO_VENDA, ID_GRUPO, ALIQECF, "
                                                       "NCM, MARKUP, VENCIMENTO FROM PRODUTOS ORDER BY ID_PRODUTO"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("ARROZ"));
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 4.75);
    EXPECT_EQ(rows[0][4].toInt(), 2);
    EXPECT_EQ(rows[0][5].toString(), QStringLiteral("T17"));
    // Product keys are kept: 7 stays 7.
    EXPECT_EQ(rows[1][0].toInt(), 7);
    EXPECT_EQ(rows[1][2].toString(), QStringLiteral("FEIJÃO"));
    // Typed copies: a NULL text becomes "", a NULL number 0.
    EXPECT_EQ(rows[2][0].toInt(), 9);
    // NULL CODIGO arrives as an empty, non-NULL text.
    EXPECT_FALSE(rows[2][1].isNull());
    EXPECT_EQ(rows[2][1].toString(), QString());
    EXPECT_EQ(rows[2][6].toString(), QString());
    // NULL MARKUP arrives as 0, not NULL.
    EXPECT_FALSE(rows[2][7].isNull());
    EXPECT_EQ(rows[2][7].toDouble(), 0.0);
    EXPECT_EQ(rows[2][8].toInt(), 0);
}

TEST_F(PdvTransferTest, SalesGetFreshKeysAndTakeTheirItemsAndPaymentsAlong)
{
    // Sale 10 has two items totalling 2 × 5 + 1 × 20 = 30 and one payment of 30.
    addSaida(origem, 10, 501, 30.0, QDate(2024, 3, 5), QTime(10, 30));
    addItem(origem, 10, 1, 2, 5, 1);
    addItem(origem, 10, 2, 1, 20, 2);
    addPagamento(origem, 10, 1, 30);
    addSaida(origem, 11, 502, 7.0); // no items; NULL date and time
    addPagamento(origem, 11, 2, 7);
    addItem(origem, 99, 3, 1, 1, 1); // an item of no sale is not copied

    // The destination already holds a sale with a high key the sequence has not reached:
    // a new sale gets its key from the sequence, not MAX(ID)+1.
    ts::exec(destino, QStringLiteral("INSERT INTO SAIDA (ID, NUMERO) VALUES (1000, 1)"));

    const PdvTransferResult r = transferePdvParaPdv(origem, destino);
    // Two sales, the items of sale 10 only (the item of sale 99 is left out), and one payment for
    // each sale.
    EXPECT_EQ(r.sales, 2);
    EXPECT_EQ(r.items, 2);
    EXPECT_EQ(r.payments, 2);

    const auto sales = ts::rows(destino, QStringLiteral("SELECT ID, NUMERO, DATA, HORA, DT_HR_CONTIGENCIA FROM SAIDA "
                                                        "WHERE ID <> 1000 ORDER BY NUMERO"));
    ASSERT_EQ(sales.size(), 2);
    // The copied sales get new keys, so their ids are read back from the destination; ordered by
    // NUMERO, sale 501 comes first.
    const int first = sales[0][0].toInt(), second = sales[1][0].toInt();
    // Under 1000, so the key came from the sequence and not from MAX(ID)+1.
    EXPECT_LT(first, 1000);
    EXPECT_NE(first, second);
    EXPECT_EQ(sales[0][2].toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(sales[0][3].toTime(), QTime(10, 30));
    EXPECT_TRUE(sales[1][2].isNull()) << "a NULL date stays NULL";
    EXPECT_TRUE(sales[1][3].isNull()) << "a NULL time stays NULL";
    // DT_HR_CONTIGENCIA stays NULL, as the source never set it.
    EXPECT_TRUE(sales[1][4].isNull());

    // Both items point at the new key of sale 501.
    EXPECT_EQ(ts::rows(destino, QStringLiteral("SELECT ID_SAIDA, ID_PRODUTO, QTD FROM SAIDA_PRODUTO ORDER BY ORDEM")),
              (QList<QVariantList>{{first, 1, 2.0}, {first, 2, 1.0}}));
    // Ordered by VALOR, the 7 payment (sale 502) comes before the 30 one (sale 501).
    EXPECT_EQ(ts::rows(destino, QStringLiteral("SELECT ID_SAIDA, VALOR FROM TP_FINALIZACAO ORDER BY VALOR")),
              (QList<QVariantList>{{second, 7.0}, {first, 30.0}}));
    // Nothing was attached to the destination's existing sale 1000.
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT COUNT(*) FROM SAIDA_PRODUTO WHERE ID_SAIDA = 1000")).toInt(), 0);

    // A second run copies every sale again, with new keys.
    transferePdvParaPdv(origem, destino);
    // 1 existing sale + 2 + 2 gives 5; items 2 + 2 give 4; payments land on 4 distinct new keys.
    EXPECT_EQ(ts::count(destino, QStringLiteral("SAIDA")), 5);
    EXPECT_EQ(ts::count(destino, QStringLiteral("SAIDA_PRODUTO")), 4);
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT COUNT(DISTINCT ID_SAIDA) FROM TP_FINALIZACAO")).toInt(), 4);
}

TEST_F(PdvTransferTest, AFailingItemStopsTheRunAndKeepsWhatWasCopied)
{
    // Only the destination refuses qtd of 1000 or more, so the source rows are accepted.
    ts::exec(destino, QStringLiteral("ALTER TABLE saida_produto ADD CONSTRAINT qtd_razoavel CHECK (qtd < 1000)"));
    addSaida(origem, 1, 601, 10);
    addItem(origem, 1, 1, 1, 10, 1);
    addSaida(origem, 2, 602, 10);
    addItem(origem, 2, 1, 1, 1, 1);
    // Sale 602's second item, qtd 5000, breaks the check; sale 603 comes after it.
    addItem(origem, 2, 2, 5000, 1, 2);
    addPagamento(origem, 2, 1, 10);
    addSaida(origem, 3, 603, 10);
    try {
        transferePdvParaPdv(origem, destino);
        FAIL() << "the failing item must end the run";
    } catch (const DbError &e) {
        // The DbError text names the failing constraint.
        EXPECT_TRUE(e.text().contains(QStringLiteral("qtd_razoavel"))) << e.text().toStdString();
    }
    // Sales 601 and 602 stay; 603 was not reached.
    EXPECT_EQ(ts::rows(destino, QStringLiteral("SELECT NUMERO FROM SAIDA ORDER BY NUMERO")),
              (QList<QVariantList>{{601}, {602}}));
    EXPECT_EQ(ts::count(destino, QStringLiteral("SAIDA_PRODUTO")), 2); // the first sale's and the item before the failing one
    // Sale 602's payment was not written before its items failed, and sale 601 has none.
    EXPECT_EQ(ts::count(destino, QStringLiteral("TP_FINALIZACAO")), 0);
}

TEST_F(PdvTransferTest, ADatabaseWithoutThePdvLayoutIsRefusedBeforeAnythingIsWritten)
{
    // A product database as destination: its GRUPO has no ID_GRUPO column.
    const QSqlDatabase produto = ts::pg(ts::newProductDbPg());
    addGrupos(origem, 1, 3);
    try {
        transferePdvParaPdv(origem, produto);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("O banco de Destino não tem a coluna ID_GRUPO na tabela GRUPO (não é um banco do PDV?)"));
    }
    // A new database made without the PDV tables, used as the source.
    const QSqlDatabase vazio = ts::pg(ts::newPgDatabase(QStringLiteral("vazio")));
    try {
        transferePdvParaPdv(vazio, destino);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("O banco de Origem não tem a tabela GRUPO (não é um banco do PDV?)"));
    }
    // The destination's GRUPO is still empty, though the source holds groups 1..3.
    EXPECT_EQ(ts::count(destino, QStringLiteral("GRUPO")), 0);
}

// ---- the window -------------------------------------------------------------------------

using PdvTransferWindowTest = WindowTest<PdvTransferTest>;

TEST_F(PdvTransferWindowTest, ConnectionChecksMessagesAndARun)
{
    MessageRecorder rec;
    TfrmImportaDadosPdvParaPdv w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importa Dados de PDV para PDV"));
    // The label texts are compared exactly as the window sets them.
    EXPECT_EQ(text(&w, "lblConexaoOrigem"), QStringLiteral("Desconctado"));
    EXPECT_EQ(text(&w, "lblConexaoDestino"), QStringLiteral("Desconctado"));
    EXPECT_EQ(child<QLineEdit>(&w, "edtSenhaOrigem")->echoMode(), QLineEdit::Password);

    // Blank fields, checked in order: database, host, user, password.
    struct Blank
    {
        const char *edit;
        const char *message;
    };
    // Each case gets a fresh window with the database filled, so only the blanked edit is missing;
    // two spaces count as blank, so the values are trimmed first.
    for (const Blank &b : {Blank{"edtDirBancoOrigem", "Informar o Diretório do Banco de Dados de Origem!"},
                           Blank{"edtHostOrigem", "Informar o Host do Bando de Dados de Origem!"},
                           Blank{"edtUsuarioOrigem", "Informar o Usuário do Banco de Dados de Origem!"},
                           Blank{"edtSenhaOrigem", "Informar a Senha do Banco de Dados de Origem!"}}) {
        TfrmImportaDadosPdvParaPdv fresh;
        type(&fresh, "edtDirBancoOrigem", origemName);
        type(&fresh, b.edit, QStringLiteral("  "));
        click(&fresh, "btnConectarOrigem");
        EXPECT_EQ(rec.last(), QString::fromUtf8(b.message));
    }
    // The destination database edit is empty too, and its message comes first, before the host's.
    type(&w, "edtHostDestino", QString());
    click(&w, "btnConectarDestino");
    EXPECT_EQ(rec.last(), QStringLiteral("Informar o Diretório do Banco de Dados de Destino!"));

    // Not connected: the start guard's messages, in order.
    click(&w, "btnIniciar");
    EXPECT_EQ(rec.last(), QStringLiteral("Banco de Origem não Está Conectado!"));
    type(&w, "edtDirBancoOrigem", origemName);
    click(&w, "btnConectarOrigem");
    EXPECT_EQ(text(&w, "lblConexaoOrigem"), QStringLiteral("Conectado"));
    click(&w, "btnIniciar");
    EXPECT_EQ(rec.last(), QStringLiteral("Banco de Destino não Está Conectado!"));

    // A failing connect: the prefixed driver text.
    type(&w, "edtDirBancoDestino", QStringLiteral("nao_existe_pdv"));
    type(&w, "edtHostDestino", QStringLiteral("127.0.0.1"));
    click(&w, "btnConectarDestino");
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Erro ao Conectar na Base de Dados de Destino! - ")))
        << rec.last().toStdString();
    // The driver's own text follows the prefix.
    EXPECT_GT(rec.last().size(), QStringLiteral("Erro ao Conectar na Base de Dados de Destino! - ").size());

    type(&w, "edtDirBancoDestino", destinoName);
    click(&w, "btnConectarDestino");
    EXPECT_EQ(text(&w, "lblConexaoDestino"), QStringLiteral("Conectado"));

    addGrupos(origem, 1, 3);
    addSaida(origem, 1, 700, 12);
    addItem(origem, 1, 1, 1, 12, 1);
    // Shown so that closing at the end of the run can be observed.
    w.show();
    click(&w, "btnIniciar");
    EXPECT_EQ(rec.last(), QStringLiteral("Importação Efetuada com Sucesso!!"));
    EXPECT_FALSE(w.isVisible()) << "the run ends with the window closed";
    EXPECT_TRUE(child<QPushButton>(&w, "btnIniciar")->isEnabled());
    EXPECT_EQ(ts::count(destino, QStringLiteral("GRUPO")), 3);
    EXPECT_EQ(ts::count(destino, QStringLiteral("SAIDA_PRODUTO")), 1);
    // One sale copied, and one item as the items bar's maximum.
    EXPECT_EQ(child<QProgressBar>(&w, "pbStatusSaida")->value(), 1);
    EXPECT_EQ(child<QProgressBar>(&w, "pbStatusSaidaProduto")->maximum(), 1);
}

TEST_F(PdvTransferWindowTest, AFailedRunShowsTheErrorAndClosesWithoutSuccess)
{
    MessageRecorder rec;
    TfrmImportaDadosPdvParaPdv w;
    // A product database as the destination: the connect succeeds and the run is refused.
    const QSqlDatabase produto = ts::pg(ts::newProductDbPg());
    type(&w, "edtDirBancoOrigem", origemName);
    click(&w, "btnConectarOrigem");
    type(&w, "edtDirBancoDestino", produto.databaseName());
    click(&w, "btnConectarDestino");
    w.show();
    click(&w, "btnIniciar");
    // Only the run's message: connecting to a product database shows nothing.
    EXPECT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.last(), QStringLiteral("O banco de Destino não tem a coluna ID_GRUPO na tabela GRUPO (não é um banco do PDV?)"));
    // The window closes after a failed run too, with no success message.
    EXPECT_FALSE(w.isVisible());
}

} // namespace

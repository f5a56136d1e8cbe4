// The repairs against product databases on the PostgreSQL test cluster: the broken
// records each repair exists for, next to records that must be left alone; the jobs
// directly and the windows offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"

#include "core/db/Connection.h"
#include "core/ui/Messages.h"
#include "tools/repair/CorrecaoPrecoCompraJob.h"
#include "tools/repair/CorrigirContasReceberTelevendasJob.h"
#include "tools/repair/CorrigirSpTpZorJob.h"
#include "tools/repair/UfrmCorrecaoPrecoCompra.h"
#include "tools/repair/UfrmCorrigirContasReceberTelevendas.h"
#include "tools/repair/UfrmCorrigirSpTpZor.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Each test gets a newly created product database on the PostgreSQL test cluster and a connection
// to it. This means scenarios never see each other's rows.
class RepairDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        name = ts::newProductDbPg();
        db = ts::pg(name);
    }

    // Inserts one SAIDA row. A null QString or an invalid QVariant becomes a typed SQL NULL, so
    // omitted arguments leave type, delivery, series and NF-e key NULL, and CANCELADO defaults to
    // 'N'.
    void venda(int id, const QVariant &data, const QString &tipo = QString(), const QVariant &delivery = QVariant(),
               const QString &serie = QString(), const QString &cancelado = QStringLiteral("N"),
               const QVariant &chave = QVariant())
    {
        ts::exec(db, QStringLiteral("INSERT INTO SAIDA (ID, DATA, TIPO_SAIDA, ID_DELIVERY, SERIE, CANCELADO, CHAVE_NFE) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, data, tipo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(tipo),
                  delivery.isValid() ? delivery : QVariant(QMetaType(QMetaType::Int)),
                  serie.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(serie), cancelado,
                  chave.isValid() ? chave : QVariant(QMetaType(QMetaType::QString))});
    }
    // Name of the database created for this test; the windows connect to it by this name.
    QString name;
    QSqlDatabase db;
};

QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// ---- Purchase-price repair ------------------------------------------------------------

class PrecoCompra : public RepairDb
{
protected:
    // The price is passed as text and cast to NUMERIC, so it is stored exactly as written, for
    // example 3.2500.
    void produto(int id, const char *preco)
    {
        ts::exec(db, QStringLiteral("INSERT INTO PRODUTOS (ID, NOME, PRECO_COMPRA) VALUES (?, ?, CAST(? AS NUMERIC))"),
                 {id, QStringLiteral("P%1").arg(id), QString::fromLatin1(preco)});
    }
    // Adds one price-history row with the old and new purchase price and the time of the change.
    void alteracao(int id, int produto, const char *antigo, const char *novo, const char *quando)
    {
        ts::exec(db, QStringLiteral("INSERT INTO ALTERACAO_PRECO (ID, ID_PRODUTO, PRECO_COMPRA_ANTIGO, PRECO_COMPRA_NOVO, DATA_HORA) "
                                    "VALUES (?, ?, CAST(? AS NUMERIC), CAST(? AS NUMERIC), CAST(? AS TIMESTAMP))"),
                 {id, produto, QString::fromLatin1(antigo), QString::fromLatin1(novo), QString::fromLatin1(quando)});
    }
    // Inserts a sale item, with its purchase price given as text.
    void item(int id, int saida, int produto, const char *preco)
    {
        ts::exec(db, QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, ID_PRODUTO, PRECO_COMPRA) VALUES (?, ?, ?, CAST(? AS NUMERIC))"),
                 {id, saida, produto, QString::fromLatin1(preco)});
    }
    // Reads the price cast to text, so results compare as exact strings such as "6.0000", with no
    // floating-point rounding.
    QString preco(int item)
    {
        return ts::scalar(db, QStringLiteral("SELECT CAST(PRECO_COMPRA AS VARCHAR) FROM SAIDA_PRODUTO WHERE ID = ?"), {item}).toString();
    }

    // Items 1..9 as the table in the test names them.
    void cenario()
    {
        // Sales 1 and 2 fall on consecutive days, so a change on the sale's own day can be told
        // apart from one on a later day.
        venda(1, QDate(2024, 3, 10));
        venda(2, QDate(2024, 3, 11));
        venda(3, QVariant(QMetaType(QMetaType::QDate))); // a sale without a date
        produto(1, "9.99");
        // Product 1's changes: changes 11, 13 and 12 fall on 2024-03-10 at 00:00, 12:00 and
        // 23:59:59. The earliest, change 11, gives item 1 its 6.00. Change 14 gives item 2 its
        // 7.00. Change 10's old price, 4.00, is what the dateless item 3 takes.
        alteracao(10, 1, "4.00", "5.00", "2024-03-01 08:00:00");
        alteracao(11, 1, "5.00", "6.00", "2024-03-10 00:00:00");
        alteracao(12, 1, "6.00", "6.50", "2024-03-10 23:59:59");
        alteracao(13, 1, "6.50", "0", "2024-03-10 12:00:00"); // a new price of 0 never counts
        alteracao(14, 1, "6.50", "7.00", "2024-03-11 00:00:00");
        produto(2, "9.99");
        // Product 2's first change has an old price of 0, so its new price, 7.25, is taken
        // instead.
        alteracao(20, 2, "0", "7.25", "2024-01-05 10:00:00");
        alteracao(21, 2, "7.25", "7.50", "2024-02-05 10:00:00");
        produto(3, "3.2500");
        // Product 5's only change goes to 0, which never counts, so item 7 falls back to the
        // product's 8.00.
        produto(5, "8.00");
        alteracao(50, 5, "1.00", "0", "2024-03-10 10:00:00");
        item(1, 1, 1, "0");    // a change on the sale's day: the first of them
        item(2, 2, 1, "0");    // the next day's change
        item(3, 3, 1, "0");    // no date: the price before the first change
        item(4, 1, 2, "0");    // first change had no old price: its new price
        item(5, 1, 3, "0");    // no change: the product's price
        item(6, 1, 4, "0");    // no change, no product: 0 again
        item(7, 1, 5, "0");    // only a change to 0: the product's price
        item(8, 1, 1, "2.00"); // priced: left alone
        item(9, 99, 1, "0");   // its sale is missing: left alone
    }
};

TEST_F(PrecoCompra, ItemsTakeTheDaysPriceTheOldestChangeOrTheProductsPrice)
{
    cenario();
    // Items 1 to 7 are counted: each has a zero price and an existing sale. Item 8 is already
    // priced, and item 9's sale is missing.
    EXPECT_EQ(corrigirPrecoCompra(db, noProgress()), 7);
    const struct
    {
        int item;
        const char *preco;
    } esperado[] = {{1, "6.0000"}, {2, "7.0000"}, {3, "4.0000"}, {4, "7.2500"}, {5, "3.2500"}, {6, "0.0000"}, {7, "8.0000"}, {8, "2.0000"}, {9, "0.0000"}};
    for (const auto &e : esperado) EXPECT_EQ(preco(e.item), QString::fromLatin1(e.preco)) << e.item;

    // A second run finds only the item that still has nothing to take, and changes nothing.
    EXPECT_EQ(corrigirPrecoCompra(db, noProgress()), 1);
    for (const auto &e : esperado) EXPECT_EQ(preco(e.item), QString::fromLatin1(e.preco)) << e.item;
}

TEST_F(PrecoCompra, ADatabaseWithoutThePriceHistoryColumnsIsRefusedBeforeAnythingChanges)
{
    cenario();
    // Without the change time, the repair cannot pick a day's change. It must fail before any item
    // is written, so item 1 stays 0.
    ts::exec(db, QStringLiteral("ALTER TABLE ALTERACAO_PRECO DROP COLUMN DATA_HORA"));
    EXPECT_THROW(corrigirPrecoCompra(db, noProgress()), DbError);
    EXPECT_EQ(preco(1), QStringLiteral("0.0000"));
    // With the whole history table gone, the error text names the missing table.
    ts::exec(db, QStringLiteral("DROP TABLE ALTERACAO_PRECO"));
    try {
        corrigirPrecoCompra(db, noProgress());
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("ALTERACAO_PRECO"))) << e.text().toStdString();
    }
}

TEST_F(PrecoCompra, WindowConnectsSilentlyRunsAndShowsNoEndMessage)
{
    ts::qtApp();
    ts::useTestSettings();
    cenario();
    MessageRecorder rec;
    TfrmCorrecaoPrecoCompra w;
    // The minimum size keeps every field of the form visible.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Correção do Preço de Compra da SAIDA_PRODUTO"));
    EXPECT_GE(w.width(), 574);
    EXPECT_GE(w.height(), 228);
    auto *status = w.findChild<QLabel *>(QStringLiteral("lblConectadoPG"));
    ASSERT_TRUE(status && w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioPG")));
    // The user field starts with a preset value, which the test replaces with the cluster login
    // below.
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioPG"))->text(), QStringLiteral("Quindarel"));

    // Running without a connection changes nothing.
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click(); // not connected: nothing
    EXPECT_EQ(preco(1), QStringLiteral("0.0000"));

    w.findChild<QLineEdit *>(QStringLiteral("edtBancoPG"))->setText(QStringLiteral("nao_existe_banco"));
    w.findChild<QPushButton *>(QStringLiteral("btnConectarPG"))->click();
    // A failed connection only sets the status label; no message is shown.
    EXPECT_EQ(status->text(), QStringLiteral("Erro ao Conectar"));
    EXPECT_TRUE(rec.messages.isEmpty());

    w.findChild<QLineEdit *>(QStringLiteral("edtBancoPG"))->setText(name);
    w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioPG"))->setText(ts::pgSettings(name).user);
    w.findChild<QLineEdit *>(QStringLiteral("edtSenhaPG"))->setText(ts::pgSettings(name).password);
    w.findChild<QPushButton *>(QStringLiteral("btnConectarPG"))->click();
    // The status must read "Conectado" before running; otherwise the test stops and prints the
    // last message.
    ASSERT_EQ(status->text(), QStringLiteral("Conectado")) << rec.last().toStdString();
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    // Item 1 takes its day's first change, and item 5 takes the product's price.
    EXPECT_EQ(preco(1), QStringLiteral("6.0000"));
    EXPECT_EQ(preco(5), QStringLiteral("3.2500"));
    // A successful run ends without any message.
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.last().toStdString();
}

// ---- Telesales receivables repair -------------------------------------------------------

class Televendas : public RepairDb
{
protected:
    // A telesales order and its customer; the customer is what a receivable without an NF-e takes.
    void pedido(int id, int pessoa)
    {
        ts::exec(db, QStringLiteral("INSERT INTO TELEVENDAS (ID, ID_PESSOA) VALUES (?, ?)"), {id, pessoa});
    }
    // A sale row linked to an order, with its document type, NF-e number and cancelled flag.
    void nota(int id, int pedido, const QString &tipo, const QString &numero, const QString &cancelado = QStringLiteral("N"))
    {
        ts::exec(db, QStringLiteral("INSERT INTO SAIDA (ID, ID_TELEVENDAS, TIPO_SAIDA, NUMERO_NFE, CANCELADO) VALUES (?, ?, ?, ?, ?)"),
                 {id, pedido, tipo, numero, cancelado});
    }
    void conta(int id, int pedido, int pessoa, const QString &recebida = QStringLiteral("N"),
               const QString &cancelada = QStringLiteral("N"))
    {
        // Each receivable starts as "X<id>" and "ANTIGO <id>", so rows the repair leaves alone are
        // easy to recognise.
        ts::exec(db, QStringLiteral("INSERT INTO CONTAS_RECEBER (ID, ID_TELEVENDAS, ID_PESSOA, NUMERO, NOME, RECEBIDA, CANCELADA) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, pedido, pessoa, QStringLiteral("X%1").arg(id), QStringLiteral("ANTIGO %1").arg(id), recebida, cancelada});
    }
    // "NUMERO|NOME|ID_PESSOA" of a receivable.
    QString conta(int id)
    {
        const QList<QVariantList> r = ts::rows(db, QStringLiteral("SELECT NUMERO, NOME, ID_PESSOA FROM CONTAS_RECEBER WHERE ID = ?"), {id});
        // Returns an empty string when the receivable does not exist; otherwise the three columns
        // are joined by "|".
        return r.isEmpty() ? QString() : QStringLiteral("%1|%2|%3").arg(r[0][0].toString(), r[0][1].toString(), r[0][2].toString());
    }

    void cenario()
    {
        pedido(10, 1);
        // The cancelled NF-e, number 999, is skipped, so order 10 takes the next one, 1234.
        nota(100, 10, QStringLiteral("NFE"), QStringLiteral("999"), QStringLiteral("S")); // cancelled NF-e
        nota(101, 10, QStringLiteral("NFE"), QStringLiteral("1234"));
        nota(102, 10, QStringLiteral("NFE"), QStringLiteral("1240")); // a later one: the first counts
        pedido(55, 7);
        pedido(56, 8);
        // Order 56 has only an NFC-e and a plain sale, so it counts as not invoiced.
        nota(103, 56, QStringLiteral("NFCE"), QStringLiteral("77"));
        nota(104, 56, QStringLiteral("VNDA"), QStringLiteral("78"));
        conta(1, 10, 3);                                           // invoiced: the NF-e's number, same person
        conta(2, 10, 3);                                           // another instalment: the same suffix
        conta(3, 55, 3);                                           // not invoiced: the order's number and customer
        conta(4, 56, 3);                                           // NFC-e and plain sale: not invoiced
        conta(5, 57, 3);                                           // order missing: left alone
        conta(6, 10, 3, QStringLiteral("S"));                      // received: left alone
        conta(7, 55, 3, QStringLiteral("N"), QStringLiteral("S")); // cancelled: left alone
        conta(8, 0, 3);                                            // not from telesales: left alone
    }
};

TEST_F(Televendas, ReceivablesTakeTheNfeNumberOrTheOrdersNumberAndCustomer)
{
    cenario();
    // Receivables 1 to 5 are open and from telesales. Receivable 6 is received, 7 is cancelled and
    // 8 has order 0, so those three are excluded.
    const ContasReceberTelevendasResult r = corrigirContasReceberTelevendas(db, noProgress());
    EXPECT_EQ(r.abertas, 5);
    // Receivables 1 and 2 use the NF-e. Receivables 3 and 4 use the order. Receivable 5 has no
    // order row and is not rewritten.
    EXPECT_EQ(r.porNfe, 2);
    EXPECT_EQ(r.porPedido, 2);
    // Expected rows for receivables 1 to 8, in order. The NF-e route keeps the person (3), while
    // the order route takes the order's customer (7 or 8).
    const QStringList esperado = {
        QStringLiteral("1234-1|NF-E Nº: 1234-1|3"),
        QStringLiteral("1234-1|NF-E Nº: 1234-1|3"),
        QStringLiteral("55-1|TELEVENDAS Nº: 55-1|7"),
        QStringLiteral("56-1|TELEVENDAS Nº: 56-1|8"),
        QStringLiteral("X5|ANTIGO 5|3"),
        QStringLiteral("X6|ANTIGO 6|3"),
        QStringLiteral("X7|ANTIGO 7|3"),
        QStringLiteral("X8|ANTIGO 8|3"),
    };
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(conta(i + 1), esperado[i]) << i + 1;

    // Running again rewrites nothing and gives the same result.
    const ContasReceberTelevendasResult again = corrigirContasReceberTelevendas(db, noProgress());
    // The rows already match what the repair would write, so nothing counts as rewritten.
    EXPECT_EQ(again.porNfe + again.porPedido, 0);
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(conta(i + 1), esperado[i]) << i + 1;
}

TEST_F(Televendas, WindowEndsWithFimAndShowsTheErrorOfAWrongDatabase)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;
    TfrmCorrigirContasReceberTelevendas w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corrigir Nome do Contas a Receber da Televendas"));
    // Each connection field must be present under exactly these object names.
    for (const char *n : {"edtBanco", "edtHost", "edtPorta", "edtUsuario", "edtSenha"})
        EXPECT_TRUE(w.findChild<QLineEdit *>(QLatin1String(n))) << n;
    // The user field starts as "postgres" before the test's login replaces it.
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtUsuario"))->text(), QStringLiteral("postgres"));
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click(); // not connected: nothing
    EXPECT_TRUE(rec.messages.isEmpty());

    w.findChild<QLineEdit *>(QStringLiteral("edtBanco"))->setText(name);
    w.findChild<QLineEdit *>(QStringLiteral("edtUsuario"))->setText(ts::pgSettings(name).user);
    w.findChild<QLineEdit *>(QStringLiteral("edtSenha"))->setText(ts::pgSettings(name).password);
    w.findChild<QPushButton *>(QStringLiteral("btnConectar"))->click();
    // lbl6 is this window's connection status label.
    ASSERT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl6"))->text(), QStringLiteral("Conectado")) << rec.last().toStdString();

    // Nothing to rewrite: the run still says it ended.
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    // Even with no receivables, the run shows "Fim!" and nothing else.
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Fim!")});

    cenario();
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    EXPECT_EQ(rec.last(), QStringLiteral("Fim!"));
    EXPECT_EQ(conta(3), QStringLiteral("55-1|TELEVENDAS Nº: 55-1|7"));

    // Without the order's customer column, the repair must refuse. Resetting receivable 1's number
    // shows whether any row was rewritten before the refusal.
    ts::exec(db, QStringLiteral("ALTER TABLE TELEVENDAS DROP COLUMN ID_PESSOA"));
    ts::exec(db, QStringLiteral("UPDATE CONTAS_RECEBER SET NUMERO = 'X1' WHERE ID = 1"));
    rec.messages.clear();
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar"))->click();
    // The missing column is reported as the only message, and no "Fim!" follows.
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Tabela TELEVENDAS sem a coluna ID_PESSOA")});
    // Receivable 1 keeps the reset number. The refusal comes before any row, even rows on the NF-e
    // route, which do not read the customer.
    EXPECT_EQ(conta(1), QStringLiteral("X1|NF-E Nº: 1234-1|3"));
}

// ---- Delivery-sale repair ---------------------------------------------------------------------

class Delivery : public RepairDb
{
protected:
    // A child row of a sale, with its id from the sequence; returns the id.
    qint64 filho(const QString &tabela, int saida, const QString &valor)
    {
        // Item rows carry TOTAL and NOME_PRODUTO; rows of the other child tables carry VALOR and
        // TIPO_NOME.
        const QString col = tabela == QLatin1String("SAIDA_PRODUTO") ? QStringLiteral("TOTAL") : QStringLiteral("VALOR");
        const QString extra = tabela == QLatin1String("SAIDA_PRODUTO") ? QStringLiteral("NOME_PRODUTO") : QStringLiteral("TIPO_NOME");
        // The id comes from the table's own default through RETURNING. The name "linha <value>"
        // makes each copy traceable to its source row.
        return ts::scalar(db, QStringLiteral("INSERT INTO %1 (ID_SAIDA, %2, %3) VALUES (?, CAST(? AS NUMERIC), ?) RETURNING ID").arg(tabela, col, extra),
                          {saida, valor, QStringLiteral("linha %1").arg(valor)})
            .toLongLong();
    }
    // The rows of a sale as "value name", in id order.
    QStringList filhos(const QString &tabela, int saida)
    {
        const QString col = tabela == QLatin1String("SAIDA_PRODUTO") ? QStringLiteral("TOTAL") : QStringLiteral("VALOR");
        const QString extra = tabela == QLatin1String("SAIDA_PRODUTO") ? QStringLiteral("NOME_PRODUTO") : QStringLiteral("TIPO_NOME");
        QStringList out;
        for (const QVariantList &r :
             ts::rows(db, QStringLiteral("SELECT CAST(%2 AS VARCHAR), %3 FROM %1 WHERE ID_SAIDA = ? ORDER BY ID").arg(tabela, col, extra), {saida}))
            out << r[0].toString() + QLatin1Char(' ') + r[1].toString();
        return out;
    }
    QString tipoSerie(int saida)
    {
        const QList<QVariantList> r = ts::rows(db, QStringLiteral("SELECT TIPO_SAIDA, SERIE FROM SAIDA WHERE ID = ?"), {saida});
        // Shows a NULL type or series as the word "null", for example "null/5".
        return QStringLiteral("%1/%2").arg(r[0][0].isNull() ? QStringLiteral("null") : r[0][0].toString(),
                                           r[0][1].isNull() ? QStringLiteral("null") : r[0][1].toString());
    }

    void cenario(const QString &tabela)
    {
        const QDate d(2024, 5, 2);
        // Sale 1 is the plain sale of delivery 100 and the only source for that delivery's NFC-e.
        venda(1, d, QStringLiteral("VNDA"), 100, QStringLiteral("1")); // the plain sale of delivery 100
        filho(tabela, 1, QStringLiteral("10.0000"));
        filho(tabela, 1, QStringLiteral("2.5000"));
        // Only a series-20, uncancelled NFC-e with no rows is a candidate for repair.
        venda(2, d, QStringLiteral("NFCE"), 100, QStringLiteral("20")); // its NFC-e without rows: repaired
        venda(3, d, QStringLiteral("NFCE"), 200, QStringLiteral("20")); // delivery without a plain sale: skipped
        // A row with sale id 0 belongs to no sale and must never be copied.
        filho(tabela, 0, QStringLiteral("99.0000"));                    // rows of no sale: never copied
        venda(4, d, QStringLiteral("NFCE"), 300, QStringLiteral("20")); // repaired from sale 6 itself
        venda(5, d, QStringLiteral("NFE"), 300, QStringLiteral("1"));   // same delivery, no rows: left alone
        venda(6, d, QStringLiteral("VNDA"), 300, QStringLiteral("1"));
        filho(tabela, 6, QStringLiteral("3.0000"));
        venda(7, d, QStringLiteral("NFCE"), 100, QStringLiteral("1"));                       // another series: left alone
        venda(8, d, QStringLiteral("NFCE"), 100, QStringLiteral("20"), QStringLiteral("S")); // cancelled: left alone
        venda(9, d, QStringLiteral("NFCE"), QVariant(), QStringLiteral("20"));               // no delivery: skipped
        // A delivery sale from 2024 with no type and no NF-e key is the one the repair types.
        venda(10, QDate(2024, 2, 1), QString(), 400, QStringLiteral("5"));                   // untyped delivery sale: typed
        venda(11, QDate(2023, 12, 31), QString(), 400, QStringLiteral("5"));                 // before 2024: left alone
        // A sale carrying an NF-e key stays untyped.
        venda(12, QDate(2024, 2, 1), QString(), 400, QStringLiteral("5"), QStringLiteral("N"), QStringLiteral("3524..."));
        venda(13, QDate(2024, 2, 1), QString(), 0, QStringLiteral("5")); // not a delivery
        venda(14, d, QStringLiteral("NFCE"), 500, QStringLiteral("20")); // two plain sales: skipped
        venda(15, d, QStringLiteral("VNDA"), 500, QStringLiteral("1"));
        filho(tabela, 15, QStringLiteral("1.0000"));
        venda(16, d, QStringLiteral("VNDA"), 500, QStringLiteral("1"));
        filho(tabela, 16, QStringLiteral("2.0000"));
    }
};

TEST_F(Delivery, ItemsAreCopiedFromThePlainSaleOfTheSameDeliveryOnly)
{
    cenario(QStringLiteral("SAIDA_PRODUTO"));
    const qint64 antes = ts::count(db, QStringLiteral("SAIDA_PRODUTO"));
    // The counts: one sale typed (10); five NFC-e sales without rows; two repaired (2 and 4);
    // three rows copied, two to sale 2 and one to sale 4; three skipped (3 has no plain sale, 9
    // has no delivery, 14 has two plain sales).
    const CorrigirSpTpResult r = corrigirSpTp(db, FilhoVenda::Itens, noProgress());
    EXPECT_EQ(r.tipadas, 1);
    EXPECT_EQ(r.semFilhos, 5); // sales 2, 3, 4, 9 and 14
    EXPECT_EQ(r.corrigidas, 2);
    EXPECT_EQ(r.linhas, 3);
    EXPECT_EQ(r.ignoradas, 3);
    const QStringList entrega100 = {QStringLiteral("10.0000 linha 10.0000"), QStringLiteral("2.5000 linha 2.5000")};
    EXPECT_EQ(filhos(QStringLiteral("SAIDA_PRODUTO"), 2), entrega100);
    EXPECT_EQ(filhos(QStringLiteral("SAIDA_PRODUTO"), 1), entrega100); // the source keeps its rows
    EXPECT_EQ(filhos(QStringLiteral("SAIDA_PRODUTO"), 4), QStringList{QStringLiteral("3.0000 linha 3.0000")});
    // Every sale not repaired keeps no rows: skipped candidates, the NF-e, the other series and
    // the cancelled one.
    for (int s : {3, 5, 7, 8, 9, 14}) EXPECT_TRUE(filhos(QStringLiteral("SAIDA_PRODUTO"), s).isEmpty()) << s;
    EXPECT_EQ(ts::count(db, QStringLiteral("SAIDA_PRODUTO")), antes + 3);
    // Fresh ids from the sequence, no duplicates.
    EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT COUNT(DISTINCT ID) FROM SAIDA_PRODUTO")).toLongLong(), antes + 3);

    // The items run types sale 10 as VNDA with series 999.
    EXPECT_EQ(tipoSerie(10), QStringLiteral("VNDA/999"));
    // Sale 11 is before 2024, sale 12 has an NF-e key and sale 13 has delivery 0, so none of them
    // is typed.
    for (int s : {11, 12, 13}) EXPECT_EQ(tipoSerie(s), QStringLiteral("null/5")) << s;

    // A second run copies nothing.
    const CorrigirSpTpResult again = corrigirSpTp(db, FilhoVenda::Itens, noProgress());
    EXPECT_EQ(again.tipadas, 0);
    EXPECT_EQ(again.linhas, 0);
    EXPECT_EQ(ts::count(db, QStringLiteral("SAIDA_PRODUTO")), antes + 3);
}

TEST_F(Delivery, PaymentsFirstTypeWithoutTheSeriesAndLeaveNothingForTheItemsToType)
{
    // The same scenario with payment rows in TP_FINALIZACAO.
    cenario(QStringLiteral("TP_FINALIZACAO"));
    const CorrigirSpTpResult r = corrigirSpTp(db, FilhoVenda::Pagamentos, noProgress());
    EXPECT_EQ(r.tipadas, 1);
    EXPECT_EQ(r.corrigidas, 2);
    EXPECT_EQ(filhos(QStringLiteral("TP_FINALIZACAO"), 2),
              (QStringList{QStringLiteral("10.0000 linha 10.0000"), QStringLiteral("2.5000 linha 2.5000")}));
    // The payments run types sale 10 as VNDA but keeps its series 5.
    EXPECT_EQ(tipoSerie(10), QStringLiteral("VNDA/5"));
    // Sale 10 is already typed, so the items run finds nothing to type and does not set series
    // 999.
    EXPECT_EQ(corrigirSpTp(db, FilhoVenda::Itens, noProgress()).tipadas, 0);
    EXPECT_EQ(tipoSerie(10), QStringLiteral("VNDA/5"));
}

TEST_F(Delivery, WindowRunsBothRepairsAndRefusesADatabaseWithoutTheChildKey)
{
    ts::qtApp();
    ts::useTestSettings();
    cenario(QStringLiteral("SAIDA_PRODUTO"));
    MessageRecorder rec;
    TfrmCorrigirSpTpdaZor w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corrigir Sp e Tp da Zor"));
    // btn5 runs the items repair; without a connection, sale 10 stays untyped.
    w.findChild<QPushButton *>(QStringLiteral("btn5"))->click(); // not connected: nothing
    EXPECT_EQ(tipoSerie(10), QStringLiteral("null/5"));

    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(name);
    w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioNorvadeck"))->setText(ts::pgSettings(name).user);
    w.findChild<QLineEdit *>(QStringLiteral("edtSenhaNorvadeck"))->setText(ts::pgSettings(name).password);
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    // lbl10 is this window's connection status label.
    ASSERT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado")) << rec.last().toStdString();

    // The payments table without its sale column: refused before any sale is typed.
    ts::exec(db, QStringLiteral("ALTER TABLE TP_FINALIZACAO DROP COLUMN ID_SAIDA"));
    // btn6 runs the payments repair. The column check fails first, so no sale is typed.
    w.findChild<QPushButton *>(QStringLiteral("btn6"))->click();
    // The message names the table and column in lower case.
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Erro - Tabela tp_finalizacao sem a coluna id_saida")});
    EXPECT_EQ(tipoSerie(10), QStringLiteral("null/5"));

    rec.messages.clear();
    w.findChild<QPushButton *>(QStringLiteral("btn5"))->click();
    // The items repair does not use the payments table, so it still runs and ends without a
    // message.
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(tipoSerie(10), QStringLiteral("VNDA/999"));
    // Sale 2 now has its two rows copied from sale 1.
    EXPECT_EQ(filhos(QStringLiteral("SAIDA_PRODUTO"), 2).size(), 2);
}

} // namespace

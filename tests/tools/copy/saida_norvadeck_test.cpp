// The sales transfer between product databases: cancel flags, missing items and
// payments copied with their ids, one transaction per sale.
#include "tests/tools/copy/CopyFixture.h"
#include "ZoneGuard.h"

#include "core/db/Connection.h"
#include "core/ui/Messages.h"
#include "tools/copy/ImportarSaidaNorvadeckJob.h"
#include "tools/copy/UfrmImportarSaidaNorvadeck.h"

using namespace copyfx;

namespace {

// Inserts a sale header with the given cancel flag; every sale made here is of type NFCE.
void saida(QSqlDatabase db, int id, const char *cancelado)
{
    ts::exec(db, QStringLiteral("INSERT INTO SAIDA (ID, CANCELADO, TIPO_SAIDA) VALUES (?, ?, 'NFCE')"),
             {id, QString::fromLatin1(cancelado)});
}

// Inserts an item of product 7 with TOTAL 0 and not cancelled. Quantity and price go in as text
// cast to numeric, so a value like "12.3456" reaches the column exactly and is never rounded
// through a double. The name is read as UTF-8 so accented names stay intact.
void item(QSqlDatabase db, int id, int saida, const char *qtd, const char *preco, const char *nome)
{
    ts::exec(db,
             QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, ID_PRODUTO, QTD, PRECO, TOTAL, CANCELADO, "
                            "NOME_PRODUTO) VALUES (?, ?, 7, CAST(? AS numeric), CAST(? AS numeric), 0, 'N', ?)"),
             {id, saida, QString::fromLatin1(qtd), QString::fromLatin1(preco), QString::fromUtf8(nome)});
}

// Inserts a cash payment. An invalid data becomes a null QString variant, so the CAST to date
// receives NULL and the column stays NULL.
void pagamento(QSqlDatabase db, int id, int saida, const char *valor, const QVariant &data = QVariant())
{
    ts::exec(db,
             QStringLiteral("INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, VALOR, TIPO_NOME, DATA) "
                            "VALUES (?, ?, CAST(? AS numeric), 'DINHEIRO', CAST(? AS date))"),
             {id, saida, QString::fromLatin1(valor), data.isValid() ? data : QVariant(QMetaType(QMetaType::QString))});
}

} // namespace

using SaidaNorvadeckTest = TwoProductDbs;

// Each origin row is set against the destination: flags that differ, items whose id the
// destination lacks, and payments that are missing or sit under another sale.
TEST_F(SaidaNorvadeckTest, CopiesFlagsAndWhatTheDestinationLacksAndNothingOnASecondRun)
{
    // Only sale 1 differs between the sides (S against N), so exactly one cancellation is
    // expected. Sale 2 is N on both sides.
    saida(origem, 1, "S");
    saida(origem, 2, "N");
    saida(origem, 3, "S"); // only in the origin: never created
    saida(destino, 1, "N");
    saida(destino, 2, "N");

    // Items 10 and 12 are missing from the destination and get copied. Item 12 is copied even
    // though its sale 3 has no header there.
    item(origem, 10, 1, "1.5", "12.3456", "PÃO DE AÇÚCAR");
    item(origem, 11, 2, "1", "5", "ORIGEM");
    item(destino, 11, 2, "9", "9", "DESTINO"); // same id, other contents: left alone
    item(origem, 12, 3, "2", "1.1", "SEM CABECALHO NO DESTINO");
    // Payment 20 has the same id on both sides but hangs under sale 2 in the destination. It is
    // counted as moved rather than copied, and ends under sale 1.
    pagamento(origem, 20, 1, "18.5184");
    pagamento(destino, 20, 2, "18.5184"); // under another sale: moved
    pagamento(origem, 21, 2, "5");
    pagamento(destino, 21, 2, "99"); // same sale: left alone
    pagamento(origem, 22, 2, "0.01", QStringLiteral("2018-11-04"));
    pagamento(origem, 23, 2, "1"); // NULL date stays NULL

    // The expected counts follow from the rows above: cancelamentos is sale 1; itens are items 10
    // and 12; pagamentos are payments 22 and 23; pagamentosMovidos is payment 20.
    SaidaNorvadeckResult r = importaSaidaNorvadeck(origem, destino);
    EXPECT_EQ(r.cancelamentos, 1);
    EXPECT_EQ(r.itens, 2);
    EXPECT_EQ(r.pagamentos, 2);
    EXPECT_EQ(r.pagamentosMovidos, 1);

    EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID, CANCELADO FROM SAIDA ORDER BY ID")),
              (QStringList{QStringLiteral("1|S"), QStringLiteral("2|N")}));
    // Copied items show the destination column's four decimal places (1.5 becomes 1.5000) and an
    // empty CODIGO. The untouched item 11 keeps its NULL CODIGO.
    EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID, ID_SAIDA, QTD::text, PRECO::text, NOME_PRODUTO, "
                                                       "HORA, CODIGO FROM SAIDA_PRODUTO ORDER BY ID")),
              (QStringList{QStringLiteral("10|1|1.5000|12.3456|PÃO DE AÇÚCAR|<null>|"),
                           QStringLiteral("11|2|9.0000|9.0000|DESTINO|<null>|<null>"),
                           QStringLiteral("12|3|2.0000|1.1000|SEM CABECALHO NO DESTINO|<null>|")}));
    EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID, ID_SAIDA, VALOR::text, DATA::text FROM TP_FINALIZACAO ORDER BY ID")),
              (QStringList{QStringLiteral("20|1|18.5184|<null>"), QStringLiteral("21|2|99.0000|<null>"),
                           QStringLiteral("22|2|0.0100|2018-11-04"), QStringLiteral("23|2|1.0000|<null>")}));

    // The ERP's next item and payment get ids past the copied ones.
    EXPECT_GT(ts::scalar(destino, QStringLiteral("SELECT nextval('saida_produto_id_seq')")).toLongLong(), 12);
    // nextval moves the sequence, so these checks use up one id on each sequence.
    EXPECT_GT(ts::scalar(destino, QStringLiteral("SELECT nextval('tp_finalizacao_id_seq')")).toLongLong(), 23);

    // After the first run the two sides agree on flags, item ids and the sale of each payment, so
    // every counter comes back zero.
    r = importaSaidaNorvadeck(origem, destino);
    EXPECT_EQ(r.cancelamentos + r.itens + r.pagamentos + r.pagamentosMovidos, 0);
}

// Sale 1 commits before sale 2 fails. Item 12, with QTD 5000, breaks the check, which rolls back
// all of sale 2's work, including its flag, item 11 and payment 21.
TEST_F(SaidaNorvadeckTest, AFailingSaleLeavesNoneOfItsRowsAndTheSalesBeforeItStay)
{
    ts::exec(destino, QStringLiteral("ALTER TABLE SAIDA_PRODUTO ADD CONSTRAINT qtd_plausivel CHECK (QTD < 1000)"));
    for (int s : {1, 2}) {
        saida(origem, s, "S");
        saida(destino, s, "N");
    }
    item(origem, 10, 1, "1", "1", "A");
    pagamento(origem, 20, 1, "1");
    item(origem, 11, 2, "1", "1", "B");
    item(origem, 12, 2, "5000", "1", "C");
    pagamento(origem, 21, 2, "1");

    try {
        importaSaidaNorvadeck(origem, destino);
        FAIL() << "the check constraint must stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("qtd_plausivel"))) << e.text().toStdString();
    }
    EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID, CANCELADO FROM SAIDA ORDER BY ID")),
              (QStringList{QStringLiteral("1|S"), QStringLiteral("2|N")}));
    EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID FROM SAIDA_PRODUTO ORDER BY ID")), QStringList{QStringLiteral("10")});
    EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID FROM TP_FINALIZACAO ORDER BY ID")), QStringList{QStringLiteral("20")});

    // Mended, a second run brings the rest.
    ts::exec(destino, QStringLiteral("ALTER TABLE SAIDA_PRODUTO DROP CONSTRAINT qtd_plausivel"));
    // Sale 1's rows are already present, so only sale 2's two items and one payment are left to
    // bring in.
    const SaidaNorvadeckResult r = importaSaidaNorvadeck(origem, destino);
    EXPECT_EQ(r.itens, 2);
    EXPECT_EQ(r.pagamentos, 1);
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT CANCELADO FROM SAIDA WHERE ID = 2")).toString(), QStringLiteral("S"));
}

// Both sides are checked before any write. The error names the origin's missing column and the
// destination's together, and sale 1's flag is still N afterwards.
TEST_F(SaidaNorvadeckTest, AColumnEitherSideLacksStopsTheRunBeforeAnythingChanges)
{
    saida(origem, 1, "S");
    saida(destino, 1, "N");
    ts::exec(origem, QStringLiteral("ALTER TABLE SAIDA_PRODUTO DROP COLUMN LOTE"));
    ts::exec(destino, QStringLiteral("ALTER TABLE TP_FINALIZACAO DROP COLUMN TROCA"));
    try {
        importaSaidaNorvadeck(origem, destino);
        FAIL() << "the missing columns must stop the run";
    } catch (const DbError &e) {
        // The message gives the column in lower case after the table name as written.
        EXPECT_TRUE(e.text().contains(QStringLiteral("Faltam na base de origem: SAIDA_PRODUTO.lote"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("Faltam na base de destino: TP_FINALIZACAO.troca"))) << e.text().toStdString();
    }
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT CANCELADO FROM SAIDA WHERE ID = 1")).toString(), QStringLiteral("N"));
}

// Every real item has a time. The layout keeps the item's times as timestamps and the
// payment's as a time of day; older databases differ. Each value goes in as its
// destination column holds it, on a machine in the shops' zone and with sessions in
// other zones, in the hour that never happened and in the one that happened twice.
TEST(SaidaNorvadeckTimes, GoInAsTheirDestinationColumnsHoldThem)
{
    ts::ZoneGuard saoPaulo;
    struct Case
    {
        const char *what;
        const char *itemDestino;       // destination SAIDA_PRODUTO.HORA and HORA_CANCELAMENTO
        const char *pagamento;         // TP_FINALIZACAO.HORA on both sides
        const char *pagamentoOrigem;   // the origin payment's HORA
        QStringList itens, pagamentos; // what the destination holds afterwards
    };
    // In the first case the items' timestamps go across whole, the payment's time of day stays a
    // time, and a NULL cancel time stays NULL. In the second case the destination item columns
    // hold only the time of day (00:30:15.25, 23:30:00), while the payment's timestamp goes across
    // unchanged.
    const QList<Case> cases = {
        {"as the layout has them", "timestamp", "time", "09:15:00", {QStringLiteral("10|2018-11-04 00:30:15.25|2019-02-16 23:30:00"), QStringLiteral("11|2024-06-30 09:15:00|<null>")}, {QStringLiteral("20|09:15:00")}},
        {"item times kept as times, payment time as a timestamp", "time", "timestamp", "2018-11-04 00:45:00", {QStringLiteral("10|00:30:15.25|23:30:00"), QStringLiteral("11|09:15:00|<null>")}, {QStringLiteral("20|2018-11-04 00:45:00")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString pagamento = QLatin1String(c.pagamento), item = QLatin1String(c.itemDestino);
        // o describes the origin and d the destination. Only the destination's item time columns
        // change type; the origin's items keep the layout's types.
        ts::ProductSchemaOptions o, d;
        o.columnTypes = {{QStringLiteral("TP_FINALIZACAO.HORA"), pagamento}};
        d.columnTypes = {{QStringLiteral("TP_FINALIZACAO.HORA"), pagamento}, {QStringLiteral("SAIDA_PRODUTO.HORA"), item}, {QStringLiteral("SAIDA_PRODUTO.HORA_CANCELAMENTO"), item}};
        const QString origemName = ts::newProductDbPg(o), destinoName = ts::newProductDbPg(d);
        {
            // Sessions in zones that are neither the machine's nor each other's.
            QSqlDatabase admin = ts::pg(origemName);
            // ALTER DATABASE SET only affects sessions opened later, so the admin connection is
            // closed by its scope and origem and destino are opened after it. Each database
            // therefore gets its own zone.
            ts::exec(admin, QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'Asia/Tokyo'").arg(origemName));
            ts::exec(admin, QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'UTC'").arg(destinoName));
        }
        QSqlDatabase origem = ts::pg(origemName), destino = ts::pg(destinoName);
        saida(origem, 1, "N");
        saida(destino, 1, "N");
        const QString itemSql = QStringLiteral(
            "INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, ID_PRODUTO, QTD, PRECO, TOTAL, CANCELADO, CODIGO, NOME_PRODUTO, HORA, "
            "HORA_CANCELAMENTO) VALUES (?, 1, 7, 1, 4.5, 4.5, 'N', '7891000100103', 'CAFE 500G', CAST(? AS timestamp), "
            "CAST(? AS timestamp))");
        ts::exec(origem, itemSql, {10, QStringLiteral("2018-11-04 00:30:15.250"), QStringLiteral("2019-02-16 23:30:00")});
        // Item 11 has no cancel time; its NULL must come out as NULL on either column type.
        ts::exec(origem, itemSql, {11, QStringLiteral("2024-06-30 09:15:00"), QVariant(QMetaType(QMetaType::QString))});
        ts::exec(origem,
                 QStringLiteral("INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, VALOR, TIPO_NOME, DATA, HORA) "
                                "VALUES (20, 1, 9, 'DINHEIRO', '2018-11-04', CAST(? AS %1))")
                     .arg(pagamento),
                 {QString::fromLatin1(c.pagamentoOrigem)});

        const SaidaNorvadeckResult r = importaSaidaNorvadeck(origem, destino);
        EXPECT_EQ(r.itens, 2);
        EXPECT_EQ(r.pagamentos, 1);
        EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID, HORA::text, HORA_CANCELAMENTO::text FROM SAIDA_PRODUTO "
                                                           "ORDER BY ID")),
                  c.itens);
        EXPECT_EQ(copyfx::textRows(destino, QStringLiteral("SELECT ID, HORA::text FROM TP_FINALIZACAO ORDER BY ID")),
                  c.pagamentos);
    }
}

// The destination's payment HORA becomes a timestamp while the origin keeps a bare time. There is
// no date to join it to, so the run must refuse before it writes anything.
TEST_F(SaidaNorvadeckTest, AnOriginTimeWithoutDateForATimestampStopsBeforeAnythingChanges)
{
    ts::exec(destino, QStringLiteral("ALTER TABLE TP_FINALIZACAO ALTER COLUMN HORA TYPE timestamp USING NULL"));
    saida(origem, 1, "S");
    saida(destino, 1, "N");
    ts::exec(origem, QStringLiteral("INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, VALOR, HORA) VALUES (20, 1, 9, '09:15')"));
    try {
        importaSaidaNorvadeck(origem, destino);
        FAIL() << "a time of day has no date to give a timestamp";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("A base de origem guarda só a hora e a de destino data e hora em: TP_FINALIZACAO.HORA"));
    }
    // The flag is still N and the payment table is empty, which shows the type check ran before
    // the sale's transaction.
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT CANCELADO FROM SAIDA WHERE ID = 1")).toString(), QStringLiteral("N"));
    EXPECT_EQ(ts::count(destino, QStringLiteral("TP_FINALIZACAO")), 0);
}

using SaidaNorvadeckWindowTest = TwoProductDbsWindow;

// The button does nothing until both databases are connected. Each side has its own connect button
// and status label.
TEST_F(SaidaNorvadeckWindowTest, ConnectsBothAndRunsToFim)
{
    MessageRecorder rec;
    TfrmImportaSaidaNorvadeck w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importar Saida Norvadeck"));
    EXPECT_EQ(child<QLineEdit>(&w, "edtSenhaNorvadeckOrigem")->echoMode(), QLineEdit::Password);
    // The field is looked up by this exact name.
    child<QLineEdit>(&w, "edtUsuarioNorvadeckOritem");

    // Not connected: nothing runs and nothing is said.
    click(&w, "btnExecutar");
    EXPECT_TRUE(rec.messages.isEmpty());

    saida(origem, 1, "S");
    saida(destino, 1, "N");
    type(&w, "edtBancoNorvadeckOrigem", origemName);
    // btn4 connects the origin and reports on lbl10; Button1 connects the destination and reports
    // on lbl1.
    click(&w, "btn4");
    EXPECT_EQ(label(&w, "lbl10"), QStringLiteral("Conectado"));
    type(&w, "edtBancoNorvadeckDestino", destinoName);
    click(&w, "Button1");
    EXPECT_EQ(label(&w, "lbl1"), QStringLiteral("Conectado"));
    click(&w, "btnExecutar");
    // A successful run ends with the FIM!!! message, and sale 1's cancel flag has been carried
    // over.
    EXPECT_EQ(rec.last(), QStringLiteral("FIM!!!"));
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT CANCELADO FROM SAIDA WHERE ID = 1")).toString(), QStringLiteral("S"));

    // With a column missing on the origin, the same run fails. The failure reaches the user as a
    // message prefixed with the import error text, not as an exception.
    ts::exec(origem, QStringLiteral("ALTER TABLE SAIDA_PRODUTO DROP COLUMN LOTE"));
    click(&w, "btnExecutar");
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Erro ao realizar importação - Faltam na base de origem")))
        << rec.last().toStdString();
}

// The table copy between product databases: every table of the origin's catalogue,
// referenced tables first, values exactly as they are.
#include "tests/tools/copy/CopyFixture.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "core/ui/Messages.h"
#include "tools/copy/ImportarNorvadeckparaNorvadeckJob.h"
#include "tools/copy/UfrmImportarNorvadeckparaNorvadeck.h"

using namespace copyfx;

TEST(TableFillOrder, ReferencedTablesFirstEachOnceAndCyclesEnd)
{
    const QHash<QString, QStringList> refs = {
        {QStringLiteral("a"), {QStringLiteral("b")}},
        {QStringLiteral("c"), {QStringLiteral("c")}}, // itself
        {QStringLiteral("d"), {QStringLiteral("e")}},
        {QStringLiteral("e"), {QStringLiteral("d")}},                                              // a ring
        {QStringLiteral("f"), {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("fora")}}, // fora: not copied
    };
    const QStringList tables = {QStringLiteral("f"), QStringLiteral("e"), QStringLiteral("d"), QStringLiteral("c"),
                                QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_EQ(tableFillOrder(tables, refs), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"),
                                                         QStringLiteral("e"), QStringLiteral("d"), QStringLiteral("f")}));
}

namespace {

// Tables with foreign keys and awkward values, on both sides.
void extraTables(QSqlDatabase db)
{
    ts::execAll(db, {QStringLiteral("CREATE TABLE pai (id serial PRIMARY KEY, nome text)"),
                     QStringLiteral("CREATE TABLE filho (id serial PRIMARY KEY, id_pai int REFERENCES pai(id), "
                                    "valor numeric(18,4), real_valor double precision, quando timestamp, "
                                    "quando_tz timestamptz, dados bytea, ativo boolean, obs text)"),
                     QStringLiteral("CREATE TABLE arvore (id int PRIMARY KEY, id_pai int REFERENCES arvore(id))")});
}

} // namespace

using TableCopyTest = TwoProductDbs;

TEST_F(TableCopyTest, FillsEveryTableItEmptiesWithExactValues)
{
    extraTables(origem);
    extraTables(destino);
    ts::execAll(origem, {
                            QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA) VALUES "
                                           "(5, '0000000000005', 'PÃO FRANCÊS', 0.3333), (9, '0000000000009', 'CAFÉ', 12.5)"),
                            QStringLiteral("INSERT INTO pai (id, nome) VALUES (1, 'um'), (2, NULL)"),
                            // Midnight of the day summer time began in Brazil (no such local hour there), a
                            // backslash, a tab and a line break, bytes with a zero, NULLs.
                            QStringLiteral("INSERT INTO filho VALUES (1, 1, 12.3456, 0.1, '2018-11-04 00:30:00', '2018-11-04 00:30:00+00', "
                                           "'\\x00ff5c09'::bytea, true, E'a\\\\b\\tc\\nd'), (2, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
                            QStringLiteral("INSERT INTO arvore VALUES (1, NULL), (2, 1), (3, 2)"),
                        });
    const QStringList estoqueOrigem = textRows(origem, QStringLiteral("SELECT ID, ID_PRODUTO, ID_ESTOQUE FROM PRODUTO_ESTOQUE ORDER BY ID"));
    ASSERT_FALSE(estoqueOrigem.isEmpty()) << "the product trigger makes the origin's stock rows";

    // The destination holds other rows under the same ids, and a table of its own.
    ts::execAll(destino, {
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (5, '0000000000077', 'OUTRO'), (40, '40', 'X')"),
                             QStringLiteral("INSERT INTO pai (id, nome) VALUES (7, 'sete')"),
                             QStringLiteral("INSERT INTO filho (id, id_pai) VALUES (9, 7)"),
                             QStringLiteral("CREATE TABLE so_destino (id int)"),
                             QStringLiteral("INSERT INTO so_destino VALUES (42)"),
                         });

    const TableCopyResult r = importarNorvadeckParaNorvadeck(origem, destino);
    EXPECT_LT(r.tables.indexOf(QStringLiteral("pai")), r.tables.indexOf(QStringLiteral("filho")));
    EXPECT_EQ(r.tables.count(QStringLiteral("arvore")), 1);
    EXPECT_FALSE(r.tables.contains(QStringLiteral("so_destino")));

    const QString filhoSql = QStringLiteral(
        "SELECT id, id_pai, valor::text, real_valor::text, quando::text, quando_tz = '2018-11-04 00:30:00+00', "
        "encode(dados, 'hex'), ativo::text, obs FROM filho ORDER BY id");
    EXPECT_EQ(textRows(destino, filhoSql), textRows(origem, filhoSql));
    EXPECT_EQ(textRows(destino, filhoSql).first(),
              QStringLiteral("1|1|12.3456|0.1|2018-11-04 00:30:00|true|00ff5c09|true|a\\b\tc\nd"));
    for (const QString &sql : {QStringLiteral("SELECT ID, CODIGO, NOME, PRECO_VENDA::text FROM PRODUTOS ORDER BY ID"),
                               QStringLiteral("SELECT id, nome FROM pai ORDER BY id"),
                               QStringLiteral("SELECT id, id_pai FROM arvore ORDER BY id")})
        EXPECT_EQ(textRows(destino, sql), textRows(origem, sql)) << sql.toStdString();
    // Exactly the origin's stock rows: the destination's product trigger adds none.
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT ID, ID_PRODUTO, ID_ESTOQUE FROM PRODUTO_ESTOQUE ORDER BY ID")),
              estoqueOrigem);
    EXPECT_EQ(ts::count(destino, QStringLiteral("so_destino")), 1);

    // The ERP's next product gets an id past the copied ones, and its trigger works again.
    ts::exec(destino, QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME) VALUES ('0000000000010', 'NOVO')"));
    EXPECT_GT(ts::scalar(destino, QStringLiteral("SELECT MAX(ID) FROM PRODUTOS")).toLongLong(), 9);
    EXPECT_GT(ts::scalar(destino, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = "
                                                 "(SELECT MAX(ID) FROM PRODUTOS)"))
                  .toInt(),
              0);
}

TEST_F(TableCopyTest, WhatTheDestinationLacksIsReportedBeforeAnythingChanges)
{
    ts::execAll(origem, {QStringLiteral("CREATE TABLE so_origem (id int)"),
                         QStringLiteral("ALTER TABLE PESSOA ADD COLUMN apelido text"),
                         QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '1', 'A')")});
    ts::exec(destino, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (2, '2', 'B')"));
    try {
        importarNorvadeckParaNorvadeck(origem, destino);
        FAIL() << "the missing table and column must stop the run";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Faltam na base de destino: pessoa.apelido, so_origem"));
    }
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT ID FROM PRODUTOS")), QStringList{QStringLiteral("2")});
}

TEST_F(TableCopyTest, AFailingTableLeavesTheDestinationAsItWas)
{
    ts::exec(destino, QStringLiteral("ALTER TABLE PRODUTOS ADD CONSTRAINT nome_curto CHECK (length(NOME) < 5)"));
    ts::exec(origem, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '1', 'NOME LONGO')"));
    ts::exec(destino, QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO) VALUES (3, 'FICA')"));
    EXPECT_THROW(importarNorvadeckParaNorvadeck(origem, destino), DbError);
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT ID, DESCRICAO FROM GRUPO")), QStringList{QStringLiteral("3|FICA")});
    // The held-off triggers are back.
    ts::exec(destino, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (8, '8', 'A')"));
    EXPECT_GT(ts::scalar(destino, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = 8")).toInt(), 0);
}

namespace {

// A table of the shop's own whose name needs quotes, its id column, and the sequence
// that fills it.
struct SequenceCase
{
    QString table, idColumn, sequence;
    QStringList ddl;      // on both sides
    QString origemRows;   // the rows the origin holds
    QString destinoState; // what the destination's sequence went through before
    qint64 next;          // the id the ERP's next insert gets after the copy
};

QList<SequenceCase> sequenceCases()
{
    return {
        // Mixed case, ids far ahead of a fresh sequence.
        {QStringLiteral("Vendas"), QStringLiteral("id"), QStringLiteral("\"Vendas_id_seq\""), {QStringLiteral("CREATE TABLE \"Vendas\" (id serial PRIMARY KEY, total numeric(18,2), "
                                                                                                              "data timestamp, cliente varchar(60))")},
         QStringLiteral("INSERT INTO \"Vendas\" VALUES (29, 150.90, '2023-03-01 09:15:00', 'MARIA JOSÉ'), "
                        "(30, 12.00, '2023-03-01 18:40:10', 'JOÃO D''ÁVILA')"),
         QString(),
         31},
        // A blank in the name; the sequence in use stays below the copied ids.
        {QStringLiteral("Pedido Item"), QStringLiteral("id"), QStringLiteral("\"Pedido Item_id_seq\""), {QStringLiteral("CREATE TABLE \"Pedido Item\" (id serial PRIMARY KEY, \"ID_VENDA\" int, "
                                                                                                                        "descricao text, quantidade numeric(18,4))")},
         QStringLiteral("INSERT INTO \"Pedido Item\" VALUES (11, 29, 'ARROZ 5KG', 2), (12, 30, 'FEIJÃO 1KG', 1.5)"),
         QStringLiteral("SELECT setval('\"Pedido Item_id_seq\"', 4)"),
         13},
        // The id column itself needs quotes.
        {QStringLiteral("NotaFiscal"), QStringLiteral("ID"), QStringLiteral("\"NotaFiscal_ID_seq\""), {QStringLiteral("CREATE TABLE \"NotaFiscal\" (\"ID\" serial PRIMARY KEY, chave char(44), emissao date)")}, QStringLiteral("INSERT INTO \"NotaFiscal\" VALUES "
                                                                                                                                                                                                                                "(7, '35230312345678000195550010000000071000000071', '2023-03-01')"),
         QString(),
         8},
        // The destination's sequence is already past the copied ids: it stays there.
        {QStringLiteral("Movimento Caixa"), QStringLiteral("id"), QStringLiteral("\"Movimento Caixa_id_seq\""), {QStringLiteral("CREATE TABLE \"Movimento Caixa\" (id bigserial PRIMARY KEY, valor numeric(18,2), "
                                                                                                                                "hora timestamp)")},
         QStringLiteral("INSERT INTO \"Movimento Caixa\" VALUES (90, -35.50, '2023-03-02 12:00:00')"),
         QStringLiteral("SELECT setval('\"Movimento Caixa_id_seq\"', 500)"),
         501},
        // Restarted at the highest copied id: it has no last value yet and would hand
        // that id out again.
        {QStringLiteral("Sangria"), QStringLiteral("id"), QStringLiteral("\"Sangria_id_seq\""), {QStringLiteral("CREATE TABLE \"Sangria\" (id serial PRIMARY KEY, valor numeric(18,2), motivo text)")}, QStringLiteral("INSERT INTO \"Sangria\" VALUES (19, 100.00, 'TROCO'), (20, 250.00, 'DEPÓSITO')"), QStringLiteral("ALTER SEQUENCE \"Sangria_id_seq\" RESTART WITH 20"), 21},
        // A sequence the table does not own, named after the table.
        {QStringLiteral("Troca"), QStringLiteral("id"), QStringLiteral("\"Troca_id_seq\""), {QStringLiteral("CREATE SEQUENCE \"Troca_id_seq\""), QStringLiteral("CREATE TABLE \"Troca\" (id int DEFAULT nextval('\"Troca_id_seq\"') PRIMARY KEY, "
                                                                                                                                                                "motivo text)")},
         QStringLiteral("INSERT INTO \"Troca\" VALUES (55, 'AVARIA')"),
         QString(),
         56},
    };
}

} // namespace

TEST_F(TableCopyTest, EveryIdSequenceEndsPastTheCopiedIds)
{
    const QList<SequenceCase> cases = sequenceCases();
    for (const SequenceCase &c : cases) {
        ts::execAll(origem, c.ddl);
        ts::execAll(destino, c.ddl);
        ts::exec(origem, c.origemRows);
        if (!c.destinoState.isEmpty()) ts::exec(destino, c.destinoState);
    }
    ts::exec(origem, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (77, '0000000000077', 'LEITE')"));

    importarNorvadeckParaNorvadeck(origem, destino);

    for (const SequenceCase &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_EQ(textRows(destino, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(quoteIdentifier(c.table))),
                  textRows(origem, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(quoteIdentifier(c.table))));
        EXPECT_EQ(ts::scalar(destino, QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2")
                                          .arg(quoteIdentifier(c.table), quoteIdentifier(c.idColumn)))
                      .toLongLong(),
                  c.next);
    }
    // Tables after them in the walk are not left behind either.
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT nextval('produtos_id_seq')")).toLongLong(), 78);
}

// The sequences move in the copy's own transaction, so that a copy that cannot commit
// leaves them as they were and one that commits leaves none behind: the catalogue row
// of a moved sequence was written by the transaction that wrote the rows.
TEST_F(TableCopyTest, SequencesMoveInTheTransactionOfTheRows)
{
    const SequenceCase c = sequenceCases().first();
    ts::execAll(origem, c.ddl);
    ts::execAll(destino, c.ddl);
    ts::exec(origem, c.origemRows);
    importarNorvadeckParaNorvadeck(origem, destino);
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT DISTINCT xmin FROM \"Vendas\"")),
              textRows(destino, QStringLiteral("SELECT xmin FROM pg_class WHERE oid = '%1'::regclass").arg(c.sequence)));
}

using TableCopyWindowTest = TwoProductDbsWindow;

TEST_F(TableCopyWindowTest, ConnectsBothAndCopies)
{
    MessageRecorder rec;
    TfrmImportarNorvadeckParaNorvadeck w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("frmImportarNorvadeckParaNorvadeck"));
    click(&w, "btnExecute"); // not connected: nothing
    EXPECT_TRUE(rec.messages.isEmpty());

    ts::exec(origem, QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO) VALUES (4, 'BEBIDAS')"));
    type(&w, "edtBancoOrigem", origemName);
    click(&w, "btnOrigem");
    EXPECT_EQ(label(&w, "lblOrigemConectado"), QStringLiteral("Conectado"));
    type(&w, "edtBancoDestino", destinoName);
    click(&w, "btnDestino");
    EXPECT_EQ(label(&w, "lblDestinoConectado"), QStringLiteral("Conectado"));
    click(&w, "btnExecute");
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT ID, DESCRICAO FROM GRUPO")), QStringList{QStringLiteral("4|BEBIDAS")});

    ts::exec(origem, QStringLiteral("CREATE TABLE so_origem (id int)"));
    click(&w, "btnExecute");
    EXPECT_EQ(rec.last(), QStringLiteral("Faltam na base de destino: so_origem"));
}

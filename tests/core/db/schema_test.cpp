// The development product database and the engines behind it: both engines build the
// one schema description, keep ids in their sequences / generators, create a new
// product's stock rows, and hand text back as it was stored.
#include "TestSupport.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Names the engine a parameterised run uses; name also becomes the test-name suffix in the
// instantiation below.
struct Engine
{
    const char *name;
    bool firebird;
};

class ProductSchema : public ::testing::TestWithParam<Engine>
{
protected:
    // Each test gets a freshly built product database, so counts and next ids start from the
    // seeded state. For PostgreSQL, path holds the database name passed to ts::pg.
    void SetUp() override
    {
        if (GetParam().firebird) {
            path = ts::newProductDbFirebird();
            db = ts::firebird(path);
        } else {
            path = ts::newProductDbPg();
            db = ts::pg(path);
        }
    }

    bool fb() const { return GetParam().firebird; }

    // Column names of a table as the engine's catalogue reports them (upper case).
    QStringList catalogueColumns(const QString &table)
    {
        QStringList out;
        // PostgreSQL folds unquoted names to lower case, so it is asked for the lower-case table;
        // Firebird keeps them upper case. The field names are then upper-cased so both engines
        // compare against the same description.
        const QSqlRecord rec = db.record(fb() ? table : table.toLower());
        for (int i = 0; i < rec.count(); ++i)
            out << rec.fieldName(i).toUpper();
        return out;
    }

    QString path;
    QSqlDatabase db;
};

TEST_P(ProductSchema, EveryDescribedTableAndColumnExists)
{
    const QStringList tables = ts::productSchemaTables();
    ASSERT_GE(tables.size(), 50);
    for (const QString &t : tables) {
        // The Firebird list can differ: columns whose names are too long for Firebird exist on
        // PostgreSQL only (see the last test).
        QStringList expected = ts::productSchemaColumns(t, fb());
        QStringList actual = catalogueColumns(t);
        // Both lists are sorted because only the set of columns matters, not the catalogue's
        // order.
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual, expected) << t.toStdString();
        // A new database holds only the seed rows: two stock places and one parameters row.
        EXPECT_EQ(ts::count(db, t), t == "ESTOQUE" ? 2 : t == "PARAMETROS" ? 1
                                                                           : 0)
            << t.toStdString();
    }
    // Columns the tools write that are easy to lose.
    for (const auto &[t, c] : {std::pair{"PRODUTOS", "LOJA"}, {"PRODUTOS", "TEMPORARIO"}, {"PRODUTOS", "ESTOQUE"}, {"SAIDA", "HORA_DISGEST"}, {"ATENDENTE", "INSERT"}, {"MOV_PRODUTO", "SALDO_ESTOQUE"}})
        EXPECT_TRUE(catalogueColumns(t).contains(c)) << t << "." << c;
}

TEST_P(ProductSchema, IdsComeFromTheTablesSequence)
{
    // The sequence / generator is named after the table and fills a left-out ID.
    for (const QString &t : {QStringLiteral("GRUPO"), QStringLiteral("TELEVENDAS_FORMA_PAGAMENTO")}) {
        // GEN_ID with step 0 reads the generator without advancing it. A PostgreSQL sequence that
        // was never called has is_called false and hands out last_value itself, so 1 is added only
        // after a call; for example, a fresh sequence with last_value 1 expects 1.
        const QString next = fb() ? QStringLiteral("SELECT GEN_ID(%1, 0) + 1 FROM RDB$DATABASE").arg(ts::firebirdGeneratorName(t))
                                  : QStringLiteral("SELECT last_value + CASE WHEN is_called THEN 1 ELSE 0 END FROM %1")
                                        .arg(ts::pgSequenceName(t));
        const int expected = ts::scalar(db, next).toInt();
        const QString insert = t == "GRUPO" ? QStringLiteral("INSERT INTO GRUPO (DESCRICAO, CANCELADO) VALUES ('BEBIDAS', 'N')")
                                            : QStringLiteral("INSERT INTO TELEVENDAS_FORMA_PAGAMENTO (ID_TELEVENDAS, VALOR) VALUES (1, 12.35)");
        ts::exec(db, insert);
        // MAX(ID) equals the inserted row's id only because these tables start empty.
        EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT MAX(ID) FROM %1").arg(t)).toInt(), expected) << t.toStdString();
    }
    EXPECT_EQ(ts::firebirdGeneratorName("TELEVENDAS_FORMA_PAGAMENTO"), "gen_televendas_forma_pag_id");
    EXPECT_EQ(ts::pgSequenceName("TELEVENDAS_FORMA_PAGAMENTO"), "televendas_forma_pagamento_id_seq");
    EXPECT_EQ(ts::firebirdGeneratorName("PESSOA"), "gen_pessoa_id");

    // Every keyed table has its sequence / generator under the agreed name.
    for (const QString &t : ts::productSchemaKeyedTables()) {
        // Generator names are kept upper case in RDB$GENERATORS, hence toUpper; relkind 'S' limits
        // pg_class to sequences, so a table of the same name is not counted.
        const QVariant found = fb()
                                   ? ts::scalar(db, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?",
                                                {ts::firebirdGeneratorName(t).toUpper()})
                                   : ts::scalar(db, "SELECT COUNT(*) FROM pg_class WHERE relkind = 'S' AND relname = ?", {ts::pgSequenceName(t)});
        EXPECT_EQ(found.toInt(), 1) << t.toStdString();
    }
    // The seeded stock places do not block the next one.
    ts::exec(db, "INSERT INTO ESTOQUE (NOME, STATUS) VALUES ('DEPOSITO', 'A')");
    // ESTOQUE is seeded with ids 1 and 2, so getting 3 shows its generator / sequence was moved
    // past the seeded rows.
    EXPECT_EQ(ts::scalar(db, "SELECT ID FROM ESTOQUE WHERE NOME = 'DEPOSITO'").toInt(), 3);
}

// The expected list puts the generated id before 500, which holds only while the fresh sequence
// hands out ids below 500.
TEST_P(ProductSchema, NewProductGetsOneStockRowPerPlace)
{
    EXPECT_EQ(ts::rows(db, "SELECT ID, NOME FROM ESTOQUE ORDER BY ID"),
              (QList<QVariantList>{{1, "LOJA"}, {2, "TEMPORARIO"}}));
    ts::exec(db, "INSERT INTO PRODUTOS (CODIGO, NOME, PRECO_VENDA) VALUES (?, ?, ?)",
             {"0000000000017", QString::fromUtf8("PÃO DE AÇÚCAR"), 12.35});
    ts::exec(db, "INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '0000000000018', 'KEPT ID')");
    const int id = ts::scalar(db, "SELECT ID FROM PRODUTOS WHERE CODIGO = '0000000000017'").toInt();
    EXPECT_GT(id, 0);
    // An explicit ID (500) gets its stock rows just as a generated one does: one row per ESTOQUE
    // place, each with quantity 0.
    EXPECT_EQ(ts::rows(db, "SELECT ID_PRODUTO, ID_ESTOQUE, QUANTIDADE FROM PRODUTO_ESTOQUE ORDER BY ID_PRODUTO, ID_ESTOQUE"),
              (QList<QVariantList>{{id, 1, 0}, {id, 2, 0}, {500, 1, 0}, {500, 2, 0}}));
    // The stock rows have ids of their own, and the converters' stock update reaches place 1.
    EXPECT_EQ(ts::scalar(db, "SELECT COUNT(DISTINCT ID) FROM PRODUTO_ESTOQUE").toInt(), 4);
    ts::exec(db, "UPDATE PRODUTO_ESTOQUE SET QUANTIDADE = ? WHERE ID_PRODUTO = ? AND ID_ESTOQUE = 1", {7.5, 500});
    EXPECT_DOUBLE_EQ(ts::scalar(db, "SELECT QUANTIDADE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = 500 AND ID_ESTOQUE = 1").toDouble(), 7.5);
    // Stock columns start at 0, so the total can be summed right after a partial insert.
    ts::exec(db, "UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO");
    EXPECT_EQ(ts::scalar(db, "SELECT SUM(ESTOQUE) FROM PRODUTOS").toDouble(), 0.0);
    // Money keeps its exact decimals; the name comes back as stored.
    EXPECT_EQ(ts::scalar(db, "SELECT PRECO_VENDA FROM PRODUTOS WHERE ID = ?", {id}).toString().left(5), "12.35");
    EXPECT_EQ(ts::scalar(db, "SELECT NOME FROM PRODUTOS WHERE ID = ?", {id}).toString(), QString::fromUtf8("PÃO DE AÇÚCAR"));
}

TEST_P(ProductSchema, ProductNameWidthIsFiftyUnlessAskedOtherwise)
{
    // 51 characters, one past the default width of 50.
    const QString longName(51, QLatin1Char('X'));
    EXPECT_THROW(ts::exec(db, "INSERT INTO PRODUTOS (CODIGO, NOME) VALUES ('1', ?)", {longName}), std::runtime_error);

    ts::ProductSchemaOptions wide;
    // Overrides are keyed as TABLE.COLUMN. A key naming a column the schema lacks makes
    // productSchemaStatements throw, as checked below.
    wide.columnTypes["PRODUTOS.NOME"] = "varchar(70)";
    QSqlDatabase other = fb() ? ts::firebird(ts::newProductDbFirebird(wide)) : ts::pg(ts::newProductDbPg(wide));
    EXPECT_NO_THROW(ts::exec(other, "INSERT INTO PRODUTOS (CODIGO, NOME) VALUES ('1', ?)", {QString(70, QLatin1Char('Y'))}));
    EXPECT_THROW(ts::exec(other, "INSERT INTO PRODUTOS (CODIGO, NOME) VALUES ('2', ?)", {QString(71, QLatin1Char('Y'))}),
                 std::runtime_error);

    ts::ProductSchemaOptions wrong;
    wrong.columnTypes["PRODUTOS.NO_SUCH"] = "varchar(70)";
    EXPECT_THROW(ts::productSchemaStatements(db.driverName(), wrong), std::runtime_error);
}

TEST_P(ProductSchema, DatesTimesAndTimestampsRoundTrip)
{
    const QDateTime hora(QDate(2024, 3, 9), QTime(14, 5, 6));
    ts::exec(db, "INSERT INTO SAIDA (NUMERO, DATA, HORA, TOTAL, TIPO_SAIDA) VALUES (?, ?, ?, ?, ?)",
             {10, QDate(2024, 3, 9), hora, 99.99, "NFCE"});
    // ID_SAIDA 1 relies on the sale inserted above getting id 1 in a fresh database.
    ts::exec(db, "INSERT INTO TP_FINALIZACAO (ID_SAIDA, VALOR, HORA, DATA) VALUES (1, ?, ?, ?)",
             {12.35, QTime(8, 0, 1), QDate(2024, 3, 9)});
    const auto sale = ts::rows(db, "SELECT DATA, HORA, TOTAL FROM SAIDA");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(sale[0][0].toDate(), QDate(2024, 3, 9));
    // SAIDA.HORA holds a full timestamp, while TP_FINALIZACAO.HORA holds only a time of day.
    EXPECT_EQ(sale[0][1].toDateTime(), hora); // the sale's HORA keeps date and time
    EXPECT_EQ(sale[0][2].toString().left(5), "99.99");
    EXPECT_EQ(ts::scalar(db, "SELECT HORA FROM TP_FINALIZACAO").toTime(), QTime(8, 0, 1));
    EXPECT_EQ(ts::scalar(db, "SELECT VALOR FROM TP_FINALIZACAO").toString().left(5), "12.35");
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductSchema,
                         ::testing::Values(Engine{"PostgreSQL", false}, Engine{"Firebird", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TestEngines, PostgresClusterRoundTrip)
{
    // The same label twice yields two distinct, lower-case database names, so tests do not
    // collide.
    const QString a = ts::newPgDatabase("Round Trip");
    const QString b = ts::newPgDatabase("Round Trip");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, a.toLower());
    QSqlDatabase db = ts::pg(a);
    ts::execAll(db, {"CREATE TABLE t (id integer, nome varchar(20))",
                     "INSERT INTO t VALUES (1, 'um')"});
    ts::exec(db, "INSERT INTO t VALUES (?, ?)", {2, QString::fromUtf8("dois ç")});
    EXPECT_EQ(ts::count(db, "t"), 2);
    EXPECT_EQ(ts::rows(db, "SELECT id, nome FROM t ORDER BY id"),
              (QList<QVariantList>{{1, "um"}, {2, QString::fromUtf8("dois ç")}}));
    // A query with no row gives an invalid QVariant rather than an error.
    EXPECT_FALSE(ts::scalar(db, "SELECT id FROM t WHERE id = 3").isValid());
    try {
        ts::exec(db, "SELECT * FROM no_such_table");
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
    }
    const ConnectionSettings s = ts::pgSettings(a);
    EXPECT_EQ(s.provider, "PostgreSQL");
    EXPECT_EQ(s.server, "127.0.0.1");
    EXPECT_EQ(s.port, ts::pgPort());
    EXPECT_EQ(s.database, a);
}

TEST(TestEngines, FirebirdWin1252FileKeepsAccentedText)
{
    const QString path = ts::newFirebirdFile("latin", "WIN1252");
    QSqlDatabase db = ts::firebird(path, "WIN1252");
    ts::exec(db, "CREATE TABLE T (ID INTEGER, NOME VARCHAR(30))");
    const QString text = QString::fromUtf8("Pão de Açúcar – ÀÉÎõü ç");
    ts::exec(db, "INSERT INTO T (ID, NOME) VALUES (?, ?)", {1, text});
    EXPECT_EQ(ts::scalar(db, "SELECT NOME FROM T WHERE ID = 1").toString(), text);
    // Stored in the file's own character set: one byte per accented letter.
    EXPECT_EQ(ts::scalar(db, "SELECT OCTET_LENGTH(NOME) FROM T WHERE ID = 1").toInt(), text.size());
    EXPECT_EQ(ts::scalar(db, "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE").toString().trimmed(), "WIN1252");

    const ConnectionSettings s = ts::firebirdSettings(path);
    // Firebird settings use the "InterBase" provider with an empty server, which selects the
    // embedded engine.
    EXPECT_EQ(s.provider, "InterBase");
    EXPECT_TRUE(s.server.isEmpty());
    EXPECT_EQ(s.database, path);
}

TEST(TestEngines, SchemaDescriptionLookups)
{
    EXPECT_TRUE(ts::productSchemaTables().contains("PRODUTO__COMP"));
    // Table lookups ignore case. With the engine flag left out, the PostgreSQL column list is
    // returned, as the VALOR_ICMS check below shows.
    EXPECT_EQ(ts::productSchemaColumns("produto_estoque"), (QStringList{"ID", "ID_PRODUTO", "ID_ESTOQUE", "QUANTIDADE"}));
    EXPECT_FALSE(ts::productSchemaKeyedTables().contains("PRODUTO_CODIGO"));
    EXPECT_TRUE(ts::productSchemaKeyedTables().contains("PRODUTOS"));
    EXPECT_THROW(ts::productSchemaColumns("NO_SUCH_TABLE"), std::runtime_error);
    // A column too long for Firebird exists on PostgreSQL only.
    EXPECT_TRUE(ts::productSchemaColumns("SAIDA_PRODUTO").contains("VALOR_ICMS_PARTILHA_UF_REMETENTE"));
    EXPECT_FALSE(ts::productSchemaColumns("SAIDA_PRODUTO", true).contains("VALOR_ICMS_PARTILHA_UF_REMETENTE"));
}

} // namespace

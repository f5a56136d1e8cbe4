// The pass kit's writers on real engines: new ids taken from the table's sequence
// without a round trip per row, and per-row updates staged and applied once per pass,
// with the end state of one statement per row, also when a row fails.
#include "TestSupport.h"
#include "core/db/Connection.h"
#include "core/pass/Inserts.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class KitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int n = 0;
        src = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kit-src-%1").arg(++n));
        src.setDatabaseName(QDir(ts::tempDir()).filePath(QStringLiteral("kit-%1.db3").arg(n)));
        ASSERT_TRUE(src.open());
        ts::exec(src, QStringLiteral("CREATE TABLE ORIGEM (N INTEGER, NOME TEXT, QTD REAL)"));
        tgt = ts::pg(ts::newProductDbPg());
    }

    // Source rows 1..count named "F<n>"; the rows in `longNames` get a name too long for
    // FAMILIA.DESCRICAO, so their insert fails.
    void fill(int count, const QList<int> &longNames = {})
    {
        src.transaction();
        for (int i = 1; i <= count; ++i)
            ts::exec(src, QStringLiteral("INSERT INTO ORIGEM VALUES (?, ?, ?)"),
                     {i, longNames.contains(i) ? QStringLiteral("X").repeated(150) : QStringLiteral("F%1").arg(i), i * 1.5});
        src.commit();
    }

    // A pass that inserts a FAMILIA per row and a PRODUTO_CODIGO pointing at its new id.
    static EntityPass familias(ReturningInsert &inserir)
    {
        EntityPass p;
        p.sourceSql = QStringLiteral("SELECT * FROM ORIGEM ORDER BY N");
        p.write = [&inserir](const SourceRow &r, RowWriter &w) {
            const qint64 id = inserir({{QStringLiteral("DESCRICAO"), r.text(QStringLiteral("NOME"))}, {QStringLiteral("CANCELADO"), QStringLiteral("N")}});
            w.exec(QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (:ID, :CODIGO)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("CODIGO"), r.text(QStringLiteral("NOME"))}});
        };
        return p;
    }

    static const QString kInsert;
    QSqlDatabase src, tgt;
};

const QString KitTest::kInsert = QStringLiteral("INSERT INTO FAMILIA (DESCRICAO,CANCELADO) VALUES(:DESCRICAO,:CANCELADO)");

TEST_F(KitTest, NewIdsComeFromTheSequenceAndTheRowsBeforeAFailingOneStay)
{
    // Ids already taken; two batches and more than one block of ids; row 1700 fails.
    // Sent statement by statement or grouped into COPY, the end state is the same.
    fill(2500, {1700});
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "statement by statement");
        tgt = ts::pg(ts::newProductDbPg());
        ts::exec(tgt, QStringLiteral("SELECT setval('familia_id_seq', 40)"));
        PassEngine engine(src, tgt);
        {
            ReturningInsert inserir(engine, kInsert);
            EntityPass p = familias(inserir);
            p.groupInserts = grouped;
            EXPECT_THROW(engine.run(p), DbError);
        }
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT COUNT(*) FROM FAMILIA")).toInt(), 1699);
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT MIN(ID) FROM FAMILIA")).toInt(), 41);
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT COUNT(*) FROM FAMILIA WHERE ID <> CAST(SUBSTR(DESCRICAO, 2) AS INTEGER) + 40")).toInt(), 0);
        // Every link points at its own row, and the failing row left none.
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_CODIGO C JOIN FAMILIA F ON F.ID = C.ID_PRODUTO "
                                                 "AND F.DESCRICAO = C.CODIGO"))
                      .toInt(),
                  1699);
        EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1699);
        // The numbers reserved and not used go back; the ERP's next id follows the run's.
        const qint64 next = ts::scalar(tgt, QStringLiteral("SELECT nextval('familia_id_seq')")).toLongLong();
        EXPECT_GT(next, 1739);
        EXPECT_LE(next, 2541);
    }
}

TEST_F(KitTest, AFailingBatchOnItsWayIsReportedBeforeALaterRowsFailure)
{
    // Row 1700 is refused by the product database while its batch is on its way and the
    // converter fails at row 2300: the first failure is the one reported, and the end
    // state is that of one statement per row up to it. Rows are bound by position.
    fill(2500, {1700});
    PassEngine engine(src, tgt);
    ReturningInsert inserir(engine, kInsert);
    EntityPass p;
    p.sourceSql = QStringLiteral("SELECT * FROM ORIGEM ORDER BY N");
    p.groupInserts = true;
    p.write = [&inserir](const SourceRow &r, RowWriter &w) {
        if (r.integer(QStringLiteral("N")) == 2300) throw DbError(QStringLiteral("linha 2300"));
        const qint64 id = inserir.insertValues({r.text(QStringLiteral("NOME")), QStringLiteral("N")});
        w.execValues(QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (:ID, :CODIGO)"), {id, r.text(QStringLiteral("NOME"))});
    };
    try {
        engine.run(p);
        FAIL() << "expected the refused row's error";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_NE(e.text(), QStringLiteral("linha 2300"));
    }
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FAMILIA")), 1699);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_CODIGO C JOIN FAMILIA F ON F.ID = C.ID_PRODUTO "
                                             "AND F.DESCRICAO = C.CODIGO"))
                  .toInt(),
              1699);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1699);
    // A count that does not match the statement is refused, not bound out of place.
    EXPECT_THROW(inserir.insertValues({QStringLiteral("SO UM")}), DbError);
}

TEST_F(KitTest, GroupedInsertsKeepTextNullsAndNumbersExactly)
{
    const QStringList nomes = {QStringLiteral("A\tB"), QStringLiteral("linha 1\nlinha 2\r\n"), QStringLiteral("C:\\PDV\\novo"), QStringLiteral("\\N"), QStringLiteral("\\."), QStringLiteral("Ação ç")};
    PassEngine engine(src, tgt);
    EntityPass p;
    p.sourceSql = QStringLiteral("SELECT 1");
    p.groupInserts = true;
    p.write = [&nomes](const SourceRow &, RowWriter &w) {
        for (int i = 0; i < nomes.size(); ++i)
            w.exec(QStringLiteral("INSERT INTO FAMILIA (ID, DESCRICAO, CANCELADO) VALUES (:ID, :DESCRICAO, :CANCELADO)"),
                   {{QStringLiteral("ID"), i + 1}, {QStringLiteral("DESCRICAO"), nomes.at(i)}, {QStringLiteral("CANCELADO"), i == 0 ? QVariant(QString()) : QVariant(QStringLiteral(""))}});
        w.exec(QStringLiteral("INSERT INTO PRODUTO_ESTOQUE (ID, ID_PRODUTO, QUANTIDADE) VALUES (:ID, :ID_PRODUTO, :QUANTIDADE)"),
               {{QStringLiteral("ID"), 1}, {QStringLiteral("ID_PRODUTO"), 7}, {QStringLiteral("QUANTIDADE"), 0.1}});
    };
    engine.run(p);
    const auto rows = ts::rows(tgt, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO IS NULL, CANCELADO FROM FAMILIA ORDER BY ID"));
    ASSERT_EQ(rows.size(), nomes.size());
    for (int i = 0; i < nomes.size(); ++i) {
        EXPECT_EQ(rows[i][1].toString(), nomes.at(i));
        EXPECT_EQ(rows[i][2].toBool(), i == 0);
    }
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT CAST(QUANTIDADE AS TEXT) FROM PRODUTO_ESTOQUE WHERE ID = 1")).toString(), QStringLiteral("0.1000"));
}

TEST_F(KitTest, UnusedIdsGoBackAndABlockDoesNotOutliveARestart)
{
    fill(3);
    PassEngine engine(src, tgt);
    ReturningInsert inserir(engine, kInsert);
    engine.run(familias(inserir));
    // The sequence restarts at MAX+1 and the ERP takes the next number...
    engine.restartSequence(QStringLiteral("FAMILIA"));
    engine.target(QStringLiteral("INSERT INTO FAMILIA (DESCRICAO) VALUES ('ERP')"));
    // ...so a later pass must not hand out numbers reserved before the restart.
    engine.run(familias(inserir));
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID, DESCRICAO FROM FAMILIA ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("F1")}, {2, QStringLiteral("F2")}, {3, QStringLiteral("F3")}, {4, QStringLiteral("ERP")}, {5, QStringLiteral("F1")}, {6, QStringLiteral("F2")}, {7, QStringLiteral("F3")}}));
    // Used outside a pass, the row is written at once.
    EXPECT_EQ(inserir({{QStringLiteral("DESCRICAO"), QStringLiteral("AVULSA")}, {QStringLiteral("CANCELADO"), QStringLiteral("N")}}), 8);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT DESCRICAO FROM FAMILIA WHERE ID = 8")).toString(), QStringLiteral("AVULSA"));
}

TEST_F(KitTest, ATriggerThatSetsTheIdGetsTheIdReadBack)
{
    ts::execAll(tgt, {QStringLiteral("CREATE FUNCTION familia_id() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                     "BEGIN NEW.id := NEW.id + 1000; RETURN NEW; END $$"),
                      QStringLiteral("CREATE TRIGGER familia_id BEFORE INSERT ON familia FOR EACH ROW EXECUTE FUNCTION familia_id()")});
    fill(3);
    PassEngine engine(src, tgt);
    ReturningInsert inserir(engine, kInsert);
    engine.run(familias(inserir));
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT C.ID_PRODUTO, F.DESCRICAO FROM PRODUTO_CODIGO C JOIN FAMILIA F "
                                           "ON F.ID = C.ID_PRODUTO AND F.DESCRICAO = C.CODIGO ORDER BY 1")),
              (QList<QVariantList>{{1001, QStringLiteral("F1")}, {1002, QStringLiteral("F2")}, {1003, QStringLiteral("F3")}}));
}

TEST_F(KitTest, StagedUpdatesLandAsPerRowUpdatesWouldHave)
{
    for (const bool firebird : {false, true}) {
        SCOPED_TRACE(firebird ? "Firebird target" : "PostgreSQL target");
        QSqlDatabase db = firebird ? ts::firebird(ts::newProductDbFirebird()) : ts::pg(ts::newProductDbPg());
        // Stock rows of products 1..4, place 1 and 2.
        for (int p = 1; p <= 4; ++p)
            for (int e = 1; e <= 2; ++e)
                ts::exec(db, QStringLiteral("INSERT INTO PRODUTO_ESTOQUE (ID, ID_PRODUTO, ID_ESTOQUE, QUANTIDADE) VALUES (?, ?, ?, 0)"),
                         {p * 10 + e, p, e});
        src.transaction();
        ts::exec(src, QStringLiteral("DELETE FROM ORIGEM"));
        // Product 2 twice (the later value wins), then a failing row, then product 4.
        const QList<QVariantList> rows = {{1, QStringLiteral("A"), 1.5}, {2, QStringLiteral("B"), 2.5}, {3, QStringLiteral("C"), 3.5}, {2, QStringLiteral("D"), 9.25}, {4, QStringLiteral("X").repeated(150), 4.5}, {4, QStringLiteral("E"), 7.5}};
        for (const QVariantList &r : rows) ts::exec(src, QStringLiteral("INSERT INTO ORIGEM VALUES (?, ?, ?)"), r);
        src.commit();

        PassEngine engine(src, db);
        StagedUpdate estoque(engine, QStringLiteral("PRODUTO_ESTOQUE"), {QStringLiteral("QUANTIDADE")}, {QStringLiteral("ID_PRODUTO"), QStringLiteral("ID_ESTOQUE")});
        EntityPass p;
        p.sourceSql = QStringLiteral("SELECT * FROM ORIGEM");
        p.write = [&estoque](const SourceRow &r, RowWriter &w) {
            w.exec(QStringLiteral("INSERT INTO FAMILIA (ID, DESCRICAO) VALUES (:ID, :DESCRICAO)"),
                   {{QStringLiteral("ID"), r.integer(QStringLiteral("N")) * 1000 + r.text(QStringLiteral("NOME")).at(0).unicode()}, {QStringLiteral("DESCRICAO"), r.text(QStringLiteral("NOME"))}});
            estoque.add(w, {{QStringLiteral("QUANTIDADE"), r.number(QStringLiteral("QTD"))}, {QStringLiteral("ID_PRODUTO"), r.integer(QStringLiteral("N"))}, {QStringLiteral("ID_ESTOQUE"), 1}});
        };
        p.finish = [&estoque] { estoque.apply(); };
        EXPECT_THROW(engine.run(p), DbError);
        EXPECT_EQ(ts::rows(db, QStringLiteral("SELECT ID_PRODUTO, ID_ESTOQUE, CAST(QUANTIDADE * 100 AS INTEGER) FROM PRODUTO_ESTOQUE "
                                              "WHERE QUANTIDADE <> 0 ORDER BY ID_PRODUTO, ID_ESTOQUE")),
                  (QList<QVariantList>{{1, 1, 150}, {2, 1, 925}, {3, 1, 350}}));
    }
}

} // namespace

// The batch writers inside a transaction their caller holds: rows of many batches wait
// for the caller's commit, and a failing row leaves nothing once the caller rolls back,
// on the pipelined PostgreSQL writer and on the Qt writer (PostgreSQL and Firebird).
#include "core/pass/Writer.h"
#include "TestSupport.h"

#include <QSqlError>
#include <gtest/gtest.h>

namespace {

enum class Kind
{
    PgPipeline,
    QtPostgres,
    QtFirebird
};

struct Target
{
    const char *name;
    Kind kind;
};

class CallerTransactionTest : public ::testing::TestWithParam<Target>
{
protected:
    void SetUp() override
    {
        const QString ddl = QStringLiteral("CREATE TABLE VENDA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))");
        if (GetParam().kind == Kind::QtFirebird) {
            const QString file = ts::newFirebirdFile(QStringLiteral("callertx"));
            tgt = ts::firebird(file);
            ts::exec(tgt, ddl);
            other = ts::firebird(file);
        } else {
            const QString name = ts::newPgDatabase(QStringLiteral("callertx"));
            tgt = ts::pg(name);
            ts::exec(tgt, ddl);
            other = ts::pg(name);
        }
        ts::exec(tgt, QStringLiteral("INSERT INTO VENDA (ID, NOME) VALUES (1, 'ANTES')"));
    }

    std::unique_ptr<BatchWriter> writer()
    {
        return GetParam().kind == Kind::PgPipeline ? createPgWriter(tgt, 3) : createQtWriter(tgt, 3);
    }

    // Rows 2.. of names "VENDA n", three to a batch; `repeated` takes the id of row 1.
    void addRows(BatchWriter &w, int count, int repeated = -1)
    {
        const int st = w.statement(QStringLiteral("INSERT INTO VENDA (ID, NOME) VALUES (:ID, :NOME)"));
        for (int n = 2; n < 2 + count; ++n) {
            w.add(st, {{QStringLiteral("ID"), n == repeated ? 1 : n}, {QStringLiteral("NOME"), QStringLiteral("VENDA %1").arg(n)}});
            w.endRow();
        }
        w.flush();
    }

    int rowsSeenByAnother() { return ts::count(other, QStringLiteral("VENDA")); }

    QSqlDatabase tgt, other;
};

} // namespace

TEST_P(CallerTransactionTest, RowsOfManyBatchesWaitForTheCallersCommit)
{
    auto w = writer();
    ASSERT_TRUE(tgt.transaction()) << tgt.lastError().text().toStdString();
    w->setCallerTransaction(true);
    addRows(*w, 8);
    EXPECT_EQ(rowsSeenByAnother(), 1);
    ASSERT_TRUE(tgt.commit()) << tgt.lastError().text().toStdString();
    EXPECT_EQ(rowsSeenByAnother(), 9);
}

TEST_P(CallerTransactionTest, AFailingRowLeavesNothingOnceTheCallerRollsBack)
{
    {
        auto w = writer();
        ASSERT_TRUE(tgt.transaction()) << tgt.lastError().text().toStdString();
        w->setCallerTransaction(true);
        // Row 7 repeats a key, in the second batch: nothing replayed, nothing committed.
        EXPECT_THROW(addRows(*w, 8, 7), DbError);
        tgt.rollback();
    }
    EXPECT_EQ(rowsSeenByAnother(), 1);
    // The connection is back in autocommit and the writer's statements are gone with it.
    ts::exec(tgt, QStringLiteral("INSERT INTO VENDA (ID, NOME) VALUES (100, 'DEPOIS')"));
    EXPECT_EQ(rowsSeenByAnother(), 2);
    if (GetParam().kind == Kind::PgPipeline)
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE 'wbpass%'")).toInt(), 0);

    // Without the caller's transaction the writer keeps its own rule: the rows before the
    // failing one stay.
    auto w = writer();
    EXPECT_THROW(addRows(*w, 8, 7), DbError);
    EXPECT_EQ(rowsSeenByAnother(), 7);
}

INSTANTIATE_TEST_SUITE_P(Writers, CallerTransactionTest,
                         ::testing::Values(Target{"pipeline", Kind::PgPipeline}, Target{"qt_postgres", Kind::QtPostgres},
                                           Target{"qt_firebird", Kind::QtFirebird}),
                         [](const auto &info) { return std::string(info.param.name); });

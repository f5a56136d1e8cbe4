// The PostgreSQL batch writer on the connection Qt's driver owns: what it leaves on
// that connection after a failure, a lost server and its own end.
#include "core/pass/Pass.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Both connections open the same database as separate sessions. `other` sees only what the
// writer's session has committed.
class PgWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        name = ts::newPgDatabase(QStringLiteral("pgw"));
        tgt = ts::pg(name);
        ts::execAll(tgt, {QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME VARCHAR(10))")});
        other = ts::pg(name);
    }
    // Server-side prepared statements are per session, so this counts only those that tgt's
    // session still holds under the 'wbpass' prefix.
    int preparedByWriter()
    {
        return ts::scalar(tgt, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE 'wbpass%'")).toInt();
    }
    QString name;
    QSqlDatabase tgt, other;
};

const QString kInsert = QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)");

} // namespace

TEST_F(PgWriterTest, AfterAFailingBatchTheConnectionIsBackInAutocommit)
{
    {
        // The writer lives only in this block. Leaving the block ends it, and the checks below
        // look at what it left behind.
        auto w = createPgWriter(tgt, 100);
        const int st = w->statement(kInsert);
        w->add(st, {{QStringLiteral("ID"), 1}, {QStringLiteral("NOME"), QStringLiteral("a")}});
        // The repeated ID 1 makes the second row fail, so the flush throws.
        w->add(st, {{QStringLiteral("ID"), 1}, {QStringLiteral("NOME"), QStringLiteral("b")}});
        EXPECT_THROW(w->flush(), DbError);
    }
    // The first row of the failed batch is committed and visible from the other session.
    EXPECT_EQ(ts::count(other, QStringLiteral("T")), 1);
    // A statement Qt runs afterwards commits by itself: another session sees it.
    execSql(tgt, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (2, 'x')"));
    EXPECT_EQ(ts::count(other, QStringLiteral("T")), 2);
    // After the writer's end, none of its prepared statements remain on the connection.
    EXPECT_EQ(preparedByWriter(), 0);
}

TEST_F(PgWriterTest, ALostServerEndsTheFlushWithAnError)
{
    auto w = createPgWriter(tgt, 100);
    const int st = w->statement(kInsert);
    const QVariant pid = ts::scalar(tgt, QStringLiteral("SELECT pg_backend_pid()"));
    // The writer's backend is ended from the other session before any row is added. The flush is
    // then the first thing to find the connection gone.
    ts::scalar(other, QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    for (int i = 0; i < 3; ++i) w->add(st, {{QStringLiteral("ID"), i}, {QStringLiteral("NOME"), QStringLiteral("a")}});
    try {
        w->flush();
        FAIL() << "expected the lost connection to be reported";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    // Nothing reached the table.
    EXPECT_EQ(ts::count(other, QStringLiteral("T")), 0);
}

TEST_F(PgWriterTest, DollarQuotedTextIsNotAParameter)
{
    auto w = createPgWriter(tgt, 100);
    // The dollar-quoted text holds ":b" and a single quote. Neither may be taken as a parameter or
    // a string end, so only :ID is bound.
    w->add(w->statement(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, $$a:b's$$)")), {{QStringLiteral("ID"), 1}});
    w->flush();
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT NOME FROM T WHERE ID = 1")).toString(), QStringLiteral("a:b's"));
}

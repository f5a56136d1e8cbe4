// A PostgreSQL server that dies while a pass writes: the pass must end with the
// driver's error within seconds, whatever the writer was waiting for at that moment,
// and what was committed before stays. The server is a cluster of this test's own
// (the shared one must stay up), stopped with an immediate shutdown at many points
// of a long pass and started again each time.
#include "core/pass/Pass.h"
#include "BrokenSend.h"
#include "OwnPgCluster.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

using ts::Watchdog;
using OwnCluster = ts::OwnPgCluster;

} // namespace

TEST(PgWriterLostServer, APassEndsWithTheDriversErrorWhereverTheServerDies)
{
    OwnCluster pgc;
    ASSERT_TRUE(pgc.ok());
    const ConnectionSettings settings = pgc.settings();

    // A long source: rows are made by the source engine as the pass reads them.
    const QString srcName = uniqueConnectionName(QStringLiteral("lostSrc"));
    QSqlDatabase src = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), srcName);
    src.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(src.open());
    EntityPass pass;
    pass.caption = QStringLiteral("T");
    pass.sourceSql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
                                    "SELECT i AS ID FROM n");
    // Wide rows: a batch is larger than the socket's buffers, so the server can die
    // while a batch is still being sent as well as while its results are awaited.
    const int batch = 500;
    const QString wide(20000, QLatin1Char('x'));
    std::atomic<qint64> queued{0};
    pass.write = [&](const SourceRow &row, RowWriter &w) {
        w.exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)"),
               {{QStringLiteral("ID"), row.integer(QStringLiteral("ID"))},
                {QStringLiteral("NOME"), wide}});
        ++queued;
    };

    const int kills = 8;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE(k);
        const QString name = uniqueConnectionName(QStringLiteral("lostTgt"));
        {
            QSqlDatabase tgt = openConnection(settings, name);
            execSql(tgt, QStringLiteral("DROP TABLE IF EXISTS T"));
            execSql(tgt, QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME TEXT)"));
            queued = 0;

            // Points spread over the first batches and over the steady state of the pass,
            // landing anywhere inside a batch's send, wait or commit.
            const qint64 afterRows = 1 + (k * 397) % 3000;
            const int delayUs = (k * 1309) % 20000;
            std::atomic<bool> killed{false}, passOver{false};
            Clock::time_point killedAt;
            std::thread killer([&] {
                while (queued < afterRows && !passOver) std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                pgc.kill();
                killedAt = Clock::now();
                killed = true;
            });

            QString error;
            {
                Watchdog dog(60, "the pass did not return after the server was lost");
                try {
                    PassEngine engine(src, tgt, noProgress(), batch);
                    engine.run(pass);
                } catch (const DbError &e) {
                    error = e.text();
                }
            }
            const Clock::time_point returnedAt = Clock::now();
            passOver = true; // a pass that ended early must not leave the killer waiting
            killer.join();
            EXPECT_FALSE(error.isEmpty()) << "the pass ended without an error";
            if (killed && returnedAt > killedAt)
                EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(returnedAt - killedAt).count(), 10);
        }
        closeConnection(name);

        ASSERT_TRUE(pgc.resume());
        QSqlDatabase again = openConnection(settings, name);
        // Whole batches were committed, from the first row on, and nothing beyond what
        // the pass had queued.
        const qint64 n = scalarSql(again, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong();
        const qint64 top = scalarSql(again, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM T")).toLongLong();
        EXPECT_EQ(n, top);
        EXPECT_EQ(n % batch, 0);
        EXPECT_LE(n, queued.load());
        closeConnection(name);
    }
    src.close();
    QSqlDatabase::removeDatabase(srcName);
}

// The connection breaks while the writer is still sending a batch (the server is busy
// with the batch's first statement and reads nothing): the send fails, and what the
// writer then reads is a notice without any result. The driver then reports the send
// error once and has nothing more to give; a wait for the batch's end must not loop.
TEST(PgWriterLostServer, ABrokenSendFollowedByANoticeEndsTheFlush)
{
    const QString db = ts::newPgDatabase(QStringLiteral("lostsend"));
    QSqlDatabase tgt = ts::pg(db);
    ts::exec(tgt, QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME TEXT)"));
    ts::createSlowNoticeFunction(tgt);
    auto w = createPgWriter(tgt, 1000000);
    w->add(w->statement(QStringLiteral("SELECT aviso_lento()")), {});
    const int insert = w->statement(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)"));
    const QString wide(20000, QLatin1Char('x'));
    for (int i = 1; i <= 1500; ++i) w->add(insert, {{QStringLiteral("ID"), i}, {QStringLiteral("NOME"), wide}});
    QString error;
    {
        ts::SendBreaker breaker(tgt, std::chrono::milliseconds(500));
        Watchdog dog(30, "the flush did not return after the server was lost");
        try {
            w->flush();
        } catch (const DbError &e) {
            error = e.text();
        }
        w.reset();
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ts::count(ts::pg(db), QStringLiteral("T")), 0);
}

// The table copy when a server dies under it: the origin's, the destination's, or the one
// server that holds both. Wherever it dies (between tables, in the middle of a large
// table's stream, after it), the run returns with the driver's error, and the destination
// is as it was before the run, or, when the death came after the commit, holds the whole
// copy with its sequences moved. The servers are clusters of this test's own, stopped
// with an immediate shutdown and started again each time.
#include "tests/tools/copy/CopyFixture.h"

#include "OwnPgCluster.h"
#include "core/db/Connection.h"
#include "tools/copy/ImportarNorvadeckparaNorvadeckJob.h"

#include <libpq-fe.h>

#include <atomic>
#include <thread>

using namespace copyfx;

namespace {

const qint64 kLongTable = 200000;

const QString kCreateMovimento = QStringLiteral(
    "CREATE TABLE \"movimento estoque\" (id serial PRIMARY KEY, id_produto int, quantidade numeric(18,4), "
    "data timestamp, historico varchar(60))");

const QString kMovimentoSummary = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(id), 0), COALESCE(SUM(quantidade), 0)::text, MAX(data)::text, "
                                                 "MAX(historico) FROM \"movimento estoque\"");

// The product schema, the long table and the given rows on an empty database.
void makeProductDb(const ConnectionSettings &settings, const QStringList &rows)
{
    const QString name = uniqueConnectionName(QStringLiteral("lostSetup"));
    {
        QSqlDatabase db = openConnection(settings, name);
        ts::createProductSchema(db);
        ts::exec(db, kCreateMovimento);
        ts::execAll(db, rows);
    }
    closeConnection(name);
}

// What a run may change in the destination, as text.
QStringList destinationState(QSqlDatabase db)
{
    QStringList out;
    for (const QString &sql : {
             kMovimentoSummary,
             QStringLiteral("SELECT last_value, is_called FROM \"movimento estoque_id_seq\""),
             QStringLiteral("SELECT ID, DESCRICAO FROM GRUPO ORDER BY ID"),
             QStringLiteral("SELECT ID, CODIGO, NOME, PRECO_VENDA::text FROM PRODUTOS ORDER BY ID"),
             QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE"),
             QStringLiteral("SELECT last_value, is_called FROM produtos_id_seq"),
         })
        out << textRows(db, sql);
    return out;
}

// The destination's progress of the long table's COPY, read beside the run on a
// connection of its own.
class CopyWatch
{
public:
    explicit CopyWatch(const ConnectionSettings &s)
    {
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(s.server)
                                    .arg(s.port)
                                    .arg(s.database, s.user, s.password)
                                    .toUtf8();
        m_conn = PQconnectdb(info.constData());
    }
    ~CopyWatch() { PQfinish(m_conn); }
    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    // Rows the destination has taken so far; -1 when the long table is not being filled.
    qint64 rows()
    {
        PGresult *r = PQexec(m_conn, "SELECT tuples_processed FROM pg_stat_progress_copy "
                                     "WHERE relid = '\"movimento estoque\"'::regclass");
        qint64 n = -1;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) n = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
        return n;
    }

private:
    PGconn *m_conn = nullptr;
};

// Where the server dies: once the run has started (catalogue, DELETEs, small tables),
// once the long table's stream has taken a number of rows, or once that stream is over
// (the small tables after it, the sequences, the commit).
const qint64 kAtStart = 0, kAfterLongTable = -1;

enum class Lost
{
    Origin,
    Destination,
    Both
};

struct LostCase
{
    const char *name;
    Lost lost;
    qint64 afterRows;
};

const LostCase kCases[] = {
    {"origin lost in the middle of the stream", Lost::Origin, kLongTable / 2},
    {"destination lost in the middle of the stream", Lost::Destination, kLongTable / 2},
    {"the one server lost at the start", Lost::Both, kAtStart},
    {"the one server lost in the middle of the stream", Lost::Both, kLongTable / 2},
    {"the one server lost after the long table", Lost::Both, kAfterLongTable},
};

} // namespace

TEST(TableCopyLostServer, TheRunEndsAndTheDestinationStaysAsItWas)
{
    // The origin and, for a copy within one server, its destination on the first cluster;
    // the destination of a copy between two servers on the second.
    ts::OwnPgCluster first(QStringLiteral("own-pg-first")), second(QStringLiteral("own-pg-second"));
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(first.createDatabase(QStringLiteral("destino")));
    const ConnectionSettings origemSettings = first.settings();
    const ConnectionSettings apartSettings = second.settings(), besideSettings = first.settings(QStringLiteral("destino"));

    makeProductDb(origemSettings, {
                                      QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO) VALUES (1, 'MERCEARIA'), (2, 'BEBIDAS')"),
                                      QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA) VALUES "
                                                     "(11, '7891000100103', 'ARROZ TIPO 1 5KG', 24.90), (12, '7896004000015', 'CAFÉ 500G', 17.45)"),
                                      QStringLiteral("INSERT INTO \"movimento estoque\" (id_produto, quantidade, data, historico) "
                                                     "SELECT g % 500 + 1, g * 0.0625, timestamp '2023-01-01 08:00:00' + g * interval '7 seconds', "
                                                     "'VENDA CUPOM ' || g FROM generate_series(1, %1) g")
                                          .arg(kLongTable),
                                  });
    for (const ConnectionSettings &s : {apartSettings, besideSettings})
        makeProductDb(s, {
                             QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO) VALUES (3, 'FICA')"),
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA) VALUES (5, '7890000000055', 'PÃO', 0.75)"),
                             QStringLiteral("INSERT INTO \"movimento estoque\" (id_produto, quantidade, data, historico) VALUES "
                                            "(5, 2.5, '2022-12-30 10:00:00', 'ENTRADA NF 1020'), (5, -1, '2022-12-31 19:59:59', 'VENDA')"),
                         });

    const QString origemName = uniqueConnectionName(QStringLiteral("lostOrigem"));
    const QString destinoName = uniqueConnectionName(QStringLiteral("lostDestino"));

    int cutRuns = 0;
    for (const LostCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const ConnectionSettings destinoSettings = c.lost == Lost::Both ? besideSettings : apartSettings;
        ts::OwnPgCluster &victim = c.lost == Lost::Destination ? second : first;
        QStringList before;
        QString error;
        {
            QSqlDatabase origem = openConnection(origemSettings, origemName);
            QSqlDatabase destino = openConnection(destinoSettings, destinoName);
            before = destinationState(destino);
            // A checkpoint first, so that the restart after the kill has little to replay.
            ts::exec(origem, QStringLiteral("CHECKPOINT"));
            ts::exec(destino, QStringLiteral("CHECKPOINT"));

            CopyWatch watch(destinoSettings);
            ASSERT_TRUE(watch.ok());
            std::atomic<bool> started{false}, runOver{false}, killed{false};
            std::thread killer([&] {
                while (!started) std::this_thread::yield();
                bool seen = false;
                while (c.afterRows != kAtStart && !runOver) {
                    const qint64 n = watch.rows();
                    if (c.afterRows > 0 && n >= c.afterRows) break;
                    if (c.afterRows == kAfterLongTable && seen && n < 0) break;
                    seen = seen || n >= 0;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                killed = victim.kill();
            });
            {
                ts::Watchdog dog(120, "the table copy did not return after the server was lost", [&] {
                    first.stop();
                    second.stop();
                });
                started = true;
                try {
                    importarNorvadeckParaNorvadeck(origem, destino);
                } catch (const DbError &e) {
                    error = e.text();
                }
            }
            runOver = true;
            killer.join();
            ASSERT_TRUE(killed);

            // The side that is still up has its connection back and answers at once.
            if (!error.isEmpty()) {
                ++cutRuns;
                if (c.lost == Lost::Origin) EXPECT_EQ(destinationState(destino), before) << error.toStdString();
                if (c.lost == Lost::Destination)
                    EXPECT_EQ(ts::scalar(origem, QStringLiteral("SELECT COUNT(*) FROM \"movimento estoque\""))
                                  .toLongLong(),
                              kLongTable);
            }
        }
        closeConnection(origemName);
        closeConnection(destinoName);
        ASSERT_TRUE(victim.resume());

        {
            QSqlDatabase origem = openConnection(origemSettings, origemName);
            QSqlDatabase destino = openConnection(destinoSettings, destinoName);
            if (error.isEmpty()) {
                // The server died after the commit: the whole copy stands, its sequence moved.
                EXPECT_EQ(textRows(destino, kMovimentoSummary), textRows(origem, kMovimentoSummary));
                EXPECT_GT(ts::scalar(destino, QStringLiteral("SELECT CASE WHEN is_called THEN last_value + 1 "
                                                             "ELSE last_value END FROM \"movimento estoque_id_seq\""))
                              .toLongLong(),
                          kLongTable);
            } else {
                EXPECT_EQ(destinationState(destino), before) << error.toStdString();
            }
        }
        closeConnection(origemName);
        closeConnection(destinoName);
    }
    EXPECT_GT(cutRuns, 0) << "no run was cut before its commit";
}

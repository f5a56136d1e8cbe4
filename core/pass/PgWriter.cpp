// PostgreSQL writer: the pass's statements are prepared once and sent in pipeline
// batches on the connection's own libpq handle, one transaction per batch. Qt's driver
// waits for a round trip per row; the pipeline lets the server work through a whole
// batch while the next one is built.
#include "core/pass/Writer.h"

#include "core/pass/PgCopy.h"
#include "core/pass/PgParam.h"

#include <QRegularExpression>
#include <algorithm>
#include <libpq-fe.h>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_statementCounter{0};

class PgWriter : public BatchWriter
{
public:
    PgWriter(const QSqlDatabase &db, int batchSize)
        : m_db(db), m_conn(pgConnection(db)), m_batchSize(qMax(1, batchSize))
    {
    }

    ~PgWriter() override
    {
        if (m_flight) m_flight->thread.join();
        m_flight.reset();
        if (!m_conn || m_lost || !connected()) return;
        leavePipeline(false);
        for (const Prepared &p : m_statements) {
            PGresult *r = PQexec(m_conn, ("DEALLOCATE " + p.name).constData());
            PQclear(r);
        }
    }

    int statement(const QString &sql) override
    {
        for (int i = 0; i < int(m_statements.size()); ++i)
            if (m_statements[i].sql.text() == sql) return i;
        // The connection is the sending thread's until its batch is done.
        collect();
        Prepared p;
        p.sql = SqlStatement(sql);
        p.name = "wbpass_" + QByteArray::number(++g_statementCounter);
        PGresult *r = PQprepare(m_conn, p.name.constData(), p.sql.numbered().toUtf8().constData(),
                                int(p.sql.names().size()), nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString err = ok ? QString() : pgErrorText(m_conn, r);
        PQclear(r);
        if (!ok) throw DbError(err);
        m_statements.push_back(std::move(p));
        return int(m_statements.size()) - 1;
    }

    void add(int stmt, const Params &params) override
    {
        Pending p;
        p.stmt = stmt;
        const QVariantList values = m_statements[stmt].sql.valuesFor(params);
        p.values.reserve(values.size());
        for (const QVariant &v : values) p.values.push_back(pgParam(v));
        m_pending.push_back(std::move(p));
    }

    void addValues(int stmt, const QVariantList &values) override
    {
        if (values.size() != m_statements[stmt].sql.names().size())
            throw DbError(QStringLiteral("Número de valores diferente dos parâmetros da instrução"));
        Pending p;
        p.stmt = stmt;
        p.values.reserve(values.size());
        for (const QVariant &v : values) p.values.push_back(pgParam(v));
        m_pending.push_back(std::move(p));
    }

    void endRow() override
    {
        if (++m_rows < m_batchSize) return;
        if (!m_group || m_caller) {
            flush();
            return;
        }
        // A batch of plain inserts goes out on a thread of its own while the next one is
        // built; at most one is on its way. Its failure is reported at the next batch, at
        // the end of the pass or before anything else uses the connection, and then
        // nothing queued after it is written.
        collect();
        m_rows = 0;
        if (m_pending.empty()) return;
        Grouping g;
        if (!grouping(m_pending, g)) {
            flush();
            return;
        }
        auto f = std::make_unique<Flight>();
        f->batch.swap(m_pending);
        f->grouping = std::move(g);
        Flight *fp = f.get();
        PGconn *conn = m_conn;
        f->thread = std::thread([fp, conn] {
            try {
                fp->sent = sendGrouped(conn, fp->batch, fp->grouping);
            } catch (...) {
                fp->failure = std::current_exception();
            }
        });
        m_flight = std::move(f);
    }

    void setGroupInserts(bool on) override { m_group = on; }

    void setCallerTransaction(bool on) override
    {
        collect();
        m_caller = on;
    }

    void settle() override { collect(); }

    void flush() override
    {
        collect();
        m_rows = 0;
        if (m_pending.empty()) return;
        std::vector<Pending> batch;
        batch.swap(m_pending);
        Grouping g;
        if (m_group && !m_caller && grouping(batch, g) && sendGrouped(m_conn, batch, g)) return;
        runStatements(batch);
    }

private:
    struct Prepared
    {
        SqlStatement sql;
        QByteArray name;
        // A plain "INSERT INTO t (cols) VALUES (:a, ...)" with each column's own
        // parameter in order, whose rows COPY can send with `copySql`. -1: not yet looked
        // at, 0: not such an insert, 1: it is.
        int insertShape = -1;
        QString copySql;
    };
    struct Pending
    {
        int stmt;
        std::vector<PgParam> values;
    };
    // The COPY statements of a batch of plain inserts, in the order each statement first
    // appears, and for each of them its statement handle.
    struct Grouping
    {
        std::vector<int> stmts;
        std::vector<QString> copySql;
    };
    // A batch on its way on the sending thread.
    struct Flight
    {
        std::thread thread;
        std::vector<Pending> batch;
        Grouping grouping;
        bool sent = false;          // committed
        std::exception_ptr failure; // the connection failed
    };

    // Waits for the batch on its way. When the server rejected it, it runs again statement
    // by statement, so that the rows before the failing one stay; when that (or the
    // connection) fails, what was queued after it is dropped and the failure thrown.
    void collect()
    {
        if (!m_flight) return;
        std::unique_ptr<Flight> f = std::move(m_flight);
        f->thread.join();
        try {
            if (f->failure) std::rethrow_exception(f->failure);
            if (!f->sent) runStatements(f->batch);
        } catch (...) {
            m_pending.clear();
            m_rows = 0;
            throw;
        }
    }

    // Runs a batch statement by statement in one pipeline; on a failing statement keeps
    // what came before it and throws its error.
    void runStatements(std::vector<Pending> &batch)
    {
        int failedAt = -1;
        QString error;
        runBatch(batch, failedAt, error);
        if (failedAt < 0) return;
        // Keep what came before the failing statement, then report it; inside the
        // caller's transaction nothing can be kept, the caller rolls it back whole.
        if (failedAt > 0 && !m_caller && !m_lost && connected()) {
            batch.resize(failedAt);
            int again = -1;
            QString error2;
            runBatch(batch, again, error2);
            if (again >= 0) throw DbError(error2);
        }
        throw DbError(error);
    }

    void sendSimple(const char *sql)
    {
        if (!PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0))
            throw DbError(pgErrorText(m_conn));
    }

    bool connected() const { return pgConnected(m_conn); }

    // Leaves the connection as Qt expects it: out of pipeline mode and out of any
    // transaction of the writer's own, so that what Qt runs next commits by itself (the
    // caller's transaction stays the caller's). syncPending: the pipeline's sync was sent
    // and its results are still to be read.
    void leavePipeline(bool syncPending)
    {
        if (PQpipelineStatus(m_conn) != PQ_PIPELINE_OFF) {
            bool drained = false;
            if (connected() && (syncPending || PQpipelineSync(m_conn))) drained = pgReadToSync(m_conn);
            if (!drained) {
                // The connection can no longer be used: what was not committed is lost
                // with it, and every later flush reports the driver's error at once.
                m_lost = true;
                return;
            }
            PQexitPipelineMode(m_conn);
        }
        if (!m_caller && connected() && PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
            PGresult *r = PQexec(m_conn, "ROLLBACK");
            PQclear(r);
        }
    }

    // Sends BEGIN, the batch and COMMIT in one pipeline (only the batch inside the
    // caller's transaction); failedAt is the index of the first failing statement of the
    // batch (-1: all committed).
    void runBatch(const std::vector<Pending> &batch, int &failedAt, QString &error)
    {
        failedAt = -1;
        if (m_lost || !connected()) throw DbError(pgLostText(m_conn));
        if (!PQenterPipelineMode(m_conn)) throw DbError(pgErrorText(m_conn));
        try {
            sendBatch(batch);
        } catch (...) {
            leavePipeline(false);
            throw;
        }
        readResults(int(batch.size()), failedAt, error);
    }

    void sendBatch(const std::vector<Pending> &batch)
    {
        if (!m_caller) sendSimple("BEGIN");
        for (const Pending &p : batch)
            if (!pgSendPrepared(m_conn, m_statements[p.stmt].name, p.values)) throw DbError(pgErrorText(m_conn));
        if (!m_caller) sendSimple("COMMIT");
        if (!PQpipelineSync(m_conn)) throw DbError(pgErrorText(m_conn));
    }

    void readResults(int statements, int &failedAt, QString &error)
    {
        // One result set per query: BEGIN, the batch, COMMIT, then the sync.
        const int first = m_caller ? 0 : 1; // the batch's first query
        const int queries = statements + 2 * first;
        QString commitError;
        for (int q = 0; q < queries; ++q) {
            for (;;) {
                PGresult *r = PQgetResult(m_conn);
                if (!r) break;
                const ExecStatusType st = PQresultStatus(r);
                if (st == PGRES_FATAL_ERROR) {
                    if (q >= first && q < first + statements && failedAt < 0) {
                        failedAt = q - first;
                        error = pgErrorText(m_conn, r);
                    } else if (failedAt < 0) {
                        commitError = pgErrorText(m_conn, r);
                    }
                }
                PQclear(r);
            }
        }
        leavePipeline(true);
        if (failedAt < 0 && !commitError.isEmpty()) throw DbError(commitError);
        if (failedAt < 0 && (m_lost || !connected())) throw DbError(pgLostText(m_conn));
    }

    bool isPlainInsert(Prepared &p)
    {
        if (p.insertShape >= 0) return p.insertShape == 1;
        p.insertShape = 0;
        static const QRegularExpression re(
            QStringLiteral(R"(^\s*INSERT\s+INTO\s+([A-Za-z_][A-Za-z0-9_$.]*)\s*\(([^()]*)\)\s*VALUES\s*\(([^()]*)\)\s*$)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(p.sql.text());
        if (!m.hasMatch()) return false;
        const QStringList cols = m.captured(2).split(QLatin1Char(','));
        const QStringList items = m.captured(3).split(QLatin1Char(','));
        if (cols.size() != items.size() || items.size() != p.sql.names().size()) return false;
        static const QRegularExpression param(QStringLiteral(R"(^:([A-Za-z_][A-Za-z0-9_]*)$)"));
        for (int i = 0; i < items.size(); ++i) {
            const QRegularExpressionMatch pm = param.match(items.at(i).trimmed());
            if (!pm.hasMatch() || pm.captured(1).toUpper() != p.sql.names().at(i)) return false;
        }
        p.copySql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m.captured(1), m.captured(2).trimmed());
        p.insertShape = 1;
        return true;
    }

    // Whether a batch is made only of plain inserts (COPY can send it), and their COPY
    // statements.
    bool grouping(const std::vector<Pending> &batch, Grouping &g)
    {
        if (batch.size() < 2) return false;
        for (const Pending &p : batch) {
            if (!isPlainInsert(m_statements[p.stmt])) return false;
            for (const PgParam &v : p.values)
                if (v.binary) return false;
            if (std::find(g.stmts.begin(), g.stmts.end(), p.stmt) == g.stmts.end()) {
                g.stmts.push_back(p.stmt);
                g.copySql.push_back(m_statements[p.stmt].copySql);
            }
        }
        return true;
    }

    // Sends a batch of plain inserts with COPY, one statement's rows after the other's,
    // in one transaction: the values are the very texts the statements would bind, read
    // by the same input functions of the columns. False when the server rejected it
    // (then nothing of it is committed). Reads nothing of the writer but its arguments,
    // so it may run on the sending thread.
    static bool sendGrouped(PGconn *conn, const std::vector<Pending> &batch, const Grouping &g)
    {
        std::vector<QByteArray> data(g.stmts.size());
        for (const Pending &p : batch) {
            const size_t at = size_t(std::find(g.stmts.begin(), g.stmts.end(), p.stmt) - g.stmts.begin());
            QByteArray &out = data[at];
            for (size_t k = 0; k < p.values.size(); ++k) {
                if (k) out.append('\t');
                const PgParam &v = p.values[k];
                if (v.isNull) out.append("\\N");
                else appendCopyText(out, v.bytes.constData(), v.bytes.size());
            }
            out.append('\n');
        }
        std::vector<CopyIn::Part> parts;
        for (size_t i = 0; i < data.size(); ++i) parts.push_back({g.copySql[i], &data[i]});
        QString error;
        return CopyIn(conn).send(parts, error);
    }

    QSqlDatabase m_db;
    PGconn *m_conn = nullptr;
    bool m_group = false;
    bool m_caller = false; // the caller holds the transaction
    int m_batchSize;
    int m_rows = 0;
    bool m_lost = false; // a wait on the server could not end normally
    std::vector<Prepared> m_statements;
    std::vector<Pending> m_pending;
    std::unique_ptr<Flight> m_flight;
};

} // namespace

std::unique_ptr<BatchWriter> createPgWriter(const QSqlDatabase &db, int batchSize)
{
    return std::make_unique<PgWriter>(db, batchSize);
}

#include "core/pass/ReadAhead.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <condition_variable>
#include <deque>
#include <libpq-fe.h>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr size_t kBlock = 1000;  // records per block
constexpr size_t kWaiting = 3;   // blocks read ahead at most

using Block = std::vector<QSqlRecord>;

// The consumer gave up on the rows: the reader leaves the query.
struct Stopped
{
};

bool sameDatabase(const QSqlDatabase &a, const QSqlDatabase &b)
{
    if (a.driverName() != b.driverName()) return false;
    if (a.hostName().compare(b.hostName(), Qt::CaseInsensitive) != 0 || a.port() != b.port()) return false;
    if (a.databaseName().compare(b.databaseName(), Qt::CaseInsensitive) == 0) return true;
    const QString fa = QFileInfo(a.databaseName()).canonicalFilePath();
    return !fa.isEmpty() && fa == QFileInfo(b.databaseName()).canonicalFilePath();
}

} // namespace

struct ReadAhead::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;

    int opened = 0; // 0: not yet known, 1: open, -1: could not open
    bool quit = false;

    // The job: one query at a time.
    bool hasJob = false, jobDone = true, stopJob = false, executed = false;
    QString sql;
    Params params;
    std::exception_ptr error;
    std::deque<Block> queue;
    std::vector<Block> used; // blocks the consumer is done with, freed by the reader

    // Reader side: hands a block over; false when the consumer gave up.
    bool hand(Block &block)
    {
        std::vector<Block> drop;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return queue.size() < kWaiting || stopJob || quit; });
            if (stopJob || quit) return false;
            queue.push_back(std::move(block));
            drop.swap(used);
            changed.notify_all();
        }
        block = Block();
        block.reserve(kBlock);
        return true; // `drop` goes here, on the reader's thread
    }

    void runJob(const QSqlDatabase &db)
    {
        Block block;
        block.reserve(kBlock);
        std::exception_ptr failure;
        try {
            QSqlQuery q = execSql(db, sql, params);
            {
                std::lock_guard<std::mutex> lock(mutex);
                executed = true;
                changed.notify_all();
            }
            forEachRecord(q, [&](const QSqlRecord &rec) {
                block.push_back(rec);
                if (block.size() >= kBlock && !hand(block)) throw Stopped();
            });
        } catch (const Stopped &) {
            block.clear();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex);
        // The rows read before a failing one are still handed over, then the failure.
        if (!block.empty() && !stopJob && !quit) queue.push_back(std::move(block));
        error = failure;
        jobDone = true;
        hasJob = false;
        changed.notify_all();
    }

    void run(const ConnectionLike &settings)
    {
        const QString conn = uniqueConnectionName(QStringLiteral("wbLeitura"));
        {
            QSqlDatabase db;
            bool ok = true;
            try {
                db = settings.open(conn);
            } catch (const DbError &) {
                ok = false;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                opened = ok ? 1 : -1;
                changed.notify_all();
            }
            while (ok) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [this] { return hasJob || quit; });
                    if (quit) break;
                }
                runJob(db);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    }
};

ReadAhead::ReadAhead() : m_shared(std::make_shared<Shared>()) {}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->quit = true;
        m_shared->changed.notify_all();
    }
    if (m_shared->thread.joinable()) m_shared->thread.join();
}

bool ReadAhead::possible(const QSqlDatabase &source, const QSqlDatabase &target)
{
    if (!source.isOpen() || !source.driver()) return false;
    const bool firebird = isFirebird(source), postgres = isPostgres(source);
    if (!firebird && !postgres) return false;
    if (source.connectionName() == target.connectionName() || sameDatabase(source, target)) return false;
    if (postgres) {
        const QVariant h = source.driver()->handle();
        if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)) return false;
        PGconn *conn = *static_cast<PGconn *const *>(h.constData());
        if (!conn || PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
    }
    return true;
}

std::unique_ptr<ReadAhead> ReadAhead::open(const QSqlDatabase &source)
{
    std::unique_ptr<ReadAhead> r(new ReadAhead());
    Shared *s = r->m_shared.get();
    s->thread = std::thread([s, settings = ConnectionLike(source)] { s->run(settings); });
    std::unique_lock<std::mutex> lock(s->mutex);
    s->changed.wait(lock, [s] { return s->opened != 0; });
    if (s->opened < 0) {
        lock.unlock();
        r.reset();
    }
    return r;
}

void ReadAhead::start(const QString &sql, const Params &params)
{
    Shared &s = *m_shared;
    std::unique_lock<std::mutex> lock(s.mutex);
    // A query left unread is stopped first.
    s.stopJob = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&s] { return s.jobDone; });
    s.sql = sql;
    s.params = params;
    s.error = nullptr;
    s.queue.clear();
    s.stopJob = false;
    s.executed = false;
    s.jobDone = false;
    s.hasJob = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&s] { return s.executed || s.jobDone; });
    if (!s.executed && s.error) std::rethrow_exception(std::exchange(s.error, nullptr));
}

void ReadAhead::forEach(const std::function<void(const QSqlRecord &)> &f)
{
    Shared &s = *m_shared;
    try {
        for (;;) {
            Block block;
            {
                std::unique_lock<std::mutex> lock(s.mutex);
                s.changed.wait(lock, [&s] { return !s.queue.empty() || s.jobDone; });
                if (s.queue.empty()) {
                    if (s.error) std::rethrow_exception(std::exchange(s.error, nullptr));
                    return;
                }
                block = std::move(s.queue.front());
                s.queue.pop_front();
                s.changed.notify_all();
            }
            for (const QSqlRecord &rec : block) f(rec);
            std::lock_guard<std::mutex> lock(s.mutex);
            s.used.push_back(std::move(block));
        }
    } catch (...) {
        // The reader leaves the query before anything else runs on the source.
        std::unique_lock<std::mutex> lock(s.mutex);
        s.stopJob = true;
        s.changed.notify_all();
        s.changed.wait(lock, [&s] { return s.jobDone; });
        s.queue.clear();
        s.error = nullptr;
        throw;
    }
}

ReadAsideBase::ReadAsideBase(const QSqlDatabase &source, const QSqlDatabase &target,
                             std::function<void(const QSqlDatabase &)> read)
    : m_source(source), m_read(std::move(read))
{
    if (!ReadAhead::possible(source, target)) return;
    m_opened = true;
    m_thread = std::thread([this, settings = ConnectionLike(source)] {
        const QString conn = uniqueConnectionName(QStringLiteral("wbLeituraAparte"));
        {
            QSqlDatabase db;
            try {
                db = settings.open(conn);
            } catch (const DbError &) {
                m_opened = false; // read by the caller after the join
            }
            if (db.isOpen()) {
                try {
                    m_read(db);
                } catch (...) {
                    m_failure = std::current_exception();
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(conn);
    });
}

ReadAsideBase::~ReadAsideBase()
{
    if (m_thread.joinable()) m_thread.join();
}

void ReadAsideBase::wait()
{
    if (m_done) return;
    m_done = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_failure) std::rethrow_exception(m_failure);
    if (!m_opened) m_read(m_source);
}

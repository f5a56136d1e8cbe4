/*
 * Runs a pass's source query on a background reader with its own connection and hands the records
 * to the caller's thread in blocks of kBlock. The reader holds at most kWaiting blocks ahead.
 * possible decides whether a second connection may be used, and open returns nullptr when that
 * connection does not open. start runs the query and waits until it has executed. forEach then
 * drains the blocks in order and hands each one back for reuse.
 */
#include "core/pass/ReadAhead.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <vector>

namespace {

constexpr size_t kBlock = 1000; // records per block
constexpr size_t kWaiting = 3;  // blocks read ahead at most

using Block = std::vector<QSqlRecord>;

// The caller gave up on the rows: the reader leaves the query.
struct Stopped
{
};

bool sameDatabase(const QSqlDatabase &a, const QSqlDatabase &b)
{
    if (a.driverName() != b.driverName()) return false;
    if (a.hostName().compare(b.hostName(), Qt::CaseInsensitive) != 0 || a.port() != b.port()) return false;
    // Names that differ only in case count as the same database, e.g. on a Firebird file path.
    if (a.databaseName().compare(b.databaseName(), Qt::CaseInsensitive) == 0) return true;
    const QString fa = QFileInfo(a.databaseName()).canonicalFilePath();
    // A name that is no existing file has an empty canonical path, so it counts as a different
    // database.
    return !fa.isEmpty() && fa == QFileInfo(b.databaseName()).canonicalFilePath();
}

} // namespace

ReadAhead::ReadAhead(const QSqlDatabase &source)
    : m_reader(source, QStringLiteral("wbLeitura"), kWaiting) { }

bool ReadAhead::possible(const QSqlDatabase &source, const QSqlDatabase &target)
{
    if (!source.isOpen() || !source.driver()) return false;
    const bool firebird = isFirebird(source), postgres = isPostgres(source);
    if (!firebird && !postgres) return false;
    if (source.connectionName() == target.connectionName() || sameDatabase(source, target)) return false;
    if (postgres) {
        PGconn *conn = pgHandle(source);
        // Only a connected handle with no open transaction qualifies.
        if (!conn || PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
    }
    return true;
}

std::unique_ptr<ReadAhead> ReadAhead::open(const QSqlDatabase &source)
{
    std::unique_ptr<ReadAhead> r(new ReadAhead(source));
    if (!r->m_reader.opened()) r.reset();
    return r;
}

void ReadAhead::start(const QString &sql, const Params &params)
{
    m_reader.start([sql, params](const QSqlDatabase &db, BackgroundReader<Block>::Feed &out) {
        QSqlQuery q = execSql(db, sql, params);
        out.started();
        forEachRecord(q, [&out](const QSqlRecord &rec) {
            Block &block = out.current();
            if (block.empty()) block.reserve(kBlock);
            block.push_back(rec);
            // A full block is queued; a refused push means the consumer stopped, and Stopped
            // leaves the record loop.
            if (block.size() >= kBlock && !out.push()) throw Stopped();
        });
    });
    // Returns only once the query has executed, so a failing statement is reported from start and
    // not later in forEach.
    m_reader.waitStarted();
}

void ReadAhead::forEach(const std::function<void(const QSqlRecord &)> &f)
{
    try {
        Block block;
        while (m_reader.next(block)) {
            for (const QSqlRecord &rec : block) f(rec);
            m_reader.recycle(std::move(block));
            // Resets the moved-from vector to a known empty state before next fills it again.
            block = Block();
        }
    } catch (...) {
        // The reader leaves the query before anything else runs on the source.
        m_reader.stop();
        throw;
    }
}

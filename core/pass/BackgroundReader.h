#pragma once
// Reading a source on a thread of its own, through a connection of its own, while the
// caller's thread works on what was read before: the pass engine's rows read ahead, a
// run's look-up tables read aside, the migration's chunks.
//
// Threads: the constructor starts one reader thread, which opens a connection like the
// given one (a connection belongs to the thread that opened it) and runs the readings
// started on it, one at a time, each on that connection. A reading (a Job) runs on the
// reader's thread and may use only the connection it is given and its Feed. Everything
// else (start, next, stop, the destructor) is called from the one thread that owns the
// reader, never from the job.
//
// Memory stays bounded: a reading hands its items over one at a time and waits while
// `waiting` of them wait unread. A reading that fails hands over what it read before
// the failure, then next() throws the failure. A caller that gives up (stop, start
// again, the destructor) makes the reading's next hand-over fail, and waits for the
// reading to leave its query before it goes on.
#include "core/db/Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace background_reader_detail {
// Whether an item holds nothing to hand over: a container without elements, or an
// optional without a value.
template <typename Item>
bool holdsNothing(const Item &item)
{
    if constexpr (requires { item.has_value(); }) return !item.has_value();
    else return item.empty();
}
} // namespace background_reader_detail

template <typename Item>
class BackgroundReader
{
public:
    // The reading's side (reader thread only).
    class Feed
    {
    public:
        // The item being filled.
        Item &current() { return m_current; }
        // Hands the current item over and starts an empty one; waits while enough items
        // wait. False when the caller gave up: the reading should leave at once.
        bool push() { return m_reader.hand(); }
        // The reading's statement ran: a caller waiting in waitStarted() goes on.
        void started() { m_reader.markStarted(); }

    private:
        friend class BackgroundReader;
        explicit Feed(BackgroundReader &reader)
            : m_reader(reader) { }
        BackgroundReader &m_reader;
        Item m_current{};
    };

    using Job = std::function<void(const QSqlDatabase &db, Feed &out)>;

    // Starts the reader's thread, which opens a connection like `source` named after
    // `connectionPrefix`. At most `waiting` items wait unread.
    BackgroundReader(const QSqlDatabase &source, const QString &connectionPrefix, size_t waiting)
        : m_waiting(std::max<size_t>(1, waiting)), m_feed(*this)
    {
        m_thread = std::thread([this, settings = ConnectionLike(source), connectionPrefix] { run(settings, connectionPrefix); });
    }

    // Gives up the reading under way, ends the thread and closes its connection.
    ~BackgroundReader()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
            m_stop = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    BackgroundReader(const BackgroundReader &) = delete;
    BackgroundReader &operator=(const BackgroundReader &) = delete;

    // Waits until the connection is open or has failed; false when it could not be
    // opened (every reading then fails at once with the driver's error).
    bool opened()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_opened != 0; });
        return m_opened > 0;
    }

    // Starts a reading on the reader's thread; a reading left unread is given up first.
    // After a `last` reading the thread closes its connection and ends: nothing may be
    // started after it.
    void start(Job job, bool last = false)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        leave(lock);
        m_job = std::move(job);
        m_last = last;
        m_started = false;
        m_jobDone = false;
        m_hasJob = true;
        m_changed.notify_all();
    }

    // Waits until the reading called Feed::started() or ended; throws the failure of a
    // reading that ended before it started.
    void waitStarted()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started || m_jobDone; });
        if (!m_started && m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    }

    // The next item of the reading, in order; false at its end. Throws the reading's
    // failure after the items read before it.
    bool next(Item &out)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_jobDone; });
        if (!m_queue.empty()) {
            out = std::move(m_queue.front());
            m_queue.pop_front();
            m_changed.notify_all();
            return true;
        }
        if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
        return false;
    }

    // Gives an item the caller is done with back, to be freed on the reader's thread.
    void recycle(Item &&item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recycled.push_back(std::move(item));
    }

    // Gives up the reading: waits until it has left its query, and drops what it read.
    void stop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        leave(lock);
    }

private:
    void leave(std::unique_lock<std::mutex> &lock)
    {
        m_stop = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_jobDone; });
        m_queue.clear();
        m_error = nullptr;
        m_stop = false;
    }

    bool hand()
    {
        std::vector<Item> drop;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_queue.size() < m_waiting || m_stop || m_quit; });
            if (m_stop || m_quit) return false;
            if (!background_reader_detail::holdsNothing(m_feed.m_current)) m_queue.push_back(std::move(m_feed.m_current));
            drop.swap(m_recycled);
            m_changed.notify_all();
        }
        m_feed.m_current = Item();
        return true; // `drop` is freed here, on the reader's thread
    }

    void markStarted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = true;
        m_changed.notify_all();
    }

    void runJob(const Job &job, const QSqlDatabase &db, const std::exception_ptr &openFailure)
    {
        std::exception_ptr failure = openFailure;
        if (!failure) {
            try {
                job(db, m_feed);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // What was read before a failing row is still handed over, then the failure.
        if (!m_stop && !m_quit && !background_reader_detail::holdsNothing(m_feed.m_current))
            m_queue.push_back(std::move(m_feed.m_current));
        m_feed.m_current = Item();
        m_error = failure;
        m_jobDone = true;
        m_hasJob = false;
        m_changed.notify_all();
    }

    void run(const ConnectionLike &settings, const QString &connectionPrefix)
    {
        const QString conn = uniqueConnectionName(connectionPrefix);
        {
            QSqlDatabase db;
            std::exception_ptr openFailure;
            try {
                db = settings.open(conn);
            } catch (...) {
                openFailure = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_opened = openFailure ? -1 : 1;
                m_changed.notify_all();
            }
            for (;;) {
                Job job;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [this] { return m_hasJob || m_quit || m_last; });
                    if (m_quit || !m_hasJob) break;
                    job = std::move(m_job);
                    m_job = nullptr;
                }
                runJob(job, db, openFailure);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    }

    const size_t m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;

    int m_opened = 0; // 0: not yet known, 1: open, -1: could not be opened
    bool m_quit = false;
    // The reading: one at a time.
    Job m_job;
    bool m_hasJob = false, m_jobDone = true, m_stop = false, m_started = false, m_last = false;
    std::exception_ptr m_error;
    std::deque<Item> m_queue;
    std::vector<Item> m_recycled;
    Feed m_feed; // reader thread only
};

#pragma once
// Reading a pass's source ahead: the source query runs on a thread of its own, through a
// second connection to the same database, and its records wait in a short queue of
// blocks while the pass's own thread binds and writes the rows before them.
//
// The records are the ones forEachRecord gives (field descriptions read once, Firebird
// CHAR values without their padding). A row the driver fails to fetch ends the walk with
// the driver's error after the rows before it, as forEachRecord does.
//
// Threads: a ReadAhead owns one reader thread (a BackgroundReader) from open() to its
// destruction; the queries run there, on the second connection. start() and forEach()
// are called from the thread that opened it, and forEach's callback runs on that thread.
// A ReadAside starts a reader thread of its own in its constructor and ends it in take()
// or its destructor; the reading function runs on that thread with its connection, or in
// take(), on the caller's thread, where no second connection could be opened.
#include "core/db/Sql.h"
#include "core/pass/BackgroundReader.h"

#include <QSqlRecord>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ReadAhead
{
public:
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Whether a second connection may read `source` beside `target`: a Firebird or
    // PostgreSQL source that is not the database being written, and (PostgreSQL) not in
    // the middle of a transaction whose rows a second connection could not see.
    static bool possible(const QSqlDatabase &source, const QSqlDatabase &target);

    // Opens the second connection on the reader's thread; nullptr when it cannot be
    // opened (the caller then reads in its own thread, as before).
    static std::unique_ptr<ReadAhead> open(const QSqlDatabase &source);

    // Runs the query on the second connection and starts reading its rows; throws
    // DbError with the driver's text when the statement fails.
    void start(const QString &sql, const Params &params);
    // Calls f for each record of the started query, in order. A failing fetch throws
    // DbError with the driver's text after the rows before it; an exception from f stops
    // the reader and is passed on.
    void forEach(const std::function<void(const QSqlRecord &)> &f);

private:
    explicit ReadAhead(const QSqlDatabase &source);
    BackgroundReader<std::vector<QSqlRecord>> m_reader;
};

// Reads something from a source on a thread of its own, through a second connection to
// it, while the caller goes on (a run's look-up tables while its first passes write).
// take() waits for the result and passes on the reading's failure. Where no second
// connection may read the source (see ReadAhead::possible) or none can be opened, the
// reading runs in take(), on the source itself, as it would have without this.
template <typename T>
class ReadAside
{
public:
    ReadAside(const QSqlDatabase &source, const QSqlDatabase &target, std::function<T(const QSqlDatabase &)> read)
        : m_source(source), m_read(std::move(read))
    {
        if (!ReadAhead::possible(source, target)) return;
        m_reader = std::make_unique<Reader>(source, QStringLiteral("wbLeituraAparte"), 1);
        m_reader->start([read = m_read](const QSqlDatabase &db, typename Reader::Feed &out) { out.current().emplace(read(db)); },
                        true);
    }
    ReadAside(const ReadAside &) = delete;
    ReadAside &operator=(const ReadAside &) = delete;

    T take()
    {
        std::optional<T> value;
        if (m_reader && m_reader->opened()) m_reader->next(value); // passes on the reading's failure
        m_reader.reset();
        if (value) return std::move(*value);
        return m_read(m_source);
    }

private:
    using Reader = BackgroundReader<std::optional<T>>;
    QSqlDatabase m_source;
    std::function<T(const QSqlDatabase &)> m_read;
    std::unique_ptr<Reader> m_reader;
};

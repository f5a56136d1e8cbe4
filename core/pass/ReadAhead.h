#pragma once
// Reading a pass's source ahead: the source query runs on a thread of its own, through a
// second connection to the same database, and its records wait in a short queue of
// blocks while the pass's own thread binds and writes the rows before them.
//
// The records are the ones forEachRecord gives (field descriptions read once, Firebird
// CHAR values without their padding). A row the driver fails to fetch ends the walk with
// the driver's error after the rows before it, as forEachRecord does.
#include "core/db/Sql.h"

#include <QSqlRecord>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class ReadAhead
{
public:
    ~ReadAhead();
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
    ReadAhead();
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// Reads something from a source on a thread of its own, through a second connection to
// it, while the caller goes on (a run's look-up tables while its first passes write).
// take() waits for the result and passes on the reading's failure. Where no second
// connection may read the source (see ReadAhead::possible) or none can be opened, the
// reading runs in take(), on the source itself, as it would have without this.
class ReadAsideBase
{
protected:
    ReadAsideBase(const QSqlDatabase &source, const QSqlDatabase &target, std::function<void(const QSqlDatabase &)> read);
    ~ReadAsideBase();
    ReadAsideBase(const ReadAsideBase &) = delete;
    ReadAsideBase &operator=(const ReadAsideBase &) = delete;
    void wait();

private:
    QSqlDatabase m_source;
    std::function<void(const QSqlDatabase &)> m_read;
    std::thread m_thread;
    bool m_opened = false, m_done = false;
    std::exception_ptr m_failure;
};

template <typename T>
class ReadAside : private ReadAsideBase
{
public:
    ReadAside(const QSqlDatabase &source, const QSqlDatabase &target, std::function<T(const QSqlDatabase &)> read)
        : ReadAside(source, target, std::move(read), std::make_shared<std::optional<T>>())
    {
    }
    T take()
    {
        wait();
        return std::move(**m_value);
    }

private:
    ReadAside(const QSqlDatabase &source, const QSqlDatabase &target, std::function<T(const QSqlDatabase &)> read,
              std::shared_ptr<std::optional<T>> value)
        : ReadAsideBase(source, target, [value, read](const QSqlDatabase &db) { value->emplace(read(db)); }),
          m_value(value)
    {
    }
    std::shared_ptr<std::optional<T>> m_value;
};

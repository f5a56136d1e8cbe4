#pragma once
// A PostgreSQL connection whose send breaks while the server is busy: the server works on
// a slow statement (`aviso_lento()`) and reads nothing, while the client's socket is shut
// for writing. What libpq sends from then on fails. The statement sends a notice as it
// starts (which carries the results before it to the client) and another one half-way,
// which then reaches a client waiting for the statement's result: libpq reports the
// failed send and has nothing more to give, and the connection still reads as up. The
// case in which a wait for results that cannot come would loop for ever.
//
// Threads: the constructor starts a thread that shuts the socket after the delay; the
// destructor joins it.
#include "TestSupport.h"
#include "core/db/Connection.h"

#include <chrono>
#include <libpq-fe.h>
#include <sys/socket.h>
#include <thread>

namespace ts {

// Creates aviso_lento() on the database.
inline void createSlowNoticeFunction(QSqlDatabase db)
{
    exec(db, QStringLiteral("CREATE FUNCTION aviso_lento() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                            "RAISE NOTICE 'começou'; PERFORM pg_sleep(1.5); RAISE NOTICE 'ainda aqui'; PERFORM pg_sleep(1); "
                            "RETURN 1; END $$"));
}

class SendBreaker
{
public:
    SendBreaker(const QSqlDatabase &db, std::chrono::milliseconds after)
        : m_thread([sock = PQsocket(pgHandle(db)), after] {
              std::this_thread::sleep_for(after);
              ::shutdown(sock, SHUT_WR);
          })
    {
    }
    ~SendBreaker() { m_thread.join(); }
    SendBreaker(const SendBreaker &) = delete;
    SendBreaker &operator=(const SendBreaker &) = delete;

private:
    std::thread m_thread;
};

} // namespace ts

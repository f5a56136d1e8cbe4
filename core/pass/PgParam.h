#pragma once
// The small libpq layer of the writers that talk to PostgreSQL directly (the pass writer,
// the note pipeline, COPY and the table copy), on the libpq handle of a connection Qt's
// driver opened. What every one of them needs is done once here, so that they behave
// alike: the handle, the text of a server error, the parameters of a statement, sending a
// prepared statement and reading a pipeline to its sync point.
//
// Used from the thread that owns the connection (or, for the sending thread of the pass
// writer, while that thread alone uses it); nothing here keeps state.
//
// Parameters: NULL is an invalid or null QVariant, a null QString (an empty, non-null
// QString is the empty text) and an invalid date, time or date-time. Numbers keep their
// text (doubles in their shortest exact form, "." whatever the locale), booleans are
// true/false, dates yyyy-MM-dd, times HH:mm:ss.zzz and date-times their wall-clock
// yyyy-MM-dd HH:mm:ss.zzz, never through a time zone. A QByteArray goes as binary (a
// bytea column's bytes).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

class QSqlDatabase;
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// The text (or bytes) libpq is given for one statement parameter.
struct PgParam
{
    QByteArray bytes;
    bool isNull = true;
    bool binary = false;
};

PgParam pgParam(const QVariant &value);

// The libpq handle of an open PostgreSQL connection. Throws DbError when the connection
// is of another driver or closed, and with the driver's error when it is lost.
PGconn *pgConnection(const QSqlDatabase &db);

// Whether the server can still answer: the connection is up and has its socket.
bool pgConnected(PGconn *conn);

// The text of an error, by one rule wherever it was met, so that the same server error
// reads the same in every tool: the result's message as libpq writes it (severity,
// message, and the detail and hint lines the server sent, as Qt's own queries show it),
// else the connection's last error; without the trailing line break.
QString pgErrorText(PGconn *conn, const PGresult *result = nullptr);
// The error of a connection that can no longer answer: the driver's last error, or a
// plain one when it kept none.
QString pgLostText(PGconn *conn);

// Queues one execution of a prepared statement (in pipeline mode, or as the next query);
// false when libpq refuses it (pgErrorText tells why).
bool pgSendPrepared(PGconn *conn, const QByteArray &name, const std::vector<PgParam> &values);

// Reads and drops results up to the pipeline's next sync point. True when it came; false
// when it cannot come, and then the wait ends here instead of looping: the connection is
// gone (a lost server never sends the sync), or libpq has nothing more to give. libpq
// ends each query's results with one NULL and moves on to the next query on the
// following call, so two NULLs in a row mean that nothing more will come (a broken send
// leaves the connection "up" with nothing to read).
bool pgReadToSync(PGconn *conn);

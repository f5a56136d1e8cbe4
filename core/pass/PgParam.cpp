/*
 * Turns Qt values into libpq parameters, gets and checks the libpq handle behind a Qt connection,
 * formats server errors, queues one prepared execution and drains a pipeline up to its sync. The
 * functions keep no state between calls. pgConnection uses pgConnected and pgLostText before it
 * hands out a handle. Both pgLostText and pgConnection build their messages from pgErrorText.
 */
#include "core/pass/PgParam.h"

#include "core/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <libpq-fe.h>

PgParam pgParam(const QVariant &v)
{
    PgParam out;
    // A default PgParam has isNull set, so every early return below sends SQL NULL; only the line
    // after the switch clears it.
    if (!v.isValid() || v.isNull()) return out;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isNull()) return out;
        out.bytes = s.toUtf8();
        break;
    }
    case QMetaType::Bool: out.bytes = v.toBool() ? "true" : "false"; break;
    case QMetaType::Double:
    case QMetaType::Float:
        // FloatingPointShortest gives the fewest digits that read back to the same double, so 0.1
        // goes as "0.1". QByteArray::number ignores the locale, so the separator is always ".".
        out.bytes = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) return out;
        out.bytes = d.toString(Qt::ISODate).toLatin1();
        break;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) return out;
        out.bytes = t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) return out;
        // No zone or offset is written, so the server reads the wall-clock text as it stands.
        out.bytes = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    }
    case QMetaType::QByteArray:
        out.bytes = v.toByteArray();
        // pgSendPrepared turns this flag into libpq format 1, so the bytes are sent unescaped.
        out.binary = true;
        break;
    default:
        // Any other type goes as its QVariant text, e.g. an int 42 becomes "42".
        out.bytes = v.toString().toUtf8();
        break;
    }
    out.isNull = false;
    return out;
}

PGconn *pgConnection(const QSqlDatabase &db)
{
    if (!isPostgres(db)) throw DbError(QStringLiteral("A conexão não é uma conexão PostgreSQL aberta"));
    PGconn *conn = pgHandle(db);
    if (!conn) throw DbError(QStringLiteral("Conexão PostgreSQL fechada"));
    // The handle exists but can no longer answer, so the driver's last error is reported.
    if (!pgConnected(conn)) throw DbError(pgLostText(conn));
    return conn;
}

bool pgConnected(PGconn *conn)
{
    // Both must hold: a CONNECTION_OK status without a socket counts as lost.
    return PQstatus(conn) == CONNECTION_OK && PQsocket(conn) >= 0;
}

QString pgErrorText(PGconn *conn, const PGresult *result)
{
    const char *msg = result ? PQresultErrorMessage(result) : nullptr;
    // An empty result message falls back to the connection's message as well.
    if (!msg || !*msg) msg = PQerrorMessage(conn);
    return QString::fromUtf8(msg).trimmed();
}

QString pgLostText(PGconn *conn)
{
    const QString e = pgErrorText(conn);
    return e.isEmpty() ? QStringLiteral("server closed the connection unexpectedly") : e;
}

bool pgSendPrepared(PGconn *conn, const QByteArray &name, const std::vector<PgParam> &values)
{
    // Entries of NULL parameters stay nullptr with length 0, which libpq sends as SQL NULL.
    std::vector<const char *> texts(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0), formats(values.size(), 0);
    for (size_t k = 0; k < values.size(); ++k) {
        const PgParam &v = values[k];
        if (v.isNull) continue;
        texts[k] = v.bytes.constData();
        lengths[k] = int(v.bytes.size());
        formats[k] = v.binary ? 1 : 0;
    }
    return PQsendQueryPrepared(conn, name.constData(), int(values.size()), texts.data(), lengths.data(),
                               formats.data(), 0)
           == 1;
}

bool pgReadToSync(PGconn *conn)
{
    int nulls = 0;
    while (pgConnected(conn)) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            // A single NULL only ends one query's results; the counter resets whenever a result
            // arrives.
            if (++nulls >= 2) return false;
            continue;
        }
        nulls = 0;
        const ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC) return true;
    }
    return false;
}

/*
 * Copies every base table of the origin's public schema into the destination through the libpq
 * connections held by the Qt drivers. The catalogue is read first and checked against the
 * destination, and tables are ordered so a referenced table fills before the tables that refer to
 * it. The origin is read in one repeatable-read, read-only transaction while the destination is
 * emptied and refilled in one write transaction. Both commit only after the last table, and
 * sequences are advanced afterwards.
 */
#include "tools/copy/ImportarNorvadeckParaNorvadeck.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "core/pass/Pass.h"

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlRecord>
#include <libpq-fe.h>

#include <algorithm>
#include <functional>

namespace {

PGconn *pgConnOf(const QSqlDatabase &db)
{
    // Requires an open connection on the PostgreSQL driver, since the handle is cast to PGconn*
    // below.
    if (!isPostgres(db) || !db.isOpen()) throw DbError(QStringLiteral("Conexão PostgreSQL fechada"));
    const QVariant h = db.driver()->handle();
    // The QPSQL driver's handle() variant holds a PGconn*. It is read straight from the variant's
    // data, and the connection stays owned by Qt.
    PGconn *conn = *static_cast<PGconn *const *>(h.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) throw DbError(QStringLiteral("Conexão PostgreSQL fechada"));
    return conn;
}

QString errorText(PGconn *conn, const PGresult *res = nullptr)
{
    const char *msg = res ? PQresultErrorMessage(res) : nullptr;
    // A null result or an empty result message falls back to the connection's own message.
    if (!msg || !*msg) msg = PQerrorMessage(conn);
    return QString::fromUtf8(msg).trimmed();
}

// Runs a command with libpq; throws DbError with the server's text.
void command(PGconn *conn, const QByteArray &sql)
{
    PGresult *r = PQexec(conn, sql.constData());
    // A null result counts as failure. Both COMMAND_OK and TUPLES_OK pass, so a SELECT succeeds
    // too.
    const bool ok = r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
    const QString err = ok ? QString() : errorText(conn, r);
    // The text is taken before PQclear, because the result owns the message.
    PQclear(r);
    if (!ok) throw DbError(err);
}

// Reads what is left of a command's results. A lost server ends the wait.
void drain(PGconn *conn)
{
    for (;;) {
        PGresult *r = PQgetResult(conn);
        if (!r) return;
        PQclear(r);
        if (PQstatus(conn) != CONNECTION_OK) return;
    }
}

// Ends a command's results, throwing the first error among them.
void finish(PGconn *conn)
{
    QString err;
    for (;;) {
        PGresult *r = PQgetResult(conn);
        if (!r) break;
        // Only the first failing result's text is kept. Later results are still read and cleared,
        // so the connection is free for the next command.
        if (err.isEmpty() && PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            err = errorText(conn, r);
        PQclear(r);
        if (PQstatus(conn) != CONNECTION_OK) {
            // If the link dropped without any failing result, the connection's own message becomes
            // the error.
            if (err.isEmpty()) err = errorText(conn);
            break;
        }
    }
    if (!err.isEmpty()) throw DbError(err);
}

QByteArray quoted(const QString &name) { return quoteIdentifier(name).toUtf8(); }

// Sessions agree on how values are written as text, so COPY's text is read back exactly.
const char *const kTextSettings =
    "SET LOCAL DateStyle = 'ISO, YMD'; SET LOCAL IntervalStyle = 'postgres'; SET LOCAL TimeZone = 'UTC'; "
    "SET LOCAL extra_float_digits = 3; SET LOCAL bytea_output = 'hex'";

// Leaves a libpq transaction opened on a Qt connection, whatever happens.
class Transaction
{
public:
    Transaction(PGconn *conn, const char *begin) : m_conn(conn)
    {
        // m_open is set only after BEGIN succeeded. If command throws, the constructor never
        // completes and no destructor runs.
        command(conn, begin);
        m_open = true;
    }
    ~Transaction()
    {
        if (!m_open || PQstatus(m_conn) != CONNECTION_OK) return;
        // Nothing is sent on a lost connection. A command still in progress, such as a COPY left
        // mid-stream by an exception, is drained first so that ROLLBACK can be sent.
        if (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) drain(m_conn);
        PGresult *r = PQexec(m_conn, "ROLLBACK");
        // The ROLLBACK outcome is ignored, so the destructor does not throw while another
        // exception unwinds.
        PQclear(r);
    }
    void commit()
    {
        command(m_conn, "COMMIT");
        // m_open is cleared only after COMMIT succeeded, so a failed COMMIT still gets the
        // destructor's ROLLBACK.
        m_open = false;
    }

private:
    PGconn *m_conn;
    bool m_open = false;
};

// Copies one table: streams its rows from the origin's COPY into the destination's;
// returns the rows.
qint64 ImportarTabela(PGconn *src, PGconn *dst, const QString &sTabela, const QStringList &columns)
{
    QStringList cols;
    for (const QString &c : columns) cols << quoteIdentifier(c);
    const QByteArray list = cols.join(QLatin1Char(',')).toUtf8();
    const QByteArray name = quoted(sTabela);

    // The destination's COPY FROM STDIN opens first. If it fails, the origin has not started
    // streaming and needs no cleanup.
    PGresult *in = PQexec(dst, "COPY " + name + " (" + list + ") FROM STDIN");
    if (!in || PQresultStatus(in) != PGRES_COPY_IN) {
        const QString err = errorText(dst, in);
        PQclear(in);
        drain(dst);
        throw DbError(err);
    }
    PQclear(in);
    // Both sides use the same quoted column list, so values arrive in the destination's expected
    // order. If this fails, the destination's COPY is ended with an error message, so its rows are
    // rejected.
    PGresult *out = PQexec(src, "COPY (SELECT " + list + " FROM " + name + ") TO STDOUT");
    if (!out || PQresultStatus(out) != PGRES_COPY_OUT) {
        const QString err = errorText(src, out);
        PQclear(out);
        drain(src);
        PQputCopyEnd(dst, "origem falhou");
        drain(dst);
        throw DbError(err);
    }
    PQclear(out);

    qint64 rows = 0;
    QString failure;
    for (;;) {
        char *buf = nullptr;
        // Blocking read (async 0): n > 0 is one row's data, -1 means the copy ended, and -2 means
        // an error. So rows counts the rows received.
        const int n = PQgetCopyData(src, &buf, 0);
        if (n > 0) {
            const int put = PQputCopyData(dst, buf, n);
            PQfreemem(buf);
            // Any return other than 1 stops the stream, with the destination's message as the
            // failure.
            if (put != 1) {
                failure = errorText(dst);
                break;
            }
            ++rows;
            continue;
        }
        if (buf) PQfreemem(buf);
        if (n == -2) failure = errorText(src);
        break;
    }
    if (!failure.isEmpty()) {
        // The origin's remaining results are drained. While the destination is still connected,
        // its COPY is ended with an error message, so the server discards what was sent.
        drain(src);
        if (PQstatus(dst) == CONNECTION_OK) {
            PQputCopyEnd(dst, "cópia interrompida");
            drain(dst);
        }
        throw DbError(failure);
    }
    // Errors the origin reports after its last row surface here, before the destination is told
    // the data ended normally.
    finish(src);
    if (PQputCopyEnd(dst, nullptr) != 1) throw DbError(errorText(dst));
    finish(dst);
    return rows;
}

} // namespace

QStringList tableFillOrder(const QStringList &tables, const QHash<QString, QStringList> &references)
{
    // Tables, and each table's references, are visited in sorted order, so the result does not
    // depend on catalogue or hash order.
    QStringList sorted = tables;
    std::sort(sorted.begin(), sorted.end());
    const QSet<QString> known(tables.begin(), tables.end());
    QStringList order;
    QSet<QString> done, path;
    std::function<void(const QString &)> visit = [&](const QString &t) {
        // path holds the tables on the current descent, and a table met again on it is a cycle.
        // With A and B referring to each other, visiting A first gives B then A, so B fills before
        // A although it refers to A.
        if (done.contains(t) || path.contains(t)) return;
        path.insert(t);
        QStringList refs = references.value(t);
        std::sort(refs.begin(), refs.end());
        for (const QString &r : refs)
            if (known.contains(r)) visit(r);
        path.remove(t);
        done.insert(t);
        // Appending only after the references puts referenced tables first. With ITEM referring to
        // ORDER, the order is ORDER, ITEM.
        order << t;
    };
    for (const QString &t : sorted) visit(t);
    return order;
}

TableCopyResult importarNorvadeckParaNorvadeck(const QSqlDatabase &origem, const QSqlDatabase &destino,
                                               Progress &progress)
{
    // The origin's catalogue: its tables, their columns and their foreign keys.
    QStringList tables;
    {
        // Only base tables of the public schema are listed, so views are left out.
        QSqlQuery q = execSql(origem, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                     "WHERE table_schema = 'public' AND table_type = 'BASE TABLE' ORDER BY 1"));
        forEachRecord(q, [&](const QSqlRecord &r) { tables << r.value(0).toString(); });
    }
    const QString columnsSql = QStringLiteral(
        "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = 'public' "
        "AND is_generated = 'NEVER' ORDER BY table_name, ordinal_position");
    QHash<QString, QStringList> origemColumns, destinoColumns;
    {
        QSqlQuery q = execSql(origem, columnsSql);
        forEachRecord(q, [&](const QSqlRecord &r) { origemColumns[r.value(0).toString()] << r.value(1).toString(); });
        QSqlQuery d = execSql(destino, columnsSql);
        forEachRecord(d, [&](const QSqlRecord &r) { destinoColumns[r.value(0).toString()] << r.value(1).toString(); });
    }
    QHash<QString, QStringList> references;
    {
        QSqlQuery q = execSql(origem, QStringLiteral(
            "SELECT c.relname, r.relname FROM pg_constraint k "
            "JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_class r ON r.oid = k.confrelid JOIN pg_namespace rn ON rn.oid = r.relnamespace "
            "WHERE k.contype = 'f' AND n.nspname = 'public' AND rn.nspname = 'public'"));
        forEachRecord(q, [&](const QSqlRecord &r) {
            const QString t = r.value(0).toString(), ref = r.value(1).toString();
            // A table with several foreign keys to the same table lists that table once.
            if (!references[t].contains(ref)) references[t] << ref;
        });
    }

    // Everything the copy writes must exist in the destination before anything changes.
    QStringList missing;
    // Only the origin's tables and columns are checked. Extra destination tables are neither
    // emptied nor filled, and extra destination columns take their defaults under COPY.
    for (const QString &t : tables) {
        if (!destinoColumns.contains(t)) {
            missing << t;
            continue;
        }
        for (const QString &c : origemColumns.value(t))
            if (!destinoColumns.value(t).contains(c)) missing << t + QLatin1Char('.') + c;
    }
    if (!missing.isEmpty()) throw DbError(QStringLiteral("Faltam na base de destino: ") + missing.join(QStringLiteral(", ")));

    TableCopyResult result;
    const QStringList order = tableFillOrder(tables, references);
    progress.setMaximum(order.size());

    PGconn *src = pgConnOf(origem);
    PGconn *dst = pgConnOf(destino);
    // REPEATABLE READ gives every table the same snapshot, so rows read from different tables
    // still match each other's keys.
    Transaction leitura(src, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // The same settings on both sides keep dates, floats and bytea identical between COPY TO and
    // COPY FROM. SET LOCAL lasts only until the transaction ends.
    command(src, kTextSettings);
    Transaction escrita(dst, "BEGIN");
    command(dst, kTextSettings);

    // Referencing tables are emptied before the tables they reference.
    for (auto it = order.crbegin(); it != order.crend(); ++it) command(dst, "DELETE FROM " + quoted(*it));

    qint64 feitas = 0;
    for (const QString &t : order) {
        const QStringList cols = origemColumns.value(t);
        // A table with no columns read still counts in the progress and the result, but nothing is
        // copied into it.
        if (!cols.isEmpty()) {
            const QByteArray name = quoted(t);
            // No user trigger fires for the copied rows. Triggers are enabled again inside the
            // same transaction, so a rollback restores both states.
            command(dst, "ALTER TABLE " + name + " DISABLE TRIGGER USER");
            result.rows += ImportarTabela(src, dst, t, cols);
            command(dst, "ALTER TABLE " + name + " ENABLE TRIGGER USER");
        }
        result.tables << t;
        progress.setPosition(++feitas);
    }
    // The destination commits first. Committing the read-only origin transaction afterwards
    // changes nothing.
    escrita.commit();
    leitura.commit();

    for (const QString &t : order)
        if (origemColumns.value(t).contains(QStringLiteral("id"), Qt::CaseInsensitive)) advanceSequence(destino, t);
    return result;
}

#include "tools/copy/ImportarNorvadeckparaNorvadeckJob.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "core/pass/PgParam.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <libpq-fe.h>

#include <algorithm>
#include <functional>

namespace {

// Runs a command with libpq; throws DbError with the server's text.
void command(PGconn *conn, const QByteArray &sql)
{
    PGresult *r = PQexec(conn, sql.constData());
    const bool ok = r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
    const QString err = ok ? QString() : pgErrorText(conn, r);
    PQclear(r);
    if (!ok) throw DbError(err);
}

const char *const kInterrupted = "cópia interrompida";

// Ends a COPY TO STDOUT whose rows are no longer wanted: asks the server to stop it and
// reads away what was already sent, so that the connection can take commands again. The
// blocking read ends when the server is gone.
void abandonCopyOut(PGconn *conn)
{
    if (PGcancel *cancel = PQgetCancel(conn)) {
        char err[256];
        PQcancel(cancel, err, sizeof err);
        PQfreeCancel(cancel);
    }
    for (;;) {
        char *buf = nullptr;
        const int n = PQgetCopyData(conn, &buf, 0);
        if (buf) PQfreemem(buf);
        if (n < 0) return;
    }
}

// Reads a command's results to their end and returns the first error among them. A COPY
// still open is ended without its rows (a COPY FROM STDIN fails, so its rows go), since
// asking again for the result of an open COPY only gives the same answer. A lost server
// ends the wait with the driver's text.
QString endResults(PGconn *conn)
{
    QString err;
    for (;;) {
        PGresult *r = PQgetResult(conn);
        if (!r) break;
        const ExecStatusType status = PQresultStatus(r);
        const bool copying = status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
        if (err.isEmpty() && !copying && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            err = pgErrorText(conn, r);
        PQclear(r);
        if (PQstatus(conn) != CONNECTION_OK) {
            if (err.isEmpty()) err = pgErrorText(conn);
            break;
        }
        if (status == PGRES_COPY_OUT) {
            abandonCopyOut(conn);
        } else if (status == PGRES_COPY_IN) {
            if (PQputCopyEnd(conn, kInterrupted) != 1) {
                if (err.isEmpty()) err = pgErrorText(conn);
                break;
            }
        } else if (status == PGRES_COPY_BOTH) {
            break; // never started here
        }
    }
    return err;
}

void drain(PGconn *conn)
{
    endResults(conn);
}

// Ends a command's results, throwing the first error among them.
void finish(PGconn *conn)
{
    const QString err = endResults(conn);
    if (!err.isEmpty()) throw DbError(err);
}

QByteArray quoted(const QString &name)
{
    return quoteIdentifier(name).toUtf8();
}

// The first row of a query with text parameters, each value as text (a null QByteArray
// for NULL); empty when there is no row. Throws DbError with the server's text.
QList<QByteArray> firstRow(PGconn *conn, const QByteArray &sql, const QList<QByteArray> &params = {})
{
    QList<const char *> values;
    for (const QByteArray &p : params) values << p.constData();
    PGresult *r = PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.constData(), nullptr,
                               nullptr, 0);
    if (!r || PQresultStatus(r) != PGRES_TUPLES_OK) {
        const QString err = pgErrorText(conn, r);
        PQclear(r);
        throw DbError(err);
    }
    QList<QByteArray> row;
    if (PQntuples(r) > 0)
        for (int c = 0; c < PQnfields(r); ++c)
            row << (PQgetisnull(r, 0, c) ? QByteArray() : QByteArray(PQgetvalue(r, 0, c)));
    PQclear(r);
    return row;
}

// Moves the sequence that hands out a copied table's ids past the highest copied id when
// it is behind; never back. The sequence is the one the id column owns, else the one
// named after the table. Its own state decides: after RESTART WITH n it has no last value
// yet and hands out n next. RESTART is undone with the transaction it runs in.
void advanceIdSequence(PGconn *dst, const QString &table, const QString &idColumn)
{
    const QList<QByteArray> seq = firstRow(dst, "SELECT COALESCE(pg_get_serial_sequence($1, $2), CAST(to_regclass($3) AS text))",
                                           {quoted(table), idColumn.toUtf8(), quoted(table + QStringLiteral("_id_seq"))});
    if (seq.isEmpty() || seq.first().isNull()) return;
    // The sequence's name as the server wrote it, quoted where it needs to be.
    const QByteArray &sequence = seq.first();
    const QList<QByteArray> state = firstRow(dst, "SELECT MAX(" + quoted(idColumn) + "), (SELECT CASE WHEN is_called THEN last_value + 1 "
                                                                                     "ELSE last_value END FROM "
                                                      + sequence + ") FROM " + quoted(table));
    bool ok = false;
    const qint64 top = state.value(0).toLongLong(&ok);
    if (!ok || top < state.value(1).toLongLong()) return;
    command(dst, "ALTER SEQUENCE " + sequence + " RESTART WITH " + QByteArray::number(top + 1));
}

// The column that holds a table's id, whatever its letter case; empty when none.
QString idColumnOf(const QStringList &columns)
{
    for (const QString &c : columns)
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) return c;
    return QString();
}

// Sessions agree on how values are written as text, so COPY's text is read back exactly.
const char *const kTextSettings = "SET LOCAL DateStyle = 'ISO, YMD'; SET LOCAL IntervalStyle = 'postgres'; SET LOCAL TimeZone = 'UTC'; "
                                  "SET LOCAL extra_float_digits = 3; SET LOCAL bytea_output = 'hex'";

// Leaves a libpq transaction opened on a Qt connection, whatever happens.
class Transaction
{
public:
    Transaction(PGconn *conn, const char *begin)
        : m_conn(conn)
    {
        command(conn, begin);
        m_open = true;
    }
    ~Transaction()
    {
        if (!m_open || PQstatus(m_conn) != CONNECTION_OK) return;
        if (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) drain(m_conn);
        PGresult *r = PQexec(m_conn, "ROLLBACK");
        PQclear(r);
    }
    void commit()
    {
        command(m_conn, "COMMIT");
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

    PGresult *in = PQexec(dst, "COPY " + name + " (" + list + ") FROM STDIN");
    if (!in || PQresultStatus(in) != PGRES_COPY_IN) {
        const QString err = pgErrorText(dst, in);
        PQclear(in);
        drain(dst);
        throw DbError(err);
    }
    PQclear(in);
    // From here on a failure on either side ends both COPYs before it is reported: the
    // destination's without the rows it received.
    PGresult *out = PQexec(src, "COPY (SELECT " + list + " FROM " + name + ") TO STDOUT");
    if (!out || PQresultStatus(out) != PGRES_COPY_OUT) {
        const QString err = pgErrorText(src, out);
        PQclear(out);
        drain(src);
        drain(dst);
        throw DbError(err);
    }
    PQclear(out);

    // Blocking reads and writes: libpq waits on the socket and returns -2 / -1 when the
    // connection is gone, so no wait outlives its server.
    qint64 rows = 0;
    for (;;) {
        char *buf = nullptr;
        const int n = PQgetCopyData(src, &buf, 0);
        if (n > 0) {
            const int put = PQputCopyData(dst, buf, n);
            PQfreemem(buf);
            // Once libpq has seen the connection close it takes further rows without
            // complaint (and drops them): the connection's state tells.
            if (put != 1 || PQstatus(dst) != CONNECTION_OK) {
                const QString err = pgErrorText(dst);
                drain(src);
                drain(dst);
                throw DbError(err);
            }
            ++rows;
            continue;
        }
        if (buf) PQfreemem(buf);
        QString err = n == -2 ? pgErrorText(src) : QString();
        // -1: the rows ended, or the origin ended them with an error its result carries.
        const QString rest = endResults(src);
        if (err.isEmpty()) err = rest;
        if (!err.isEmpty()) {
            drain(dst);
            throw DbError(err);
        }
        break;
    }
    if (PQputCopyEnd(dst, nullptr) != 1) {
        const QString err = pgErrorText(dst);
        drain(dst);
        throw DbError(err);
    }
    finish(dst);
    return rows;
}

} // namespace

QStringList tableFillOrder(const QStringList &tables, const QHash<QString, QStringList> &references)
{
    QStringList sorted = tables;
    std::sort(sorted.begin(), sorted.end());
    const QSet<QString> known(tables.begin(), tables.end());
    QStringList order;
    QSet<QString> done, path;
    std::function<void(const QString &)> visit = [&](const QString &t) {
        if (done.contains(t) || path.contains(t)) return;
        path.insert(t);
        QStringList refs = references.value(t);
        std::sort(refs.begin(), refs.end());
        for (const QString &r : refs)
            if (known.contains(r)) visit(r);
        path.remove(t);
        done.insert(t);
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
            if (!references[t].contains(ref)) references[t] << ref;
        });
    }

    // Everything the copy writes must exist in the destination before anything changes.
    QStringList missing;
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

    PGconn *src = pgConnection(origem);
    PGconn *dst = pgConnection(destino);
    Transaction leitura(src, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    command(src, kTextSettings);
    Transaction escrita(dst, "BEGIN");
    command(dst, kTextSettings);

    // Referencing tables are emptied before the tables they reference.
    for (auto it = order.crbegin(); it != order.crend(); ++it) command(dst, "DELETE FROM " + quoted(*it));

    qint64 feitas = 0;
    for (const QString &t : order) {
        const QStringList cols = origemColumns.value(t);
        if (!cols.isEmpty()) {
            const QByteArray name = quoted(t);
            command(dst, "ALTER TABLE " + name + " DISABLE TRIGGER USER");
            result.rows += ImportarTabela(src, dst, t, cols);
            command(dst, "ALTER TABLE " + name + " ENABLE TRIGGER USER");
        }
        result.tables << t;
        progress.setPosition(++feitas);
    }
    // The ids' sequences move with the rows, in the same transaction.
    for (const QString &t : order) {
        const QString id = idColumnOf(origemColumns.value(t));
        if (!id.isEmpty()) advanceIdSequence(dst, t, id);
    }
    // The origin's reading ends first: once the destination has committed, nothing is left
    // that could fail and report a copy that did happen as one that did not.
    leitura.commit();
    escrita.commit();
    return result;
}

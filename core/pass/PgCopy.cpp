/*
 * Rows become COPY text: appendField chooses the text by the value's type, writes dates and times
 * digit by digit, and escapes text; copyRowFields reads such a line back into fields. CopyIn::send
 * works on the raw libpq handle. It runs BEGIN, then one COPY per non-empty part with the data
 * streamed in pieces, then COMMIT. After each COPY, drain reads the remaining results so that the
 * connection is ready for the next command. On failure the transaction is rolled back, and a lost
 * connection throws instead of returning false.
 */
#include "core/pass/PgCopy.h"

#include "core/pass/PgParam.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cstring>
#include <libpq-fe.h>

namespace {

void appendEscaped(QByteArray &out, const QByteArray &bytes)
{
    appendCopyText(out, bytes.constData(), bytes.size());
}

// Times and date-times are written digit by digit: a long run writes one per row and
// column, and the formatted toString is many times slower. Same text as the formats.
void appendDigits(QByteArray &out, int value, int width)
{
    char buf[4];
    // Digits are filled from the right and padded with zeros: 7 at width 2 gives "07". The buffer
    // holds at most 4 digits, enough for a year.
    for (int i = width - 1; i >= 0; --i, value /= 10) buf[i] = char('0' + value % 10);
    out.append(buf, width);
}

void appendField(QByteArray &out, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        out.append("\\N");
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Every integer type, unsigned ones included, is written as decimal text through a 64-bit
        // conversion.
        out.append(QByteArray::number(v.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out.append(QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
        return;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) out.append("\\N");
        else if (!appendCopyDate(out, d)) out.append(d.toString(Qt::ISODate).toLatin1());
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) out.append("\\N");
        else appendCopyTime(out, t);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) out.append("\\N");
        else if (!appendCopyDate(out, t.date()))
            out.append(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1());
        else {
            out.append(' ');
            appendCopyTime(out, t.time());
        }
        return;
    }
    case QMetaType::QByteArray:
        appendEscaped(out, v.toByteArray());
        return;
    default:
        // Any other type, text included, is written as its UTF-8 text with COPY's escapes.
        appendEscaped(out, v.toString().toUtf8());
        return;
    }
}

// Runs a statement without rows; false (with the error) when it fails.
bool command(PGconn *conn, const char *sql, QString &error)
{
    PGresult *r = PQexec(conn, sql);
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    // A NULL result still reaches pgErrorText and PQclear; libpq's PQclear accepts NULL.
    if (!ok) error = pgErrorText(conn, r);
    PQclear(r);
    return ok;
}

// Reads what is left of the current command's results. PQgetResult answers NULL once
// the command is done, and also when the connection is gone: the loop never waits for
// a result that cannot come.
void drain(PGconn *conn, QString &error)
{
    while (PGresult *r = PQgetResult(conn)) {
        const ExecStatusType st = PQresultStatus(r);
        // The server is still in COPY IN mode. Ending the copy with an error message makes it fail
        // the copy, so the loop can go on to the command's final result.
        if (st == PGRES_COPY_IN) {
            // Still copying (a result read too early): end it as failed.
            PQputCopyEnd(conn, "abandoned");
        } else if (st != PGRES_COMMAND_OK && error.isEmpty()) {
            error = pgErrorText(conn, r);
        }
        PQclear(r);
        // A lost connection ends the loop even if more results appear to be pending.
        if (PQstatus(conn) != CONNECTION_OK) break;
    }
}

bool copyPart(PGconn *conn, const CopyIn::Part &part, QString &error)
{
    // A COPY that the server accepts answers PGRES_COPY_IN. Any other status, or no result at all,
    // is a failure, and drain then collects what is left of the command.
    PGresult *r = PQexec(conn, part.copySql.toUtf8().constData());
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COPY_IN) {
        error = pgErrorText(conn, r);
        PQclear(r);
        drain(conn, error);
        return false;
    }
    PQclear(r);
    const QByteArray &data = *part.data;
    // Pieces of 262144 bytes keep each length within the int that PQputCopyData takes. 600000
    // bytes go as 262144, 262144 and 75712.
    constexpr qsizetype kPiece = 1 << 18;
    for (qsizetype pos = 0; pos < data.size(); pos += kPiece) {
        if (PQputCopyData(conn, data.constData() + pos, int(qMin(kPiece, data.size() - pos))) != 1) {
            error = pgErrorText(conn);
            drain(conn, error);
            return false;
        }
    }
    // A null message ends the copy as successful. A row the server rejects, such as a constraint
    // failure, only shows in the final result, which drain records as the error.
    if (PQputCopyEnd(conn, nullptr) != 1) {
        error = pgErrorText(conn);
        drain(conn, error);
        return false;
    }
    drain(conn, error);
    return error.isEmpty();
}

} // namespace

void appendCopyText(QByteArray &out, const char *text, qsizetype size)
{
    const char *p = text;
    const char *end = p + size;
    const char *plain = p;
    // Runs of plain bytes are appended in one call; only the four escaped characters break a run.
    // "a<tab>b" becomes a, backslash, t, b.
    for (; p != end; ++p) {
        const char c = *p;
        const char *esc = nullptr;
        switch (c) {
        case '\\': esc = "\\\\"; break;
        case '\t': esc = "\\t"; break;
        case '\n': esc = "\\n"; break;
        case '\r': esc = "\\r"; break;
        default: continue;
        }
        out.append(plain, p - plain);
        out.append(esc);
        plain = p + 1;
    }
    out.append(plain, end - plain);
}

void appendCopyField(QByteArray &out, const QVariant &value)
{
    appendField(out, value);
}

bool appendCopyDate(QByteArray &out, const QDate &d)
{
    // Only four-digit years fit the fixed-width writer, so others return false before anything is
    // written.
    if (d.year() < 1000 || d.year() > 9999) return false;
    appendDigits(out, d.year(), 4);
    out.append('-');
    appendDigits(out, d.month(), 2);
    out.append('-');
    appendDigits(out, d.day(), 2);
    return true;
}

void appendCopyTime(QByteArray &out, const QTime &t)
{
    appendDigits(out, t.hour(), 2);
    out.append(':');
    appendDigits(out, t.minute(), 2);
    out.append(':');
    appendDigits(out, t.second(), 2);
    out.append('.');
    appendDigits(out, t.msec(), 3);
}

QList<QByteArray> copyRowFields(const char *line, qsizetype size)
{
    QList<QByteArray> fields;
    const char *p = line, *end = line + size;
    for (;;) {
        const char *stop = static_cast<const char *>(std::memchr(p, '\t', size_t(end - p)));
        if (!stop) stop = end;
        // Only the two bytes backslash and N make a NULL. An escaped backslash followed by N
        // decodes to the literal text instead.
        if (stop - p == 2 && p[0] == '\\' && p[1] == 'N') {
            fields << QByteArray();
        } else {
            QByteArray f(p, stop - p);
            // The empty field is forced non-null so that it stays distinct from NULL.
            if (f.isNull()) f = QByteArray("");
            if (f.contains('\\')) {
                QByteArray u;
                u.reserve(f.size());
                for (qsizetype i = 0; i < f.size(); ++i) {
                    char c = f.at(i);
                    if (c == '\\' && i + 1 < f.size()) {
                        switch (f.at(++i)) {
                        case 't': c = '\t'; break;
                        case 'n': c = '\n'; break;
                        case 'r': c = '\r'; break;
                        // Any other escaped character stands for itself. A lone backslash at the
                        // end of a field is kept as it is.
                        default: c = f.at(i); break;
                        }
                    }
                    u.append(c);
                }
                f = u;
            }
            fields << f;
        }
        if (stop == end) break;
        p = stop + 1;
    }
    return fields;
}

void appendCopyRow(QByteArray &out, const QVariantList &row)
{
    for (qsizetype k = 0; k < row.size(); ++k) {
        // The tab goes between fields only, so a row of n fields has n-1 tabs.
        if (k) out.append('\t');
        appendField(out, row.at(k));
    }
    out.append('\n');
}

CopyIn::CopyIn(const QSqlDatabase &target)
    : m_conn(pgConnection(target))
{
}

bool CopyIn::send(const std::vector<Part> &parts, QString &error)
{
    PGconn *conn = m_conn;
    error.clear();
    // A handle that is already lost throws before BEGIN is sent.
    if (!pgConnected(conn)) throw DbError(pgLostText(conn));
    bool ok = command(conn, "BEGIN", error);
    for (size_t i = 0; ok && i < parts.size(); ++i)
        if (!parts[i].data->isEmpty()) ok = copyPart(conn, parts[i], error);
    if (ok) ok = command(conn, "COMMIT", error);
    // A connection lost at any step throws, carrying the server's error when one was recorded.
    if (!pgConnected(conn)) throw DbError(error.isEmpty() ? pgLostText(conn) : error);
    // A failed step can leave a transaction open, or aborted. ROLLBACK ends it so the connection
    // is idle again, and its own error is ignored in favour of the first one.
    if (!ok && PQtransactionStatus(conn) != PQTRANS_IDLE) {
        QString ignored;
        command(conn, "ROLLBACK", ignored);
        if (!pgConnected(conn)) throw DbError(error);
    }
    return ok;
}

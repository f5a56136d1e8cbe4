/*
 * Reads Firebird query results through the client library's C API, using the native database
 * handle taken from an open Qt QIBASE connection. The constructor runs the whole setup in order:
 * it starts a read-only transaction, prepares the statement with ":NAME" markers rewritten to "?",
 * and describes the result columns. It then packs the bound parameters into one input buffer, lays
 * the result columns out in one row buffer and executes. next() fetches each row into that same
 * buffer, and the typed accessors decode column i straight from it, so they only make sense after
 * next() has returned true. The Data destructor drops the statement and ends the transaction.
 */
#include "core/db/FbCursor.h"

#include "core/db/WallClock.h"

#include <QSqlDriver>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace {

// SQL dialect passed to the engine when the statement is prepared.
constexpr int kDialect = 3;
// Engine dates count days from its own day zero; adding this turns them into the Julian day
// numbers QDate uses, and subtracting it does the reverse.
constexpr qint64 kJulianOfEngineDayZero = 2400001; // 1858-11-17

// fb_interpret moves p forward through the status vector and gives one message per call; blank
// messages are skipped. If it yields none, the raw error code in status[1] is reported instead.
QString statusText(const ISC_STATUS *status)
{
    QStringList lines;
    const ISC_STATUS *p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        const QString line = QString::fromUtf8(buf).trimmed();
        if (!line.isEmpty()) lines << line;
    }
    return lines.isEmpty() ? QStringLiteral("Firebird error %1").arg(status[1]) : lines.join(QLatin1Char('\n'));
}

// By the status-vector convention, status[0] == 1 followed by a non-zero code means the last call
// failed.
bool failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] != 0;
}

void check(const ISC_STATUS *status)
{
    if (failed(status)) throw DbError(statusText(status));
}

XSQLDA *newSqlda(int n)
{
    // An XSQLDA is variable-sized (a header plus n XSQLVARs), so it is allocated raw and freed by
    // SqldaDeleter with the matching operator delete. Zeroing it leaves every sqldata and sqlind
    // pointer null until the cursor assigns them.
    auto *da = static_cast<XSQLDA *>(::operator new(XSQLDA_LENGTH(n)));
    std::memset(da, 0, XSQLDA_LENGTH(n));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

struct SqldaDeleter
{
    void operator()(XSQLDA *da) const { ::operator delete(da); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;

// The low bit of sqltype only marks nullability, so it is masked off before the type is chosen.
FbCursor::Type typeOf(const XSQLVAR &v)
{
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING: return FbCursor::Type::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return FbCursor::Type::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FbCursor::Type::Real;
    case SQL_TYPE_DATE: return FbCursor::Type::Date;
    case SQL_TYPE_TIME: return FbCursor::Type::Time;
    case SQL_TIMESTAMP: return FbCursor::Type::Timestamp;
    case SQL_BLOB: return FbCursor::Type::Blob;
    case SQL_BOOLEAN: return FbCursor::Type::Boolean;
    default: return FbCursor::Type::Other;
    }
}

QDate dateOf(int days)
{
    return QDate::fromJulianDay(days + kJulianOfEngineDayZero);
}
// The engine keeps 1/10000 s; Qt's times hold milliseconds, the rest is dropped.
QTime timeOf(unsigned t)
{
    // Dividing by 10 turns 1/10000 s into milliseconds, and the modulo keeps the result within one
    // day. Example: t = 123456789 gives 12345678 ms, which is 03:25:45.678.
    return QTime::fromMSecsSinceStartOfDay(int((t / 10) % 86400000));
}

} // namespace

// Writes digits right to left into a local buffer: first exactly -scale fractional digits (at most
// 18), then the point, then the integer digits. The do/while always writes at least one integer
// digit, which gives the leading zero. Trace (7, -3): the fractional digits are '7', '0', '0',
// then '.', then '0', giving "0.007".
void appendScaledDecimal(QByteArray &out, qint64 value, int scale)
{
    // Digits of |value| from the right; the unsigned type takes the smallest value too.
    quint64 u = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // 48 bytes cover the worst case: 18 decimals, a point, 20 integer digits and a sign.
    char buf[48];
    int pos = sizeof buf;
    const int decimals = scale < 0 ? qMin(-scale, 18) : 0;
    for (int k = 0; k < decimals; ++k, u /= 10) buf[--pos] = char('0' + u % 10);
    if (decimals) buf[--pos] = '.';
    do {
        buf[--pos] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (value < 0) buf[--pos] = '-';
    out.append(buf + pos, qsizetype(sizeof buf) - pos);
}

// Owns the client handles and the buffers. Each XSQLVAR's sqldata and sqlind point into these
// vectors, so the vectors must not be resized or reassigned once the constructor has laid them
// out.
struct FbCursor::Data
{
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    Sqlda in, out;
    std::vector<char> inBuffer, outBuffer;
    std::vector<short> inNulls, outNulls;
    std::vector<Type> types;
    // Per column, whether it is CHAR (SQL_TEXT), whose trailing blanks text() drops.
    std::vector<bool> padded;
    // Set once execute succeeds; cleared when a fetch ends the rows or fails, after which next()
    // returns false without calling the engine.
    bool open = false;

    // The status is ignored here, so a failure while cleaning up never throws out of the
    // destructor. The statement is dropped before the transaction ends, and a commit that fails
    // falls back to a rollback.
    ~Data()
    {
        ISC_STATUS_ARRAY status;
        if (stmt) isc_dsql_free_statement(status, &stmt, DSQL_drop);
        // Read only: a commit ends it the cheap way; a rollback would do as well.
        if (tr && isc_commit_transaction(status, &tr)) isc_rollback_transaction(status, &tr);
    }

    // Output column i; i must lie in [0, count()) because nothing checks it.
    const XSQLVAR &var(int i) const { return out->sqlvar[i]; }
};

// Asks the monitoring tables for the character set of the current attachment, and counts both UTF8
// and UNICODE_FSS as UTF-8. Any DbError, such as having no access to the MON$ tables, yields
// false, and so does a closed or non-QIBASE connection, which is never queried.
bool FbCursor::readsUtf8(const QSqlDatabase &db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QIBASE")) return false;
    try {
        const QString set = scalarSql(db, QStringLiteral(
                                              "SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A "
                                              "JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                                              "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                                .toString()
                                .trimmed()
                                .toUpper();
        return set == QLatin1String("UTF8") || set == QLatin1String("UNICODE_FSS");
    } catch (const DbError &) {
        return false;
    }
}

FbCursor::FbCursor(const QSqlDatabase &db, const QString &sql, const Params &params)
    : d(new Data)
{
    // The Qt driver hands out its native handle wrapped in a QVariant; the size check must pass
    // before its bytes are read as an isc_db_handle.
    const QVariant h = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_db_handle))
        throw DbError(QStringLiteral("a Firebird connection is needed"));
    // Only the handle's value is copied. The cursor never detaches it, and blob() and the
    // destructor still use it, so the Qt connection must stay open for the cursor's whole life.
    d->db = *static_cast<const isc_db_handle *>(h.constData());
    if (!d->db) throw DbError(QStringLiteral("a Firebird connection is needed"));

    ISC_STATUS_ARRAY status;
    // A read-only, read-committed transaction with record versions; nowait makes a lock conflict
    // fail at once instead of waiting.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(status, &d->tr, 1, &d->db, short(sizeof tpb), tpb);
    check(status);
    isc_dsql_allocate_statement(status, &d->db, &d->stmt);
    check(status);

    // SqlStatement turns each ":NAME" into "?", so the engine gets positional markers in the same
    // order as occurrences().
    const SqlStatement st(sql);
    const QByteArray text = st.positional().toUtf8();
    // The first prepare only has room for one column. When the statement has more (sqld > sqln), a
    // large enough XSQLDA is allocated and filled by describe. Example: with 5 columns, prepare
    // reports sqld = 5 into the 1-slot descriptor, and describe then fills a 5-slot one.
    d->out.reset(newSqlda(1));
    isc_dsql_prepare(status, &d->tr, &d->stmt, 0, text.constData(), kDialect, d->out.get());
    check(status);
    if (d->out->sqld > d->out->sqln) {
        d->out.reset(newSqlda(d->out->sqld));
        isc_dsql_describe(status, &d->stmt, SQLDA_VERSION1, d->out.get());
        check(status);
    }

    // Parameters: each "?" gets the type of the value bound to it; the engine converts.
    const QList<int> &occ = st.occurrences();
    if (!occ.isEmpty()) {
        d->in.reset(newSqlda(int(occ.size())));
        isc_dsql_describe_bind(status, &d->stmt, SQLDA_VERSION1, d->in.get());
        check(status);
        // The engine must report exactly one input parameter per "?" that SqlStatement produced.
        if (d->in->sqld != occ.size()) throw DbError(QStringLiteral("the statement's parameters could not be bound"));
        // values holds one entry per distinct name, and occ maps each marker to its name's index,
        // so a name used twice binds the same value twice.
        const QVariantList values = st.valuesFor(params);
        std::vector<QByteArray> bytes(occ.size());
        size_t size = 0;
        for (int k = 0; k < occ.size(); ++k) {
            const QVariant &v = values.at(occ.at(k));
            XSQLVAR &var = d->in->sqlvar[k];
            // NULL is sent as zero-length text; its indicator is set to -1 in the second pass.
            if (v.isNull()) {
                var.sqltype = short(SQL_TEXT | 1);
                var.sqllen = 0;
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                // Booleans go as 0 or 1 in a 64-bit integer.
                case QMetaType::Bool:
                    var.sqltype = short(SQL_INT64 | 1), var.sqlscale = 0, var.sqllen = 8;
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    var.sqltype = short(SQL_DOUBLE | 1), var.sqlscale = 0, var.sqllen = 8;
                    break;
                case QMetaType::QDate:
                    var.sqltype = short(SQL_TYPE_DATE | 1), var.sqllen = 4;
                    break;
                case QMetaType::QTime:
                    var.sqltype = short(SQL_TYPE_TIME | 1), var.sqllen = 4;
                    break;
                case QMetaType::QDateTime:
                    var.sqltype = short(SQL_TIMESTAMP | 1), var.sqllen = 8;
                    break;
                // Any other type is sent as its UTF-8 text, cut to at most 32765 bytes.
                default:
                    bytes[k] = v.toString().toUtf8();
                    var.sqltype = short(SQL_TEXT | 1), var.sqllen = short(qMin<qsizetype>(bytes[k].size(), 32765));
                    break;
                }
            }
            // Each value's slot is rounded up to a multiple of 8 bytes: a length of 5 takes 8, 8
            // takes 8 and 0 takes 0.
            size += (size_t(var.sqllen) + 7) & ~size_t(7);
        }
        d->inBuffer.assign(size + 8, 0);
        d->inNulls.assign(occ.size(), 0);
        // Second pass: the whole buffer was sized first, so the pointers assigned here stay valid
        // because the vector is never reallocated afterwards.
        size_t at = 0;
        for (int k = 0; k < occ.size(); ++k) {
            const QVariant &v = values.at(occ.at(k));
            XSQLVAR &var = d->in->sqlvar[k];
            var.sqldata = d->inBuffer.data() + at;
            var.sqlind = &d->inNulls[k];
            at += (size_t(var.sqllen) + 7) & ~size_t(7);
            if (v.isNull()) {
                // A negative indicator tells the engine the parameter is NULL; its data slot is
                // left zero.
                d->inNulls[k] = -1;
                continue;
            }
            switch (var.sqltype & ~1) {
            case SQL_INT64: *reinterpret_cast<ISC_INT64 *>(var.sqldata) = v.toLongLong(); break;
            case SQL_DOUBLE: *reinterpret_cast<double *>(var.sqldata) = v.toDouble(); break;
            case SQL_TYPE_DATE: *reinterpret_cast<ISC_DATE *>(var.sqldata) = ISC_DATE(v.toDate().toJulianDay() - kJulianOfEngineDayZero); break;
            // Milliseconds times 10 give the engine's 1/10000 s units.
            case SQL_TYPE_TIME: *reinterpret_cast<ISC_TIME *>(var.sqldata) = ISC_TIME(v.toTime().msecsSinceStartOfDay()) * 10; break;
            case SQL_TIMESTAMP: {
                const QDateTime t = wallClockOf(v);
                auto *ts = reinterpret_cast<ISC_TIMESTAMP *>(var.sqldata);
                ts->timestamp_date = ISC_DATE(t.date().toJulianDay() - kJulianOfEngineDayZero);
                ts->timestamp_time = ISC_TIME(t.time().msecsSinceStartOfDay()) * 10;
                break;
            }
            // The text is copied into the buffer, so bytes[k] may go out of scope before execute.
            default: std::memcpy(var.sqldata, bytes[k].constData(), size_t(var.sqllen)); break;
            }
        }
    }

    // One buffer for the row; each column at an 8-byte boundary.
    const int n = d->out->sqld;
    size_t size = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR &var = d->out->sqlvar[i];
        // A VARYING column's value is a 2-byte length followed by up to sqllen bytes, so its slot
        // needs the extra short.
        const size_t len = size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0);
        size += (len + 7) & ~size_t(7);
    }
    d->outBuffer.assign(size + 8, 0);
    d->outNulls.assign(size_t(n), 0);
    d->types.resize(size_t(n));
    d->padded.resize(size_t(n));
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR &var = d->out->sqlvar[i];
        const size_t len = size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0);
        var.sqldata = d->outBuffer.data() + at;
        var.sqlind = &d->outNulls[size_t(i)];
        // With the nullable bit set, the engine fills sqlind for every column, so isNull() works
        // even on NOT NULL columns.
        var.sqltype = short(var.sqltype | 1); // every column may come as NULL
        at += (len + 7) & ~size_t(7);
        d->types[size_t(i)] = typeOf(var);
        d->padded[size_t(i)] = (var.sqltype & ~1) == SQL_TEXT;
    }

    // d->in is null when the statement has no parameters.
    isc_dsql_execute(status, &d->tr, &d->stmt, SQLDA_VERSION1, d->in.get());
    check(status);
    d->open = true;
}

FbCursor::~FbCursor() = default;

// A fetch result of 0 means a row, and 100 means the end. Both the end and any error close the
// cursor, so calls after that return false, while the call that hit the error throws.
bool FbCursor::next()
{
    if (!d->open) return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS r = isc_dsql_fetch(status, &d->stmt, SQLDA_VERSION1, d->out.get());
    if (r == 0) return true;
    d->open = false;
    if (r == 100) return false;
    throw DbError(statusText(status));
}

int FbCursor::count() const
{
    return d->out->sqld;
}

QString FbCursor::name(int i) const
{
    const XSQLVAR &v = d->var(i);
    return QString::fromUtf8(v.aliasname, v.aliasname_length);
}

// The exact match is tried over all columns before the case-insensitive one, so an exact alias
// wins even when an earlier column matches only by letter case.
int FbCursor::indexOf(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (this->name(i) == name) return i;
    for (int i = 0; i < count(); ++i)
        if (this->name(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

FbCursor::Type FbCursor::type(int i) const
{
    return d->types[size_t(i)];
}
int FbCursor::scale(int i) const
{
    // Only Integer columns report a scale; it is zero or negative.
    return d->types[size_t(i)] == Type::Integer ? d->var(i).sqlscale : 0;
}
bool FbCursor::isChar(int i) const
{
    return d->padded[size_t(i)];
}
bool FbCursor::isTextBlob(int i) const
{
    // Blob subtype 1 holds text.
    return d->types[size_t(i)] == Type::Blob && d->var(i).sqlsubtype == 1;
}
bool FbCursor::isNull(int i) const
{
    return d->outNulls[size_t(i)] < 0;
}

// Reads the value at the column's stored width; any other column type gives 0.
qint64 FbCursor::integer(int i) const
{
    const XSQLVAR &v = d->var(i);
    switch (v.sqltype & ~1) {
    case SQL_SHORT: return *reinterpret_cast<const short *>(v.sqldata);
    case SQL_LONG: return *reinterpret_cast<const ISC_LONG *>(v.sqldata);
    case SQL_INT64: return *reinterpret_cast<const ISC_INT64 *>(v.sqldata);
    default: return 0;
    }
}

double FbCursor::real(int i) const
{
    const XSQLVAR &v = d->var(i);
    switch (v.sqltype & ~1) {
    case SQL_FLOAT: return *reinterpret_cast<const float *>(v.sqldata);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double *>(v.sqldata);
    default: return 0;
    }
}

// The pointer refers into the row buffer and stays valid only until the next fetch. For VARYING
// the size comes from the 2-byte prefix. For CHAR it is sqllen minus the trailing blanks.
const char *FbCursor::text(int i, qsizetype &size) const
{
    const XSQLVAR &v = d->var(i);
    const char *p = v.sqldata;
    if ((v.sqltype & ~1) == SQL_VARYING) {
        size = *reinterpret_cast<const short *>(p);
        return p + sizeof(short);
    }
    size = v.sqllen;
    if ((v.sqltype & ~1) == SQL_TEXT)
        while (size > 0 && p[size - 1] == ' ') --size;
    return p;
}

// Takes the date part of a TIMESTAMP, or the whole value of a DATE.
QDate FbCursor::date(int i) const
{
    const XSQLVAR &v = d->var(i);
    return dateOf((v.sqltype & ~1) == SQL_TIMESTAMP ? reinterpret_cast<const ISC_TIMESTAMP *>(v.sqldata)->timestamp_date
                                                    : *reinterpret_cast<const ISC_DATE *>(v.sqldata));
}

QTime FbCursor::time(int i) const
{
    const XSQLVAR &v = d->var(i);
    return timeOf((v.sqltype & ~1) == SQL_TIMESTAMP ? reinterpret_cast<const ISC_TIMESTAMP *>(v.sqldata)->timestamp_time
                                                    : *reinterpret_cast<const ISC_TIME *>(v.sqldata));
}

// sqldata holds the blob's id, and the blob is read in segments of up to 16 KiB. An isc_segment
// status means only part of a segment fit in the buffer, but the bytes that arrived are still
// kept. isc_segstr_eof ends the read. On any other error the blob is closed with a separate status
// vector, so the original message is the one thrown.
QByteArray FbCursor::blob(int i) const
{
    QByteArray out;
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id;
    std::memcpy(&id, d->var(i).sqldata, sizeof id);
    isc_open_blob2(status, &d->db, &d->tr, &blob, &id, 0, nullptr);
    check(status);
    char buf[16384];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(status, &blob, &got, sizeof buf, buf);
        if (r == 0 || status[1] == isc_segment) {
            out.append(buf, got);
            continue;
        }
        if (status[1] == isc_segstr_eof) break;
        const QString error = statusText(status);
        ISC_STATUS_ARRAY ignored;
        isc_close_blob(ignored, &blob);
        throw DbError(error);
    }
    isc_close_blob(status, &blob);
    return out;
}

QVariant FbCursor::value(int i) const
{
    if (isNull(i)) return QVariant();
    switch (type(i)) {
    case Type::Text: {
        qsizetype n = 0;
        const char *p = text(i, n);
        return QString::fromUtf8(p, n);
    }
    case Type::Integer: {
        // Scaled values become exact decimal text. Example: NUMERIC(9,2) stored as 1250 with scale
        // -2 gives "12.50".
        if (scale(i) == 0) return integer(i);
        QByteArray s;
        appendScaledDecimal(s, integer(i), scale(i));
        return QString::fromLatin1(s);
    }
    case Type::Real: return real(i);
    case Type::Date: return date(i);
    case Type::Time: return time(i);
    case Type::Timestamp: return wallClock(date(i), time(i));
    case Type::Blob: {
        const QByteArray b = blob(i);
        return isTextBlob(i) ? QVariant(QString::fromUtf8(b)) : QVariant(b);
    }
    // A BOOLEAN is one byte; any non-zero byte reads as true.
    case Type::Boolean: return bool(*d->var(i).sqldata);
    case Type::Other: break;
    }
    // Type::Other gives an invalid QVariant.
    return QVariant();
}

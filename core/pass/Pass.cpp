/*
 * Source rows arrive as QSqlRecords and are read through SourceRow, whose typed readers turn each
 * QVariant into text, numbers, dates or times with fixed rules for NULL and unknown columns.
 * PassEngine::run drives one entity pass in this order: count the source rows, run the clearing
 * statements, read the keys already on the target, stream the rows, and hand each one to the
 * pass's write callback. The callback queues statements through a RowWriter on the one BatchWriter
 * the engine shares across passes. target() and restartSequence flush that writer before they
 * touch the target directly. m_passNumber goes up on every pass and every sequence restart.
 */
#include "core/pass/Pass.h"

#include "core/db/WallClock.h"
#include "core/pass/ReadAhead.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <exception>
#include <optional>

QVariant SourceRow::value(const QString &column) const
{
    return fieldValue(m_rec, column);
}

QVariant SourceRow::value(int column) const
{
    // Any position outside the record, including the -1 that indexOf gives for a missing column,
    // reads as an invalid QVariant, the same as an unknown column name.
    return column >= 0 && column < m_rec.count() ? m_rec.value(column) : QVariant();
}

int SourceRow::indexOf(const QSqlRecord &rec, const QString &column)
{
    // The exact name is tried first because it is the cheap lookup. Only when it fails are the
    // fields scanned without letter case, and the first one that matches wins; -1 still means no
    // such column.
    int i = rec.indexOf(column);
    if (i < 0) {
        for (int k = 0; k < rec.count(); ++k)
            if (rec.fieldName(k).compare(column, Qt::CaseInsensitive) == 0) return k;
    }
    return i;
}

bool SourceRow::isNull(const QString &column) const
{
    return isNullOf(value(column));
}
bool SourceRow::isNull(int column) const
{
    return isNullOf(value(column));
}

bool SourceRow::isNullOf(const QVariant &v)
{
    // An invalid variant (unknown column) and a SQL NULL both count as null here.
    return !v.isValid() || v.isNull();
}

QString SourceRow::text(const QString &column) const
{
    return textOf(value(column));
}
QString SourceRow::text(int column) const
{
    return textOf(value(column));
}

QString SourceRow::textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QLatin1String("");
    // A double is written in its shortest text that reads back as the same value, e.g. 2.5 gives
    // "2.5", rather than through the variant's own conversion.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    QString s = v.toString();
    // A type with no text conversion yields a null QString, which is mapped to "" so text() never
    // returns a null string.
    return s.isNull() ? QLatin1String("") : s;
}

qint64 SourceRow::integer(const QString &column) const
{
    return integerOf(value(column));
}
qint64 SourceRow::integer(int column) const
{
    return integerOf(value(column));
}

qint64 SourceRow::integerOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    // The direct conversion is tried first. When it fails, the value is read as trimmed text:
    // first as an integer, then as a double that is accepted only when whole. So " 12.0 " gives 12
    // and "12.5" throws; blank text reads 0.
    qint64 r = v.toLongLong(&ok);
    if (ok) return r;
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return 0;
    r = s.toLongLong(&ok);
    if (!ok) {
        const double d = s.toDouble(&ok);
        if (ok && d == double(qint64(d))) return qint64(d);
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    }
    return r;
}

double SourceRow::number(const QString &column) const
{
    return numberOf(value(column));
}
double SourceRow::number(int column) const
{
    return numberOf(value(column));
}

double SourceRow::numberOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return 0.0;
    bool ok = false;
    // Non-text values convert directly. Text always goes through the parsing below, so its decimal
    // comma can be handled.
    if (v.typeId() != QMetaType::QString) {
        const double d = v.toDouble(&ok);
        if (ok) return d;
    }
    QString s = v.toString().trimmed();
    if (s.isEmpty()) return 0.0;
    // A comma becomes the decimal point only when the text has no point: "3,5" gives 3.5.
    // "1.234,5" keeps its comma, fails to parse and throws.
    if (s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('.'))) s.replace(QLatin1Char(','), QLatin1Char('.'));
    const double d = s.toDouble(&ok);
    if (!ok) throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return d;
}

// Dates and times are read from the wall-clock value, never through local time: a
// timestamp in a daylight-saving gap keeps its date and time.
QVariant SourceRow::date(const QString &column) const
{
    return dateOf(value(column));
}
QVariant SourceRow::date(int column) const
{
    return dateOf(value(column));
}

QVariant SourceRow::dateOf(const QVariant &v)
{
    // A QDate passes through unchanged. Any other type goes through its wall-clock reading, and a
    // value that cannot be read there becomes a null date rather than an error.
    if (!v.isValid() || v.isNull()) return nullDate();
    if (v.typeId() == QMetaType::QDate) return v;
    const QDateTime t = wallClockOf(v);
    return t.isValid() ? QVariant(t.date()) : nullDate();
}

QVariant SourceRow::time(const QString &column) const
{
    return timeOf(value(column));
}
QVariant SourceRow::time(int column) const
{
    return timeOf(value(column));
}

QVariant SourceRow::timeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return nullTime();
    if (v.typeId() == QMetaType::QTime) return v;
    if (v.typeId() == QMetaType::QString) {
        // Only the first 12 characters are parsed, the length of "HH:mm:ss.zzz", so "13:05:09.250"
        // reads directly. Text that is not a time falls through to the wall-clock reading.
        const QTime t = QTime::fromString(v.toString().trimmed().left(12), Qt::ISODateWithMs);
        if (t.isValid()) return t;
    }
    const QDateTime t = wallClockOf(v);
    return t.isValid() ? QVariant(t.time()) : nullTime();
}

QVariant SourceRow::dateTime(const QString &column) const
{
    return dateTimeOf(value(column));
}
QVariant SourceRow::dateTime(int column) const
{
    return dateTimeOf(value(column));
}

QVariant SourceRow::dateTimeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return nullDateTime();
    const QDateTime t = wallClockOf(v);
    return t.isValid() ? QVariant(t) : nullDateTime();
}

void RowWriter::exec(const QString &sql, const Params &params)
{
    // The statement is only queued on the shared writer here; it reaches the target when the
    // writer sends its batch.
    m_writer.add(m_writer.statement(sql), params);
}

void RowWriter::execValues(const QString &sql, const QVariantList &values)
{
    m_writer.addValues(m_writer.statement(sql), values);
}

PassEngine::PassEngine(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress, int batchSize)
    : m_source(source), m_target(target), m_progress(progress), m_batchSize(batchSize)
{
}

PassEngine::~PassEngine() = default;

BatchWriter &PassEngine::writer()
{
    // The writer is made at first use with the engine's batch size and kept for the engine's life,
    // so every pass writes through the same one.
    if (!m_writer) m_writer = BatchWriter::create(m_target, m_batchSize);
    return *m_writer;
}

QSqlQuery PassEngine::target(const QString &sql, const Params &params)
{
    // Queued rows are committed first, so this statement sees everything written before it and
    // runs after it, not ahead of it.
    if (m_writer) m_writer->flush();
    return execSql(m_target, sql, params);
}

QVariant PassEngine::targetScalar(const QString &sql, const Params &params)
{
    if (m_writer) m_writer->flush();
    return scalarSql(m_target, sql, params);
}

qint64 PassEngine::countRows(const QString &sql, const Params &params)
{
    // Counting on the server keeps the source streamed; an engine that refuses the
    // derived table (an ORDER BY inside it) is counted by walking the result once.
    try {
        // The source query is wrapped as a derived table aliased WB_COUNT, so the count comes back
        // as a single value. When that fails, the fallback below walks a second copy of the result
        // once.
        return scalarSql(m_source, QStringLiteral("SELECT COUNT(*) FROM (%1) WB_COUNT").arg(sql), params).toLongLong();
    } catch (const DbError &) {
        QSqlQuery q = execSql(m_source, sql, params);
        qint64 n = 0;
        while (q.next()) ++n;
        return n;
    }
}

void restartSequence(const QSqlDatabase &db, const QString &table)
{
    const QVariant max = scalarSql(db, QStringLiteral("SELECT MAX (ID) AS ID FROM ") + table);
    // The MAX of an empty table is NULL, which counts as 0, so the sequence restarts at 1. A MAX
    // of 41 restarts it at 42. The sequence name is the table name lowercased plus _id_seq.
    const qint64 next = (max.isNull() ? 0 : max.toLongLong()) + 1;
    execSql(db, QStringLiteral("ALTER SEQUENCE %1_id_seq restart with %2").arg(table.toLower()).arg(next));
}

void PassEngine::restartSequence(const QString &table)
{
    if (m_writer) m_writer->flush();
    // The pass number changes so callers can tell that ids reserved from the sequence before the
    // restart may now be stale.
    ++m_passNumber;
    ::restartSequence(m_target, table);
}

qint64 PassEngine::run(const EntityPass &pass)
{
    ++m_passNumber;
    m_progress.setCaption(pass.caption);
    m_progress.setPosition(0);

    const qint64 total = countRows(pass.sourceSql, pass.sourceParams);
    // Returning before the clearing statements means a source without rows leaves the target
    // untouched.
    if (total == 0) return 0;
    m_progress.setMaximum(total);

    for (const QString &sql : pass.clearing) target(sql);

    QSet<QString> existing;
    // Skipping needs both the key query and keyOf. Target keys are read as text and compared with
    // keyOf's text exactly.
    const bool skipExisting = !pass.existingKeysSql.isEmpty() && pass.keyOf;
    if (skipExisting) {
        QSqlQuery q = target(pass.existingKeysSql);
        while (q.next()) existing.insert(q.value(0).toString());
    }

    BatchWriter &w = writer();
    RowWriter rw(w);
    // Rows come from the read-ahead thread when one is available; otherwise they come from a query
    // run here on the source connection.
    ReadAhead *reader = readerFor();
    std::optional<QSqlQuery> src;
    if (reader) reader->start(pass.sourceSql, pass.sourceParams);
    else src = execSql(m_source, pass.sourceSql, pass.sourceParams);
    qint64 n = 0;
    // The guard marks the engine as in a pass and turns on grouped inserts only while the rows
    // run. Its destructor undoes both on any exit, including a thrown error.
    struct InPass
    {
        bool &flag;
        BatchWriter &writer;
        InPass(bool &f, BatchWriter &w, bool group)
            : flag(f), writer(w)
        {
            flag = true;
            writer.setGroupInserts(group);
        }
        ~InPass()
        {
            flag = false;
            writer.setGroupInserts(false);
        }
    };
    try {
        InPass inPass(m_inPass, w, pass.groupInserts);
        const auto each = [&](const QSqlRecord &rec) {
            const SourceRow row(rec);
            bool skip = false;
            if (skipExisting) {
                const QString key = pass.keyOf(row);
                skip = existing.contains(key);
                // A new key joins the set, so a second source row with the same key is skipped as
                // well, not only keys already on the target.
                if (!skip) existing.insert(key);
            }
            if (!skip && pass.write) {
                pass.write(row, rw);
                // endRow marks where the row's queued statements end, once they are all queued.
                w.endRow();
            }
            // The position counts every row read, skipped ones included, and so matches the total
            // counted above.
            m_progress.setPosition(++n);
        };
        if (reader) reader->forEach(each);
        else forEachRecord(*src, each);
        // The final flush sits inside the try, so a failure while committing goes through the same
        // handling as a failed row.
        w.flush();
    } catch (...) {
        // Rows before the failing one stay: commit what is queued, then report. A
        // failure while committing is the earlier error and is the one reported.
        std::exception_ptr first = std::current_exception();
        try {
            w.flush();
        } catch (...) {
            // A failure of this flush replaces the row's error, since the commit failure is the
            // one reported.
            first = std::current_exception();
        }
        if (pass.finish) {
            // finish still runs after a failure. Its own error is swallowed so it cannot hide the
            // failure that ended the rows.
            try {
                pass.finish();
            } catch (...) {
                // The failure that ended the rows is the one reported.
            }
        }
        std::rethrow_exception(first);
    }
    // On success, an error from finish propagates, and the `after` statements and the sequence
    // restart are then skipped.
    if (pass.finish) pass.finish();

    for (const QString &sql : pass.after) target(sql);
    if (!pass.restartTable.isEmpty()) restartSequence(pass.restartTable);
    // The count includes skipped rows, since it is the number of source rows read.
    return n;
}

ReadAhead *PassEngine::readerFor()
{
    // possible() is checked on every pass, but a reader is opened at most once. If open gives
    // nullptr, later passes read in this thread and never retry.
    if (!ReadAhead::possible(m_source, m_target)) return nullptr;
    if (!m_readerTried) {
        m_readerTried = true;
        m_reader = ReadAhead::open(m_source);
    }
    return m_reader.get();
}

void advanceSequence(const QSqlDatabase &db, const QString &table, const QString &keyColumn)
{
    if (!isPostgres(db)) return;
    QVariant seq = scalarSql(db, QStringLiteral("SELECT pg_get_serial_sequence(:TABELA, :COLUNA)"),
                             {{QStringLiteral("TABELA"), table.toLower()}, {QStringLiteral("COLUNA"), keyColumn.toLower()}});
    // When the column has no sequence of its own, an ID falls back to <table>_id_seq; to_regclass
    // gives NULL when no such relation exists.
    if (seq.isNull() && keyColumn.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        seq = scalarSql(db, QStringLiteral("SELECT CAST(to_regclass(:NOME) AS text)"),
                        {{QStringLiteral("NOME"), table.toLower() + QStringLiteral("_id_seq")}});
    // No sequence means nothing is done. Otherwise setval moves the sequence only when MAX reaches
    // its next value. With MAX 50, last_value 40 and is_called true, the next value is 41, so it
    // is set to 50 and hands out 51. With MAX 30 no row matches. After a restart at 60 (is_called
    // false), a MAX of 59 leaves it alone. An empty table's NULL MAX matches nothing.
    if (seq.isNull() || seq.toString().isEmpty()) return;
    // The sequence's own state decides: after "RESTART WITH n" it has no last value yet
    // (pg_sequence_last_value is NULL) and its next value is n itself. Both names are
    // the tools' own constants or come from the catalogue, never outside input.
    execSql(db,
            QStringLiteral("SELECT setval(CAST(:SEQ AS regclass), x.m) FROM (SELECT MAX(%1) AS m FROM %2) x, "
                           "(SELECT last_value, is_called FROM %3) s "
                           "WHERE x.m >= CASE WHEN s.is_called THEN s.last_value + 1 ELSE s.last_value END")
                .arg(quoteIdentifier(keyColumn.toLower()), quoteIdentifier(table.toLower()), seq.toString()),
            {{QStringLiteral("SEQ"), seq.toString()}});
}

#pragma once
// The converter pass engine: one entity pass reads the source rows with a query and
// writes target statements per row, with a caption, a progress bar sized from the
// record count, optional clearing statements, a skip of keys already on the target,
// and the target sequence restarted after the rows.
//
// A failure (a constraint, a conversion error, a lost connection) ends the pass with a
// DbError: every row before the failing one stays committed and the sequence is not
// restarted. A source without rows leaves the target untouched.
//
// Threads: a PassEngine and its passes are used from one thread, the one that opened
// both connections; a pass's callbacks (keyOf, write, finish) run there too. Where a
// second connection may read the source beside the target (ReadAhead::possible), the
// engine starts a reader thread at its first pass (a ReadAhead with its own connection
// to the source), which reads each pass's source rows ahead and ends with the engine.
// The PostgreSQL batch writer may send a batch on a thread of its own (see Writer.h).
#include "core/db/Sql.h"
#include "core/pass/Writer.h"
#include "core/pass/Progress.h"

#include <QSet>
#include <QSqlRecord>
#include <functional>
#include <memory>

class ReadAhead;

// A source row with the typed accessors the converters use.
class SourceRow
{
public:
    explicit SourceRow(const QSqlRecord &rec)
        : m_rec(rec) { }
    const QSqlRecord &record() const { return m_rec; }
    // The raw value; NULL stays NULL, an unknown column is invalid.
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const;
    // Text; NULL reads as the empty (non-null) text.
    QString text(const QString &column) const;
    // Whole number; NULL reads as 0. Throws DbError when the value is not a number.
    qint64 integer(const QString &column) const;
    // Number; NULL reads as 0. Text with "," or "." as decimal separator is accepted.
    double number(const QString &column) const;
    // A date, time or timestamp; NULL stays NULL.
    QVariant date(const QString &column) const;
    QVariant time(const QString &column) const;
    QVariant dateTime(const QString &column) const;

    // The same reads by column position (see indexOf), for passes that resolve their
    // columns once rather than by name on every row; an unknown position (-1) reads as
    // an unknown column.
    static int indexOf(const QSqlRecord &rec, const QString &column);
    QVariant value(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double number(int column) const;
    QVariant date(int column) const;
    QVariant time(int column) const;
    QVariant dateTime(int column) const;

private:
    static bool isNullOf(const QVariant &v);
    static QString textOf(const QVariant &v);
    static qint64 integerOf(const QVariant &v);
    static double numberOf(const QVariant &v);
    static QVariant dateOf(const QVariant &v);
    static QVariant timeOf(const QVariant &v);
    static QVariant dateTimeOf(const QVariant &v);

private:
    QSqlRecord m_rec;
};

// Target statements of one source row, queued on the pass's batch writer.
class RowWriter
{
public:
    explicit RowWriter(BatchWriter &w)
        : m_writer(w) { }
    void exec(const QString &sql, const Params &params = {});
    // The same with the values of the statement's parameters by position (see
    // BatchWriter::addValues), e.g. a ColumnRow's.
    void execValues(const QString &sql, const QVariantList &values);

private:
    BatchWriter &m_writer;
};

struct EntityPass
{
    QString caption;   // status caption, e.g. "PRODUTO"
    QString sourceSql; // query on the source connection
    Params sourceParams;
    QStringList clearing; // run on the target before the first row (only when there are rows)
    // Rows whose key is already on the target are skipped; the keys are read once
    // before the rows (first column of existingKeysSql, as text).
    QString existingKeysSql;
    std::function<QString(const SourceRow &)> keyOf;
    // The statements of one row.
    std::function<void(const SourceRow &, RowWriter &)> write;
    // The rows' statements are plain inserts with parameters only, none reading what
    // another row writes: the writer may send a batch as multi-row inserts (see
    // BatchWriter::setGroupInserts). The end state is the same either way.
    bool groupInserts = false;
    // Run after the rows, before `after`; also when a row failed, once the rows before
    // it are committed (the pass's failure is then the one reported).
    std::function<void()> finish;
    QStringList after;    // run on the target after the rows
    QString restartTable; // table whose sequence restarts at MAX(ID)+1; empty: none
};

class PassEngine
{
public:
    PassEngine(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress = noProgress(),
               int batchSize = 1000);
    ~PassEngine();

    // Runs one pass; returns the number of source rows read.
    qint64 run(const EntityPass &pass);

    // Runs a statement on the target now (pending rows are committed first).
    QSqlQuery target(const QString &sql, const Params &params = {});
    QVariant targetScalar(const QString &sql, const Params &params = {});

    // "SELECT MAX (ID) AS ID FROM" table, then "ALTER SEQUENCE <table>_id_seq restart with" max+1.
    void restartSequence(const QString &table);

    // The number of rows a source query returns.
    qint64 countRows(const QString &sql, const Params &params = {});

    QSqlDatabase sourceDb() const { return m_source; }
    QSqlDatabase targetDb() const { return m_target; }
    Progress &progress() { return m_progress; }
    BatchWriter &writer();

    // Whether a pass is running its rows now, and a number that changes with each pass
    // and each sequence restart (what was reserved from a sequence before it may be stale).
    bool inPass() const { return m_inPass; }
    quint64 passNumber() const { return m_passNumber; }

private:
    // The reader of the pass's source rows on a second connection, where one may read
    // beside the target (see ReadAhead); nullptr: the rows are read in this thread.
    ReadAhead *readerFor();

    QSqlDatabase m_source, m_target;
    std::unique_ptr<ReadAhead> m_reader;
    bool m_readerTried = false;
    Progress &m_progress;
    int m_batchSize;
    std::unique_ptr<BatchWriter> m_writer;
    bool m_inPass = false;
    quint64 m_passNumber = 0;
};

// Restarts a PostgreSQL sequence named <table>_id_seq at MAX(ID)+1 of the table.
void restartSequence(const QSqlDatabase &db, const QString &table);

// Moves the sequence that fills table.keyColumn (the column's own sequence, or
// <table>_id_seq for an ID) past the column's highest value when it is behind; never
// moves it back. PostgreSQL only; a table without such a sequence is left alone.
void advanceSequence(const QSqlDatabase &db, const QString &table, const QString &keyColumn = QStringLiteral("ID"));

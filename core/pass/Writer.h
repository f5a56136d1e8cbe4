#pragma once
// Writes the target statements of a pass in batched transactions.
//
// Statements are queued row by row; every `batchSize` rows the batch runs in one
// transaction. When a statement fails, the batch is rolled back and replayed up to the
// failing statement, which is committed, and the failure is thrown: the end state is
// the same as running every statement in autocommit and stopping at the first error,
// at a fraction of the cost.
//
// Threads: a writer is used from the thread that owns its connection. The PostgreSQL
// writer, while grouped inserts are on (setGroupInserts), sends a full batch on a short
// thread of its own over that same connection while the caller queues the next one; at
// most one batch is on its way, and every call that uses the connection (statement,
// endRow at the next batch, flush, settle, setCallerTransaction, the destructor) first
// waits for it. The caller runs nothing else on the connection before settle() or
// flush() returned. Other writers start no thread.
#include "core/db/Sql.h"

#include <memory>

class BatchWriter
{
public:
    virtual ~BatchWriter() = default;

    // A handle for a statement text (prepared once per writer).
    virtual int statement(const QString &sql) = 0;
    // Queues one execution of a statement with the params.
    virtual void add(int stmt, const Params &params) = 0;
    // The same with the values of the statement's parameters by position (each distinct
    // name once, in order of first appearance, as SqlStatement::names()); an invalid
    // value binds NULL. Throws DbError when the count does not match the statement's.
    virtual void addValues(int stmt, const QVariantList &values) = 0;
    // Marks the end of a source row; the batch may be sent here.
    virtual void endRow() = 0;
    // Sends what is queued and commits it. Throws DbError on a failing statement
    // (after committing the statements before it).
    virtual void flush() = 0;

    // Lets a writer send a batch made only of plain "INSERT INTO t (...) VALUES (:a, ...)"
    // statements as one multi-row insert per statement (in the order each statement first
    // appears in the batch), for rows whose statements do not read each other's rows.
    // When such a batch fails it is rolled back and run again statement by statement, so
    // the end state stays that of running them in order. Such a batch may be sent while
    // the next one is built (its failure then surfaces at the next batch, flush or
    // settle, and what was queued after it is not written). Writers may ignore it.
    virtual void setGroupInserts(bool) { }

    // While on, the caller holds the connection's transaction (begun before the first
    // statement is queued, committed or rolled back by the caller): batches go out inside
    // it without a commit of their own, statements are never grouped, and a failing
    // statement is thrown at once with nothing replayed, so that the caller can roll the
    // whole run back. For a run that must leave its target as it was when it cannot
    // finish. Off by default.
    virtual void setCallerTransaction(bool on) = 0;

    // Waits until what was sent is done, before the connection is used for anything
    // else; throws the failure of a statement sent (see flush), leaving out what was
    // queued after it. Writers that send nothing ahead do nothing.
    virtual void settle() { }

    // The writer for a connection: libpq pipelining on PostgreSQL, Qt SQL otherwise.
    static std::unique_ptr<BatchWriter> create(const QSqlDatabase &db, int batchSize = 1000);
};

// The generic writer on Qt SQL prepared statements (any driver).
std::unique_ptr<BatchWriter> createQtWriter(const QSqlDatabase &db, int batchSize);
// The PostgreSQL writer talking libpq in pipeline mode on the connection's own PGconn.
std::unique_ptr<BatchWriter> createPgWriter(const QSqlDatabase &db, int batchSize);

#pragma once
// Writing rows whose ids or matches the target decides, inside a pass's batches: an
// insert whose new id is read back, a staged update of rows found by columns without an
// index, and a pass that keeps the source's ids and moves the sequence past them.
#include "core/pass/Pass.h"

#include <QList>
#include <QStringList>
#include <memory>

// Runs a pass whose rows keep the source's ids and, when it read rows, moves the
// table's sequence past the ids written. Returns the pass's row count.
qint64 runKeepingIds(PassEngine &engine, const EntityPass &pass, const QString &table);

// The named placeholders of a statement's columns: ":A,:B" for {"A", "B"}.
QString placeholders(const QStringList &columns);

// Runs a prepared "INSERT ... RETURNING ID" and reads the new row's id; throws DbError
// with noIdMessage when the statement gives no row back.
qint64 insertReturningId(PreparedSql &insert, const Params &params, const QString &noIdMessage);

// An insert whose new id is read back with RETURNING, prepared once per pass, for a
// table whose ids come from the database. Its rows go in the pass's batches, in order
// with the other statements of the pass, so later statements see them.
//
// On PostgreSQL the ids are taken from the sequence that fills the table's ID (its
// column default), reserved in blocks with one nextval query per block, and written
// with the row: no round trip per row. When a ReturningInsert is destroyed, or used in a
// later pass than the one it reserved its block in, the unused rest of its block goes
// back to the sequence, as long as nothing else has taken a number from it since. A
// table without such a sequence (or with a trigger that may change the new row's ID),
// and any other engine, get one INSERT ... RETURNING per row after the queued rows are
// committed.
class ReturningInsert
{
public:
    ReturningInsert(PassEngine &engine, const QString &insertSql);
    ~ReturningInsert();
    ReturningInsert(const ReturningInsert &) = delete;
    ReturningInsert &operator=(const ReturningInsert &) = delete;
    qint64 operator()(const Params &params);
    // The same with the values of the insert's parameters by position (each distinct
    // name once, in order of first appearance), e.g. a ColumnRow's.
    qint64 insertValues(const QVariantList &values);

private:
    qint64 nextId();
    void giveBack() noexcept;
    QSqlDatabase sequenceDb();

    PassEngine &m_engine;
    QString m_insertSql;
    std::unique_ptr<PreparedSql> m_returning; // one statement per row
    QString m_sequence;                       // the ID's sequence; empty: one statement per row
    QString m_withId;                         // the insert with the ID bound from the block
    SqlStatement m_statement;                 // the insert as given
    QVariantList m_withIdValues;              // reused from row to row
    QList<qint64> m_block;
    int m_used = 0;
    quint64 m_blockPass = 0;
    // Numbers are reserved on a connection of their own, so that a batch on its way on
    // the pass's connection need not be waited for; the pass's own when none can be opened.
    std::unique_ptr<ExtraConnection> m_sequenceConnection;
    bool m_ownConnection = false;
};

// Per-row updates that find their row by columns without an index (the stock rows a
// trigger makes for each new product) would scan the whole table once per row, and the
// table grows with the run. The rows' values are staged instead, in the pass's own
// batches (a temporary table on PostgreSQL), and apply() writes them with one
// UPDATE ... FROM. Set the pass's `finish` to call apply(): it runs after the rows, also
// when a row failed, so exactly the rows whose statements before the failure were
// committed get their update, as with one UPDATE per row. When two staged rows find the
// same row, the later one wins. Other engines run the UPDATE per row.
class StagedUpdate
{
public:
    // UPDATE <table> SET <setColumns> WHERE every key column equals the row's value.
    // Table and column names are the converter's constants, never data.
    StagedUpdate(PassEngine &engine, const QString &table, const QStringList &setColumns, const QStringList &keyColumns);
    ~StagedUpdate();
    StagedUpdate(const StagedUpdate &) = delete;
    StagedUpdate &operator=(const StagedUpdate &) = delete;

    // Queues one row's update; params hold the set and key columns by name.
    void add(RowWriter &w, const Params &params);
    // Applies the staged rows (the pass's rows are committed first) and empties the stage.
    void apply();

private:
    PassEngine &m_engine;
    QString m_table, m_stage, m_stageInsert, m_update;
    QStringList m_set, m_keys;
    qint64 m_order = 0;
};

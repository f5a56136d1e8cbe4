#pragma once
// Small pieces the converters' passes share: checking a foreign source before a run
// changes anything, and per-row look-ups read once into hashes so that a pass never
// waits for a round trip per row.
#include "core/pass/Pass.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

// A source table and the columns a run reads from it.
struct SourceColumns
{
    QString table;
    QStringList columns;
};

// Runs "SELECT <columns> FROM <table> WHERE 1=0" for each table: a missing table or
// column throws DbError with the driver's text before anything is written or deleted.
// Table and column names are the converter's own constants, never data.
void requireSourceColumns(const QSqlDatabase &db, const QList<SourceColumns> &tables);

// The text a key column holds, trimmed (CHAR columns come padded); "" for NULL.
QString keyText(const QVariant &value);

// Rows of a query indexed by the trimmed text of one column. first: the first row per
// key (in the query's order); all: every row per key. Blank keys are left out: a blank
// never matches.
QHash<QString, QSqlRecord> firstRowByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn);
QHash<QString, QList<QSqlRecord>> rowsByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn);

// "SELECT <key>, ID FROM ..." read into key -> id; the first row of a key wins (order
// the query by ID to take the lowest). Blank keys are left out: a blank never matches.
QHash<QString, qint64> idsByKey(const QSqlDatabase &db, const QString &sql);

// Characters from..from+count-1 of a text, counted from 1 as the converters state them
// ("characters 2 to 14" is cut(s, 2, 13)), with trailing blanks removed.
QString cut(const QString &text, int from, int count);

// An insert whose new id is read back with RETURNING, prepared once per pass. Rows the
// pass has queued are committed first, so the statement sees them.
class ReturningInsert
{
public:
    ReturningInsert(PassEngine &engine, const QString &insertSql);
    qint64 operator()(const Params &params);

private:
    PassEngine &m_engine;
    PreparedSql m_stmt;
};

// Passes the bar's maximum and position through and leaves the caption alone, for the
// jobs that run a pass without a caption of their own.
class KeepCaption : public Progress
{
public:
    explicit KeepCaption(Progress &inner) : m_inner(inner) {}
    void setMaximum(qint64 max) override { m_inner.setMaximum(max); }
    void setPosition(qint64 pos) override { m_inner.setPosition(pos); }

private:
    Progress &m_inner;
};

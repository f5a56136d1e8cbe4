#pragma once
// Copying rows between databases column by column: typed column lists (how each value is
// read from the source row), the insert built from them, and the walk of child rows
// beside their parents.
#include "core/db/Sql.h"
#include "core/pass/Pass.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// How a column's value is read from the source row.
enum class ColumnKind
{
    Text,     // NULL becomes ""
    Integer,  // NULL becomes 0
    Number,   // NULL becomes 0
    Date,     // NULL stays NULL
    Time,     // NULL stays NULL
    DateTime, // NULL stays NULL
    Value,    // copied unchanged, NULL included
};

struct TypedColumn
{
    QString name;
    ColumnKind kind;
};

// Columns from a compact list: "NUMERO:i TOTAL:n CANCELADO DATA:d HORA:t DT:dt OBS:v"
// (no mark: text; i integer, n number, d date, t time, dt date-time, v value as is).
QList<TypedColumn> typedColumns(const char *columns);
// The columns' names, in order.
QStringList namesOf(const QList<TypedColumn> &columns);

// The columns as the destination table declares them. A value marked as a time of day
// ("t") goes by its column's type: a timestamp column takes the source's whole
// wall-clock date-time (never a time on a made-up date), a time column the time of day.
// The target's catalogue is read once per call. When `source` is given and its table
// holds only a time of day where the target wants a timestamp, there is no date to
// give: DbError names the columns before anything is written.
QList<TypedColumn> boundByTarget(const QList<TypedColumn> &columns, const QSqlDatabase &target, const QString &table,
                                 const QSqlDatabase &source = QSqlDatabase());

// The column's value from the row, read as its kind says.
QVariant typedValue(const SourceRow &row, const TypedColumn &column);
// One parameter per column, named after it.
Params typedParams(const SourceRow &row, const QList<TypedColumn> &columns);

// "INSERT INTO <table> (<columns>) VALUES (:<columns>)".
QString insertSql(const QString &table, const QList<TypedColumn> &columns);

// The child rows of parents read in key order: the child query is ordered by the
// parent key column and walked once beside the parents, so no query runs per parent.
// Children whose parent is not among the parents read are passed over. A child the
// driver fails to fetch throws DbError with the driver's text, as forEachRecord does; a
// caller that writes a parent with its children therefore reads them before it writes
// anything of the parent, so that a walk cut short leaves no parent without them.
class ChildRows
{
public:
    // sql must be ordered by parentColumn (ascending).
    ChildRows(const QSqlDatabase &db, const QString &sql, const QString &parentColumn);
    // The children of one parent; parents must be asked for in ascending key order.
    // Throws DbError when the rows cannot be read to the parent's last child.
    QList<QSqlRecord> of(qint64 parentKey);

private:
    void advance();
    QSqlQuery m_query;
    QString m_column;
    bool m_has = false;
    bool m_keyNull = false;
    qint64 m_key = 0;
};

#pragma once
// What the tools that read or write a PDV database (the point-of-sale terminal's own
// database) share: typed column lists, the check that a database has the PDV layout,
// the walk of child rows beside their parents, and moving a sequence past copied keys.
#include "core/db/Sql.h"
#include "core/pass/Pass.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>

// How a column's value is read from the source row.
enum class ColumnKind {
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

// The column's value from the row, read as its kind says.
QVariant typedValue(const SourceRow &row, const TypedColumn &column);
// One parameter per column, named after it.
Params typedParams(const SourceRow &row, const QList<TypedColumn> &columns);

// "INSERT INTO <table> (<columns>) VALUES (:<columns>)".
QString insertSql(const QString &table, const QList<TypedColumn> &columns);

// A table and the columns a tool relies on.
struct RequiredTable
{
    QString table;
    QStringList columns;
};

// Throws DbError naming the first table or column the database lacks, so a database of
// another kind (a product database picked by mistake) stops the run before it starts.
// `which` names the database in the message ("de Origem", "do PDV", ...).
void requireLayout(const QSqlDatabase &db, const QString &which, const QList<RequiredTable> &tables);


// The child rows of parents read in key order: the child query is ordered by the
// parent key column and walked once beside the parents, so no query runs per parent.
// Children whose parent is not among the parents read are passed over.
class ChildRows
{
public:
    // sql must be ordered by parentColumn (ascending).
    ChildRows(const QSqlDatabase &db, const QString &sql, const QString &parentColumn);
    // The children of one parent; parents must be asked for in ascending key order.
    QList<QSqlRecord> of(qint64 parentKey);

private:
    void advance();
    QSqlQuery m_query;
    QString m_column;
    bool m_has = false;
    bool m_keyNull = false;
    qint64 m_key = 0;
};

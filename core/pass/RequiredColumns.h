#pragma once
// The check a run makes before it changes anything: the tables and columns it reads or
// writes are there. Each tool words what is missing its own way, so the wording is the
// caller's; finding what is missing is done once, here.
#include "core/db/Connection.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// A table and the columns a run relies on. Names are the tool's own constants, never data.
struct TableColumns
{
    QString table;
    QStringList columns;
};

// One thing a database lacks: a whole table (column empty) or one column of a table.
struct MissingColumn
{
    QString table;
    QString column;
    // "TABLE" or "TABLE.COLUMN".
    QString name() const;
};

// What the database lacks of the list, in the list's order: a table the database does
// not list among its tables once (its columns are not looked at), else each column its
// record lacks. Names match regardless of letter case.
QList<MissingColumn> missingColumns(const QSqlDatabase &db, const QList<TableColumns> &tables);

// Throws DbError with message(the first thing missing) when anything of the list is
// missing.
void requireColumns(const QSqlDatabase &db, const QList<TableColumns> &tables,
                    const std::function<QString(const MissingColumn &)> &message);

// The same question put to the engine itself: "SELECT <columns> FROM <table> WHERE 1=0"
// for each table. A missing table or column throws DbError with the driver's text. For a
// foreign source, whose engine (and its views and letter cases) the catalogue calls of
// its driver may not see as the engine's own statements do.
void requireReadable(const QSqlDatabase &db, const QList<TableColumns> &tables);

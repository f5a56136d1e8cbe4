#pragma once
// What every repair checks before it changes anything: the connection is open and the
// tables, columns and sequences it reads and writes are there. A missing one throws
// DbError naming it, so a repair pointed at the wrong database stops with nothing changed.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The connection is open; else throws DbError "Banco não conectado".
void requireOpen(const QSqlDatabase &db);
// The table exists and has every column (any letter case); else throws DbError.
void requireColumns(const QSqlDatabase &db, const QString &table, const QStringList &columns);
// The sequence exists in the connection's search path; else throws DbError.
void requireSequence(const QSqlDatabase &db, const QString &sequence);

#pragma once
// Timestamps without time zone are wall-clock values: a sale closed at midnight of the
// day summer time began is stored as that midnight, although the machine's clock never
// showed it. They go from source to target unchanged, whatever the time zone of the
// machine or of the database sessions.
//
// The Qt drivers read such a column into a local-time QDateTime (a value in a
// daylight-saving gap then comes out invalid, as if it were NULL) and the PostgreSQL
// driver writes a QDateTime through UTC and the session's zone. So the tools read
// timestamp columns as their text (wallClockSelectList), carry them as QDateTimes in
// Qt::UTC, which has no gap and no repeated hour, and the statement layer writes
// them to PostgreSQL as text.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

// A wall-clock value: the date and time as written, never converted.
QDateTime wallClock(const QDate &date, const QTime &time);

// The wall-clock value of a source value: a QDateTime (its own date and time, whatever
// its zone), a QDate (midnight), or text as the engines write timestamps
// ("yyyy-MM-dd HH:mm:ss.ffff", a "T" instead of the blank, fewer or no fractional
// digits, or a date alone). Invalid for NULL or anything else.
QDateTime wallClockOf(const QVariant &value);

// The text PostgreSQL and Firebird read back as the same wall-clock value.
QString wallClockText(const QDateTime &value);

// A select list of the table's columns in which every timestamp column is read as its
// wall-clock text under its own name; the other columns are read as they are. Names
// come from the connection's catalogue and are quoted.
QString wallClockSelectList(const QSqlDatabase &db, const QString &table);
// The same for the named columns only, in the order given (any letter case); a name the
// table lacks is written as given, so that the engine reports it.
QString wallClockSelectList(const QSqlDatabase &db, const QString &table, const QStringList &columns);

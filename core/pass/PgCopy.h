#pragma once
// Rows sent to PostgreSQL with COPY ... FROM STDIN (text format) on the libpq handle of
// an open Qt connection, a chunk at a time, each chunk in a transaction of its own.
//
// Used from the thread that owns the connection only. A chunk the server rejects is
// rolled back and reported to the caller (which replays it row by row); a lost
// connection throws DbError with the driver's text. The connection is left idle and out
// of any transaction, as Qt expects it.
#include "core/db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

// Appends one row in COPY's text format: fields separated by tabs, NULL as \N,
// backslashes, tabs, newlines and carriage returns escaped, the row ended by a newline.
// Numbers keep their text (decimal text stays as it is, doubles in their shortest exact
// form), dates as yyyy-MM-dd, times as HH:mm:ss.zzz and date-times as their wall-clock
// yyyy-MM-dd HH:mm:ss.zzz, never through a time zone.
void appendCopyRow(QByteArray &out, const QVariantList &row);
// Appends a field's text with COPY's escapes (the caller writes \N for NULL).
void appendCopyText(QByteArray &out, const char *text, qsizetype size);
// Appends a valid date as yyyy-MM-dd; false, with nothing written, outside the years
// 1000-9999 (which the caller writes the long way).
bool appendCopyDate(QByteArray &out, const QDate &date);
// Appends a valid time as HH:mm:ss.zzz.
void appendCopyTime(QByteArray &out, const QTime &time);
// Appends one field of a row as appendCopyRow writes it (no separator).
void appendCopyField(QByteArray &out, const QVariant &value);
// The fields of one row as appendCopyRow wrote it (without its newline), escapes undone;
// a NULL field is a null QByteArray, an empty one an empty (non-null) QByteArray.
QList<QByteArray> copyRowFields(const char *line, qsizetype size);

struct pg_conn;

class CopyIn
{
public:
    explicit CopyIn(const QSqlDatabase &target);
    explicit CopyIn(pg_conn *conn)
        : m_conn(conn) { }

    struct Part
    {
        QString copySql;        // "COPY <table> (<columns>) FROM STDIN"
        const QByteArray *data; // its rows, as appendCopyRow writes them
    };

    // Sends the parts in order in one transaction and commits it. Returns false, with
    // the server's error and nothing committed, when the server rejects the chunk.
    bool send(const std::vector<Part> &parts, QString &error);

private:
    pg_conn *m_conn = nullptr; // the libpq handle of the Qt connection
};

#pragma once
// A Firebird query read through the client library on the handle of an open Qt
// connection. A long read takes each value straight from the row buffer; the Qt driver
// builds a QVariant (and for text a QString) per value, which costs more than the
// engine's own fetch.
//
// The cursor runs in a read-only transaction of its own, committed when it is
// destroyed, and must be used on the thread that opened the connection. Text arrives
// in the connection's character set: readsUtf8() says whether that is UTF-8, the one
// set text() hands over as it is.
#include "core/db/Sql.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <memory>

class FbCursor
{
public:
    enum class Type
    {
        Text,    // CHAR, VARCHAR
        Integer, // SMALLINT, INTEGER, BIGINT, and fixed-point stored in them (scale() < 0)
        Real,    // FLOAT, DOUBLE PRECISION
        Date,
        Time,
        Timestamp,
        Blob,
        Boolean,
        Other,
    };

    // Whether db is an open Firebird connection whose text comes as UTF-8.
    static bool readsUtf8(const QSqlDatabase &db);

    // Runs sql on db (":NAME" parameters bound from params: integers, numbers, text,
    // dates, NULL). Throws DbError with the engine's text.
    FbCursor(const QSqlDatabase &db, const QString &sql, const Params &params = {});
    ~FbCursor();
    FbCursor(const FbCursor &) = delete;
    FbCursor &operator=(const FbCursor &) = delete;

    // The next row; false at the end. A row the engine fails to fetch throws DbError.
    bool next();

    int count() const;
    QString name(int i) const;              // the column's alias
    int indexOf(const QString &name) const; // exact, then ignoring letter case; -1: none
    Type type(int i) const;
    int scale(int i) const;   // digits after the point of a fixed-point Integer (negative)
    bool isChar(int i) const; // CHAR(n): text() drops the trailing blanks
    bool isTextBlob(int i) const;

    bool isNull(int i) const;
    qint64 integer(int i) const;                    // Integer: the stored (unscaled) value
    double real(int i) const;                       // Real
    const char *text(int i, qsizetype &size) const; // Text: the bytes, CHAR without its padding
    QDate date(int i) const;                        // Date, Timestamp: the date
    QTime time(int i) const;                        // Time, Timestamp: to the millisecond (the engine's 1/10000 s dropped)
    QByteArray blob(int i) const;                   // Blob: the whole value

    // The value the way the Qt driver would give it, with two differences that keep it
    // exact: a fixed-point value is its decimal text ("12.50"), a timestamp a wall-clock
    // QDateTime (never through the local time zone); CHAR text comes without padding.
    QVariant value(int i) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The decimal text of a fixed-point value stored as `value` with `scale` (<= 0) digits
// after the point: (1250, -2) -> "12.50", (-5, -2) -> "-0.05". Appended to out.
void appendScaledDecimal(QByteArray &out, qint64 value, int scale);

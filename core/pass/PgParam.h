#pragma once
// The text (or bytes) libpq is given for one statement parameter, built the same way by
// every writer that talks libpq directly, so that a value reaches a column alike whichever
// of them writes it.
//
// NULL: an invalid or null QVariant, a null QString (an empty, non-null QString is the
// empty text) and an invalid date, time or date-time. Numbers keep their text (doubles in
// their shortest exact form, "." whatever the locale), booleans are true/false, dates
// yyyy-MM-dd, times HH:mm:ss.zzz and date-times their wall-clock yyyy-MM-dd HH:mm:ss.zzz,
// never through a time zone. A QByteArray goes as binary (a bytea column's bytes).
#include <QByteArray>
#include <QVariant>

struct PgParam
{
    QByteArray bytes;
    bool isNull = true;
    bool binary = false;
};

PgParam pgParam(const QVariant &value);

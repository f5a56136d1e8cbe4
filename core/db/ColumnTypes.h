#pragma once
// The declared types of a table's columns as the database's own catalogue holds them
// (PostgreSQL's information_schema, Firebird's RDB$ tables), and whether a value fits
// one. A tool that must not stop half-way (one that empties a table to refill it) checks
// every value against its column before it changes anything; a tool that binds a value
// by the kind of its destination column reads the kinds here, once per table.
//
// Used from the thread that owns the connection. A failing catalogue query throws
// DbError with the driver's text.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct ColumnType
{
    enum class Kind
    {
        Text,      // character varying(n), text, Firebird VARCHAR(n) and text blobs
        FixedText, // character(n), Firebird CHAR(n)
        Integer,   // smallint, integer, bigint
        Numeric,   // numeric(p,s) / decimal(p,s), Firebird scaled integers included
        Float,     // real, double precision
        Date,
        Time,      // with or without time zone
        Timestamp, // with or without time zone
        Other,     // boolean, binary and the rest: never checked
    };
    Kind kind = Kind::Other;
    int length = 0;    // text: the most characters it holds (0: no limit)
    int precision = 0; // numeric: digits in all (0: no limit)
    int scale = 0;     // numeric: digits after the point
    int bytes = 0;     // integer (and a Firebird numeric's storage): 2, 4, 8 or 16
    bool firebird = false;
    QString declared; // the type as the engine writes it: "character varying(6)", "NUMERIC(18,4)"
};

// The columns of a table by upper-case name, read with one catalogue query; empty when
// the table does not exist. On PostgreSQL the table is looked up in the schemas of the
// search path (the first one that has it), its name without letter case.
QHash<QString, ColumnType> columnTypes(const QSqlDatabase &db, const QString &table);

// Why the value cannot be stored in a column of the type, in words for the user ("tem 8
// caracteres e a coluna aceita até 6"), or an empty text when it can. NULL (and an
// invalid date or time, which binds NULL) always fits. Text longer than the column fits
// when what goes beyond is only blanks, as both engines cut those off.
QString misfit(const ColumnType &type, const QVariant &value);

#pragma once
// Statements with named parameters (":NAME"), run as prepared positional statements.
//
// Names match regardless of letter case; a parameter bound twice keeps the value bound
// last; a parameter the statement names and nobody binds is written as NULL. Text in
// quotes, comments ("--", "/* */") and PostgreSQL casts ("::") are never taken for
// parameters, so a ":NAME" inside a comment cannot break the statement.
#include "core/db/Connection.h"

#include <QHash>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// Parameter values by name; keys are compared without letter case.
using Params = QVariantMap;

class SqlStatement
{
public:
    SqlStatement() = default;
    explicit SqlStatement(const QString &sql);

    const QString &text() const { return m_text; }
    // The statement with "?" in place of every parameter occurrence.
    const QString &positional() const { return m_positional; }
    // The statement with "$1", "$2", ... (one number per distinct name), for libpq.
    const QString &numbered() const { return m_numbered; }
    // Distinct parameter names (upper case) in order of first appearance.
    const QStringList &names() const { return m_names; }
    // For each "?" of positional(), the index into names().
    const QList<int> &occurrences() const { return m_occurrences; }

    // The value of each distinct name taken from params (missing: NULL).
    QVariantList valuesFor(const Params &params) const;

private:
    QString m_text, m_positional, m_numbered;
    QStringList m_names;
    QHash<QString, int> m_index; // upper-case name -> its index in m_names
    QList<int> m_occurrences;
};

// A NULL of the given kind, for explicit binding.
QVariant nullDate();
QVariant nullTime();
QVariant nullDateTime();

// Runs a statement on db with the params; throws DbError with the driver's text.
// The returned query is positioned before the first row.
QSqlQuery execSql(const QSqlDatabase &db, const QString &sql, const Params &params = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalarSql(const QSqlDatabase &db, const QString &sql, const Params &params = {});

// Runs f in one transaction of db: committed when f returns, rolled back when f throws,
// and the exception goes on. A begin or commit the driver refuses throws DbError with
// the driver's text (after a refused commit, what f did is rolled back).
void inTransaction(const QSqlDatabase &db, const std::function<void()> &f);

// A prepared statement reused for many rows.
class PreparedSql
{
public:
    PreparedSql(const QSqlDatabase &db, const QString &sql);
    // Runs with the given params; throws DbError.
    QSqlQuery &exec(const Params &params);
    QSqlQuery &query() { return m_query; }
    const SqlStatement &statement() const { return m_stmt; }

private:
    SqlStatement m_stmt;
    QSqlQuery m_query;
};

// Walks the rows of an executed query as records. The field descriptions are read
// once (the Firebird driver looks them up in the catalogue on every record() call).
// A row the driver fails to fetch throws DbError instead of looking like the end.
// Fixed-width text (Firebird CHAR(n)) comes without its trailing padding.
void forEachRecord(QSqlQuery &query, const std::function<void(const QSqlRecord &)> &f);

// The fields of an executed query whose values the driver pads with blanks to the
// column's width: Firebird CHAR(n) (the padding reaches the byte width of the column's
// character set). Empty for other engines and for VARCHAR.
QList<int> paddedTextFields(const QSqlQuery &query);
// A text value without its trailing blanks; any other value unchanged.
QVariant withoutPadding(const QVariant &value);

// True for a fixed-width text field, whose values the driver may pad with blanks to the
// column's width: Firebird CHAR(n), PostgreSQL character(n).
bool isFixedWidthText(const QSqlField &field);
// A text without the blanks a fixed-width column pads it with at its end (blanks in
// front stay), whatever the column's type.
QString withoutTrailingBlanks(QString text);

// A value of a source record by column name regardless of letter case; NULL when absent.
QVariant fieldValue(const QSqlRecord &rec, const QString &column);

// Quotes an identifier for the connection's dialect ("name", doubled quotes inside).
QString quoteIdentifier(const QString &name);

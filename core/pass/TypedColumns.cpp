/*
 * Turns compact column lists into typed columns, reads each source value as its kind says, and
 * builds the matching insert and parameters. It also walks an ordered child query beside ascending
 * parent keys. boundByTarget may turn time columns into date-times. typedParams and insertSql use
 * the same names, so each ':NAME' placeholder meets a parameter of that name. ChildRows keeps one
 * open query and its current row between calls.
 */
#include "core/pass/TypedColumns.h"

#include "core/db/ColumnTypes.h"

#include <QSqlError>

QList<TypedColumn> typedColumns(const char *columns)
{
    QList<TypedColumn> out;
    // Splitting on blanks with empty parts dropped lets several blanks stand between items. Each
    // item is NAME or NAME:MARK, cut at its first colon, so "TOTAL:n" gives name TOTAL and mark n.
    const QStringList items = QString::fromLatin1(columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const int colon = item.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? item : item.left(colon);
        const QString mark = colon < 0 ? QString() : item.mid(colon + 1);
        // No mark leaves Text; a mark outside the list fails the assertion in a debug build.
        ColumnKind kind = ColumnKind::Text;
        if (mark == QLatin1String("i")) kind = ColumnKind::Integer;
        else if (mark == QLatin1String("n")) kind = ColumnKind::Number;
        else if (mark == QLatin1String("d")) kind = ColumnKind::Date;
        else if (mark == QLatin1String("t")) kind = ColumnKind::Time;
        else if (mark == QLatin1String("dt")) kind = ColumnKind::DateTime;
        else if (mark == QLatin1String("v")) kind = ColumnKind::Value;
        else Q_ASSERT(mark.isEmpty());
        out.append({name, kind});
    }
    return out;
}

QList<TypedColumn> boundByTarget(const QList<TypedColumn> &columns, const QSqlDatabase &target, const QString &table,
                                 const QSqlDatabase &source)
{
    const auto hasTimes = [&] {
        for (const TypedColumn &c : columns)
            if (c.kind == ColumnKind::Time) return true;
        return false;
    };
    // Without a time column no catalogue is read and the list comes back as given.
    if (!hasTimes()) return columns;
    const QHash<QString, ColumnType> alvo = columnTypes(target, table);
    const QHash<QString, ColumnType> origem = source.isValid() ? columnTypes(source, table) : QHash<QString, ColumnType>();
    QList<TypedColumn> out = columns;
    QStringList semData;
    for (TypedColumn &c : out) {
        if (c.kind != ColumnKind::Time) continue;
        const QString name = c.name.toUpper();
        if (alvo.value(name).kind != ColumnType::Kind::Timestamp) continue;
        c.kind = ColumnKind::DateTime;
        // Every column lacking a date is gathered before throwing, so one error names all of them.
        // With no valid source the source map is empty and nothing is gathered.
        if (origem.value(name).kind == ColumnType::Kind::Time) semData << table.toUpper() + QLatin1Char('.') + name;
    }
    if (!semData.isEmpty())
        throw DbError(QStringLiteral("A base de origem guarda só a hora e a de destino data e hora em: ")
                      + semData.join(QStringLiteral(", ")));
    return out;
}

QVariant typedValue(const SourceRow &row, const TypedColumn &c)
{
    switch (c.kind) {
    case ColumnKind::Text: return row.text(c.name);
    case ColumnKind::Integer: return row.integer(c.name);
    case ColumnKind::Number: return row.number(c.name);
    case ColumnKind::Date: return row.date(c.name);
    case ColumnKind::Time: return row.time(c.name);
    case ColumnKind::DateTime: return row.dateTime(c.name);
    case ColumnKind::Value: break;
    }
    // A Value column copies the row's value; an invalid one becomes a null QVariant.
    const QVariant v = row.value(c.name);
    return v.isValid() ? v : QVariant();
}

QStringList namesOf(const QList<TypedColumn> &columns)
{
    QStringList out;
    for (const TypedColumn &c : columns) out << c.name;
    return out;
}

Params typedParams(const SourceRow &row, const QList<TypedColumn> &columns)
{
    Params p;
    for (const TypedColumn &c : columns) p.insert(c.name, typedValue(row, c));
    return p;
}

QString insertSql(const QString &table, const QList<TypedColumn> &columns)
{
    QStringList names, params;
    for (const TypedColumn &c : columns) {
        names << c.name;
        params << QLatin1Char(':') + c.name;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

ChildRows::ChildRows(const QSqlDatabase &db, const QString &sql, const QString &parentColumn)
    : m_query(execSql(db, sql)), m_column(parentColumn)
{
    // Reading the first row here sets the cursor that of() compares against on its first call.
    advance();
}

void ChildRows::advance()
{
    m_has = m_query.next();
    if (!m_has) {
        // A fetch the driver could not finish (the source lost in the middle of the walk)
        // is not the end of the rows: taken for one, it would leave the parents after it
        // without their children in a run that looks whole.
        const QSqlError e = m_query.lastError();
        if (e.type() != QSqlError::NoError)
            throw DbError(sqlErrorText(e));
        return;
    }
    const QVariant v = fieldValue(m_query.record(), m_column);
    m_keyNull = v.isNull();
    // A NULL key reads as 0 here, so m_keyNull is what keeps such rows from every parent.
    m_key = v.toLongLong();
}

QList<QSqlRecord> ChildRows::of(qint64 parentKey)
{
    QList<QSqlRecord> out;
    while (m_has && (m_keyNull || m_key < parentKey)) advance();
    while (m_has && !m_keyNull && m_key == parentKey) {
        out.append(m_query.record());
        advance();
    }
    return out;
}

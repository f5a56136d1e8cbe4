#include "converters/ConverterKit.h"

#include <QLocale>
#include <QSqlQuery>

void requireSourceColumns(const QSqlDatabase &db, const QList<SourceColumns> &tables)
{
    for (const SourceColumns &t : tables)
        execSql(db, QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(t.columns.join(QLatin1String(", ")), t.table));
}

QString keyText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return QLatin1String("");
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString().trimmed();
}

QHash<QString, QSqlRecord> firstRowByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn)
{
    QHash<QString, QSqlRecord> out;
    QSqlQuery q = execSql(db, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString key = keyText(fieldValue(rec, keyColumn));
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, rec);
    });
    return out;
}

QHash<QString, QList<QSqlRecord>> rowsByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn)
{
    QHash<QString, QList<QSqlRecord>> out;
    QSqlQuery q = execSql(db, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString key = keyText(fieldValue(rec, keyColumn));
        if (!key.isEmpty()) out[key].append(rec);
    });
    return out;
}

QHash<QString, qint64> idsByKey(const QSqlDatabase &db, const QString &sql)
{
    QHash<QString, qint64> out;
    QSqlQuery q = execSql(db, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString key = keyText(rec.value(0));
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, rec.value(1).toLongLong());
    });
    return out;
}

QString cut(const QString &text, int from, int count)
{
    QString s = text.mid(from - 1, count);
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

ReturningInsert::ReturningInsert(PassEngine &engine, const QString &insertSql)
    : m_engine(engine), m_stmt(engine.targetDb(), insertSql + QStringLiteral(" RETURNING ID"))
{
    // A forward-only result of the PostgreSQL driver is streamed row by row and keeps
    // the connection busy until its end is fetched, which the batch writer cannot wait
    // for; a buffered result is read whole by exec().
    m_stmt.query().setForwardOnly(false);
}

qint64 ReturningInsert::operator()(const Params &params)
{
    m_engine.writer().flush();
    QSqlQuery &q = m_stmt.exec(params);
    if (!q.next()) throw DbError(QStringLiteral("Nenhum ID retornado pela inclusão"));
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    return id;
}

#pragma once
// Per-row look-ups read once into hashes, so that a run never waits for a round trip
// per row, and the NULL-safe readers of a record's values they are made from. A blank
// key never matches another row.
#include "core/db/Sql.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <optional>

// The text a key column holds, trimmed (CHAR columns come padded); "" for NULL.
QString keyText(const QVariant &value);

// A value of a record by column name (any letter case): NULL, or a column the record
// lacks, reads 0 and a null text.
qint64 intField(const QSqlRecord &rec, const QString &column);
QString textField(const QSqlRecord &rec, const QString &column);

// Rows of a query indexed by the trimmed text of one column. first: the first row per
// key (in the query's order); all: every row per key. Blank keys are left out: a blank
// never matches.
QHash<QString, QSqlRecord> firstRowByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn);
QHash<QString, QList<QSqlRecord>> rowsByKey(const QSqlDatabase &db, const QString &sql, const QString &keyColumn);

// "SELECT <key>, ID FROM ..." read into key -> id; the first row of a key wins (order
// the query by ID to take the lowest). Blank keys are left out: a blank never matches.
QHash<QString, qint64> idsByKey(const QSqlDatabase &db, const QString &sql);
// The same over records already read, the key made by keyOf and the id read from the
// ID column. A key of blanks only is left out; other keys are taken as keyOf gives them.
QHash<QString, qint64> idsByKey(const QList<QSqlRecord> &records, const std::function<QString(const QSqlRecord &)> &keyOf);

// Ids by key as a run finds and adds them: the ids read before the run, plus the ones
// added since, which join them when the run commits (a rolled-back row leaves no key
// behind). A key of blanks only never matches and is never added.
class KeyIds
{
public:
    KeyIds() = default;
    explicit KeyIds(QHash<QString, qint64> ids)
        : m_ids(std::move(ids)) { }

    // The id of a key: one added since the last commit first, then the others.
    std::optional<qint64> find(const QString &key) const;
    void add(const QString &key, qint64 id);
    // The keys added so far become the run's own.
    void commit();

private:
    QHash<QString, qint64> m_ids, m_added;
};

// The words of a blank-separated list of names ("ID NOME" gives {"ID", "NOME"}).
QStringList words(const char *list);

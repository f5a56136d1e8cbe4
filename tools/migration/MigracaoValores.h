#pragma once
// The values of the copied columns: a source value converted by its column's kind (text
// never NULL, numbers with their exact decimals, dates and times as wall-clock values),
// a COPY field read back as the value the conversion made, and the binding of a table's
// columns from a source record. A value that is no value of its kind throws DbError.
#include "core/db/Sql.h"
#include "tools/migration/MigracaoTabelas.h"

#include <QByteArray>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace Migracao {

bool isNull(const QVariant &v);

// The next row of a source query. The driver answers "no more rows" to a row it fails
// to fetch as well; that is an error of the run, not the end of the table.
bool fetch(QSqlQuery &q);

// A source value as its column's kind reads it.
QVariant convert(const QVariant &v, Kind kind);

// A value of a COPY line back as the value the conversion made of it, for the replay
// of a rejected chunk through the plain insert.
QVariant decodeField(const QByteArray &text, Kind kind, bool floating);

// Binds a table's columns from source records; the positions of the columns are found
// once per statement, not per row.
class Binder
{
public:
    explicit Binder(const QString &table)
        : m_cols(columnsOf(table)) { }

    Params bind(const QSqlRecord &rec)
    {
        if (m_idx.isEmpty()) {
            for (const Column &c : m_cols) {
                int i = rec.indexOf(c.name);
                if (i < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(c.name));
                m_idx << i;
            }
        }
        Params p;
        for (int k = 0; k < m_cols.size(); ++k) p.insert(m_cols.at(k).name, convert(rec.value(m_idx.at(k)), m_cols.at(k).kind));
        return p;
    }

private:
    CopiedColumns m_cols;
    QList<int> m_idx;
};

} // namespace Migracao

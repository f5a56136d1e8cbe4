#include "converters/SourceText.h"

#include <QSqlField>

namespace {
// The drivers' own type codes: Firebird's SQL_TEXT (the low bit marks a nullable
// column) and PostgreSQL's bpchar.
constexpr int kFirebirdText = 452;
constexpr int kPostgresBpchar = 1042;
} // namespace

bool isFixedWidthText(const QSqlField &field)
{
    if (field.metaType().id() != QMetaType::QString) return false;
    const int t = field.typeID();
    return (t & ~1) == kFirebirdText || t == kPostgresBpchar;
}

QString sourceText(const SourceRow &row, const QString &column)
{
    QString s = row.text(column);
    if (s.isEmpty() || !s.endsWith(QLatin1Char(' '))) return s;
    const QSqlRecord &rec = row.record();
    int i = rec.indexOf(column);
    if (i < 0)
        for (int k = 0; k < rec.count(); ++k)
            if (rec.fieldName(k).compare(column, Qt::CaseInsensitive) == 0) { i = k; break; }
    if (i < 0 || !isFixedWidthText(rec.field(i))) return s;
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

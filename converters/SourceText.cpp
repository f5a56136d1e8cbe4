/*
 * Returns a column's text from a source row, dropping trailing blanks only when the record marks
 * that column's field as fixed-width text.
 */
#include "converters/SourceText.h"

QString sourceText(const SourceRow &row, const QString &column)
{
    QString s = row.text(column);
    if (s.isEmpty() || !s.endsWith(QLatin1Char(' '))) return s;
    const QSqlRecord &rec = row.record();
    int i = rec.indexOf(column);
    // When the exact name is not found, the loop retries the lookup ignoring case.
    if (i < 0)
        for (int k = 0; k < rec.count(); ++k)
            if (rec.fieldName(k).compare(column, Qt::CaseInsensitive) == 0) {
                i = k;
                break;
            }
    if (i < 0 || !isFixedWidthText(rec.field(i))) return s;
    return withoutTrailingBlanks(s);
}

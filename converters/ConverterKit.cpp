/*
 * Reads a source date, turning 30/12/1899 into a null date, and cuts a 1-based slice of text with
 * trailing blanks removed.
 */
#include "converters/ConverterKit.h"

#include <QDate>

QVariant dateOrNull(const SourceRow &row, const QString &column)
{
    const QVariant d = row.date(column);
    if (!d.isNull() && d.toDate() == QDate(1899, 12, 30)) return nullDate();
    return d;
}

QString cut(const QString &text, int from, int count)
{
    QString s = text.mid(from - 1, count);
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

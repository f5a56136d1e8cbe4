#pragma once
// Text of a source column as the foreign system wrote it: a fixed-width (CHAR) column
// comes back from the drivers padded with blanks to its width, which is not part of
// the value; variable-width text stays exactly as read.
#include "core/pass/Pass.h"

// True for a fixed-width text field (Firebird CHAR, PostgreSQL character(n)).
bool isFixedWidthText(const QSqlField &field);

// SourceRow::text without the padding of a fixed-width column.
QString sourceText(const SourceRow &row, const QString &column);

// A text without the blanks a fixed-width column pads it with at its end (blanks in
// front stay), whatever the column's type.
QString withoutTrailingBlanks(QString text);

#pragma once
// Text of a source column as the foreign system wrote it: a fixed-width (CHAR) column
// comes back from the drivers padded with blanks to its width, which is not part of
// the value; variable-width text stays exactly as read. The padding rule itself
// (isFixedWidthText, withoutTrailingBlanks) is core/db/Sql.h's.
#include "core/pass/Pass.h"

// SourceRow::text without the padding of a fixed-width column.
QString sourceText(const SourceRow &row, const QString &column);

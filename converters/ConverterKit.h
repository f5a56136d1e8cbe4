#pragma once
// Small pieces the converters' passes share beyond the generic pass kit (the check of a
// source's tables and columns, key look-ups, inserts that read their id back, staged
// updates: core/pass/RequiredColumns.h, KeyLookups.h and Inserts.h, included here as
// every converter uses them): dates and fixed positions as the converters read them, and
// a progress that keeps its caption.
#include "core/pass/Inserts.h"
#include "core/pass/KeyLookups.h"
#include "core/pass/Pass.h"
#include "core/pass/RequiredColumns.h"

// A date column of a source row; the zero date (30/12/1899) some sources write for
// "no date" reads as NULL.
QVariant dateOrNull(const SourceRow &row, const QString &column);

// Characters from..from+count-1 of a text, counted from 1 as the converters state them
// ("characters 2 to 14" is cut(s, 2, 13)), with trailing blanks removed.
QString cut(const QString &text, int from, int count);

// Passes the bar's maximum and position through and leaves the caption alone, for the
// jobs that run a pass without a caption of their own.
class KeepCaption : public Progress
{
public:
    explicit KeepCaption(Progress &inner)
        : m_inner(inner) { }
    void setMaximum(qint64 max) override { m_inner.setMaximum(max); }
    void setPosition(qint64 pos) override { m_inner.setPosition(pos); }

private:
    Progress &m_inner;
};

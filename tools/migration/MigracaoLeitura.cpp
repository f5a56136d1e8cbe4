/*
 * Implements the source readers. ChunkTable turns a table's copied columns into a COPY statement
 * and, for a row-by-row replay, back into insert parameters. TableReader runs one source statement
 * through FbCursor or QSqlQuery and writes each row as a COPY line. ChildReader walks a child
 * table in step with ascending sale ids, reopening its query for each key range of kRange ids.
 * Every reader uses columnsOf, so the COPY column order, the line fields and the parameters all
 * follow the order in kSets.
 */
#include "tools/migration/MigracaoLeitura.h"

#include "core/pass/PgCopy.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTime>

namespace Migracao {

ChunkTable::ChunkTable(const QString &table)
    : m_cols(columnsOf(table)), m_rowSql(targetSql(table))
{
    QStringList names;
    for (const Column &c : m_cols) names << c.name;
    // The COPY column list follows m_cols, the same order in which appendRow writes the fields of
    // each line.
    m_copySql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QStringLiteral(", ")));
}

Params ChunkTable::rowParams(const SourceChunk &c, int t, size_t r) const
{
    // Row r runs from the previous row's end to its own end, less the newline. For example, with
    // ends {10, 25}, row 1 covers bytes 10 to 23, a length of 14.
    const qsizetype from = r ? c.ends[t][r - 1] : 0, to = c.ends[t][r] - 1; // without the newline
    const QList<QByteArray> fields = copyRowFields(c.copy[t].constData() + from, to - from);
    Params p;
    for (int k = 0; k < m_cols.size(); ++k)
        p.insert(m_cols.at(k).name, decodeField(fields.value(k), m_cols.at(k).kind, c.floating[t].value(k)));
    return p;
}

TableReader::TableReader(const QSqlDatabase &db, bool native, const QString &table, const QString &sql, const Params &params)
    : m_cols(columnsOf(table))
{
    // Both branches fill m_src with each copied column's index in the result and throw on a
    // missing column. Only the native branch chooses a Plan per column.
    if (native) {
        m_fb = std::make_unique<FbCursor>(db, sql, params);
        for (const Column &c : m_cols) {
            const int i = m_fb->indexOf(c.name);
            if (i < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(c.name));
            m_src << i;
            m_plan << planOf(i, c.kind);
            m_floating << (m_fb->type(i) == FbCursor::Type::Real);
        }
    } else {
        m_query = execSql(db, sql, params);
        const QSqlRecord rec = m_query.record();
        // Kept per column so that converted() strips the CHAR padding only where the driver adds
        // it.
        const QList<int> padded = paddedTextFields(m_query);
        for (const Column &c : m_cols) {
            const int i = rec.indexOf(c.name);
            if (i < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(c.name));
            m_src << i;
            m_padded << padded.contains(i);
            const int type = rec.field(i).metaType().id();
            m_floating << (type == QMetaType::Double || type == QMetaType::Float);
        }
    }
}

int TableReader::columnOf(const QString &name) const
{
    for (int k = 0; k < m_cols.size(); ++k)
        if (m_cols.at(k).name == name) return k;
    return -1;
}

QVariant TableReader::converted(int k) const
{
    // The native path converts the cursor's value directly; padding is stripped only on the Qt
    // driver path.
    if (m_fb) return convert(m_fb->value(m_src.at(k)), m_cols.at(k).kind);
    // CHAR values come without the blanks the driver pads them with.
    const QVariant raw = m_query.value(m_src.at(k));
    return convert(m_padded.at(k) ? withoutPadding(raw) : raw, m_cols.at(k).kind);
}

qint64 TableReader::integer(int k) const
{
    // A scale-0 integer column is read straight from the cursor. NULLs and every other plan go
    // through convert, which gives 0 for a NULL number.
    if (m_fb && m_plan.at(k) == Plan::Integer && !m_fb->isNull(m_src.at(k))) return m_fb->integer(m_src.at(k));
    return converted(k).toLongLong();
}

void TableReader::appendRow(QByteArray &out) const
{
    for (int k = 0; k < m_cols.size(); ++k) {
        // A tab goes between fields and none after the last. The closing newline is counted in the
        // row's end, which rowParams later subtracts.
        if (k) out.append('\t');
        if (m_fb) appendNative(out, k);
        else appendCopyField(out, converted(k));
    }
    out.append('\n');
}

TableReader::Plan TableReader::planOf(int i, Kind kind) const
{
    using T = FbCursor::Type;
    const T t = m_fb->type(i);
    switch (kind) {
    // Each case picks a direct plan only when the engine's storage type fits the kind; any
    // mismatch falls back to Value, which goes through converted().
    case Kind::Text: return t == T::Text ? Plan::Text : Plan::Value;
    case Kind::Integer: return t == T::Integer && m_fb->scale(i) == 0 ? Plan::Integer : Plan::Value;
    case Kind::Number:
        if (t != T::Integer) return Plan::Value;
        // A scaled integer, for example scale -2, is written as decimal text by
        // appendScaledDecimal. Scale 0 is written as a plain integer.
        return m_fb->scale(i) == 0 ? Plan::Integer : Plan::Decimal;
    case Kind::Date: return t == T::Date || t == T::Timestamp ? Plan::Date : Plan::Value;
    case Kind::Time: return t == T::Time || t == T::Timestamp ? Plan::Time : Plan::Value;
    // A Date column read for the DateTime kind is allowed; appendNative then gives it midnight as
    // its time.
    case Kind::DateTime: return t == T::Date || t == T::Timestamp ? Plan::DateTime : Plan::Value;
    }
    return Plan::Value;
}

void TableReader::appendNative(QByteArray &out, int k) const
{
    const int i = m_src.at(k);
    const FbCursor &fb = *m_fb;
    const bool null = fb.isNull(i);
    switch (m_plan.at(k)) {
    case Plan::Text: {
        // NULL text writes nothing, which leaves an empty field rather than \N.
        if (null) return;
        qsizetype n = 0;
        const char *p = fb.text(i, n);
        // Pure ASCII is copied as it is. The first byte at or above 0x80 sends the whole value
        // once through a QString round trip.
        for (qsizetype j = 0; j < n; ++j) {
            if (uchar(p[j]) >= 0x80) {
                // Through a QString, so that bytes that are not UTF-8 arrive as the Qt driver would give them.
                const QByteArray utf8 = QString::fromUtf8(p, n).toUtf8();
                appendCopyText(out, utf8.constData(), utf8.size());
                return;
            }
        }
        appendCopyText(out, p, n);
        return;
    }
    case Plan::Integer:
        // A NULL number becomes 0, the same value convert gives for it.
        if (null) out.append('0');
        else out.append(QByteArray::number(fb.integer(i)));
        return;
    case Plan::Decimal:
        if (null) out.append('0');
        else appendScaledDecimal(out, fb.integer(i), fb.scale(i));
        return;
    case Plan::Date:
        if (null) out.append("\\N");
        else if (!appendCopyDate(out, fb.date(i))) break;
        return;
    case Plan::Time:
        if (null) out.append("\\N");
        else appendCopyTime(out, fb.time(i));
        return;
    case Plan::DateTime:
        if (null) {
            out.append("\\N");
            return;
        }
        if (!appendCopyDate(out, fb.date(i))) break;
        out.append(' ');
        // Only a Timestamp carries its own time; a Date column gets 00:00.
        appendCopyTime(out, fb.type(i) == FbCursor::Type::Timestamp ? fb.time(i) : QTime(0, 0));
        return;
    case Plan::Value: break;
    }
    // Reached for Plan::Value and for dates that appendCopyDate refused.
    appendCopyField(out, converted(k));
}

ChildReader::ChildReader(const QSqlDatabase &db, bool native, const QString &table, const QSet<QString> &asText)
    : m_db(db), m_native(native), m_table(table)
{
    // Rows are fetched per ID_SAIDA range :A..:B and ordered by sale, then by row id, so read()
    // only ever moves forward.
    m_select = QStringLiteral("SELECT %1 FROM %2 WHERE ID_SAIDA BETWEEN :A AND :B\nORDER BY ID_SAIDA, ID")
                   .arg(selectList(table, asText), table);
}

void ChildReader::read(qint64 saida, SourceChunk &c, int t)
{
    // A range opens on the first call or once the sale passes m_hi. Child rows of sales below the
    // requested one are skipped without being written.
    if (!m_rows || saida > m_hi) open(saida);
    while (m_valid && m_current < saida) advance();
    while (m_valid && m_current == saida) {
        // The floating flags are taken from the first reader that writes to this table of the
        // chunk.
        if (c.floating[t].isEmpty()) c.floating[t] = m_rows->floating();
        // Records (table, row index) so that a failing chunk can be replayed in read order.
        c.order.emplace_back(t, c.rows(t));
        m_rows->appendRow(c.copy[t]);
        c.endRow(t);
        advance();
    }
}

void ChildReader::open(qint64 from)
{
    // Example: from 100 gives the range 100 to 25099.
    m_hi = from + kRange - 1;
    m_rows.reset(); // the previous range's cursor ends first
    m_rows = std::make_unique<TableReader>(m_db, m_native, m_table, m_select,
                                           Params{{QStringLiteral("A"), from}, {QStringLiteral("B"), m_hi}});
    m_saidaCol = m_rows->columnOf(QStringLiteral("ID_SAIDA"));
    // read() matches rows by the sale key, so that key must be one of the table's copied columns.
    if (m_saidaCol < 0) throw DbError(QStringLiteral("Field 'ID_SAIDA' not found"));
    advance();
}

void ChildReader::advance()
{
    m_valid = m_rows->next();
    // m_current holds the sale id of the row under the cursor; it is read only while m_valid is
    // true.
    if (m_valid) m_current = m_rows->integer(m_saidaCol);
}

} // namespace Migracao

/*
 * Scans SQL text with ":NAME" parameters once into two rewrites: a positional one with "?" markers
 * and a numbered one with "$1", "$2" and so on. Both keep quoted text, dollar quotes, comments and
 * "::" casts from being read as parameters. Names are upper-cased and mapped to indices, and
 * occurrences() lists each marker's index in order. execSql, scalarSql and PreparedSql prepare the
 * positional text and bind through valuesFor(). The record helpers drop CHAR padding and look up
 * columns by name, trying exact case first.
 */
#include "core/db/Sql.h"

#include "core/db/WallClock.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>

namespace {

// A name starts with a letter or underscore; '$' may only follow later.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The end (one past the closing "$") of a dollar-quote tag starting at i, or -1.
qsizetype dollarTagEnd(const QString &sql, qsizetype i)
{
    // The tag is the run of letters, digits and underscores after the opening "$"; an empty run
    // gives "$$".
    qsizetype j = i + 1;
    while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_'))) ++j;
    return j < sql.size() && sql.at(j) == QLatin1Char('$') ? j + 1 : -1;
}

} // namespace

// Each branch consumes one whole lexical unit. m_numbered keeps literals and comments exactly as
// written, while m_positional is rewritten into a form that Qt's driver scans without misreading.
SqlStatement::SqlStatement(const QString &sql)
    : m_text(sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    m_positional.reserve(n);
    m_numbered.reserve(n + 8);
    auto copy = [&](qsizetype from, qsizetype to) {
        const QStringView part = QStringView(sql).mid(from, to - from);
        m_positional += part;
        m_numbered += part;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const bool afterName = i > 0 && isNameChar(sql.at(i - 1));
        // Counts as an E-string only when the E is not the end of a longer name. Example: E'a\'b'
        // reaches the positional text as 'a\047b' and the numbered text unchanged; other backslash
        // pairs are kept as they are.
        if (c == QLatin1Char('\'') && i > 0 && (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e'))
            && (i < 2 || !isNameChar(sql.at(i - 2)))) {
            // E'...': a backslash escapes the next character. Qt's driver scans the text
            // again and knows only doubled quotes, so an escaped quote is passed to it as
            // its octal escape, which means the same.
            qsizetype j = i + 1;
            QString body;
            bool closed = false;
            while (j < n) {
                const QChar d = sql.at(j);
                if (d == QLatin1Char('\\') && j + 1 < n) {
                    body += sql.at(j + 1) == QLatin1Char('\'') ? QStringLiteral("\\047") : sql.mid(j, 2);
                    j += 2;
                } else if (d == QLatin1Char('\'') && j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                    body += QLatin1String("''");
                    j += 2;
                } else if (d == QLatin1Char('\'')) {
                    closed = true;
                    ++j;
                    break;
                } else {
                    body += d;
                    ++j;
                }
            }
            m_numbered += QStringView(sql).mid(i, j - i);
            // An unclosed literal consumes the rest of the text, and no closing quote is added.
            m_positional += QLatin1Char('\'') + body + (closed ? QStringLiteral("'") : QString());
            i = j;
        } else if (c == QLatin1Char('$') && !afterName && i + 1 < n
                   && (sql.at(i + 1) == QLatin1Char('$') || isNameStart(sql.at(i + 1)))
                   && dollarTagEnd(sql, i) > 0) {
            // $$...$$ or $tag$...$tag$: nothing inside is a parameter. Qt's driver does
            // not know dollar quoting, so it gets the same text as a plain literal.
            const qsizetype tagEnd = dollarTagEnd(sql, i);
            const QString tag = sql.mid(i, tagEnd - i);
            // With no closing tag, the rest of the text is copied unchanged to both outputs.
            const qsizetype close = sql.indexOf(tag, tagEnd);
            if (close < 0) {
                copy(i, n);
                i = n;
                continue;
            }
            m_numbered += QStringView(sql).mid(i, close + tag.size() - i);
            QString body = sql.mid(tagEnd, close - tagEnd);
            // Quotes are doubled so the body becomes a plain literal: $$it's$$ becomes 'it''s'.
            body.replace(QLatin1String("'"), QLatin1String("''"));
            m_positional += QLatin1Char('\'') + body + QLatin1Char('\'');
            i = close + tag.size();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Single-quoted literals and double-quoted identifiers are copied verbatim, with a
            // doubled quote staying inside; an unclosed one runs to the end of the text.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, n);
            copy(i, j);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Comments are left out of the text Qt's driver gets: it scans it again and
            // would take a quote or a ":NAME" inside a comment for real.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            // j stops at the newline without consuming it, so the next line is still separated
            // from what came before.
            m_numbered += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            m_numbered += QStringView(sql).mid(i, j - i);
            m_positional += QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            copy(i, i + 2);
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j))) ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            int idx = int(m_names.indexOf(name));
            if (idx < 0) {
                idx = int(m_names.size());
                m_names << name;
            }
            m_index.insert(name, idx);
            m_occurrences << idx;
            m_positional += QLatin1Char('?');
            m_numbered += QLatin1Char('$') + QString::number(idx + 1);
            i = j;
        } else {
            copy(i, i + 1);
            ++i;
        }
    }
}

// One slot per distinct name; a name with no matching key stays an invalid QVariant, and keys that
// match no name are ignored.
QVariantList SqlStatement::valuesFor(const Params &params) const
{
    QVariantList values(m_names.size());
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // Names are mostly given in upper case already: look them up as they are first.
        auto found = m_index.constFind(it.key());
        if (found == m_index.cend()) found = m_index.constFind(it.key().toUpper());
        if (found != m_index.cend()) values[*found] = it.value();
    }
    return values;
}

QVariant nullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}
QVariant nullTime()
{
    return QVariant(QMetaType::fromType<QTime>());
}
QVariant nullDateTime()
{
    return QVariant(QMetaType::fromType<QDateTime>());
}

namespace {

// Binds the k-th "?" to the value of the name at occurrence k.
void bindAll(QSqlQuery &q, const SqlStatement &st, const Params &params)
{
    const QVariantList values = st.valuesFor(params);
    const QList<int> &occ = st.occurrences();
    const bool postgres = q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    for (int k = 0; k < occ.size(); ++k) {
        const QVariant &v = values.at(occ.at(k));
        // An unbound parameter is written as NULL.
        if (!v.isValid()) q.bindValue(k, QVariant(QMetaType::fromType<QString>()));
        // PostgreSQL's driver would send a date-time through UTC and the session's zone:
        // its wall-clock text reaches a timestamp column unchanged.
        else if (postgres && v.typeId() == QMetaType::QDateTime && !v.isNull() && v.toDateTime().isValid())
            q.bindValue(k, wallClockText(v.toDateTime()));
        else q.bindValue(k, v);
    }
}

DbError errorOf(const QSqlQuery &q)
{
    return DbError(sqlErrorText(q.lastError()));
}

} // namespace

// A failed commit throws inside the try, so it is rolled back too; any exception from f is
// rethrown after the rollback.
void inTransaction(const QSqlDatabase &db, const std::function<void()> &f)
{
    QSqlDatabase con = db; // transaction() and commit() need a non-const handle
    if (!con.transaction()) throw DbError(con.lastError().text());
    try {
        f();
        if (!con.commit()) throw DbError(con.lastError().text());
    } catch (...) {
        con.rollback();
        throw;
    }
}

QSqlQuery execSql(const QSqlDatabase &db, const QString &sql, const Params &params)
{
    const SqlStatement st(sql);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Without parameters the original text is executed unchanged, comments and dollar quotes
    // included; params given for SQL without names still take the prepared path.
    if (st.names().isEmpty() && params.isEmpty()) {
        if (!q.exec(st.text())) throw errorOf(q);
        return q;
    }
    if (!q.prepare(st.positional())) throw errorOf(q);
    bindAll(q, st, params);
    if (!q.exec()) throw errorOf(q);
    return q;
}

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalarSql(const QSqlDatabase &db, const QString &sql, const Params &params)
{
    QSqlQuery q = execSql(db, sql, params);
    if (q.next()) return q.value(0);
    return QVariant();
}

// Prepared once; each exec() binds the new params and runs it again on the same query.
PreparedSql::PreparedSql(const QSqlDatabase &db, const QString &sql)
    : m_stmt(sql), m_query(db)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(m_stmt.positional())) throw errorOf(m_query);
}

QSqlQuery &PreparedSql::exec(const Params &params)
{
    bindAll(m_query, m_stmt, params);
    if (!m_query.exec()) throw errorOf(m_query);
    return m_query;
}

namespace {
// The drivers' own type codes: Firebird's SQL_TEXT (the low bit marks a nullable
// column) and PostgreSQL's bpchar.
constexpr int kFirebirdText = 452;
constexpr int kPostgresBpchar = 1042;
} // namespace

// Only string-typed fields qualify; the Firebird code is compared with its nullable bit masked
// off.
bool isFixedWidthText(const QSqlField &field)
{
    if (field.metaType().id() != QMetaType::QString) return false;
    const int t = field.typeID();
    return (t & ~1) == kFirebirdText || t == kPostgresBpchar;
}

QString withoutTrailingBlanks(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    text.truncate(n);
    return text;
}

// Only queries on the Interbase driver get a list; for any other driver it is empty.
QList<int> paddedTextFields(const QSqlQuery &query)
{
    QList<int> out;
    if (!query.driver() || query.driver()->dbmsType() != QSqlDriver::Interbase) return out;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        if (isFixedWidthText(rec.field(i))) out << i;
    return out;
}

QVariant withoutPadding(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString || value.isNull()) return value;
    const QString s = value.toString();
    const QString trimmed = withoutTrailingBlanks(s);
    // The original variant is returned when nothing was trimmed.
    return trimmed.size() == s.size() ? value : QVariant(trimmed);
}

// One QSqlRecord is reused and overwritten for every row, so f must copy whatever it keeps.
// Because next() returns false both at the end and on an error, lastError() tells the two apart
// afterwards.
void forEachRecord(QSqlQuery &query, const std::function<void(const QSqlRecord &)> &f)
{
    QSqlRecord rec = query.record();
    const QList<int> padded = paddedTextFields(query);
    while (query.next()) {
        for (int i = 0; i < rec.count(); ++i) rec.setValue(i, query.value(i));
        for (int i : padded) rec.setValue(i, withoutPadding(rec.value(i)));
        f(rec);
    }
    if (query.lastError().type() != QSqlError::NoError) throw errorOf(query);
}

// Tries an exact match first, then one ignoring letter case; no match gives an invalid QVariant.
QVariant fieldValue(const QSqlRecord &rec, const QString &column)
{
    int i = rec.indexOf(column);
    if (i < 0) {
        for (int k = 0; k < rec.count(); ++k)
            if (rec.fieldName(k).compare(column, Qt::CaseInsensitive) == 0) {
                i = k;
                break;
            }
    }
    return i < 0 ? QVariant() : rec.value(i);
}

// Embedded double quotes are doubled: a"b becomes "a""b".
QString quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

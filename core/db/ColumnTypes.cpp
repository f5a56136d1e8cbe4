/*
 * Reads a table's column types from the engine's own catalogue and judges whether a value fits one
 * of them. columnTypes runs one catalogue query, on Firebird's RDB$ tables or on PostgreSQL's
 * information_schema, and turns each row into a ColumnType through firebirdType or postgresType;
 * other engines get an empty map. misfit then picks the text, number or date check by the column's
 * kind, and each check returns the user's message or an empty text. Nothing here keeps state, so a
 * table's map can be read once and checked against many values.
 */
#include "core/db/ColumnTypes.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlRecord>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Builds a ColumnType from one information_schema row; an unmatched type stays Kind::Other with
// the bare name as declared. For example, "numeric" with precision 10 and scale 2 gives Numeric,
// declared "numeric(10,2)"; "text" has a null length, so length 0 (no limit) and no suffix.
ColumnType postgresType(const QString &dataType, const QVariant &length, const QVariant &precision, const QVariant &scale)
{
    ColumnType t;
    t.declared = dataType;
    const auto withLength = [&](ColumnType::Kind kind) {
        t.kind = kind;
        t.length = length.isNull() ? 0 : length.toInt();
        if (t.length > 0) t.declared += QStringLiteral("(%1)").arg(t.length);
    };
    if (dataType == QLatin1String("character varying") || dataType == QLatin1String("text")) withLength(ColumnType::Kind::Text);
    else if (dataType == QLatin1String("character")) withLength(ColumnType::Kind::FixedText);
    else if (dataType == QLatin1String("smallint")) t = {ColumnType::Kind::Integer, 0, 0, 0, 2, false, dataType};
    else if (dataType == QLatin1String("integer")) t = {ColumnType::Kind::Integer, 0, 0, 0, 4, false, dataType};
    else if (dataType == QLatin1String("bigint")) t = {ColumnType::Kind::Integer, 0, 0, 0, 8, false, dataType};
    else if (dataType == QLatin1String("numeric")) {
        t.kind = ColumnType::Kind::Numeric;
        t.precision = precision.isNull() ? 0 : precision.toInt();
        t.scale = scale.isNull() ? 0 : scale.toInt();
        if (t.precision > 0) t.declared += QStringLiteral("(%1,%2)").arg(t.precision).arg(t.scale);
    } else if (dataType == QLatin1String("real") || dataType == QLatin1String("double precision"))
        t.kind = ColumnType::Kind::Float;
    else if (dataType == QLatin1String("date")) t.kind = ColumnType::Kind::Date;
    else if (dataType.startsWith(QLatin1String("time "))) t.kind = ColumnType::Kind::Time;
    else if (dataType.startsWith(QLatin1String("timestamp"))) t.kind = ColumnType::Kind::Timestamp;
    return t;
}

// Maps an RDB$FIELDS row to a ColumnType; every result carries firebird = true, which sends
// numeric checks to the storage-size limit.
ColumnType firebirdType(int type, int subType, const QVariant &charLength, int fieldLength, const QVariant &precision,
                        int scale)
{
    // RDB$FIELDS.RDB$FIELD_TYPE codes.
    enum : int
    {
        Smallint = 7,
        Integer = 8,
        Float = 10,
        DFloat = 11,
        Date = 12,
        Time = 13,
        Char = 14,
        Bigint = 16,
        Double = 27,
        TimeTz = 28,
        TimestampTz = 29,
        Int128 = 26,
        Timestamp = 35,
        Varchar = 37,
        Blob = 261
    };
    ColumnType t;
    t.firebird = true;
    const auto text = [&](ColumnType::Kind kind, const char *name) {
        t.kind = kind;
        // A null character length falls back to the field length in bytes.
        t.length = charLength.isNull() ? fieldLength : charLength.toInt();
        t.declared = QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(t.length);
    };
    switch (type) {
    case Char: text(ColumnType::Kind::FixedText, "CHAR"); break;
    case Varchar: text(ColumnType::Kind::Text, "VARCHAR"); break;
    // A text blob gets length 0, so it is never length-checked; any other blob stays Other.
    case Blob:
        if (subType == 1) {
            t.kind = ColumnType::Kind::Text;
            t.declared = QStringLiteral("BLOB SUB_TYPE TEXT");
        } else {
            t.declared = QStringLiteral("BLOB");
        }
        break;
    case Smallint:
    case Integer:
    case Bigint:
    case Int128: {
        t.bytes = type == Smallint ? 2 : type == Integer ? 4
                                     : type == Bigint    ? 8
                                                         : 16;
        // A negative scale or sub-type 1 or 2 marks NUMERIC or DECIMAL. For example, INTEGER
        // storage with scale -2 and a null precision gives Numeric, scale 2, precision 9, declared
        // "NUMERIC(9,2)".
        if (scale < 0 || subType == 1 || subType == 2) {
            // A fixed-point column kept in an integer of that size: the storage, not the
            // declared precision, is what the engine holds to.
            t.kind = ColumnType::Kind::Numeric;
            t.scale = -scale;
            t.precision = precision.isNull() || precision.toInt() == 0
                              ? (t.bytes == 2 ? 4 : t.bytes == 4 ? 9
                                                : t.bytes == 8   ? 18
                                                                 : 38)
                              : precision.toInt();
            t.declared = QStringLiteral("%1(%2,%3)")
                             .arg(subType == 2 ? QLatin1String("DECIMAL") : QLatin1String("NUMERIC"))
                             .arg(t.precision)
                             .arg(t.scale);
        } else {
            t.kind = ColumnType::Kind::Integer;
            t.declared = type == Smallint  ? QStringLiteral("SMALLINT")
                         : type == Integer ? QStringLiteral("INTEGER")
                         : type == Bigint  ? QStringLiteral("BIGINT")
                                           : QStringLiteral("INT128");
        }
        break;
    }
    case Float:
    case DFloat:
    case Double:
        t.kind = ColumnType::Kind::Float;
        t.declared = type == Float ? QStringLiteral("FLOAT") : QStringLiteral("DOUBLE PRECISION");
        break;
    case Date:
        t.kind = ColumnType::Kind::Date;
        t.declared = QStringLiteral("DATE");
        break;
    case Time:
    case TimeTz:
        t.kind = ColumnType::Kind::Time;
        t.declared = QStringLiteral("TIME");
        break;
    case Timestamp:
    case TimestampTz:
        t.kind = ColumnType::Kind::Timestamp;
        t.declared = QStringLiteral("TIMESTAMP");
        break;
    // An unknown code keeps kind Other, with the code as its declared name, so misfit never checks
    // it.
    default: t.declared = QString::number(type); break;
    }
    return t;
}

// The text a value is written with (a number in its shortest exact form, with ".").
QString textOf(const QVariant &v)
{
    // Doubles are formatted here rather than through toString, so 0.1 becomes "0.1" and the length
    // check counts those characters.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// Characters as the engines count them: a pair of UTF-16 surrogates is one.
qsizetype characters(QStringView s)
{
    // For example, "a" followed by one emoji has size 3 with one low surrogate, so the count is 2.
    qsizetype n = s.size();
    for (const QChar c : s)
        if (c.isLowSurrogate()) --n;
    return n;
}

std::optional<double> numberOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return v.toDouble();
    default: break;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok); // QString::toDouble reads "." whatever the locale
    if (!ok) return std::nullopt;
    return d;
}

// The largest magnitude an integer column of the size holds.
double integerLimit(int bytes)
{
    switch (bytes) {
    case 2: return 32767.0;
    case 4: return 2147483647.0;
    case 8: return 9223372036854775807.0;
    default: return 1.7014118346046923e38; // 2^127
    }
}

QString integerRange(int bytes)
{
    switch (bytes) {
    case 2: return QStringLiteral("-32768 a 32767");
    case 4: return QStringLiteral("-2147483648 a 2147483647");
    case 8: return QStringLiteral("-9223372036854775808 a 9223372036854775807");
    default: return QStringLiteral("-2^127 a 2^127-1");
    }
}

QString misfitText(const ColumnType &t, const QVariant &value)
{
    // A length of 0 means no limit.
    if (t.length <= 0) return {};
    const QString s = textOf(value);
    if (characters(s) <= t.length) return {};
    // What goes beyond the width may be blanks only: the engines cut those off.
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' ')) --end;
    // With a width of 6, "abcdef  " trims to 6 characters and fits; "abcdefgh" gives the message
    // with 8 and 6.
    const qsizetype n = characters(QStringView(s).left(end));
    if (n <= t.length) return {};
    return QStringLiteral("tem %1 caracteres e a coluna aceita até %2").arg(n).arg(t.length);
}

QString misfitNumber(const ColumnType &t, const QVariant &value)
{
    const std::optional<double> n = numberOf(value);
    if (!n) return QStringLiteral("não é um número");
    const double d = *n;
    if (!std::isfinite(d)) return QStringLiteral("não é um número finito");
    switch (t.kind) {
    case ColumnType::Kind::Integer:
        if (d != std::trunc(d)) return QStringLiteral("não é um número inteiro");
        // Negatives get one more because the lower bound is one further out: for 2 bytes, -32768
        // passes (32768 ≤ 32767 + 1) while 32768 fails.
        if (std::fabs(d) > integerLimit(t.bytes) + (d < 0 ? 1 : 0))
            return QStringLiteral("passa do limite da coluna (de %1)").arg(integerRange(t.bytes));
        return {};
    case ColumnType::Kind::Numeric: {
        // The value as the integer the engine would store, in units of the last decimal place:
        // 12.345 at scale 2 is 1235.
        const double scaled = std::round(std::fabs(d) * std::pow(10.0, t.scale)); // halves away from zero, as the engines round
        if (t.firebird) {
            // Firebird holds whatever the storage integer holds. For NUMERIC(9,2) in 4 bytes, the
            // largest value is 2147483647 / 100, shown as "21474836.47".
            if (scaled > integerLimit(t.bytes))
                return QStringLiteral("passa do maior valor que a coluna guarda (%1)")
                    .arg(QString::number(integerLimit(t.bytes) / std::pow(10.0, t.scale), 'f', t.scale));
            return {};
        }
        // A PostgreSQL numeric without a declared precision has no limit.
        if (t.precision <= 0) return {};
        const int whole = t.precision - t.scale;
        const double integral = std::floor(scaled / std::pow(10.0, t.scale));
        // For numeric(5,2), whole is 3: 999.9 gives integral 999 and fits, while 1234.5 gives
        // integral 1234 ≥ 1000 and counts 4 digits.
        if (integral < std::pow(10.0, whole)) return {};
        // A very large d can make scaled infinite, and the digit loop would never end on infinity
        // (floor(inf / 10) is inf), so that case returns here first.
        if (!std::isfinite(integral)) return QStringLiteral("passa do limite da coluna");
        int digits = 0;
        for (double x = integral; x >= 1.0; x = std::floor(x / 10.0)) ++digits;
        return QStringLiteral("tem %1 dígitos na parte inteira e a coluna aceita até %2").arg(digits).arg(whole);
    }
    // Float columns accept any finite number.
    default: return {};
    }
}

QString misfitDate(const ColumnType &t, const QVariant &value)
{
    // Firebird keeps the years 1 to 9999; PostgreSQL every year a QDate reaches here.
    if (!t.firebird) return {};
    QDate d;
    if (value.typeId() == QMetaType::QDate) d = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime) d = value.toDateTime().date();
    // A value that is neither a date nor a date-time leaves d invalid, and such a value fits just
    // like an invalid date.
    if (!d.isValid() || (d.year() >= 1 && d.year() <= 9999)) return {};
    return QStringLiteral("está fora das datas que a coluna aceita (anos 1 a 9999)");
}

} // namespace

QHash<QString, ColumnType> columnTypes(const QSqlDatabase &db, const QString &table)
{
    QHash<QString, ColumnType> out;
    if (isFirebird(db)) {
        // The name is upper-cased because Firebird stores unquoted names that way; TRIM removes
        // the padding of the fixed-width RDB$ name columns.
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                                             "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, F.RDB$FIELD_PRECISION, "
                                             "F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF "
                                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                             "WHERE RF.RDB$RELATION_NAME = :TABELA"),
                              {{QStringLiteral("TABELA"), table.toUpper()}});
        // Keys are upper-cased here, as the PostgreSQL query does in SQL, so callers look up
        // either engine's columns the same way.
        while (q.next())
            out.insert(q.value(0).toString().toUpper(),
                       firebirdType(q.value(1).toInt(), q.value(2).toInt(), q.value(3), q.value(4).toInt(), q.value(5),
                                    q.value(6).toInt()));
        return out;
    }
    // Engines other than Firebird and PostgreSQL get an empty map, which reads the same as a
    // missing table.
    if (!isPostgres(db)) return out;
    // The first schema of the search path that holds the table, as an unqualified name
    // in a statement finds it.
    QSqlQuery q = execSql(
        db,
        QStringLiteral("SELECT upper(c.column_name), c.data_type, c.character_maximum_length, c.numeric_precision, "
                       "c.numeric_scale FROM information_schema.columns c WHERE lower(c.table_name) = lower(:TABELA) "
                       "AND c.table_schema = (SELECT u.s FROM unnest(current_schemas(false)) WITH ORDINALITY AS u(s, n) "
                       "WHERE EXISTS (SELECT 1 FROM information_schema.columns x WHERE x.table_schema = u.s "
                       "AND lower(x.table_name) = lower(:TABELA)) ORDER BY u.n LIMIT 1)"),
        {{QStringLiteral("TABELA"), table}});
    while (q.next())
        out.insert(q.value(0).toString(), postgresType(q.value(1).toString(), q.value(2), q.value(3), q.value(4)));
    return out;
}

// The check is chosen by the column's kind; Time and Other columns accept any value.
QString misfit(const ColumnType &type, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (type.kind) {
    case ColumnType::Kind::Text:
    case ColumnType::Kind::FixedText: return misfitText(type, value);
    case ColumnType::Kind::Integer:
    case ColumnType::Kind::Numeric:
    case ColumnType::Kind::Float: return misfitNumber(type, value);
    case ColumnType::Kind::Date:
    case ColumnType::Kind::Timestamp: return misfitDate(type, value);
    case ColumnType::Kind::Time:
    case ColumnType::Kind::Other: break;
    }
    return {};
}

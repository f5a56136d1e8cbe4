// Column types read from the catalogues of both engines, and which values fit them.
#include "core/db/ColumnTypes.h"
#include "TestSupport.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// One expected catalogue entry: length holds a character width, precision and scale hold numeric
// digits, and declared is the type text as the engine spells it; fields a type does not use are 0.
struct Expected
{
    const char *column;
    ColumnType::Kind kind;
    int length, precision, scale;
    const char *declared;
};

// Sizes are compared first, so a column read that is not listed fails too. ASSERT_TRUE returns
// from this helper, so the first missing column ends the whole comparison, not just its own
// iteration.
void expectTypes(const QHash<QString, ColumnType> &got, const QList<Expected> &expected)
{
    EXPECT_EQ(got.size(), expected.size());
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.column);
        ASSERT_TRUE(got.contains(QLatin1String(e.column)));
        const ColumnType &t = got.value(QLatin1String(e.column));
        EXPECT_EQ(int(t.kind), int(e.kind));
        EXPECT_EQ(t.length, e.length);
        EXPECT_EQ(t.precision, e.precision);
        EXPECT_EQ(t.scale, e.scale);
        EXPECT_EQ(t.declared.toStdString(), e.declared);
    }
}

using K = ColumnType::Kind;

} // namespace

TEST(ColumnTypes, ReadFromThePostgresCatalogue)
{
    QSqlDatabase db = ts::pg(ts::newPgDatabase(QStringLiteral("coltypes")));
    // The one-column produtos in schema outro must not leak into the result: the size check in
    // expectTypes expects exactly the 13 columns of the default schema's table.
    ts::execAll(db, {QStringLiteral("CREATE SCHEMA outro"),
                     QStringLiteral("CREATE TABLE outro.produtos (x integer)"),
                     QStringLiteral("CREATE TABLE produtos (id integer, unidade varchar(6), nome text, cst char(3), "
                                    "preco numeric(18,4), livre numeric, qtd smallint, total bigint, peso double precision, "
                                    "data date, hora time, dt timestamp, ativo boolean)")});
    // The table was created unquoted, so its name is stored in lower case, yet it is looked up as
    // PRODUTOS and reported with upper-case column names. An unsized numeric (LIVRE) gives
    // precision 0 and scale 0, and boolean falls to Other.
    expectTypes(columnTypes(db, QStringLiteral("PRODUTOS")),
                {{"ID", K::Integer, 0, 0, 0, "integer"},
                 {"UNIDADE", K::Text, 6, 0, 0, "character varying(6)"},
                 {"NOME", K::Text, 0, 0, 0, "text"},
                 {"CST", K::FixedText, 3, 0, 0, "character(3)"},
                 {"PRECO", K::Numeric, 0, 18, 4, "numeric(18,4)"},
                 {"LIVRE", K::Numeric, 0, 0, 0, "numeric"},
                 {"QTD", K::Integer, 0, 0, 0, "smallint"},
                 {"TOTAL", K::Integer, 0, 0, 0, "bigint"},
                 {"PESO", K::Float, 0, 0, 0, "double precision"},
                 {"DATA", K::Date, 0, 0, 0, "date"},
                 {"HORA", K::Time, 0, 0, 0, "time without time zone"},
                 {"DT", K::Timestamp, 0, 0, 0, "timestamp without time zone"},
                 {"ATIVO", K::Other, 0, 0, 0, "boolean"}});
    // A table that does not exist yields an empty hash rather than an error.
    EXPECT_TRUE(columnTypes(db, QStringLiteral("NAO_EXISTE")).isEmpty());
}

TEST(ColumnTypes, ReadFromTheFirebirdCatalogue)
{
    QSqlDatabase db = ts::firebird(ts::newFirebirdFile(QStringLiteral("coltypes")));
    ts::execAll(db, {QStringLiteral("CREATE TABLE PRODUTOS (ID INTEGER, UNIDADE VARCHAR(6), NOME BLOB SUB_TYPE TEXT, "
                                    "CST CHAR(3), PRECO NUMERIC(18,4), QTD SMALLINT, PESO DOUBLE PRECISION, "
                                    "DATA DATE, HORA TIME, DT TIMESTAMP)")});
    // The reverse of the PostgreSQL case: the name is stored in upper case and looked up in lower
    // case. The declared text is the engine's own spelling, so TIME carries no time-zone suffix
    // here.
    expectTypes(columnTypes(db, QStringLiteral("produtos")),
                {{"ID", K::Integer, 0, 0, 0, "INTEGER"},
                 {"UNIDADE", K::Text, 6, 0, 0, "VARCHAR(6)"},
                 {"NOME", K::Text, 0, 0, 0, "BLOB SUB_TYPE TEXT"},
                 {"CST", K::FixedText, 3, 0, 0, "CHAR(3)"},
                 {"PRECO", K::Numeric, 0, 18, 4, "NUMERIC(18,4)"},
                 {"QTD", K::Integer, 0, 0, 0, "SMALLINT"},
                 {"PESO", K::Float, 0, 0, 0, "DOUBLE PRECISION"},
                 {"DATA", K::Date, 0, 0, 0, "DATE"},
                 {"HORA", K::Time, 0, 0, 0, "TIME"},
                 {"DT", K::Timestamp, 0, 0, 0, "TIMESTAMP"}});
}

// misfit gives an empty string when the value fits and otherwise the Portuguese reason shown in
// each case. The fifth number is 2 for smallint and 4 for integer and the Firebird NUMERIC(9,2),
// and the expectations match a signed integer of that many bytes: 2147483647 at scale 2 is
// 21474836.47, one cent under the rejected value.
TEST(ColumnTypes, TellWhyAValueDoesNotFit)
{
    const ColumnType varchar6{K::Text, 6, 0, 0, 0, false, QStringLiteral("character varying(6)")};
    const ColumnType char3{K::FixedText, 3, 0, 0, 0, false, QStringLiteral("character(3)")};
    const ColumnType text{K::Text, 0, 0, 0, 0, false, QStringLiteral("text")};
    const ColumnType numeric{K::Numeric, 0, 18, 4, 0, false, QStringLiteral("numeric(18,4)")};
    const ColumnType fbNumeric{K::Numeric, 0, 9, 2, 4, true, QStringLiteral("NUMERIC(9,2)")};
    const ColumnType smallint{K::Integer, 0, 0, 0, 2, false, QStringLiteral("smallint")};
    const ColumnType integer{K::Integer, 0, 0, 0, 4, false, QStringLiteral("integer")};
    const ColumnType dbl{K::Float, 0, 0, 0, 0, false, QStringLiteral("double precision")};
    const ColumnType fbDate{K::Date, 0, 0, 0, 0, true, QStringLiteral("DATE")};
    struct Case
    {
        const char *what;
        ColumnType type;
        QVariant value;
        const char *why; // empty: fits
    };
    // numeric(18,4) leaves 18 - 4 = 14 whole digits. So 99999999999999.99 fits, but
    // 99999999999999.99999, once rounded to four decimals, becomes 100000000000000, which has 15.
    // Widths count characters, not bytes or UTF-16 units: "CAFÉ" plus two emoji is 6 characters
    // though the QString holds 8. Trailing blanks past the width are not counted, and 5405.0 is
    // written as "5405", 4 characters.
    const QList<Case> cases = {
        {"unit within the width", varchar6, QStringLiteral("PACOTE"), ""},
        {"unit too wide", varchar6, QStringLiteral("UNIDADES"), "tem 8 caracteres e a coluna aceita até 6"},
        {"blanks beyond the width are cut", varchar6, QStringLiteral("CAIXA      "), ""},
        {"accents count as one character", varchar6, QStringLiteral("AÇÚCAR"), ""},
        {"a character outside the basic plane counts once", varchar6, QStringLiteral("CAFÉ\U0001F600\U0001F600"), ""},
        {"fixed width", char3, QStringLiteral("0600"), "tem 4 caracteres e a coluna aceita até 3"},
        {"a number into text, as written", char3, 5405.0, "tem 4 caracteres e a coluna aceita até 3"},
        {"long text without a limit", text, QString(5000, QLatin1Char('x')), ""},
        {"NULL always fits", varchar6, QVariant(QMetaType(QMetaType::QString)), ""},
        {"price within 14 whole digits", numeric, 99999999999999.99, ""},
        {"price with 15 whole digits", numeric, 123456789012345.0, "tem 15 dígitos na parte inteira e a coluna aceita até 14"},
        {"rounding up to 15 whole digits", numeric, 99999999999999.99999, "tem 15 dígitos na parte inteira e a coluna aceita até 14"},
        {"negative price", numeric, -1234.5678, ""},
        {"decimal text with a point", numeric, QStringLiteral("12.5"), ""},
        {"text that is no number", numeric, QStringLiteral("doze"), "não é um número"},
        {"infinity", dbl, std::numeric_limits<double>::infinity(), "não é um número finito"},
        {"Firebird keeps the storage's range", fbNumeric, 21474836.47, ""},
        {"beyond a Firebird integer storage", fbNumeric, 21474836.48, "passa do maior valor que a coluna guarda (21474836.47)"},
        {"smallint range", smallint, 32768.0, "passa do limite da coluna (de -32768 a 32767)"},
        {"smallint lower end", smallint, -32768, ""},
        {"integer from a fraction", integer, 2.5, "não é um número inteiro"},
        {"integer as text", integer, QStringLiteral("42"), ""},
        {"Firebird date range", fbDate, QDate(10000, 1, 1), "está fora das datas que a coluna aceita (anos 1 a 9999)"},
        {"Firebird date", fbDate, QDate(2018, 11, 4), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(misfit(c.type, c.value).toStdString(), c.why);
    }
}

// Reading a Firebird query through the client library on a Qt connection's handle: the
// values must be those the engine holds, in the shapes the rest of the program uses.
#include "core/db/FbCursor.h"

#include "TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

class FbCursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = ts::firebird(ts::newFirebirdFile(QStringLiteral("cursor")));
    }
    QSqlDatabase db;
};

} // namespace

// The decimal text of a fixed-point value is the engine's own text of it, whatever the
// integer that stores it (16, 32 or 64 bits) and whatever its sign.
TEST_F(FbCursorTest, FixedPointValuesAsTheEngineWritesThem)
{
    ts::exec(db, "CREATE TABLE T (ID INTEGER, A NUMERIC(4,1), B NUMERIC(9,2), C NUMERIC(18,4), D NUMERIC(18,0))");
    const char *values[][4] = {
        {"0", "0", "0", "0"},
        {"-0.1", "-0.05", "-0.0001", "-1"},
        {"0.5", "0.05", "0.0500", "7"},
        {"-1.5", "123.40", "99999999999999.9999", "999999999999999999"},
        {"999.9", "-9999999.99", "-99999999999999.9999", "-999999999999999999"},
        {"-999.9", "21474836.47", "922337203685477.5807", "-9223372036854775808"},
    };
    int id = 0;
    for (const auto &v : values)
        ts::exec(db, QStringLiteral("INSERT INTO T VALUES (%1, %2, %3, %4, %5)").arg(++id).arg(v[0], v[1], v[2], v[3]));
    FbCursor c(db, QStringLiteral("SELECT A, B, C, D, CAST(A AS VARCHAR(40)), CAST(B AS VARCHAR(40)), CAST(C AS VARCHAR(40)), "
                                  "CAST(D AS VARCHAR(40)) FROM T ORDER BY ID"));
    int rows = 0;
    while (c.next()) {
        ++rows;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(rows * 10 + i);
            ASSERT_EQ(c.type(i), FbCursor::Type::Integer);
            QByteArray mine;
            appendScaledDecimal(mine, c.integer(i), c.scale(i));
            qsizetype n = 0;
            const char *engine = c.text(i + 4, n);
            EXPECT_EQ(mine.toStdString(), std::string(engine, size_t(n)));
            EXPECT_EQ(c.value(i).toString().toStdString(), i == 3 ? std::string(engine, size_t(n)) : mine.toStdString());
        }
    }
    EXPECT_EQ(rows, int(std::size(values)));
}

// Parameters of each kind are bound; dates, times and timestamps come as the engine holds
// them (times to the millisecond, timestamps as wall-clock values), CHAR text without its
// padding, long text whole, NULL as NULL; a row the engine cannot compute is an error.
TEST_F(FbCursorTest, ParametersValuesAndErrors)
{
    ts::exec(db, "CREATE TABLE T (ID INTEGER, D DATE, H TIME, TS TIMESTAMP, C CHAR(10), V VARCHAR(20), B BLOB SUB_TYPE TEXT, "
                 "R DOUBLE PRECISION, S SMALLINT)");
    ts::exec(db, "INSERT INTO T VALUES (1, DATE '2018-11-04', TIME '23:59:59.9999', TIMESTAMP '2018-11-04 00:30:15.1239', "
                 "'Ação', 'a\tb', ?, 0.1, -7)",
             {QString(QStringLiteral("longo ç ").repeated(5000))});
    ts::exec(db, "INSERT INTO T (ID) VALUES (2)");
    FbCursor c(db, QStringLiteral("SELECT * FROM T WHERE ID >= :I AND (D = :D OR D IS NULL) AND COALESCE(V, :V) = :V "
                                  "AND :N IS NULL ORDER BY ID"),
               {{QStringLiteral("I"), 1}, {QStringLiteral("D"), QDate(2018, 11, 4)}, {QStringLiteral("V"), QStringLiteral("a\tb")}, {QStringLiteral("N"), QVariant()}});
    ASSERT_EQ(c.count(), 9);
    EXPECT_EQ(c.indexOf(QStringLiteral("ts")), 3);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(1), QVariant(QDate(2018, 11, 4)));
    EXPECT_EQ(c.value(2), QVariant(QTime(23, 59, 59, 999)));
    EXPECT_EQ(c.value(3).toDateTime(), QDateTime(QDate(2018, 11, 4), QTime(0, 30, 15, 123), Qt::UTC));
    EXPECT_EQ(c.value(4).toString(), QStringLiteral("Ação"));
    EXPECT_TRUE(c.isChar(4));
    qsizetype n = 0;
    const char *text = c.text(4, n);
    EXPECT_EQ(QByteArray(text, n), QStringLiteral("Ação").toUtf8());
    EXPECT_EQ(c.value(5).toString(), QStringLiteral("a\tb"));
    EXPECT_TRUE(c.isTextBlob(6));
    EXPECT_EQ(c.value(6).toString(), QString(QStringLiteral("longo ç ").repeated(5000)));
    EXPECT_EQ(c.value(7).toDouble(), 0.1);
    EXPECT_EQ(c.value(8).toLongLong(), -7);
    ASSERT_TRUE(c.next());
    for (int i = 1; i < c.count(); ++i) {
        EXPECT_TRUE(c.isNull(i)) << i;
        EXPECT_FALSE(c.value(i).isValid()) << i;
    }
    EXPECT_FALSE(c.next());

    FbCursor bad(db, QStringLiteral("SELECT 100 / (ID - 2) FROM T ORDER BY ID"));
    ASSERT_TRUE(bad.next());
    try {
        bad.next();
        FAIL() << "a row the engine cannot compute must throw";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("divide"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_THROW(FbCursor(db, QStringLiteral("SELECT NADA FROM T")), DbError);
}

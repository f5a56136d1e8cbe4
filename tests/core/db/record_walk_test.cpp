// The one record walk over a Firebird source: CHAR(n) values come without the blanks
// the driver pads them with (to the column's byte width), VARCHAR values as stored.
#include "core/db/Sql.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

TEST(RecordWalk, FirebirdCharValuesComeWithoutTheirPadding)
{
    for (const QString charset : {QStringLiteral("UTF8"), QStringLiteral("WIN1252")}) {
        SCOPED_TRACE(charset.toStdString());
        QSqlDatabase fb = ts::firebird(ts::newFirebirdFile(QStringLiteral("walk"), charset), charset);
        ts::execAll(fb, {QStringLiteral("CREATE TABLE T (ID INTEGER, DOC CHAR(14), CEP CHAR(8), OBS VARCHAR(10), FLAG CHAR(1))")});
        ts::exec(fb, QStringLiteral("INSERT INTO T VALUES (1, '12345678000199', '1234', 'a b  ', 'S')"));
        ts::exec(fb, QStringLiteral("INSERT INTO T VALUES (2, '', NULL, '', NULL)"));
        // A CHAR holding only a blank must come back empty, while the same blank in VARCHAR stays.
        // A leading blank, as in " Ação", is kept: only the trailing padding goes, and under UTF8
        // that padding fills the byte width, so the column's character count alone does not set
        // it.
        ts::exec(fb, QStringLiteral("INSERT INTO T VALUES (3, ' Ação', 'x', ' ', ' ')"));
        QSqlQuery q = execSql(fb, QStringLiteral("SELECT ID, DOC, CEP, OBS, FLAG FROM T ORDER BY ID"));
        QStringList rows;
        forEachRecord(q, [&](const QSqlRecord &r) {
            QStringList v;
            for (int i = 1; i < r.count(); ++i) v << (r.isNull(i) ? QStringLiteral("NULL") : QLatin1Char('[') + r.value(i).toString() + QLatin1Char(']'));
            rows << v.join(QLatin1Char(' '));
        });
        // An empty string in CHAR comes back as [] and not as NULL, and NULL stays NULL. VARCHAR
        // keeps its trailing blanks ("a b  ").
        EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(),
                  "[12345678000199] [1234] [a b  ] [S]\n"
                  "[] NULL [] NULL\n"
                  "[ Ação] [x] [ ] []");
    }
}

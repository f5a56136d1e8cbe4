// Moving a sequence past the ids a tool copied: forward when it is behind, never back,
// judged by the sequence's own state (after RESTART WITH it has no last value yet).
#include "core/pass/Pass.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    const char *state; // statement that puts the sequence in its state ("" = fresh)
    int maxId;         // highest ID in the table (0 = empty)
    qint64 next;       // the value nextval gives after the advance
};

} // namespace

TEST(SequenceAdvance, MovesForwardOnlyWhateverStateTheSequenceIsIn)
{
    const Case cases[] = {
        {"restarted above the ids", "ALTER SEQUENCE t_id_seq RESTART WITH 500", 10, 500},
        {"restarted below the ids", "ALTER SEQUENCE t_id_seq RESTART WITH 5", 10, 11},
        {"restarted at the highest id", "ALTER SEQUENCE t_id_seq RESTART WITH 10", 10, 11},
        {"restarted just past the ids", "ALTER SEQUENCE t_id_seq RESTART WITH 11", 10, 11},
        {"called above the ids", "SELECT setval('t_id_seq', 300)", 10, 301},
        {"called below the ids", "SELECT setval('t_id_seq', 3)", 10, 11},
        {"called at the highest id", "SELECT setval('t_id_seq', 10)", 10, 11},
        {"fresh, table empty", "", 0, 1},
        {"fresh, ids copied", "", 40, 41},
    };
    const QString name = ts::newPgDatabase(QStringLiteral("seqadv"));
    QSqlDatabase db = ts::pg(name);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ts::execAll(db, {QStringLiteral("DROP TABLE IF EXISTS T"), QStringLiteral("DROP SEQUENCE IF EXISTS t_id_seq"),
                         QStringLiteral("CREATE SEQUENCE t_id_seq"),
                         QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY DEFAULT nextval('t_id_seq'))")});
        if (c.maxId > 0) ts::exec(db, QStringLiteral("INSERT INTO T (ID) SELECT generate_series(1, ?)"), {c.maxId});
        if (*c.state) ts::exec(db, QString::fromLatin1(c.state));
        advanceSequence(db, QStringLiteral("T"));
        EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT nextval('t_id_seq')")).toLongLong(), c.next);
    }
}

TEST(SequenceAdvance, ASerialColumnOfAnotherNameUsesItsOwnSequence)
{
    const QString name = ts::newPgDatabase(QStringLiteral("seqadv"));
    QSqlDatabase db = ts::pg(name);
    ts::execAll(db, {QStringLiteral("CREATE TABLE GRUPO (ID_GRUPO SERIAL PRIMARY KEY)"),
                     QStringLiteral("INSERT INTO GRUPO (ID_GRUPO) VALUES (7)"),
                     QStringLiteral("ALTER SEQUENCE grupo_id_grupo_seq RESTART WITH 90")});
    advanceSequence(db, QStringLiteral("GRUPO"), QStringLiteral("ID_GRUPO"));
    EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT nextval('grupo_id_grupo_seq')")).toLongLong(), 90);
}

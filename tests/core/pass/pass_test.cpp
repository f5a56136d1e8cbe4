// The pass engine against the real engines: a Firebird source into a PostgreSQL
// target (pipelined writer) and into a Firebird target (Qt writer).
#include "core/pass/Pass.h"
#include "core/pass/ReadAhead.h"
#include "TestSupport.h"

#include <QSqlError>

#include <gtest/gtest.h>

namespace {

// One target engine for the suite: `name` becomes the instance's test name and `firebird` picks
// which target database SetUp builds.
struct Target
{
    const char *name;
    bool firebird;
};

class PassEngineTest : public ::testing::TestWithParam<Target>
{
protected:
    // The source is always Firebird. The target gets the same GRUPO and LOG tables on either
    // engine; only the PostgreSQL one has an ID sequence, so only it has something to restart.
    void SetUp() override
    {
        src = ts::firebird(ts::newFirebirdFile(QStringLiteral("src")));
        ts::execAll(src, {QStringLiteral("CREATE TABLE GRUPOS (CODIGO INTEGER, NOME VARCHAR(40), CRIADO DATE)")});
        if (GetParam().firebird) {
            tgt = ts::firebird(ts::newFirebirdFile(QStringLiteral("tgt")));
            ts::execAll(tgt, {QStringLiteral("CREATE TABLE GRUPO (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(40), DT DATE)"),
                              QStringLiteral("CREATE TABLE LOG (N INTEGER)")});
        } else {
            tgt = ts::pg(ts::newPgDatabase(QStringLiteral("pass")));
            ts::execAll(tgt, {QStringLiteral("CREATE SEQUENCE grupo_id_seq"),
                              QStringLiteral("CREATE TABLE GRUPO (ID INTEGER NOT NULL PRIMARY KEY DEFAULT nextval('grupo_id_seq'), DESCRICAO VARCHAR(40), DT DATE)"),
                              QStringLiteral("CREATE TABLE LOG (N INTEGER)")});
        }
    }

    void addSource(int codigo, const QString &nome)
    {
        // CRIADO is never given, so every source row carries a null date.
        ts::exec(src, QStringLiteral("INSERT INTO GRUPOS (CODIGO, NOME) VALUES (?, ?)"), {codigo, nome});
    }

    // The pass each test starts from. It reads the rows ordered by NOME, so the row order the
    // tests rely on is the order of the names. It runs one clearing statement that leaves a LOG
    // row, so tests can tell whether clearing ran.
    EntityPass grupoPass()
    {
        EntityPass p;
        p.caption = QStringLiteral("GRUPO");
        p.sourceSql = QStringLiteral("SELECT * FROM GRUPOS ORDER BY NOME");
        p.clearing = {QStringLiteral("INSERT INTO LOG (N) VALUES (1)")};
        // The binding names ("id", "Descricao") differ in case from the placeholders (:ID,
        // :DESCRICAO), so the copied values arrive only if the writer matches names without regard
        // to case.
        p.write = [](const SourceRow &r, RowWriter &w) {
            w.exec(QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO, DT) VALUES (:ID, :DESCRICAO, :DT)"),
                   {{QStringLiteral("id"), r.integer(QStringLiteral("CODIGO"))},
                    {QStringLiteral("Descricao"), r.text(QStringLiteral("NOME"))},
                    {QStringLiteral("DT"), r.date(QStringLiteral("CRIADO"))}});
        };
        // Restarting applies only where the target has a sequence; on Firebird the field stays
        // unset.
        if (!GetParam().firebird) p.restartTable = QStringLiteral("GRUPO");
        return p;
    }

    QSqlDatabase src, tgt;
};

} // namespace

// Ordered by name, the rows are A(1), B(2), C(1), D(4), so C breaks the primary key. Batch 1000
// puts all four rows in one batch and batch 2 puts A and B in a batch of their own; both must keep
// exactly A and B.
TEST_P(PassEngineTest, FailingThirdRowKeepsTheTwoBeforeAndSkipsTheRestart)
{
    addSource(1, QStringLiteral("A"));
    addSource(2, QStringLiteral("B"));
    addSource(1, QStringLiteral("C")); // duplicate key
    addSource(4, QStringLiteral("D"));
    for (int batch : {1000, 2}) {
        // Each round starts from an empty target so the counts below belong to that round alone.
        ts::exec(tgt, QStringLiteral("DELETE FROM GRUPO"));
        PassEngine engine(src, tgt, noProgress(), batch);
        EXPECT_THROW(engine.run(grupoPass()), DbError) << batch;
        EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 2) << batch;
        // A maximum of 2 shows D (ID 4) was never written after the failure.
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT MAX(ID) FROM GRUPO")).toInt(), 2);
        if (!GetParam().firebird) {
            // The sequence was not restarted: it still starts at 1.
            EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT last_value FROM grupo_id_seq")).toInt(), 1);
        }
    }
}

TEST_P(PassEngineTest, CopiesEveryRowAcrossBatchesWithNullDatesAndRestartsTheSequence)
{
    // The IDs are 10 to 250 and the names are zero-padded with a non-ASCII word. For example, i =
    // 7 gives ID 70 and "G07 ação", which the check below reads back unchanged.
    for (int i = 1; i <= 25; ++i) addSource(i * 10, QStringLiteral("G%1 ação").arg(i, 2, 10, QLatin1Char('0')));
    // With a batch of 7, the 25 rows go out as 7, 7, 7 and a last partial batch of 4.
    PassEngine engine(src, tgt, noProgress(), 7);
    EXPECT_EQ(engine.run(grupoPass()), 25);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 25);
    // One LOG row: clearing ran once for the whole pass, not once per batch.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("LOG")), 1);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE ID = 70")).toString(), QStringLiteral("G07 ação"));
    EXPECT_TRUE(ts::scalar(tgt, QStringLiteral("SELECT DT FROM GRUPO WHERE ID = 70")).isNull());
    if (!GetParam().firebird)
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 251);
}

TEST_P(PassEngineTest, EmptySourceTouchesNothing)
{
    ts::exec(tgt, QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO) VALUES (5, 'X')"));
    // The defaults for progress and batch size are used here.
    PassEngine engine(src, tgt);
    // With no rows there is nothing to clear, so the pre-existing GRUPO row and the empty LOG show
    // the pass wrote nothing. A nextval of 1 shows the sequence was left fresh.
    EXPECT_EQ(engine.run(grupoPass()), 0);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("LOG")), 0);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 1);
    if (!GetParam().firebird)
        EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 1);
}

TEST_P(PassEngineTest, ConversionErrorInARowKeepsTheRowsBefore)
{
    ts::exec(src, QStringLiteral("ALTER TABLE GRUPOS ADD COD_TXT VARCHAR(10)"));
    // COD_TXT holds text. Row 4 gets "4x", which r.integer cannot turn into a number, while rows 1
    // to 3 convert.
    for (int i = 1; i <= 5; ++i)
        ts::exec(src, QStringLiteral("INSERT INTO GRUPOS (CODIGO, NOME, COD_TXT) VALUES (?, ?, ?)"),
                 {i, QStringLiteral("N%1").arg(i), i == 4 ? QStringLiteral("4x") : QString::number(i)});
    EntityPass p = grupoPass();
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO) VALUES (:ID, :DESCRICAO)"),
               {{QStringLiteral("ID"), r.integer(QStringLiteral("COD_TXT"))}, {QStringLiteral("DESCRICAO"), r.text(QStringLiteral("NOME"))}});
    };
    PassEngine engine(src, tgt);
    try {
        engine.run(p);
        FAIL() << "expected a conversion error";
    } catch (const DbError &e) {
        // The error has to name the value that failed to convert.
        EXPECT_TRUE(e.text().contains(QStringLiteral("4x"))) << e.text().toStdString();
    }
    // Rows N1 to N3 were written before the failing row, and they stay.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 3);
}

TEST_P(PassEngineTest, ExistingKeysAreSkipped)
{
    ts::exec(tgt, QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO) VALUES (2, 'JA EXISTE')"));
    for (int i = 1; i <= 3; ++i) addSource(i, QStringLiteral("N%1").arg(i));
    // A second row with key 3, read after "N3" because of the name order.
    addSource(3, QStringLiteral("N3 again"));
    EntityPass p = grupoPass();
    p.existingKeysSql = QStringLiteral("SELECT ID FROM GRUPO");
    // Keys are taken as text from CODIGO and matched against the IDs the target already has.
    p.keyOf = [](const SourceRow &r) { return r.text(QStringLiteral("CODIGO")); };
    PassEngine engine(src, tgt);
    // The returned count includes skipped rows: 4 rows were read, though only IDs 1 and 3 are new.
    // "N3 again" must not break the primary key, so keys written earlier in the same pass are
    // skipped too. ID 2 keeps its old text.
    EXPECT_EQ(engine.run(p), 4);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 3);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE ID = 2")).toString(), QStringLiteral("JA EXISTE"));
}

TEST_P(PassEngineTest, ARowTheSourceCannotFetchEndsTheRunKeepingTheRowsBefore)
{
    for (int i = 1; i <= 5; ++i) ts::exec(src, QStringLiteral("INSERT INTO GRUPOS (CODIGO, NOME) VALUES (?, ?)"), {i, QStringLiteral("N%1").arg(i)});
    EntityPass p = grupoPass();
    // The fourth row divides by zero while it is fetched.
    p.sourceSql = QStringLiteral("SELECT CODIGO, NOME, CRIADO, 1 / (4 - CODIGO) AS X FROM GRUPOS ORDER BY CODIGO");
    // With batches of 2, rows 1 and 2 form one batch. Row 3 is also kept even though its batch
    // never filled before the fetch failed.
    PassEngine engine(src, tgt, noProgress(), 2);
    try {
        engine.run(p);
        FAIL() << "expected the fetch error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("divi"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(ts::count(tgt, QStringLiteral("GRUPO")), 3);
}

// A pass's source is read on a second connection only where that connection sees what
// the pass's own would: another database than the one written, not in the middle of a
// transaction, on an engine that takes a second connection.
TEST(ReadAhead, OnlyWhereASecondConnectionSeesWhatTheSourceSees)
{
    const QString file = ts::newFirebirdFile(QStringLiteral("ra"));
    QSqlDatabase fb = ts::firebird(file);
    QSqlDatabase fbAgain = ts::firebird(file);
    QSqlDatabase fbOther = ts::firebird(ts::newFirebirdFile(QStringLiteral("ra2")));
    QSqlDatabase pg = ts::pg(ts::newPgDatabase(QStringLiteral("ra")));
    QSqlDatabase pgOther = ts::pg(ts::newPgDatabase(QStringLiteral("ra2")));
    // An in-memory SQLite source, which the check must reject.
    QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ra-lite"));
    lite.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(lite.open());

    EXPECT_TRUE(ReadAhead::possible(fb, pg));
    EXPECT_TRUE(ReadAhead::possible(fb, fbOther));
    EXPECT_TRUE(ReadAhead::possible(pg, pgOther));
    EXPECT_FALSE(ReadAhead::possible(fb, fb));
    // A second connection to the same file counts as the same database, not as another one.
    EXPECT_FALSE(ReadAhead::possible(fb, fbAgain));
    EXPECT_FALSE(ReadAhead::possible(lite, pg));
    // While the source connection is inside a transaction, read-ahead is refused. Once it rolls
    // back, read-ahead is allowed again.
    ASSERT_TRUE(pg.transaction());
    EXPECT_FALSE(ReadAhead::possible(pg, pgOther));
    pg.rollback();
    EXPECT_TRUE(ReadAhead::possible(pg, pgOther));
}

// Rows read ahead come as the pass's own connection would give them, and a reader that
// is left before the end of its rows (the converter failed) does not hold up the next
// query.
TEST(ReadAhead, GivesTheRowsInOrderAndCanBeLeftMidway)
{
    QSqlDatabase fb = ts::firebird(ts::newFirebirdFile(QStringLiteral("rb")));
    ts::execAll(fb, {QStringLiteral("CREATE TABLE T (N INTEGER, C CHAR(5))")});
    // The rows are made on the server in one block: N runs 1 to 3500, and each C is 'A' in a
    // CHAR(5) column.
    ts::exec(fb, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 3500) DO BEGIN "
                                "INSERT INTO T VALUES (:i, 'A'); i = i + 1; END END"));
    // open gives nothing where no reader can be made, so the test stops early in that case.
    std::unique_ptr<ReadAhead> r = ReadAhead::open(fb);
    ASSERT_TRUE(r);
    // Two rounds show that the same reader can start again both after a full read and after a read
    // abandoned midway.
    for (int round = 0; round < 2; ++round) {
        r->start(QStringLiteral("SELECT N, C FROM T ORDER BY N"), {});
        int n = 0;
        r->forEach([&n](const QSqlRecord &rec) {
            EXPECT_EQ(rec.value(0).toInt(), ++n);
            // The fixed-width column is compared with plain "A", as the pass's own connection
            // would give it.
            EXPECT_EQ(rec.value(1).toString(), QStringLiteral("A"));
        });
        EXPECT_EQ(n, 3500);
        r->start(QStringLiteral("SELECT N FROM T ORDER BY N"), {});
        // The callback throws at row 1200 of 3500, which leaves the reader with rows still unread.
        // The next round's start must not be held up by that.
        EXPECT_THROW(r->forEach([](const QSqlRecord &rec) {
            if (rec.value(0).toInt() == 1200) throw DbError(QStringLiteral("parou"));
        }),
                     DbError);
    }
    // A query naming an unknown column fails already in start, not later in forEach.
    EXPECT_THROW(r->start(QStringLiteral("SELECT NADA FROM T"), {}), DbError);
}

// The suite runs against both targets. The lambda names each instance after Target::name.
INSTANTIATE_TEST_SUITE_P(Targets, PassEngineTest,
                         ::testing::Values(Target{"postgres", false}, Target{"firebird", true}),
                         [](const auto &info) { return std::string(info.param.name); });

/*
 * Checks named-parameter parsing, column-set binding, text folding and the transaction helper,
 * first offline and then against live engines. SqlStatement turns a statement with :NAME
 * placeholders into a name list, an index per placeholder, "?" text with comments stripped and
 * "$n" text, and valuesFor lines Params up with those names. The SQLite and PostgreSQL cases then
 * run the same parsing through execSql and inTransaction to show the server gets the text as
 * written. Each database test opens its own connection or database, so the tests share no state.
 */
#include "core/db/Sql.h"
#include "core/pass/ColumnSets.h"
#include "core/text/lib.h"
#include "TestSupport.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlError>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(SqlStatement, NamesAreCaseInsensitiveAndCommentsQuotesCastsAreNotParameters)
{
    const SqlStatement st(QStringLiteral(
        "SELECT :Id, 'a :NOT' , x::text /* ,:ID_SECAO */ -- :NEITHER\n, :id, :Nome\nFROM T WHERE \"c:x\" = :ID"));
    EXPECT_EQ(st.names(), (QStringList{QStringLiteral("ID"), QStringLiteral("NOME")}));
    // Each placeholder's index into names(), in text order: :Id→0, :id→0, :Nome→1, :ID→0, so names
    // are folded to upper case and kept in first-seen order.
    EXPECT_EQ(st.occurrences(), (QList<int>{0, 0, 1, 0}));
    // Qt's driver scans the positional text again: it gets it without the comments.
    EXPECT_EQ(st.positional(), QStringLiteral(
                                   "SELECT ?, 'a :NOT' , x::text   \n, ?, ?\nFROM T WHERE \"c:x\" = ?"));
    // The numbered form keeps the comments and reuses $1 for every ID, while the positional form
    // repeats "?" per placeholder.
    EXPECT_EQ(st.numbered(), QStringLiteral(
                                 "SELECT $1, 'a :NOT' , x::text /* ,:ID_SECAO */ -- :NEITHER\n, $1, $2\nFROM T WHERE \"c:x\" = $1"));
}

TEST(SqlStatement, ParamsMatchWithoutCaseAndUnboundIsNull)
{
    const SqlStatement st(QStringLiteral("INSERT INTO T (A, B, C) VALUES (:A, :B, :c)"));
    Params p;
    p.insert(QStringLiteral("a"), 2);
    p.insert(QStringLiteral("C"), QStringLiteral("x"));
    // One value per name in statement order; :c finds key "C" without regard to case, and B, never
    // inserted, comes back as an invalid QVariant.
    const QVariantList v = st.valuesFor(p);
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0].toInt(), 2);
    EXPECT_FALSE(v[1].isValid());
    EXPECT_EQ(v[2].toString(), QStringLiteral("x"));
}

TEST(ColumnSets, DefaultsFillWhatTheConverterDoesNotState)
{
    const ColumnSet &pessoa = pessoaColumns();
    EXPECT_EQ(pessoa.columns.size(), 59);
    EXPECT_EQ(pessoa.columns.first(), QStringLiteral("CNPJ"));
    EXPECT_EQ(pessoa.columns.last(), QStringLiteral("CLIENTE_NFCE"));
    // The key "nome" in lower case still fills NOME; the columns not given take the set's
    // defaults.
    Params p = pessoa.bind({{QStringLiteral("nome"), QStringLiteral("ANA")}});
    EXPECT_EQ(p.value(QStringLiteral("NOME")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(p.value(QStringLiteral("COD_PAIS")).toString(), QStringLiteral("1058"));
    EXPECT_EQ(p.value(QStringLiteral("PAIS")).toString(), QStringLiteral("BRASIL"));
    EXPECT_EQ(p.value(QStringLiteral("ID_FORMA_PAGAMENTO")).toInt(), 1);
    // EMAIL defaults to an empty string, not NULL, while DT_NASCIMENTO stays null and DT_CADASTRO
    // gets a valid date.
    EXPECT_FALSE(p.value(QStringLiteral("EMAIL")).toString().isNull()); // "" is bound, not NULL
    EXPECT_TRUE(p.value(QStringLiteral("DT_CADASTRO")).toDate().isValid());
    EXPECT_TRUE(p.value(QStringLiteral("DT_NASCIMENTO")).isNull());

    const ColumnSet &prod = produtosColumns();
    EXPECT_EQ(prod.columns.size(), 79);
    Params q = prod.bind({{QStringLiteral("PRECO_COMPRA"), 2.5}, {QStringLiteral("FEDERAL"), 1.5}, {QStringLiteral("ESTADUAL"), 2.0}});
    // CUSTO_MEDIO is taken from PRECO_COMPRA (2.5), and PCTTRIBUTOS is FEDERAL plus ESTADUAL: 1.5
    // + 2.0 = 3.5.
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("CUSTO_MEDIO")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("PCTTRIBUTOS")).toDouble(), 3.5);
    EXPECT_EQ(q.value(QStringLiteral("CST")).toString(), QStringLiteral("000"));
    EXPECT_EQ(q.value(QStringLiteral("CSOSN")).toString(), QStringLiteral("102"));
    EXPECT_EQ(q.value(QStringLiteral("CFOP_NFCE")).toString(), QStringLiteral("5102"));
    // A front column list puts ID ahead of the set's own columns.
    EXPECT_TRUE(prod.insertSql({QStringLiteral("ID")}).startsWith(QStringLiteral("INSERT INTO PRODUTOS (ID, ID_GRUPO, CODIGO, NOME,")));
}

TEST(TextFold, RemoveAcentoAndStrZeroEan)
{
    struct Case
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"PÃO", "PAO"},
        {"CAFÉ", "CAFE"},
        {"Açúcar & Cia", "Acucar E Cia"},
        {"Nº 5° `x´", "N  5   x "},
        {"SEM ACENTO 123", "SEM ACENTO 123"},
        {"<nro>12-a3</nro>", "<nro>123</nro>"},
        {"ab<nro>x9", "ab<nro>9"},
        {"", ""},
    };
    // Accents are dropped, "&" becomes "E", and signs like "º", "°", "`" and "´" become spaces;
    // after "<nro>" only digits are kept, even with no closing tag.
    for (const auto &c : cases) EXPECT_EQ(RemoveAcento(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    struct Ean
    {
        const char *in;
        int w;
        const char *out;
    } eans[] = {
        {"789123456789", 13, "0789123456789"},
        {"7891234567890", 13, "7891234567890"},
        {"17891234567890", 13, "7891234567890"},
        {" 12 ", 5, "00012"},
        {"12345678901234", 20, "000000"
                               "12345678901234"},
    };
    // Blanks are trimmed, shorter codes are zero-padded on the left to the width, and longer ones
    // keep their last w characters: 14 digits at width 13 lose the leading "1".
    for (const auto &e : eans) EXPECT_EQ(StrZeroEan(QString::fromUtf8(e.in), e.w), QString::fromUtf8(e.out)) << e.in;
}

namespace {
// Every column of the first row, as text ("NULL" for a null).
QStringList firstRow(QSqlQuery q)
{
    QStringList out;
    // Only the first row is read; a query with no rows gives an empty list.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) out << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    return out;
}
} // namespace

TEST(SqlStatement, TextInsideQuotesCommentsAndDollarQuotesReachesTheServerUnchanged)
{
    // A fresh PostgreSQL database; each case must name only A, and a DbError is reported per case
    // so the remaining cases still run.
    const QSqlDatabase pg = ts::pg(ts::newPgDatabase(QStringLiteral("sqlparse")));
    const Params a{{QStringLiteral("A"), 7}};
    struct Case
    {
        QString sql;
        QStringList row;
    } cases[] = {
        {QStringLiteral("SELECT $$a:b$$, :A"), {QStringLiteral("a:b"), QStringLiteral("7")}},
        {QStringLiteral("SELECT $t$ it's :X $$ $t$, :A"), {QStringLiteral(" it's :X $$ "), QStringLiteral("7")}},
        {QStringLiteral("SELECT E'a\\':B\\\\', :A"), {QStringLiteral("a':B\\"), QStringLiteral("7")}},
        {QStringLiteral("SELECT :A -- it's :B\n, :A"), {QStringLiteral("7"), QStringLiteral("7")}},
        {QStringLiteral("SELECT :A /* it's :B */, 'x''y :C'"), {QStringLiteral("7"), QStringLiteral("x'y :C")}},
        {QStringLiteral("SELECT CAST(:A AS integer)::text || '$'"), {QStringLiteral("7$")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SqlStatement(c.sql).names(), QStringList{QStringLiteral("A")}) << c.sql.toStdString();
        try {
            EXPECT_EQ(firstRow(execSql(pg, c.sql, a)), c.row) << c.sql.toStdString();
        } catch (const DbError &e) {
            ADD_FAILURE() << c.sql.toStdString() << ": " << e.text().toStdString();
        }
    }
}

namespace {
// A SQLite file of its own whose table checks its foreign key at commit, so that a
// commit can be refused.
QSqlDatabase sqliteWithDeferredKey(const QString &name)
{
    // The connection name is also the file name, so each caller gets a separate database.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(ts::tempDir() + QLatin1Char('/') + name + QStringLiteral(".sqlite"));
    if (!db.open()) throw DbError(db.lastError().text());
    execSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    execSql(db, QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, "
                               "PAI INTEGER REFERENCES T (ID) DEFERRABLE INITIALLY DEFERRED)"));
    return db;
}
} // namespace

TEST(InTransaction, CommitsOnReturnRollsBackOnThrowAndReportsWhatTheDriverRefuses)
{
    QSqlDatabase db = sqliteWithDeferredKey(QStringLiteral("in_transaction"));
    const auto ids = [](const QSqlDatabase &c) { return ts::rows(c, QStringLiteral("SELECT ID FROM T ORDER BY ID")); };

    // Committed when the callable returns: another connection sees the row.
    inTransaction(db, [&] { execSql(db, QStringLiteral("INSERT INTO T (ID) VALUES (1)")); });
    {
        // A second connection on the same file sees only committed rows.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("in_transaction_other"));
        other.setDatabaseName(db.databaseName());
        ASSERT_TRUE(other.open());
        EXPECT_EQ(ids(other), (QList<QVariantList>{{1}}));
        ts::letGo(other);
    }

    // Rolled back when the callable throws; its exception goes on unchanged.
    try {
        inTransaction(db, [&] {
            execSql(db, QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
            throw std::runtime_error("parou");
        });
        ADD_FAILURE() << "the callable's exception must go on";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "parou");
    }
    EXPECT_EQ(ids(db), (QList<QVariantList>{{1}}));

    // A commit the engine refuses: DbError with the driver's text, and what the callable
    // did is rolled back.
    try {
        // PAI 99 has no row; the insert itself succeeds because the check is deferred, and it is
        // the commit that fails.
        inTransaction(db, [&] { execSql(db, QStringLiteral("INSERT INTO T (ID, PAI) VALUES (3, 99)")); });
        ADD_FAILURE() << "a refused commit must throw";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("FOREIGN KEY"))) << e.text().toStdString();
    }
    EXPECT_EQ(ids(db), (QList<QVariantList>{{1}}));

    // A begin the engine refuses (a transaction is already open): DbError with the
    // driver's text, and the callable does not run.
    ASSERT_TRUE(db.transaction());
    bool ran = false;
    try {
        inTransaction(db, [&] { ran = true; });
        ADD_FAILURE() << "a refused begin must throw";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("transaction"))) << e.text().toStdString();
    }
    EXPECT_FALSE(ran);
    // The outer transaction is rolled back before the connection is released.
    db.rollback();
    ts::letGo(db);
}

/*
 * Writes rows whose ids or row matches the target database decides. ReturningInsert chooses once,
 * at construction, between a prepared INSERT ... RETURNING run per row and, on PostgreSQL, ids
 * taken ahead from the ID column's sequence and bound into a batched insert. nextId, giveBack and
 * sequenceDb share the reserved block, its use count and the pass it was taken in. StagedUpdate
 * queues each row with add() into a temporary table, and apply() then writes all of them with one
 * UPDATE ... FROM. On other engines, or when no sequence qualifies, each row goes through its own
 * statement.
 */
#include "core/pass/Inserts.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <atomic>
#include <utility>

qint64 runKeepingIds(PassEngine &engine, const EntityPass &pass, const QString &table)
{
    const qint64 n = engine.run(pass);
    // The sequence is moved only when the pass wrote at least one row.
    if (n > 0) advanceSequence(engine.targetDb(), table);
    return n;
}

QString placeholders(const QStringList &columns)
{
    QStringList p;
    for (const QString &c : columns) p << QLatin1Char(':') + c;
    return p.join(QLatin1Char(','));
}

qint64 insertReturningId(PreparedSql &insert, const Params &params, const QString &noIdMessage)
{
    QSqlQuery &q = insert.exec(params);
    if (!q.next()) throw DbError(noIdMessage);
    const qint64 id = q.value(0).toLongLong();
    // finish() releases the result so the prepared statement can run again for the next row.
    q.finish();
    return id;
}

namespace {

// The parameter name under which the reserved id is bound in m_withId; it is the first parameter
// of that statement's VALUES list.
const QString kNewId = QStringLiteral("WB_ID_NOVO");
// The number of ids one nextval query reserves, produced as generate_series(1, 1000) rows.
constexpr int kIdBlock = 1000;

// "INSERT INTO <table> (<columns>) VALUES (" at the start of an insert.
const QRegularExpression &insertHead()
{
    // Capture 1 is the table name and capture 2 the column list. An insert this pattern does not
    // match is treated as one that gives its own ID.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+([A-Za-z_][A-Za-z0-9_$]*)\s*\(([^()]*)\)\s*VALUES\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The sequence an insert without ID takes the table's new id from: the one named by the
// ID column's default, or the sequence of an identity column that accepts a given value.
// Empty when there is none, or when a row trigger before insert may change the ID.
QString idSequence(const QSqlDatabase &db, const QString &table)
{
    // The query returns the ID column's identity kind, its default expression, its serial
    // sequence, and whether an enabled user trigger has (tgtype & 7) = 7, meaning ROW, BEFORE and
    // INSERT. to_regclass gives NULL for an unknown table, so no row comes back.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT a.attidentity, pg_get_expr(d.adbin, d.adrelid), "
                                             "pg_get_serial_sequence(CAST(CAST(c.oid AS regclass) AS text), a.attname), "
                                             "EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal "
                                             "AND t.tgenabled <> 'D' AND (t.tgtype & 7) = 7) "
                                             "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'id' AND a.attnum > 0 "
                                             "AND NOT a.attisdropped LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
                                             "WHERE c.oid = to_regclass(:TABELA)"),
                          {{QStringLiteral("TABELA"), table}});
    // No row means the table is unknown or has no column named exactly "id".
    if (!q.next()) return QString();
    const QString identity = q.value(0).toString();
    const QString defaultExpr = q.value(1).toString();
    const QString serial = q.value(2).toString();
    const bool beforeInsertTrigger = q.value(3).toBool();
    while (q.next()) { }
    // Identity "a" (GENERATED ALWAYS) rejects a given value, while "d" (BY DEFAULT) accepts one,
    // so only "d" leads to its sequence.
    if (beforeInsertTrigger || identity == QLatin1String("a")) return QString();
    if (identity == QLatin1String("d")) return serial;
    // A default of nextval('pessoa_id_seq'::regclass) yields pessoa_id_seq; doubled quotes inside
    // the name are undone at the return.
    static const QRegularExpression nextval(QStringLiteral(R"(^nextval\('((?:[^']|'')+)'::regclass\)$)"));
    const QRegularExpressionMatch m = nextval.match(defaultExpr.trimmed());
    if (!m.hasMatch()) return QString();
    return m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Numbers the temporary tables so that each StagedUpdate in the process gets its own name.
std::atomic<int> g_stageCounter{0};

} // namespace

ReturningInsert::ReturningInsert(PassEngine &engine, const QString &insertSql)
    : m_engine(engine), m_insertSql(insertSql)
{
    if (isPostgres(engine.targetDb())) {
        const QRegularExpressionMatch m = insertHead().match(insertSql);
        // A statement that already lists ID (quotes stripped, case ignored) or lists no columns
        // keeps the RETURNING path.
        bool givesId = !m.hasMatch() || m.captured(2).trimmed().isEmpty();
        if (!givesId) {
            for (const QString &c : m.captured(2).split(QLatin1Char(',')))
                if (c.trimmed().remove(QLatin1Char('"')).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) givesId = true;
        }
        if (!givesId) m_sequence = idSequence(engine.targetDb(), m.captured(1));
        if (!m_sequence.isEmpty()) {
            m_withId = insertSql;
            // The text after VALUES ( is edited first because the column list lies earlier in the
            // string, so its offset stays valid. For example, "INSERT INTO T (A, B) VALUES (:A,
            // :B)" becomes "INSERT INTO T (ID, A, B) VALUES (:WB_ID_NOVO, :A, :B)".
            m_withId.insert(m.capturedEnd(0), QLatin1Char(':') + kNewId + QStringLiteral(", "));
            m_withId.insert(m.capturedStart(2), QStringLiteral("ID, "));
            return;
        }
    }
    m_returning = std::make_unique<PreparedSql>(engine.targetDb(), insertSql + QStringLiteral(" RETURNING ID"));
    // A forward-only result of the PostgreSQL driver is streamed row by row and keeps
    // the connection busy until its end is fetched, which the batch writer cannot wait
    // for; a buffered result is read whole by exec().
    m_returning->query().setForwardOnly(false);
}

ReturningInsert::~ReturningInsert()
{
    giveBack();
}

qint64 ReturningInsert::operator()(const Params &params)
{
    if (m_returning) {
        // Queued rows are sent before this one so that the table keeps the pass's order and this
        // row sees them.
        m_engine.writer().flush();
        return insertReturningId(*m_returning, params, QStringLiteral("Nenhum ID retornado pela inclusão"));
    }
    const qint64 id = nextId();
    Params withId = params;
    withId.insert(kNewId, id);
    BatchWriter &w = m_engine.writer();
    w.add(w.statement(m_withId), withId);
    // Outside a pass nothing else would send the row: it goes now, as it did alone.
    if (!m_engine.inPass()) w.flush();
    return id;
}

qint64 ReturningInsert::insertValues(const QVariantList &values)
{
    // The statement is parsed on the first call only; its names are the distinct parameters in
    // order of first appearance.
    if (m_statement.text().isEmpty()) m_statement = SqlStatement(m_insertSql);
    const QStringList &names = m_statement.names();
    if (values.size() != names.size())
        throw DbError(QStringLiteral("Número de valores diferente dos parâmetros da instrução"));
    if (m_returning) {
        Params params;
        // The RETURNING path takes a map, so the values are named again and handed to operator().
        for (qsizetype i = 0; i < names.size(); ++i) params.insert(names.at(i), values.at(i));
        return (*this)(params);
    }
    const qint64 id = nextId();
    m_withIdValues.resize(values.size() + 1);
    // Position 0 holds the id because :WB_ID_NOVO is the first parameter in m_withId.
    m_withIdValues[0] = id;
    for (qsizetype i = 0; i < values.size(); ++i) m_withIdValues[i + 1] = values.at(i);
    BatchWriter &w = m_engine.writer();
    w.addValues(w.statement(m_withId), m_withIdValues);
    if (!m_engine.inPass()) w.flush();
    return id;
}

qint64 ReturningInsert::nextId()
{
    // A block reserved in an earlier pass may predate a restart of the sequence.
    if (m_used < m_block.size() && m_blockPass != m_engine.passNumber()) giveBack();
    // Reached when the block is exhausted, empty, or was just given back.
    if (m_used >= m_block.size()) {
        m_block.clear();
        m_used = 0;
        // One round trip reserves the whole block, on the separate connection when one could be
        // opened.
        QSqlQuery q = execSql(sequenceDb(),
                              QStringLiteral("SELECT nextval(CAST(:SEQ AS regclass)) FROM generate_series(1, %1)").arg(kIdBlock),
                              {{QStringLiteral("SEQ"), m_sequence}});
        while (q.next()) m_block << q.value(0).toLongLong();
        if (m_block.isEmpty()) throw DbError(QStringLiteral("Nenhum ID retornado pela inclusão"));
        // Records the pass so a later pass can tell that the block is stale.
        m_blockPass = m_engine.passNumber();
    }
    return m_block.at(m_used++);
}

QSqlDatabase ReturningInsert::sequenceDb()
{
    // Opening is tried once; after a failure m_ownConnection stops further attempts.
    if (!m_sequenceConnection && !m_ownConnection) {
        try {
            m_sequenceConnection = std::make_unique<ExtraConnection>(m_engine.targetDb(), QStringLiteral("wbSequencia"));
        } catch (const DbError &) {
            m_ownConnection = true;
        }
    }
    if (m_sequenceConnection) return m_sequenceConnection->database();
    // Before the pass's own connection serves nextval or setval, the writer is settled.
    m_engine.writer().settle();
    return m_engine.targetDb();
}

void ReturningInsert::giveBack() noexcept
{
    // State is cleared before any check, so the next nextId() always reserves a fresh block.
    const QList<qint64> block = std::exchange(m_block, {});
    const int used = std::exchange(m_used, 0);
    // Nothing is returned when nothing was used or nothing is left; otherwise the block has at
    // least two numbers, which the step check needs.
    if (used == 0 || used >= block.size()) return;
    // Only an evenly spaced block came from the sequence uninterrupted; another session
    // may hold numbers inside any other.
    const qint64 step = block.at(1) - block.at(0);
    if (step <= 0) return;
    for (int i = 2; i < block.size(); ++i)
        if (block.at(i) - block.at(i - 1) != step) return;
    try {
        // For example, for block 501..1500 with 10 used, setval(510) runs only if the sequence's
        // last value is still 1500, so no number taken by another session is handed out twice.
        execSql(sequenceDb(),
                QStringLiteral("SELECT setval(CAST(:SEQ AS regclass), :ULTIMO) "
                               "WHERE pg_sequence_last_value(CAST(:SEQ AS regclass)) = :FIM"),
                {{QStringLiteral("SEQ"), m_sequence}, {QStringLiteral("ULTIMO"), block.at(used - 1)}, {QStringLiteral("FIM"), block.last()}});
    } catch (...) {
        // The numbers stay unused: a gap in the ids, nothing else.
    }
}

StagedUpdate::StagedUpdate(PassEngine &engine, const QString &table, const QStringList &setColumns,
                           const QStringList &keyColumns)
    : m_engine(engine), m_table(table), m_set(setColumns), m_keys(keyColumns)
{
    const QStringList all = setColumns + keyColumns;
    QStringList sets, match, params;
    // Off PostgreSQL, m_stage stays empty, which add(), apply() and the destructor test to choose
    // the per-row path.
    if (!isPostgres(engine.targetDb())) {
        for (const QString &c : setColumns) sets << c + QStringLiteral("=:") + c;
        for (const QString &c : keyColumns) match << c + QStringLiteral("=:") + c;
        m_update = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1Char(',')), match.join(QStringLiteral(" AND ")));
        return;
    }
    m_stage = QStringLiteral("wb_stage_%1").arg(++g_stageCounter);
    // The staged columns take the types of the table's own.
    engine.target(QStringLiteral("CREATE TEMPORARY TABLE %1 AS SELECT CAST(0 AS bigint) AS WB_ORDEM, %2 FROM %3 WHERE 1=0")
                      .arg(m_stage, all.join(QStringLiteral(", ")), table));
    for (const QString &c : all) params << QLatin1Char(':') + c;
    m_stageInsert = QStringLiteral("INSERT INTO %1 (WB_ORDEM, %2) VALUES (:WB_ORDEM, %3)")
                        .arg(m_stage, all.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    for (const QString &c : setColumns) sets << QStringLiteral("%1 = S.%1").arg(c);
    for (const QString &c : keyColumns) match << QStringLiteral("%1.%2 = S.%2").arg(table, c);
    const QString keys = keyColumns.join(QStringLiteral(", "));
    // DISTINCT ON the keys, ordered by WB_ORDEM DESC, keeps the latest staged row per key. Of rows
    // staged as 3 and 7 for one key, row 7 is applied.
    m_update = QStringLiteral("UPDATE %1 SET %2 FROM (SELECT DISTINCT ON (%3) * FROM %4 ORDER BY %3, WB_ORDEM DESC) S WHERE %5")
                   .arg(table, sets.join(QStringLiteral(", ")), keys, m_stage, match.join(QStringLiteral(" AND ")));
}

StagedUpdate::~StagedUpdate()
{
    if (m_stage.isEmpty()) return;
    try {
        // Errors are swallowed because a destructor must not throw.
        execSql(m_engine.targetDb(), QStringLiteral("DROP TABLE IF EXISTS ") + m_stage);
    } catch (...) {
        // A temporary table goes with the session anyway.
    }
}

void StagedUpdate::add(RowWriter &w, const Params &params)
{
    if (m_stage.isEmpty()) {
        w.exec(m_update, params);
        return;
    }
    Params p = params;
    // Each staged row gets the next order number, starting from 1 after every apply().
    p.insert(QStringLiteral("WB_ORDEM"), ++m_order);
    w.exec(m_stageInsert, p);
}

void StagedUpdate::apply()
{
    // With nothing staged, no statement runs.
    if (m_stage.isEmpty() || m_order == 0) return;
    m_engine.target(m_update);
    // Emptying the stage keeps a later apply() from writing the same rows again.
    m_engine.target(QStringLiteral("TRUNCATE ") + m_stage);
    m_order = 0;
}

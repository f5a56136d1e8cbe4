/*
 * A BatchWriter on Qt's own SQL layer. Each row runs at once through its PreparedSql inside a
 * transaction the writer opens on first use, and flush commits it after every batchSize rows. Rows
 * run since the last commit are also kept in m_pending. When one fails, the rows before it are
 * replayed in a fresh transaction and committed before the error is thrown. When the caller holds
 * the transaction, begin and commit are skipped and a failure keeps nothing. BatchWriter::create
 * chooses between this writer and the libpq one.
 */
#include "core/pass/Writer.h"

#include <QSqlDriver>
#include <QSqlError>
#include <vector>

namespace {

class QtWriter : public BatchWriter
{
public:
    QtWriter(const QSqlDatabase &db, int batchSize)
        : m_db(db), m_batchSize(qMax(1, batchSize)) { }
    ~QtWriter() override
    {
        // Rows not yet flushed are dropped.
        if (m_inTransaction) m_db.rollback();
    }

    int statement(const QString &sql) override
    {
        // Looked up by exact text, so the same SQL twice gives the same index.
        for (int i = 0; i < int(m_statements.size()); ++i)
            if (m_statements[i]->statement().text() == sql) return i;
        begin();
        m_statements.push_back(std::make_unique<PreparedSql>(m_db, sql));
        return int(m_statements.size()) - 1;
    }

    void add(int stmt, const Params &params) override
    {
        begin();
        // Recorded before it runs, so fail's pop_back removes the failing row itself and keeps
        // only the ones before it.
        m_pending.push_back({stmt, params});
        try {
            m_statements[stmt]->exec(params);
        } catch (const DbError &e) {
            fail(e.text());
        }
    }

    void addValues(int stmt, const QVariantList &values) override
    {
        const QStringList &names = m_statements[stmt]->statement().names();
        if (values.size() != names.size())
            throw DbError(QStringLiteral("Número de valores diferente dos parâmetros da instrução"));
        Params params;
        // Values are paired with names by position, e.g. names (A, B) and values (1, 2) bind A=1,
        // B=2.
        for (qsizetype i = 0; i < names.size(); ++i) params.insert(names.at(i), values.at(i));
        add(stmt, params);
    }

    void endRow() override
    {
        // With batchSize 500, the 500th endRow commits and restarts the count.
        if (++m_rows >= m_batchSize) flush();
    }

    void setCallerTransaction(bool on) override
    {
        if (m_inTransaction) flush(); // what went in the writer's own transaction first
        m_caller = on;
    }

    void flush() override
    {
        if (m_inTransaction) {
            // Cleared before the commit, so after a failed commit the destructor issues no
            // rollback and the next row opens a new transaction.
            m_inTransaction = false;
            if (!m_db.commit()) {
                const QString t = m_db.lastError().text();
                m_pending.clear();
                throw DbError(t);
            }
        }
        m_pending.clear();
        m_rows = 0;
    }

private:
    struct Pending
    {
        int stmt;
        Params params;
    };

    void begin()
    {
        // Inside the caller's transaction, or one already open, nothing is started.
        if (m_inTransaction || m_caller) return;
        if (!m_db.transaction()) throw DbError(m_db.lastError().text());
        m_inTransaction = true;
        // Firebird ties a prepared statement to the transaction it was prepared in.
        if (isFirebird(m_db))
            for (auto &st : m_statements) st = std::make_unique<PreparedSql>(m_db, st->statement().text());
    }

    // The last pending statement failed: keep what came before it, then report it.
    [[noreturn]] void fail(const QString &error)
    {
        if (m_caller) {
            // The caller's transaction is rolled back by the caller, whole.
            m_pending.clear();
            m_rows = 0;
            throw DbError(error);
        }
        // The failing row is not replayed.
        m_pending.pop_back();
        m_db.rollback();
        m_inTransaction = false;
        // Replay what came before the failure in a fresh transaction: some engines leave
        // a transaction unusable after an error.
        if (!m_pending.empty()) {
            begin();
            for (const Pending &p : m_pending) m_statements[p.stmt]->exec(p.params);
            m_inTransaction = false;
            if (!m_db.commit()) throw DbError(m_db.lastError().text());
        }
        m_pending.clear();
        m_rows = 0;
        throw DbError(error);
    }

    QSqlDatabase m_db;
    int m_batchSize;
    int m_rows = 0;
    bool m_inTransaction = false;
    bool m_caller = false; // the caller holds the transaction
    std::vector<std::unique_ptr<PreparedSql>> m_statements;
    std::vector<Pending> m_pending;
};

} // namespace

std::unique_ptr<BatchWriter> createQtWriter(const QSqlDatabase &db, int batchSize)
{
    return std::make_unique<QtWriter>(db, batchSize);
}

std::unique_ptr<BatchWriter> BatchWriter::create(const QSqlDatabase &db, int batchSize)
{
    // A PostgreSQL connection without a valid driver handle still goes through Qt.
    if (isPostgres(db) && db.driver()->handle().isValid())
        return createPgWriter(db, batchSize);
    return createQtWriter(db, batchSize);
}

#pragma once
// Reading the migration's source: the rows of a pass in chunks of COPY text (a sale with
// its items and payments in one chunk), read through the Firebird client library's
// cursor where the connection reads UTF-8 and through the Qt driver otherwise, on a
// reader thread of its own so that the next chunk is read while the target writes the
// previous one.
//
// Threads: a ChunkProducer starts one reader thread (a BackgroundReader) with its own
// connection to the source; its Fill, and the TableReader and ChildReader it makes, run
// on that thread and use only that connection (a Firebird cursor must stay on the thread
// that opened its connection). next() and the destructor are called from the run's own
// thread, which also uses ChunkTable to write the chunks. The destructor stops the
// reader and waits for it to leave its query.
#include "core/db/FbCursor.h"
#include "core/db/Sql.h"
#include "core/pass/BackgroundReader.h"
#include "tools/migration/MigracaoTabelas.h"
#include "tools/migration/MigracaoValores.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Migracao {

// The source rows of a pass in chunks: for each table of the chunk its rows as COPY
// lines, and the order in which one statement per row would have written them.
struct SourceChunk
{
    QByteArray copy[3];             // the rows in COPY's text format, converted by kind
    std::vector<qsizetype> ends[3]; // where each row's line ends (after its newline)
    QList<bool> floating[3];        // per column: the source holds a floating-point number
    std::vector<std::pair<int, size_t>> order;
    std::vector<qint64> ids;     // products: each row's id
    std::vector<Params> renames; // product names to fold in the source
    qint64 sourceRows = 0;       // rows of the pass's own source statement

    size_t rows(int t) const { return ends[t].size(); }
    void endRow(int t) { ends[t].push_back(copy[t].size()); }
    // Nothing read into it yet.
    bool empty() const { return order.empty() && sourceRows == 0; }
};

// A table of a chunk, sent with COPY. A chunk that fails is replayed row by row with
// the plain insert, so that the rows before the failing one stay and the failing row
// gives its own error: the end state of one statement per row.
class ChunkTable
{
public:
    explicit ChunkTable(const QString &table);

    const QString &copySql() const { return m_copySql; }
    const QString &rowSql() const { return m_rowSql; }

    // The parameters of rowSql() for row r of table t of the chunk.
    Params rowParams(const SourceChunk &c, int t, size_t r) const;

private:
    CopiedColumns m_cols;
    QString m_rowSql, m_copySql;
};

// The rows of one source statement, read with the copied columns of a table converted
// by their kinds: through the Firebird client library when the connection reads UTF-8
// (values go from the engine's buffer to COPY text), else through the Qt driver. Both
// write the same text.
class TableReader
{
public:
    TableReader(const QSqlDatabase &db, bool native, const QString &table, const QString &sql, const Params &params);

    bool next() { return m_fb ? m_fb->next() : fetch(m_query); }

    // Per column: whether the source holds a floating-point number.
    const QList<bool> &floating() const { return m_floating; }
    int columnOf(const QString &name) const;

    // Column k of the current row, converted by its kind.
    QVariant converted(int k) const;
    bool isNull(int k) const { return m_fb ? m_fb->isNull(m_src.at(k)) : Migracao::isNull(m_query.value(m_src.at(k))); }
    qint64 integer(int k) const;

    // The current row as a COPY line.
    void appendRow(QByteArray &out) const;

private:
    // How a column goes from the engine's buffer to COPY text. Each way writes what the
    // conversion by kind (convert) would: NULL text is empty, a NULL number 0, a NULL
    // date \N, fixed-point values their exact decimals. Anything else takes the value.
    enum class Plan
    {
        Text,
        Integer,
        Decimal,
        Date,
        Time,
        DateTime,
        Value
    };

    Plan planOf(int i, Kind kind) const;

    void appendNative(QByteArray &out, int k) const;

    CopiedColumns m_cols;
    std::unique_ptr<FbCursor> m_fb;
    QSqlQuery m_query;
    QList<int> m_src;
    QList<Plan> m_plan;
    QList<bool> m_padded, m_floating;
};

// The items (or payments) of a run of sales, read in sale order: for the sales of a key
// range, one ordered query, walked along with the sales. Ranges are bounded so that the
// engine never sorts a whole table at once.
class ChildReader
{
public:
    ChildReader(const QSqlDatabase &db, bool native, const QString &table, const QSet<QString> &asText);

    // Adds the rows of sale `saida` to table t of the chunk; sales come in ascending key order.
    void read(qint64 saida, SourceChunk &c, int t);

private:
    static constexpr qint64 kRange = 25000;

    void open(qint64 from);

    void advance();

    QSqlDatabase m_db;
    bool m_native;
    QString m_table, m_select;
    std::unique_ptr<TableReader> m_rows;
    bool m_valid = false;
    qint64 m_hi = 0, m_current = 0;
    int m_saidaCol = -1;
};

// Reads a pass's source on a thread of its own, through a connection of its own, so that
// the next chunk is read while the target works on the previous one. At most a few
// chunks wait at a time; the rows read before a failing one are still written, then the
// failure ends the pass.
class ChunkProducer
{
public:
    using Feed = BackgroundReader<SourceChunk>::Feed;
    // Runs on the reader's thread: fills out.current() and hands each chunk over with
    // out.push(), leaving when it returns false.
    using Fill = std::function<void(const QSqlDatabase &db, Feed &out)>;

    ChunkProducer(const QSqlDatabase &like, Fill fill)
        : m_reader(like, QStringLiteral("conFBLeitura"), 3)
    {
        m_reader.start(std::move(fill), true);
    }

    // The next chunk; false at the end. Rethrows the reader's failure.
    bool next(SourceChunk &out) { return m_reader.next(out); }

private:
    BackgroundReader<SourceChunk> m_reader;
};

} // namespace Migracao

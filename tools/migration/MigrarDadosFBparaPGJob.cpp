#include "tools/migration/MigrarDadosFBparaPGJob.h"

#include "core/db/Defaults.h"
#include "core/db/FbCursor.h"
#include "core/pass/PgCopy.h"
#include "core/pass/Writer.h"
#include "core/text/lib.h"
#include "tools/migration/MigracaoCatalogo.h"
#include "tools/migration/MigracaoLeitura.h"
#include "tools/migration/MigracaoValores.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Migracao {

namespace {

void pause(int ms)
{
    if (ms <= 0) return;
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        QThread::msleep(ms);
    }
}

class Run
{
public:
    Run(const QSqlDatabase &source, const QSqlDatabase &sourceWrite, const QSqlDatabase &target, const Options &o,
        Progress &progress)
        : m_source(source), m_sourceWrite(sourceWrite), m_target(target), m_opt(o), m_progress(progress),
          m_engine(source, target, progress, qMax(1, o.batchSize))
    {
        m_pauseMs = o.pausaMs >= 0 ? o.pausaMs : Defaults::value(QStringLiteral("Migracao/pausaMs"), QStringLiteral("1000")).toInt();
    }

    void execute()
    {
        const QList<TablePass> &passes = m_opt.cep ? cepRun() : fullRun();
        if (!m_opt.cep) {
            // The month window is read before anything is deleted: a field that holds no
            // number would otherwise stop the run after the first tables were emptied.
            bool ok = false;
            m_meses = m_opt.qtdMeses.toInt(&ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(m_opt.qtdMeses));
        }
        m_cat = checkCatalogues(m_source, m_target, passes);
        m_native = !m_opt.viaDriver && FbCursor::readsUtf8(m_source);

        for (const TablePass &p : passes) runPass(p);
        if (!m_opt.cep) m_engine.target(QStringLiteral("UPDATE PESSOA SET CANCELADO=CANCELADO"));
        m_progress.setCaption(QStringLiteral("Fim!"));
    }

private:
    bool monthWindow(const TablePass &p) const { return m_meses > 0 && !p.monthFilter.isEmpty(); }

    Params sourceParams(const TablePass &p) const
    {
        if (!monthWindow(p)) return {};
        return {{QStringLiteral("DTI"), m_opt.hoje.addDays(-30 * qint64(m_meses))}, {QStringLiteral("DTF"), m_opt.hoje}};
    }

    void runPass(const TablePass &p)
    {
        const QString caption = QStringLiteral("Inserindo Tabela ") + p.label + QStringLiteral("...");
        if (p.clearBeforeLabel) clear(p);
        m_progress.setCaption(caption);
        if (!p.clearBeforeLabel) clear(p);

        switch (p.kind) {
        case PassKind::Rows: copyRows(p, caption, false); break;
        case PassKind::Products: copyRows(p, caption, true); break;
        case PassKind::Sales: copySales(p, caption); break;
        case PassKind::Settings: copySettings(p, caption); break;
        case PassKind::SequenceOnly: break;
        }
        if (p.restart) restartFromGenerator(p.table);
        m_progress.setMaximum(0);
        pause(m_pauseMs);
    }

    void clear(const TablePass &p)
    {
        for (const QString &sql : p.clearing) m_engine.target(sql);
    }

    void restartFromGenerator(const QString &table)
    {
        const QVariant v = scalarSql(m_source, QStringLiteral("select gen_id(%1,0)+1 as gen_id from rdb$database").arg(generatorOf(table)));
        bool ok = false;
        const qint64 next = v.toLongLong(&ok);
        if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        m_engine.target(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(sequenceOf(table)).arg(next));
    }

    // Sizes the progress bar from the source statement; false when it has no rows.
    bool sizeProgress(const QString &caption, const QString &select, const Params &params)
    {
        m_progress.setCaption(caption);
        m_progress.setPosition(0);
        const qint64 total = m_engine.countRows(select, params);
        m_progress.setMaximum(total);
        return total > 0;
    }

    // Sends a chunk with COPY, in a transaction of its own. True when it was committed;
    // false, with nothing of it committed, when the target rejected it.
    bool copyChunk(const std::vector<ChunkTable *> &tables, const SourceChunk &c, QString &error)
    {
        if (!m_copy) m_copy = std::make_unique<CopyIn>(m_target);
        std::vector<CopyIn::Part> parts;
        for (size_t t = 0; t < tables.size(); ++t) parts.push_back({tables[t]->copySql(), &c.copy[t]});
        return m_copy->send(parts, error);
    }

    // Sends a chunk; when it fails, replays its rows one by one in `order` (table, row),
    // which ends with the failing row's error.
    void sendChunk(BatchWriter &w, const std::vector<ChunkTable *> &tables, const std::vector<int> &rowStmts,
                   const SourceChunk &c)
    {
        QString error;
        if (copyChunk(tables, c, error)) return;
        for (const auto &[t, r] : c.order) w.add(rowStmts[t], tables[t]->rowParams(c, t, r));
        w.flush();
    }

    void copyRows(const TablePass &p, const QString &caption, bool products);
    void copySales(const TablePass &p, const QString &caption);

    void copySettings(const TablePass &p, const QString &caption)
    {
        auto binder = std::make_shared<Binder>(p.table);
        const QString sql = targetSql(p.table);
        EntityPass ep;
        ep.caption = caption;
        ep.sourceSql = sourceSql(p, false, m_cat.decimals);
        ep.write = [binder, sql](const SourceRow &row, RowWriter &w) { w.exec(sql, binder->bind(row.record())); };
        m_engine.run(ep);
    }

    // ---- products --------------------------------------------------------------------

    struct QueuedProduct
    {
        qint64 id;
        Params params;
    };

    void flushProducts(BatchWriter &w, int stmt, std::vector<QueuedProduct> &queued, QSet<qint64> &committed);
    void report(const QString &text) { m_opt.report(text); }

    QSqlDatabase m_source, m_sourceWrite, m_target;
    const Options &m_opt;
    Progress &m_progress;
    PassEngine m_engine;
    std::unique_ptr<CopyIn> m_copy;
    int m_meses = 0;
    int m_pauseMs = 1000;
    bool m_native = false; // the source is read through the Firebird client library
    Catalogue m_cat;
};

void Run::copyRows(const TablePass &p, const QString &caption, bool products)
{
    const QString select = sourceSql(p, monthWindow(p), m_cat.decimals);
    const Params sourceParams = this->sourceParams(p);
    if (!sizeProgress(caption, select, sourceParams)) return;

    BatchWriter &w = m_engine.writer();
    ChunkTable chunk(p.table);
    const int rowStmt = w.statement(chunk.rowSql());
    const int batch = m_opt.batchSize;
    const bool native = m_native;
    const QString readSql = native ? sourceSql(p, monthWindow(p), m_cat.nativeText) : select;

    ChunkProducer producer(m_source, [=](const QSqlDatabase &db, ChunkProducer::Feed &out) {
        TableReader src(db, native, p.table, readSql, sourceParams);
        const int nameIdx = src.columnOf(QStringLiteral("NOME")), fullIdx = src.columnOf(QStringLiteral("NOMECOMPLETO"));
        const int idIdx = src.columnOf(QStringLiteral("ID"));
        while (src.next()) {
            SourceChunk &c = out.current();
            if (c.floating[0].isEmpty()) c.floating[0] = src.floating();
            if (products) {
                // The names are folded in the source; the copy keeps them as they were.
                const QString nome = src.converted(nameIdx).toString(), completo = src.converted(fullIdx).toString();
                const QString nomeNovo = TiraAcentos(nome), completoNovo = TiraAcentos(completo);
                const qint64 id = src.integer(idIdx);
                if (src.isNull(nameIdx) || src.isNull(fullIdx) || nomeNovo != nome || completoNovo != completo)
                    c.renames.push_back({{QStringLiteral("NOME"), nomeNovo},
                                         {QStringLiteral("NOMECOMPLETO"), completoNovo},
                                         {QStringLiteral("ID"), id}});
                c.ids.push_back(id);
            }
            c.order.emplace_back(0, c.rows(0));
            src.appendRow(c.copy[0]);
            c.endRow(0);
            ++c.sourceRows;
            if (int(c.rows(0)) >= batch && !out.push()) return;
        }
    });

    QSet<qint64> committed;
    const QString renameSql = QStringLiteral("UPDATE PRODUTOS\nSET NOME=:NOME,NOMECOMPLETO=:NOMECOMPLETO\nWHERE ID=:ID");
    qint64 n = 0;
    SourceChunk c;
    while (producer.next(c)) {
        if (products && !c.renames.empty()) {
            // One transaction per chunk; the statement is prepared inside it.
            const bool tx = m_sourceWrite.transaction();
            try {
                PreparedSql rename(m_sourceWrite, renameSql);
                for (const Params &r : c.renames) rename.exec(r);
            } catch (...) {
                if (tx) m_sourceWrite.commit(); // the names folded so far stay
                throw;
            }
            if (tx && !m_sourceWrite.commit()) throw DbError(m_sourceWrite.lastError().text());
        }
        if (!products) {
            sendChunk(w, {&chunk}, {rowStmt}, c);
        } else {
            QString error;
            if (copyChunk({&chunk}, c, error)) {
                for (const qint64 id : c.ids) committed.insert(id);
            } else {
                // A product the target rejects is reported and left out; the others go in.
                std::vector<QueuedProduct> queued;
                for (size_t r = 0; r < c.rows(0); ++r) queued.push_back({c.ids[r], chunk.rowParams(c, 0, r)});
                flushProducts(w, rowStmt, queued, committed);
            }
        }
        n += c.sourceRows;
        m_progress.setPosition(n);
    }
}

// Writes the queued products one statement each. A product the target rejects is
// reported with its id and left out; the products before it are committed and the ones
// after it are sent again.
void Run::flushProducts(BatchWriter &w, int stmt, std::vector<QueuedProduct> &queued, QSet<qint64> &committed)
{
    while (!queued.empty()) {
        for (const QueuedProduct &q : queued) w.add(stmt, q.params);
        try {
            w.flush();
            for (const QueuedProduct &q : queued) committed.insert(q.id);
            queued.clear();
            return;
        } catch (const DbError &e) {
            // The writer committed the rows before the failing one: find it by asking
            // the target which of the batch's products it holds now.
            QStringList ids;
            for (const QueuedProduct &q : queued) ids << QString::number(q.id);
            QSet<qint64> onTarget;
            QSqlQuery q = m_engine.target(QStringLiteral("SELECT ID FROM PRODUTOS WHERE ID = ANY (CAST(:IDS AS bigint[]))"),
                                          {{QStringLiteral("IDS"), QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}')}});
            while (q.next()) onTarget.insert(q.value(0).toLongLong());
            QSet<qint64> seen;
            size_t failed = queued.size();
            for (size_t i = 0; i < queued.size(); ++i) {
                const qint64 id = queued[i].id;
                if (committed.contains(id) || seen.contains(id) || !onTarget.contains(id)) {
                    failed = i;
                    break;
                }
                seen.insert(id);
            }
            if (failed == queued.size()) {
                // Not a row's failure (the commit itself): every row is there.
                for (const QueuedProduct &p : queued) committed.insert(p.id);
                queued.clear();
                throw;
            }
            for (size_t i = 0; i < failed; ++i) committed.insert(queued[i].id);
            report(e.text() + QStringLiteral(" - ") + QString::number(queued[failed].id));
            queued.erase(queued.begin(), queued.begin() + failed + 1);
        }
    }
}

// Each sale goes with its items and payments. A chunk of sales is one statement that
// inserts the sales, their items and their payments; a failing chunk is replayed in
// the order sale, its items, its payments, next sale.
void Run::copySales(const TablePass &p, const QString &caption)
{
    const QString select = sourceSql(p, monthWindow(p), m_cat.decimals);
    const Params sourceParams = this->sourceParams(p);
    if (!sizeProgress(caption, select, sourceParams)) return;

    BatchWriter &w = m_engine.writer();
    ChunkTable sales(p.table);
    ChunkTable items(QStringLiteral("SAIDA_PRODUTO"));
    ChunkTable payments(QStringLiteral("TP_FINALIZACAO"));
    const std::vector<int> rowStmts = {w.statement(sales.rowSql()), w.statement(items.rowSql()), w.statement(payments.rowSql())};
    const std::vector<ChunkTable *> tables = {&sales, &items, &payments};
    const int batch = m_opt.batchSize;
    const bool native = m_native;
    const QSet<QString> asText = native ? m_cat.nativeText : m_cat.decimals;
    const QString readSql = sourceSql(p, monthWindow(p), asText);

    ChunkProducer producer(m_source, [=](const QSqlDatabase &db, ChunkProducer::Feed &out) {
        TableReader src(db, native, p.table, readSql, sourceParams);
        ChildReader itemReader(db, native, QStringLiteral("SAIDA_PRODUTO"), asText);
        ChildReader paymentReader(db, native, QStringLiteral("TP_FINALIZACAO"), asText);
        while (src.next()) {
            SourceChunk &c = out.current();
            if (c.floating[0].isEmpty()) c.floating[0] = src.floating();
            const qint64 id = src.integer(0);
            c.order.emplace_back(0, c.rows(0));
            src.appendRow(c.copy[0]);
            c.endRow(0);
            itemReader.read(id, c, 1);
            paymentReader.read(id, c, 2);
            ++c.sourceRows;
            if (int(c.rows(0)) >= batch && !out.push()) return;
        }
    });

    qint64 n = 0;
    SourceChunk c;
    while (producer.next(c)) {
        sendChunk(w, tables, rowStmts, c);
        n += c.sourceRows;
        m_progress.setPosition(n);
    }
}

} // namespace

void run(const QSqlDatabase &source, const QSqlDatabase &sourceWrite, const QSqlDatabase &target, const Options &options,
         Progress &progress)
{
    // Checked before anything is touched: a rejected product would otherwise be left out
    // with nobody told.
    if (!options.report) throw std::invalid_argument("Migracao::run: Options::report is not set");
    Run r(source, sourceWrite, target, options, progress);
    r.execute();
}

} // namespace Migracao

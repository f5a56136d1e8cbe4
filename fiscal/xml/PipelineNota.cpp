#include "fiscal/xml/PipelineNota.h"

#include <atomic>
#include <libpq-fe.h>

namespace {

std::atomic<int> g_contador{0};

QString comRotulo(const QString &rotulo, const QString &erro)
{
    return rotulo.isEmpty() ? erro : rotulo + QStringLiteral(": ") + erro;
}

} // namespace

PipelineNota::PipelineNota(const QSqlDatabase &db, int notasPorLote)
    : m_conn(pgConnection(db)), m_notasPorLote(qMax(1, notasPorLote))
{
}

PipelineNota::~PipelineNota()
{
    if (m_perdida || !pgConnected(m_conn)) return;
    m_enviados.clear();
    sair();
    // A run always ends by committing or giving up its notes; whatever is still open here
    // was left by an error and is not kept.
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) execDireto("ROLLBACK");
    for (const Preparado &p : m_preparados) PQclear(PQexec(m_conn, ("DEALLOCATE " + p.nome).constData()));
}

void PipelineNota::execDireto(const char *sql)
{
    PQclear(PQexec(m_conn, sql));
}

void PipelineNota::seguir() const
{
    if (m_perdida) throw DbError(comRotulo(m_rotulo, pgLostText(m_conn)));
}

int PipelineNota::preparar(const QString &sql)
{
    seguir();
    // Preparing waits for the server: what was sent is read back first.
    if (PQpipelineStatus(m_conn) != PQ_PIPELINE_OFF || !m_enviados.empty()) sincronizar();
    Preparado p;
    p.sql = SqlStatement(sql);
    p.nome = "wbnota_" + QByteArray::number(++g_contador);
    PGresult *r = PQprepare(m_conn, p.nome.constData(), p.sql.numbered().toUtf8().constData(), int(p.sql.names().size()),
                            nullptr);
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString erro = ok ? QString() : pgErrorText(m_conn, r);
    PQclear(r);
    if (!ok) throw DbError(erro);
    m_preparados.push_back(std::move(p));
    return int(m_preparados.size()) - 1;
}

void PipelineNota::comando(const char *sql, bool naNota)
{
    Pendente p;
    p.comando = sql;
    p.naNota = naNota;
    p.rotulo = m_rotulo;
    m_fila.push_back(std::move(p));
}

void PipelineNota::begin()
{
    m_inicioNota = m_fila.size();
    m_execucoesAntesNota = m_execucoes;
    m_beginDaNota = !m_lote;
    if (!m_lote) {
        comando("BEGIN", false);
        m_lote = true;
        m_notasNoLote = 0;
    }
    comando("SAVEPOINT nota", true);
    m_notaAberta = true;
    m_notaNaFila = true;
}

void PipelineNota::commit()
{
    comando("RELEASE SAVEPOINT nota", true);
    m_notaAberta = false;
    m_notaNaFila = false;
    if (++m_notasNoLote >= m_notasPorLote) {
        // The batch's notes are read back before its COMMIT is queued (see fecharLote);
        // the COMMIT then goes out with the next round, ahead of the next note.
        sincronizar();
        comando("COMMIT", false);
        m_lote = false;
    }
}

int PipelineNota::enviar(int statement, const Params &params)
{
    return enviarValores(statement, m_preparados[size_t(statement)].sql.valuesFor(params));
}

int PipelineNota::enviarValores(int statement, const QVariantList &valores)
{
    Pendente p;
    p.statement = statement;
    p.indice = m_execucoes++;
    p.naNota = m_notaAberta;
    p.rotulo = m_rotulo;
    p.valores.reserve(size_t(valores.size()));
    for (const QVariant &v : valores) p.valores.push_back(pgParam(v));
    const int indice = p.indice;
    m_fila.push_back(std::move(p));
    return indice;
}

void PipelineNota::sair()
{
    if (m_perdida || PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF) return;
    // Read whatever is left up to a sync point, so that the connection is idle again.
    if (pgConnected(m_conn) && PQpipelineSync(m_conn) && pgReadToSync(m_conn)) {
        PQexitPipelineMode(m_conn);
        return;
    }
    m_perdida = true;
}

void PipelineNota::recuperar(bool naNota)
{
    m_enviados.clear();
    sair();
    m_lote = false;
    m_notaAberta = false;
    m_notaNaFila = false;
    if (m_perdida || !pgConnected(m_conn) || PQtransactionStatus(m_conn) == PQTRANS_IDLE) return;
    if (naNota) {
        // The failing note goes; the notes before it in the batch stay.
        execDireto("ROLLBACK TO SAVEPOINT nota");
        PGresult *r = PQexec(m_conn, "COMMIT");
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (ok) return;
    }
    execDireto("ROLLBACK");
}

void PipelineNota::despachar()
{
    if (m_fila.empty()) return;
    seguir();
    std::vector<Pendente> fila;
    fila.swap(m_fila);
    m_notaNaFila = false;
    if (PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(m_conn)) throw DbError(pgErrorText(m_conn));
    bool enviado = true;
    for (const Pendente &p : fila) {
        const bool ok = p.statement < 0
                            ? PQsendQueryParams(m_conn, p.comando.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
                            : pgSendPrepared(m_conn, m_preparados[size_t(p.statement)].nome, p.valores);
        if (!ok) {
            enviado = false;
            break;
        }
    }
    if (!enviado || !PQpipelineSync(m_conn)) {
        const QString erro = pgErrorText(m_conn);
        m_enviados.clear();
        m_execucoes = 0;
        sair();
        recuperar(false);
        throw DbError(comRotulo(fila.back().rotulo, erro));
    }
    for (Pendente &p : fila) {
        p.valores.clear();
        m_enviados.push_back(std::move(p));
    }
    Pendente sync;
    sync.statement = -2;
    sync.rotulo = m_enviados.back().rotulo;
    m_enviados.push_back(std::move(sync));
}

QList<QVariant> PipelineNota::sincronizar()
{
    seguir();
    despachar();
    std::vector<Pendente> enviados;
    enviados.swap(m_enviados);
    QList<QVariant> resultados(m_execucoes);
    m_execucoes = 0;
    if (enviados.empty()) return resultados;

    // One result set per query sent, and one sync result per round. A lost server never
    // sends them, and a broken send leaves nothing to read: either ends the wait, and the
    // connection is given up.
    QString erro;
    bool falhaNaNota = false;
    for (const Pendente &p : enviados) {
        if (!pgConnected(m_conn) || (p.statement == -2 && !pgReadToSync(m_conn))) {
            if (erro.isEmpty()) erro = comRotulo(p.rotulo, pgLostText(m_conn));
            m_perdida = true;
            break;
        }
        if (p.statement == -2) continue;
        for (;;) {
            PGresult *r = PQgetResult(m_conn);
            if (!r) break;
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_FATAL_ERROR && erro.isEmpty()) {
                erro = comRotulo(p.rotulo, pgErrorText(m_conn, r));
                falhaNaNota = p.naNota;
            }
            if (st == PGRES_TUPLES_OK && p.indice >= 0 && p.indice < resultados.size() && PQntuples(r) > 0
                && !PQgetisnull(r, 0, 0))
                resultados[p.indice] = QString::fromUtf8(PQgetvalue(r, 0, 0));
            PQclear(r);
        }
    }
    if (!m_perdida) PQexitPipelineMode(m_conn);
    if (!erro.isEmpty()) {
        recuperar(falhaNaNota);
        throw DbError(erro);
    }
    return resultados;
}

void PipelineNota::fecharLote()
{
    // A COMMIT may only follow statements known to have worked: behind a failure the
    // server takes it for a ROLLBACK, and the notes finished before the failing one would
    // go with it. So what was sent is read back first (a failure there keeps the notes
    // before it), and the batch is committed after.
    sincronizar();
    if (m_lote) {
        comando("COMMIT", false);
        m_lote = false;
        sincronizar();
    }
}

void PipelineNota::abortar()
{
    if (m_perdida) {
        // Nothing more reaches the server; the failure that gave it up was reported.
        m_fila.clear();
        m_notaAberta = false;
        m_notaNaFila = false;
        return;
    }
    if (m_notaAberta && m_notaNaFila) {
        // The note never reached the server: drop it and send what came before it.
        m_fila.resize(m_inicioNota);
        m_notaAberta = false;
        m_notaNaFila = false;
        if (m_beginDaNota) m_lote = false; // its BEGIN went with it
    } else if (m_notaAberta) {
        // Part of the note was sent: what is still queued belongs to it; the rest of it is
        // undone once what was sent has been read.
        m_fila.clear();
        m_notaAberta = false;
        sincronizar();
        if (PQtransactionStatus(m_conn) == PQTRANS_INTRANS) execDireto("ROLLBACK TO SAVEPOINT nota");
    }
    fecharLote();
}

void PipelineNota::executar(int statement, const Params &params)
{
    fecharLote();
    enviar(statement, params);
    sincronizar();
}

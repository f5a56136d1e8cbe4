#include "fiscal/xml/PipelineNota.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QTime>
#include <atomic>
#include <libpq-fe.h>

namespace {

std::atomic<int> g_contador{0};

QString erroPg(PGconn *conn, const PGresult *res = nullptr)
{
    if (res) {
        const char *primaria = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        if (primaria && *primaria) return QString::fromUtf8(primaria);
        return QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    }
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

} // namespace

PipelineNota::PipelineNota(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QPSQL"))
        throw DbError(QStringLiteral("A conexão não é uma conexão PostgreSQL aberta"));
    const QVariant h = db.driver()->handle();
    m_conn = *static_cast<PGconn *const *>(h.constData());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) throw DbError(QStringLiteral("Conexão PostgreSQL fechada"));
}

PipelineNota::~PipelineNota()
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) return;
    sair();
    if (m_transacao || PQtransactionStatus(m_conn) != PQTRANS_IDLE) rollback();
    for (const Preparado &p : m_preparados) PQclear(PQexec(m_conn, ("DEALLOCATE " + p.nome).constData()));
}

int PipelineNota::preparar(const QString &sql)
{
    Preparado p;
    p.sql = SqlStatement(sql);
    p.nome = "wbnota_" + QByteArray::number(++g_contador);
    PGresult *r = PQprepare(m_conn, p.nome.constData(), p.sql.numbered().toUtf8().constData(), int(p.sql.names().size()),
                            nullptr);
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString erro = ok ? QString() : erroPg(m_conn, r);
    PQclear(r);
    if (!ok) throw DbError(erro);
    m_preparados.push_back(std::move(p));
    return int(m_preparados.size()) - 1;
}

void PipelineNota::begin()
{
    Pendente p;
    p.comando = "BEGIN";
    m_fila.push_back(std::move(p));
    m_transacao = true;
}

void PipelineNota::commit()
{
    Pendente p;
    p.comando = "COMMIT";
    m_fila.push_back(std::move(p));
}

int PipelineNota::enviar(int statement, const Params &params)
{
    Pendente p;
    p.statement = statement;
    p.indice = m_execucoes++;
    for (const QVariant &v : m_preparados[size_t(statement)].sql.valuesFor(params)) {
        Valor x;
        if (v.isValid() && !v.isNull()) {
            x.nulo = false;
            switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float: x.bytes = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest); break;
            case QMetaType::Bool: x.bytes = v.toBool() ? "true" : "false"; break;
            case QMetaType::QDate: x.bytes = v.toDate().toString(Qt::ISODate).toLatin1(); break;
            case QMetaType::QTime: x.bytes = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(); break;
            case QMetaType::QDateTime:
                x.bytes = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
                break;
            default: x.bytes = v.toString().toUtf8(); break;
            }
        }
        p.valores.push_back(std::move(x));
    }
    const int indice = p.indice;
    m_fila.push_back(std::move(p));
    return indice;
}

void PipelineNota::sair()
{
    if (PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF) return;
    // Read whatever is left up to a sync point, so that the connection is idle again.
    if (PQstatus(m_conn) == CONNECTION_OK && PQpipelineSync(m_conn)) {
        for (;;) {
            PGresult *r = PQgetResult(m_conn);
            if (!r) {
                if (PQstatus(m_conn) != CONNECTION_OK) break;
                continue;
            }
            const ExecStatusType st = PQresultStatus(r);
            PQclear(r);
            if (st == PGRES_PIPELINE_SYNC) break;
        }
    }
    PQexitPipelineMode(m_conn);
}

void PipelineNota::rollback()
{
    m_transacao = false;
    if (PQstatus(m_conn) != CONNECTION_OK) return;
    PQclear(PQexec(m_conn, "ROLLBACK"));
}

QList<QVariant> PipelineNota::sincronizar()
{
    std::vector<Pendente> fila;
    fila.swap(m_fila);
    const int execucoes = m_execucoes;
    m_execucoes = 0;
    QList<QVariant> resultados(execucoes);
    if (fila.empty()) return resultados;

    if (!PQenterPipelineMode(m_conn)) throw DbError(erroPg(m_conn));
    std::vector<const char *> valores;
    std::vector<int> tamanhos;
    bool enviado = true;
    for (const Pendente &p : fila) {
        int ok;
        if (p.statement < 0) {
            ok = PQsendQueryParams(m_conn, p.comando.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        } else {
            valores.assign(p.valores.size(), nullptr);
            tamanhos.assign(p.valores.size(), 0);
            for (size_t k = 0; k < p.valores.size(); ++k) {
                if (p.valores[k].nulo) continue;
                valores[k] = p.valores[k].bytes.constData();
                tamanhos[k] = int(p.valores[k].bytes.size());
            }
            ok = PQsendQueryPrepared(m_conn, m_preparados[size_t(p.statement)].nome.constData(), int(valores.size()),
                                     valores.data(), tamanhos.data(), nullptr, 0);
        }
        if (!ok) {
            enviado = false;
            break;
        }
    }
    if (!enviado || !PQpipelineSync(m_conn)) {
        const QString erro = erroPg(m_conn);
        sair();
        rollback();
        throw DbError(erro);
    }

    // One result set per queued query, then the sync. A lost server never sends the
    // sync: a broken connection ends the wait.
    QString erro;
    bool commitFeito = false;
    for (const Pendente &p : fila) {
        for (;;) {
            PGresult *r = PQgetResult(m_conn);
            if (!r) break;
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_FATAL_ERROR && erro.isEmpty()) erro = erroPg(m_conn, r);
            if (st == PGRES_TUPLES_OK && p.indice >= 0 && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
                resultados[p.indice] = QString::fromUtf8(PQgetvalue(r, 0, 0));
            if (st == PGRES_COMMAND_OK && p.comando == "COMMIT") commitFeito = true;
            PQclear(r);
        }
        if (PQstatus(m_conn) != CONNECTION_OK) break;
    }
    for (;;) {
        PGresult *r = PQgetResult(m_conn);
        if (!r) {
            if (PQstatus(m_conn) != CONNECTION_OK) break;
            continue;
        }
        const ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC) break;
    }
    PQexitPipelineMode(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK && erro.isEmpty()) erro = erroPg(m_conn);
    if (!erro.isEmpty()) {
        rollback();
        throw DbError(erro);
    }
    if (commitFeito) m_transacao = false;
    return resultados;
}

void PipelineNota::abortar()
{
    m_fila.clear();
    m_execucoes = 0;
    if (PQpipelineStatus(m_conn) != PQ_PIPELINE_OFF) sair();
    if (m_transacao || PQtransactionStatus(m_conn) != PQTRANS_IDLE) rollback();
}

void PipelineNota::executar(int statement, const Params &params)
{
    enviar(statement, params);
    sincronizar();
}

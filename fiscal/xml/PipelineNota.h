#pragma once
// The statements of one note sent to PostgreSQL in libpq pipeline rounds on the product
// database connection's own handle: a round is queued, sent in one go and its results
// read back together, so a note costs one or two round trips instead of one per row.
//
// A note runs in one transaction: begin() opens it in the first round and commit() closes
// it in the last. When any statement fails, the rest of the round is skipped by the
// server, the transaction is rolled back and the first failure is thrown as DbError: none
// of the note's rows stay.
//
// Used from the GUI thread only, like the connection it borrows. Qt queries on that
// connection must be finished before a round is sent.
#include "core/db/Sql.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include <vector>

typedef struct pg_conn PGconn;

class PipelineNota
{
public:
    // Throws DbError when the connection is not an open PostgreSQL connection.
    explicit PipelineNota(const QSqlDatabase &db);
    ~PipelineNota();
    PipelineNota(const PipelineNota &) = delete;
    PipelineNota &operator=(const PipelineNota &) = delete;

    // Prepares a statement with named parameters once; returns its handle.
    int preparar(const QString &sql);

    // Queues BEGIN / COMMIT into the current round.
    void begin();
    void commit();
    // Queues one execution; returns its place in the round (for the round's results).
    int enviar(int statement, const Params &params);

    // Sends the round and reads its results: for each queued execution, the first column
    // of its first row (invalid when it returns no row). Throws DbError at the first
    // failing statement, after rolling the transaction back.
    QList<QVariant> sincronizar();

    // Drops what is queued and rolls an open transaction back (after an error outside the
    // database, such as a note that cannot be converted).
    void abortar();

    // A statement run by itself in autocommit, outside any note.
    void executar(int statement, const Params &params);

private:
    struct Preparado
    {
        SqlStatement sql;
        QByteArray nome;
    };
    struct Valor
    {
        QByteArray bytes;
        bool nulo = true;
    };
    struct Pendente
    {
        int statement = -1; // -1: a plain command (BEGIN, COMMIT)
        QByteArray comando;
        std::vector<Valor> valores;
        int indice = -1;    // place among the executions of the round
    };

    void sair();
    void rollback();

    PGconn *m_conn = nullptr;
    std::vector<Preparado> m_preparados;
    std::vector<Pendente> m_fila;
    int m_execucoes = 0;
    bool m_transacao = false;
};

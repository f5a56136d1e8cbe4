#pragma once
// The statements of the notes of a run, sent to PostgreSQL in libpq pipeline rounds on
// the product database connection's own handle: a round is queued, sent in one go and its
// results read back together. A round may carry the end of one note and the start of the
// next, so a note whose statements need an id read back costs one round trip.
//
// Each note is all or nothing: its statements run under a savepoint of their own inside a
// transaction that holds up to a hundred notes (one disk flush per batch instead of one
// per note). When a statement fails, the server skips the rest of the round, the note it
// belongs to is rolled back to its savepoint, the notes before it are committed, and the
// failure is thrown as DbError with the note's label (its file) in front of the text.
// A run that stops half-way therefore leaves whole notes only, and a later run imports
// the missing ones.
//
// A connection that can no longer answer (the server lost, a send broken half-way) ends
// every wait with the driver's error, as the pass writer does; from then on the pipeline
// is given up: every call that would reach the server throws that error at once, and
// abortar() only drops what is queued.
//
// Used from the GUI thread only, like the connection it borrows. Qt queries on that
// connection must be finished before a round is sent.
#include "core/db/Sql.h"
#include "core/pass/PgParam.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include <vector>

class PipelineNota
{
public:
    // Throws DbError when the connection is not an open PostgreSQL connection.
    explicit PipelineNota(const QSqlDatabase &db, int notasPorLote = 100);
    ~PipelineNota();
    PipelineNota(const PipelineNota &) = delete;
    PipelineNota &operator=(const PipelineNota &) = delete;

    // Prepares a statement with named parameters once; returns its handle.
    int preparar(const QString &sql);

    // The label put in front of the error of every statement queued from now on (the
    // note's file).
    void rotulo(const QString &texto) { m_rotulo = texto; }
    // Starts and ends a note: everything queued in between is written whole or not at all.
    void begin();
    void commit();
    // Statements queued and not sent yet, and sent but not read back.
    int pendentes() const { return int(m_fila.size()); }
    int emVoo() const { return int(m_enviados.size()); }
    // Queues one execution; returns its place in the round (for the round's results).
    // Values are bound by pgParam's rule: a null QString or an invalid date is NULL, so
    // an empty text goes as an empty, non-null QString.
    int enviar(int statement, const Params &params);
    // The same with the values in the order the statement names its parameters.
    int enviarValores(int statement, const QVariantList &valores);

    // Sends what is queued without waiting for it: the server works on it while the
    // caller reads the next file.
    void despachar();
    // Sends what is queued and reads back everything sent: for each execution queued since
    // the last call, the first column of its first row (invalid when it returns no row).
    // Throws DbError at the first failing statement, as said above.
    QList<QVariant> sincronizar();

    // Commits every finished note (at the end of a run, or before a statement that must
    // run by itself). Everything sent is read back before the COMMIT goes out, so a
    // failure keeps the notes before it.
    void fecharLote();

    // Gives up the open note, if any (after an error outside the database, such as a note
    // that cannot be converted): its statements are dropped or rolled back, and the notes
    // before it are committed (which may throw).
    void abortar();

    // A statement run by itself in autocommit, after the finished notes are committed.
    void executar(int statement, const Params &params);

private:
    struct Preparado
    {
        SqlStatement sql;
        QByteArray nome;
    };
    struct Pendente
    {
        int statement = -1; // -1: a plain command (BEGIN, SAVEPOINT, ...); -2: a sync point
        QByteArray comando;
        std::vector<PgParam> valores;
        int indice = -1;     // place among the executions of the round
        bool naNota = false; // between a note's SAVEPOINT and its RELEASE
        QString rotulo;
    };

    void comando(const char *sql, bool naNota);
    // Throws the connection's error once it was given up.
    void seguir() const;
    void sair();
    // After a failure: keeps the committed part and closes the transaction.
    void recuperar(bool naNota);
    void execDireto(const char *sql);

    PGconn *m_conn = nullptr;
    int m_notasPorLote;
    std::vector<Preparado> m_preparados;
    std::vector<Pendente> m_fila;
    std::vector<Pendente> m_enviados; // sent, results not read yet (values dropped)
    int m_execucoes = 0;
    bool m_lote = false; // a batch transaction is open (its BEGIN queued or sent)
    int m_notasNoLote = 0;
    bool m_notaAberta = false;  // between begin() and commit()
    bool m_notaNaFila = false;  // the open note's SAVEPOINT is still queued
    bool m_beginDaNota = false; // the open note queued its batch's BEGIN
    size_t m_inicioNota = 0;    // where the open note starts in the queue
    int m_execucoesAntesNota = 0;
    QString m_rotulo;
    bool m_perdida = false; // a wait on the server could not end normally: the connection is given up
};

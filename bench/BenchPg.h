#pragma once
// What the PostgreSQL benchmarks share: plain libpq connections to the run's cluster,
// COPY out of and into a table (the floor each tool is measured against), and the time
// each pass of a run took.
#include "TestSupport.h"
#include "core/pass/Progress.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>

namespace bench {

// A connection to a database of the run's cluster; ends the benchmark when it fails.
inline PGconn *connect(const QString &db)
{
    const QString info = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=quindarel password=284906").arg(ts::pgPort()).arg(db);
    PGconn *c = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s\n", PQerrorMessage(c));
        std::exit(1);
    }
    return c;
}

// Runs a statement; ends the benchmark when it fails.
inline void run(PGconn *c, const QByteArray &sql)
{
    PGresult *r = PQexec(c, sql.constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_COPY_OUT && st != PGRES_COPY_IN) {
        std::fprintf(stderr, "%s: %s\n", sql.constData(), PQerrorMessage(c));
        std::exit(1);
    }
    PQclear(r);
}

// The rows of `what` (a table, or "(SELECT ...)") in COPY's text format.
inline QByteArray copyOut(PGconn *c, const QByteArray &what)
{
    run(c, "COPY " + what + " TO STDOUT");
    QByteArray out;
    char *buf = nullptr;
    int n;
    while ((n = PQgetCopyData(c, &buf, 0)) > 0) {
        out.append(buf, n);
        PQfreemem(buf);
    }
    while (PGresult *r = PQgetResult(c)) PQclear(r);
    return out;
}

// Loads COPY text into `what` (a table, or "table (columns)"); ends the benchmark when
// the server rejects it.
inline void copyIn(PGconn *c, const QByteArray &what, const QByteArray &data)
{
    run(c, "COPY " + what + " FROM STDIN");
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype pos = 0; pos < data.size(); pos += kChunk)
        PQputCopyData(c, data.constData() + pos, int(qMin(kChunk, data.size() - pos)));
    PQputCopyEnd(c, nullptr);
    bool ok = true;
    while (PGresult *r = PQgetResult(c)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "COPY %s: %s\n", what.constData(), PQresultErrorMessage(r));
            ok = false;
        }
        PQclear(r);
    }
    if (!ok) std::exit(1);
}

// Prints how long each pass took (on stderr), passes shorter than minMs left out; used
// when WB_BENCH_PASSES is set.
class PassTimes : public Progress
{
public:
    explicit PassTimes(int minMs = 0)
        : m_minMs(minMs) { }
    ~PassTimes() override { setCaption(QString()); }
    void setCaption(const QString &text) override
    {
        if (text == m_caption) return;
        if (!m_caption.isEmpty() && m_timer.elapsed() >= m_minMs)
            std::fprintf(stderr, "%7.2f s  %s\n", m_timer.elapsed() / 1000.0, qPrintable(m_caption));
        m_caption = text;
        m_timer.restart();
    }

private:
    int m_minMs;
    QString m_caption;
    QElapsedTimer m_timer;
};

// The pass times when WB_BENCH_PASSES is set, else no progress at all.
inline Progress &passTimesOr(PassTimes &times)
{
    return qEnvironmentVariableIsSet("WB_BENCH_PASSES") ? static_cast<Progress &>(times) : noProgress();
}

} // namespace bench

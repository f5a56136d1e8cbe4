// The table copy between two product databases against the floor: PostgreSQL's own
// COPY TO / COPY FROM of the same rows, in the same run. The origin holds N products
// (default 200,000), each with a bar code and its stock rows.
//
//   bench_table_copy [products]
#include "bench/BenchSupport.h"
#include "TestSupport.h"
#include "tools/copy/ImportarNorvadeckparaNorvadeckJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <libpq-fe.h>

namespace {

bool ok(PGconn *c, const char *sql)
{
    PGresult *r = PQexec(c, sql);
    const bool good = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!good) std::fprintf(stderr, "%s: %s\n", sql, PQresultErrorMessage(r));
    PQclear(r);
    return good;
}

// COPY table TO STDOUT on one connection straight into COPY table FROM STDIN on the other.
qint64 rawCopy(PGconn *src, PGconn *dst, const QByteArray &table)
{
    PQclear(PQexec(dst, "COPY " + table + " FROM STDIN"));
    PQclear(PQexec(src, "COPY " + table + " TO STDOUT"));
    qint64 rows = 0;
    for (;;) {
        char *buf = nullptr;
        const int n = PQgetCopyData(src, &buf, 0);
        if (n <= 0) break;
        PQputCopyData(dst, buf, n);
        PQfreemem(buf);
        ++rows;
    }
    while (PGresult *r = PQgetResult(src)) PQclear(r);
    PQputCopyEnd(dst, nullptr);
    while (PGresult *r = PQgetResult(dst)) PQclear(r);
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int produtos = argc > 1 ? atoi(argv[1]) : 200000;
    bench::Cluster cluster(QStringLiteral(WB_PG_CLUSTER_SCRIPT));
    if (!cluster.started()) return 1;

    QSqlDatabase origem = ts::pg(ts::newProductDbPg());
    ts::exec(origem, QStringLiteral(
                         "INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_COMPRA, PRECO_VENDA, UNIDADE, CST, CSOSN, NCM) "
                         "SELECT g, lpad(g::text, 13, '0'), 'PRODUTO DE TESTE NUMERO ' || g, 0.75 + g % 50, 1.5 + g % 100, 'UN', "
                         "'000', '102', '22021000' FROM generate_series(1, %1) g")
                         .arg(produtos));
    ts::exec(origem, QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO, NOME, MULTIPLICADOR) "
                                    "SELECT ID, '789' || CODIGO, NOME, 1 FROM PRODUTOS"));
    ts::exec(origem, QStringLiteral("UPDATE PRODUTO_ESTOQUE SET QUANTIDADE = ID_PRODUTO % 17"));
    ts::exec(origem, QStringLiteral("VACUUM ANALYZE"));

    // 1. The tool.
    QSqlDatabase destino = ts::pg(ts::newProductDbPg());
    QElapsedTimer t;
    t.start();
    const TableCopyResult r = importarNorvadeckParaNorvadeck(origem, destino);
    const double toolS = t.nsecsElapsed() / 1e9;

    // 2. The same rows with COPY TO / COPY FROM, into emptied tables, triggers held off.
    PGconn *src = pgHandle(origem);
    PGconn *dst = pgHandle(destino);
    t.restart();
    ok(dst, "BEGIN");
    ok(dst, "TRUNCATE produtos, produto_codigo, produto_estoque");
    ok(dst, "ALTER TABLE produtos DISABLE TRIGGER USER");
    qint64 raw = 0;
    for (const char *table : {"produtos", "produto_codigo", "produto_estoque"}) raw += rawCopy(src, dst, table);
    ok(dst, "ALTER TABLE produtos ENABLE TRIGGER USER");
    ok(dst, "COMMIT");
    const double copyS = t.nsecsElapsed() / 1e9;

    std::printf("rows: %lld\n", static_cast<long long>(r.rows));
    std::printf("rows_per_s: %.0f\n", r.rows / toolS);
    std::printf("copy_rows_per_s: %.0f\n", raw / copyS);
    std::printf("ratio_vs_copy: %.2f\n", toolS / copyS);
    std::printf("peak_rss_mb: %ld\n", bench::peakRssMb());
    return 0;
}

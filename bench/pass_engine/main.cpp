// Converts 100,000 product rows (the whole PRODUTOS column set) from a SQLite source
// into the PostgreSQL product database through the pass engine, and in the same run
// loads the same rows with COPY and with one autocommitted INSERT per row (a 10,000-row
// slice), on a throwaway cluster with PostgreSQL's default durability settings.
//
//   bench_pass_engine [rows]
#include "TestSupport.h"
#include "bench/BenchSupport.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>

namespace {

// Maps source columns to PRODUTOS columns through produtosColumns().bind, for example GRUPO to
// ID_GRUPO and VENDA to PRECO_VENDA. All three loads call this, so they write the same values.
Params productParams(const SourceRow &r)
{
    return produtosColumns().bind({
        {QStringLiteral("ID_GRUPO"), r.integer(QStringLiteral("GRUPO"))},
        {QStringLiteral("CODIGO"), r.text(QStringLiteral("CODIGO"))},
        {QStringLiteral("NOME"), r.text(QStringLiteral("NOME"))},
        {QStringLiteral("PRECO_VENDA"), r.number(QStringLiteral("VENDA"))},
        {QStringLiteral("PRECO_COMPRA"), r.number(QStringLiteral("CUSTO"))},
        {QStringLiteral("NCM"), r.text(QStringLiteral("NCM"))},
        {QStringLiteral("UNIDADE"), r.text(QStringLiteral("UNIDADE"))},
    });
}

// Formats one value as a field of PostgreSQL's text COPY format.
QByteArray copyField(const QVariant &v)
{
    // An invalid or null value becomes \N, which COPY reads as NULL.
    if (!v.isValid() || v.isNull()) return "\\N";
    // Doubles get 17 significant digits, so the text reads back as the same double.
    if (v.typeId() == QMetaType::Double) return QByteArray::number(v.toDouble(), 'g', 17);
    QByteArray b = v.toString().toUtf8();
    // Backslashes are escaped before tabs and newlines. The other order would double the
    // backslashes that \t and \n introduce. For example, a tab becomes the two characters \t.
    b.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n");
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for a non-numeric argument.
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    // For example, rows = 5,000 gives a slice of 5,000, and the default 100,000 gives 10,000.
    const int slice = qMin(rows, 10000);

    bench::Cluster cluster(QStringLiteral(WB_PG_CLUSTER_SCRIPT));
    if (!cluster.started()) return 1;

    // The source: a SQLite file of products.
    const QString srcPath = QDir(ts::tempDir()).filePath(QStringLiteral("bench-source.db3"));
    QSqlDatabase src = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-src"));
    src.setDatabaseName(srcPath);
    src.open();
    ts::exec(src, QStringLiteral("CREATE TABLE PRODUTO (CODIGO TEXT, NOME TEXT, VENDA REAL, CUSTO REAL, GRUPO INTEGER, NCM TEXT, UNIDADE TEXT)"));
    // The source rows are inserted in one transaction, outside any timing.
    src.transaction();
    {
        QSqlQuery q(src);
        q.prepare(QStringLiteral("INSERT INTO PRODUTO VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= rows; ++i) {
            // The code is the row number padded to 13 digits, so i = 42 gives "0000000000042".
            // Prices follow i too: i = 42 gives 43.5 for sale and 42.75 for cost.
            q.addBindValue(QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(i));
            q.addBindValue(1.5 + i % 100);
            q.addBindValue(0.75 + i % 50);
            q.addBindValue(i % 20);
            q.addBindValue(QStringLiteral("22021000"));
            q.addBindValue(QStringLiteral("UN"));
            q.exec();
        }
    }
    src.commit();

    // 1. The pass engine.
    QSqlDatabase tgt = ts::pg(ts::newProductDbPg());
    EntityPass pass;
    pass.caption = QStringLiteral("PRODUTO");
    pass.sourceSql = QStringLiteral("SELECT * FROM PRODUTO");
    const QString insert = produtosColumns().insertSql();
    // The insert SQL is built once above, and the callback only binds each row's values.
    pass.write = [&](const SourceRow &r, RowWriter &w) { w.exec(insert, productParams(r)); };
    pass.restartTable = QStringLiteral("PRODUTOS");
    QElapsedTimer t;
    t.start();
    {
        PassEngine engine(src, tgt);
        engine.run(pass);
    }
    const double engineS = t.nsecsElapsed() / 1e9;

    // 2. COPY of the same rows (the floor).
    QSqlDatabase copyDb = ts::pg(ts::newProductDbPg());
    PGconn *conn = pgHandle(copyDb);
    const QStringList cols = produtosColumns().columns;
    t.restart();
    {
        // The COPY columns are listed in produtosColumns order, the same order the fields are
        // written in below.
        PGresult *r = PQexec(conn, QStringLiteral("COPY PRODUTOS (%1) FROM STDIN").arg(cols.join(QLatin1Char(','))).toUtf8().constData());
        PQclear(r);
        QSqlQuery q(src);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM PRODUTO"));
        QByteArray buf;
        while (q.next()) {
            const Params p = productParams(SourceRow(q.record()));
            for (int c = 0; c < cols.size(); ++c) {
                if (c) buf += '\t';
                buf += copyField(p.value(cols[c]));
            }
            buf += '\n';
            if (buf.size() > (1 << 20)) {
                PQputCopyData(conn, buf.constData(), int(buf.size()));
                buf.clear();
            }
        }
        PQputCopyData(conn, buf.constData(), int(buf.size()));
        // After the end of the data, the first result carries COPY's status. The loop that follows
        // drains any other results, so the connection is free for the next statement.
        PQputCopyEnd(conn, nullptr);
        PGresult *res = PQgetResult(conn);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) std::fprintf(stderr, "COPY failed: %s\n", PQresultErrorMessage(res));
        PQclear(res);
        while ((res = PQgetResult(conn))) PQclear(res);
    }
    const double copyS = t.nsecsElapsed() / 1e9;

    // 3. One autocommitted INSERT per row, on a slice.
    QSqlDatabase autoDb = ts::pg(ts::newProductDbPg());
    t.restart();
    {
        // No transaction is opened here, so each exec commits on its own.
        PreparedSql ins(autoDb, insert);
        QSqlQuery q(src);
        q.setForwardOnly(true);
        // Only the first slice rows are read. Its rate is per row, so it can be compared with the
        // full engine run.
        q.exec(QStringLiteral("SELECT * FROM PRODUTO LIMIT %1").arg(slice));
        while (q.next()) ins.exec(productParams(SourceRow(q.record())));
    }
    const double autoS = t.nsecsElapsed() / 1e9;

    // Rows per second for both, for example 100,000 rows in 2 s gives 50,000.
    const double engineRate = rows / engineS;
    const double autoRate = slice / autoS;
    std::printf("engine_rows_per_s: %.0f\n", engineRate);
    // Both times cover all rows, so 2 s against 0.5 s prints 4.00.
    std::printf("ratio_vs_copy: %.2f\n", engineS / copyS);
    // For example, 50,000 rows/s against 2,000 rows/s prints 25.00.
    std::printf("speedup_vs_autocommit: %.2f\n", engineRate / autoRate);
    std::printf("peak_rss_mb: %ld\n", bench::peakRssMb());
    src.close();
    tgt.close();
    copyDb.close();
    autoDb.close();
    return 0;
}

// Converts the sales of a BM Firebird database (50,000 sales with 200,000 items and
// 60,000 payments, one in six of them change rows) into the PostgreSQL product
// database through the shared sales passes, then loads the very rows those passes
// wrote into a fresh product database with COPY (the floor), on a throwaway cluster.
//
//   bench_bm_sales [sales]
#include "TestSupport.h"
#include "bench/BenchPg.h"
#include "bench/BenchSupport.h"
#include "converters/bm/ImportadorBMJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <libpq-fe.h>

namespace {

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0 through atoi, so no sales are generated.
    const int sales = argc > 1 ? atoi(argv[1]) : 50000;
    const int itemsPerSale = 4;
    // With 50,000 sales, i % 5 == 0 holds for 10,000 of them, giving 60,000 payment rows.
    const int changeEvery = 5; // one sale in five also has a change row: 1.2 payments per sale

    // Declared before every database handle, so it is destroyed last and stops the cluster only
    // after they are closed.
    bench::Cluster cluster(QStringLiteral(WB_PG_CLUSTER_SCRIPT));
    if (!cluster.started()) return 1;

    // The BM source.
    const QString path = ts::newFirebirdFile(QStringLiteral("bm-bench"), QStringLiteral("WIN1252"));
    QSqlDatabase src = ts::firebird(path);
    ts::execAll(src, {
                         QStringLiteral("CREATE TABLE SAIDA (ID INTEGER NOT NULL PRIMARY KEY, numero INTEGER, total NUMERIC(15,2), eliminado CHAR(1), "
                                        "data DATE, id_cliente INTEGER, DESCONTO_ACRESCIMO NUMERIC(15,2), usuario INTEGER, terminal VARCHAR(20), "
                                        "serie VARCHAR(5), ipi NUMERIC(15,2), outrasdespesas NUMERIC(15,2), seguro NUMERIC(15,2), frete NUMERIC(15,2), "
                                        "totalprodutos NUMERIC(15,2), valoricms NUMERIC(15,2), baseicms NUMERIC(15,2), protocolonfe VARCHAR(30), "
                                        "chavenfe VARCHAR(50), tipo VARCHAR(5), eliminadopor INTEGER, hora TIME, cpf_cnpj VARCHAR(20))"),
                         QStringLiteral("CREATE TABLE SAIDA_PRODUTO (ID INTEGER NOT NULL PRIMARY KEY, ID_SAIDA INTEGER, ID_PRODUTO INTEGER, "
                                        "QUANT NUMERIC(15,3), PRECO NUMERIC(15,4), TOTAL NUMERIC(15,2), ORDEM INTEGER, ID_VENDEDOR INTEGER, "
                                        "CSTPIS VARCHAR(3), ALIQUOTAICMS NUMERIC(9,2), VALORBASE NUMERIC(15,2), CFOP VARCHAR(5), CST VARCHAR(3), "
                                        "CANCELADO CHAR(1), DESCONTO NUMERIC(15,2))"),
                         QStringLiteral("CREATE INDEX SAIDA_PRODUTO_SAIDA ON SAIDA_PRODUTO (ID_SAIDA)"),
                         QStringLiteral("CREATE TABLE SAIDA_FORMAPAG (ID_SAIDA INTEGER, ID_FORMAPAG INTEGER, VALOR NUMERIC(15,2))"),
                         QStringLiteral("CREATE INDEX SAIDA_FORMAPAG_SAIDA ON SAIDA_FORMAPAG (ID_SAIDA)"),
                         QStringLiteral("CREATE TABLE PRODUTO (id INTEGER NOT NULL PRIMARY KEY, codigo VARCHAR(20), preco_compra NUMERIC(15,4), "
                                        "nome VARCHAR(100), unidade VARCHAR(6), cest VARCHAR(10), codigoncm VARCHAR(10))"),
                     });
    // All source rows go into one transaction, committed after the last sale.
    src.transaction();
    {
        QSqlQuery p(src);
        p.prepare(QStringLiteral("INSERT INTO PRODUTO VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // Product ids run from 1 to 1000; the items' 1 + item % 1000 always lands in that range.
        for (int i = 1; i <= 1000; ++i) {
            for (const QVariant &v : QVariantList{i, QString::number(7891000000000LL + i), 2.5, QStringLiteral("PRODUTO AÇÚCAR %1").arg(i), QStringLiteral("UN"),
                                                  QStringLiteral("1700100"), QStringLiteral("17019900")})
                p.addBindValue(v);
            p.exec();
        }
        QSqlQuery s(src), it(src), pg(src);
        // Eleven placeholders, matching the eleven values bound per sale below; the other columns
        // get fixed literals.
        s.prepare(QStringLiteral("INSERT INTO SAIDA VALUES (?, ?, ?, 'N', ?, ?, ?, 1, 'CAIXA 01', '1', 0, 0, 0, 0, ?, ?, ?, '', ?, 'NFE', 0, ?, "
                                 "'12345678909')"));
        // Only id, sale, product and order are bound; every item is 2 units at 5.25, totalling
        // 10.50.
        it.prepare(QStringLiteral("INSERT INTO SAIDA_PRODUTO VALUES (?, ?, ?, 2, 5.25, 10.5, ?, 1, '01', 18, 10.5, '5102', '000', 'N', 0)"));
        pg.prepare(QStringLiteral("INSERT INTO SAIDA_FORMAPAG VALUES (?, ?, ?)"));
        // Runs across all sales, so item ids are 1 to sales * 4 with no gaps: 200,000 for 50,000
        // sales.
        int item = 0;
        for (int i = 1; i <= sales; ++i) {
            // For i = 7 the key is the fixed prefix, then 0000000007, then 00000007, then 1: 44
            // characters, distinct for each sale.
            const QString chave = QStringLiteral("3524011234567800019065001") + QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')) + QStringLiteral("1");
            // Dates cycle through 365 days from 2024-01-01, all within 2024; the customer is i %
            // 300; the discount field ranges from -3 to 3; the time runs from 08:00 up to 17:59:59
            // (36,000 seconds minus one).
            for (const QVariant &v : QVariantList{i, i, 42.0, QDate(2024, 1, 1).addDays(i % 365), i % 300, (i % 7) - 3.0, 42.0,
                                                  7.56, 42.0, chave, QTime(8, 0).addSecs(i % 36000)})
                s.addBindValue(v);
            // A failed sale insert ends the run with exit code 1 before any conversion.
            if (!s.exec()) {
                std::fprintf(stderr, "source: %s\n", qPrintable(s.lastError().text()));
                return 1;
            }
            for (int k = 1; k <= itemsPerSale; ++k) {
                it.addBindValue(++item);
                it.addBindValue(i);
                // Item 999 gets product 1000, and item 1000 wraps to product 1.
                it.addBindValue(1 + item % 1000);
                it.addBindValue(k);
                it.exec();
            }
            pg.addBindValue(i);
            // Form ids cycle through 1, 2 and 3, the three forms seeded into the target before
            // conversion.
            pg.addBindValue(1 + i % 3);
            pg.addBindValue(45.0);
            pg.exec();
            // Every fifth sale also gets a -1 row of 3.00, so 45.00 paid less 3.00 equals the
            // 42.00 total.
            if (i % changeEvery == 0) {
                pg.addBindValue(i);
                pg.addBindValue(-1);
                pg.addBindValue(3.0);
                pg.exec();
            }
        }
    }
    src.commit();

    // 1. The sales passes.
    const QString engineDbName = ts::newProductDbPg();
    QSqlDatabase tgt = ts::pg(engineDbName);
    ts::exec(tgt, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME, TIPO) VALUES (1, 'DINHEIRO', 1), (2, 'CARTAO', 2), (3, 'PIX', 9)"));
    Bm::Opcoes o;
    o.somenteSaida = true;
    o.importarSaida = true;
    // Earlier than every generated sale date.
    o.aPartirDe = QDate(2000, 1, 1);
    QElapsedTimer t;
    t.start();
    // This is CPU time of this process only; the gap to the wall time is time this process spent
    // off the CPU.
    const std::clock_t cpu0 = std::clock();
    Bm::converter(src, tgt, o, noProgress());
    const double engineS = t.nsecsElapsed() / 1e9;
    const double engineCpuS = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const QStringList tables = {QStringLiteral("saida"), QStringLiteral("saida_produto"), QStringLiteral("tp_finalizacao")};
    qint64 written = 0;
    // Rows in the three target tables after conversion; both rates divide this count.
    for (const QString &tb : tables) written += ts::count(tgt, tb);

    // 2. The same target rows loaded with COPY into a fresh product database.
    QList<QByteArray> data;
    for (const QString &tb : tables) data << bench::copyOut(pgHandle(tgt), tb.toUtf8());
    QSqlDatabase copyDb = ts::pg(ts::newProductDbPg());
    // Restarted after the export and the fresh database's creation, so the copy time covers only
    // the loads.
    t.restart();
    for (int i = 0; i < tables.size(); ++i)
        bench::copyIn(pgHandle(copyDb), tables[i].toUtf8(), data[i]);
    const double copyS = t.nsecsElapsed() / 1e9;

    std::printf("target_rows: %lld\n", written);
    // For example, 300,000 rows in 10 s prints 30000.
    std::printf("sales_rows_per_s: %.0f\n", written / engineS);
    std::printf("copy_rows_per_s: %.0f\n", written / copyS);
    // Above 1, the converter is slower than COPY: 12 s against 3 s prints 4.00.
    std::printf("ratio_vs_copy: %.2f\n", engineS / copyS);
    std::printf("converter_cpu_s: %.1f\n", engineCpuS);
    std::printf("converter_wall_s: %.1f\n", engineS);
    // VmHWM from /proc/self/status, in kB divided by 1024; 0 where that file can't be read.
    std::printf("peak_rss_mb: %ld\n", bench::peakRssMb());
    src.close();
    tgt.close();
    copyDb.close();
    return 0;
}

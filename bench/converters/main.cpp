// Runs the SysPDV and GDOOR converters on generated Firebird sources of a shop's size
// (SysPDV: 20,000 products with a bar code, a supplier link and a stock row each, plus
// 5,000 customers and 5,000 suppliers; GDOOR: 20,000 products) and on sources of half
// that size, into fresh PostgreSQL product databases, and in the same run loads the
// target rows of the full-size runs into fresh product databases with COPY (the floor).
// Starts its own throwaway PostgreSQL cluster.
//
//   bench_converters [products]    (default 20000; the half-size run uses half of it)
#include "SysPdvFixture.h"
#include "TestSupport.h"
#include "bench/BenchPg.h"
#include "bench/BenchSupport.h"
#include "converters/gdoor/ImportadorGDOORJob.h"
#include "converters/syspdv/ImportadorSysPDVJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>

namespace {

// Wraps body in a Firebird EXECUTE BLOCK loop where :i runs from 1 to count. The count is
// substituted first, so the body, inserted last, keeps any %N text of its own untouched.
QString block(const QString &body, int count)
{
    return QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN %2 i = i + 1; END END")
        .arg(count)
        .arg(body);
}

QString sysPdvSource(int products)
{
    // With 20,000 products this gives 5,000 customers and 5,000 suppliers.
    const int persons = products / 4;
    const QString path = fx::newSysPdvFile();
    QSqlDatabase db = ts::firebird(path);
    // Codes are generated to match across tables: sections 01 to 10, groups 0001 to 0100, taxes T1
    // to T5, NCM codes for 1 to 50, and suppliers 1 to persons. For product i = 1 the group is
    // 0002 and the section is MOD(2, 10) + 1 = 03, the same section that group 0002 gets, so each
    // product's section agrees with its group's. The %1 in the product block is filled with
    // persons before block() sees it.
    const QStringList fill = {
        block(QStringLiteral("INSERT INTO SECAO VALUES (LPAD(:i, 2, '0'), 'SECAO ' || :i, 'N');"), 10),
        block(QStringLiteral("INSERT INTO GRUPO VALUES (LPAD(:i, 4, '0'), 'GRUPO ' || :i, 'N', LPAD(MOD(:i, 10) + 1, 2, '0'));"), 100),
        block(QStringLiteral("INSERT INTO FABRICANTE VALUES (:i, 'FABRICANTE ' || :i);"), 50),
        block(QStringLiteral("INSERT INTO TRIBUTACAO VALUES ('T' || :i, 18, '60', '5405', '500', '1403', '5405');"), 5),
        QStringLiteral("INSERT INTO IMPOSTOS_FEDERAIS VALUES ('P01', 'PIS SAIDA', 0.65, '01')"),
        QStringLiteral("INSERT INTO IMPOSTOS_FEDERAIS VALUES ('C01', 'COFINS SAIDA', 3, '01')"),
        block(QStringLiteral("INSERT INTO NCM VALUES (LPAD(:i, 8, '2'), 10.5, 17, 0.5);"), 50),
        block(QStringLiteral("INSERT INTO FORNECEDOR (FORCOD, FORCGC, FORDES, FORTEL, FOREND, FORCEP, FORBAI, FORCID, FORTRANS, FOREST, "
                             "FORPFPJ, FOROPTSIM, FORCON) VALUES (:i, LPAD(:i, 14, '0'), 'FORNECEDOR NUMERO ' || :i, '08533334444', "
                             "'RUA DO COMERCIO', '60000000', 'CENTRO', 'FORTALEZA', 'N', 'CE', 'J', 'N', 'CONTATO ' || :i);"),
              persons),
        block(QStringLiteral("INSERT INTO CLIENTE (CLICOD, CLICPFCGC, CLIDES, CLITEL, CLIEND, CLICEP, CLIBAI, CLICID, CLIDTNAS, CLIDTCAD, "
                             "CLIEST, CLILIMCRE, CLIPFPJ, CLICON) VALUES (:i, LPAD(:i, 11, '0'), 'CLIENTE NUMERO ' || :i, "
                             "'085987654321', 'RUA DAS FLORES', '60000000', 'CENTRO', 'FORTALEZA', "
                             "IIF(MOD(:i, 3) = 0, NULL, DATE '1980-01-01' + MOD(:i, 9000)), DATE '2020-01-02', 'CE', MOD(:i, 5) * 50.5, "
                             "'F', 'CONTATO ' || :i);"),
              persons),
        block(QStringLiteral("INSERT INTO PRODUTO (PROCOD, PROFORLIN, TRBID, GRPCOD, SECCOD, PRONCM, PRODES, PROPRC1, PROPRCCST, PROMRG1, "
                             "PROUNID, PROVLD, PROCEST, PROESTMIN, PROPRCVDA2, PROPRCVDA3, PRODESRDZ, PRODATCADINC) VALUES "
                             "('1' || LPAD(:i, 13, '0'), 'N', 'T' || (MOD(:i, 5) + 1), LPAD(MOD(:i, 100) + 1, 4, '0'), "
                             "LPAD(MOD(MOD(:i, 100) + 1, 10) + 1, 2, '0'), LPAD(MOD(:i, 50) + 1, 8, '2'), 'PRODUTO DE TESTE ' || :i, "
                             "MOD(:i, 997) + 0.99, MOD(:i, 631) + 0.35, 35.5, 'UN', '30', '0300700', 4, MOD(:i, 997) + 0.49, "
                             "MOD(:i, 997) + 0.29, 'PROD ' || :i, DATE '2021-03-04');"
                             "INSERT INTO IMPOSTOS_FEDERAIS_PRODUTO VALUES ('P01', '1' || LPAD(:i, 13, '0'));"
                             "INSERT INTO IMPOSTOS_FEDERAIS_PRODUTO VALUES ('C01', '1' || LPAD(:i, 13, '0'));"
                             "INSERT INTO PRODUTOAUX VALUES ('1' || LPAD(:i, 13, '0'), '2' || LPAD(:i, 13, '0'), 6);"
                             "INSERT INTO PRODUTO_FORNECEDOR VALUES ('1' || LPAD(:i, 13, '0'), MOD(:i, %1) + 1, 'REF-' || :i, 12);"
                             "INSERT INTO ESTOQUE VALUES ('1' || LPAD(:i, 13, '0'), MOD(:i, 50) + 0.5);")
                  .arg(persons),
              products),
    };
    // Run in list order, each block as one statement, so every referenced row exists before the
    // product block.
    for (const QString &sql : fill) ts::exec(db, sql);
    db.close();
    return path;
}

QString gdoorSource(int products)
{
    const QString path = fx::newGdoorFile();
    QSqlDatabase db = ts::firebird(path);
    // NCM ids 1 to 50 and CEST ids 1 to 20 match the products' MOD(:i, 50) + 1 and MOD(:i, 20) +
    // 1. Every seventh product has no group and every third has no bar code, ST alternates between
    // 102 and 500, and each description carries a non-ASCII letter.
    const QStringList fill = {
        block(QStringLiteral("INSERT INTO NCM_TAB VALUES (:i, 10.5, 17, 0.5);"), 50),
        block(QStringLiteral("INSERT INTO CEST VALUES (:i, LPAD(:i, 7, '0'));"), 20),
        block(QStringLiteral("INSERT INTO ESTOQUE (CODIGO, GRUPO, DESCRICAO, BARRAS, PRECO_VENDA, PRECO_CUSTO, SITUACAO, MARGEM_LUCRO, UND, "
                             "VALIDADE, COD_NCM, PIS_ALIQ_NOR, COFINS_ALIQ_NOR, ALIQ_IPI, ST, PIS_CODIGO, ID_NCM, COD_CEST, CUSTO_MEDIO, QTD) "
                             "VALUES (:i, IIF(MOD(:i, 7) = 0, NULL, 'GRUPO ' || MOD(:i, 200)), 'PRODUTO DE TESTE ' || :i || ' PÃO', "
                             "IIF(MOD(:i, 3) = 0, NULL, '789' || LPAD(:i, 10, '0')), MOD(:i, 997) + 0.99, MOD(:i, 631) + 0.35, 'ATIVO', "
                             "35.5, 'UN', 30, '22021000', 0.65, 3, 0, IIF(MOD(:i, 2) = 0, '102', '500'), '01', MOD(:i, 50) + 1, "
                             "MOD(:i, 20) + 1, MOD(:i, 631) + 0.30, MOD(:i, 50) + 0.5);"),
              products),
    };
    for (const QString &sql : fill) ts::exec(db, sql);
    db.close();
    return path;
}

using Job = std::function<void(const QSqlDatabase &, const QSqlDatabase &, Progress &)>;

// Holds the conversion's wall time and the target database it wrote, which copyFloor later reads.
struct Run
{
    double seconds = 0;
    QString targetDb;
};

// Times only the job, into a fresh product database. A DbError prints its text and ends the
// process with exit code 1.
Run convert(const Job &job, const QString &sourcePath)
{
    QSqlDatabase src = ts::firebird(sourcePath);
    Run r;
    r.targetDb = ts::newProductDbPg();
    QSqlDatabase tgt = ts::pg(r.targetDb);
    QElapsedTimer t;
    t.start();
    try {
        // Scoped to the try block, so its destructor, which prints the last pass when pass times
        // are on, runs before the timer is read.
        bench::PassTimes times;
        job(src, tgt, bench::passTimesOr(times));
    } catch (const DbError &e) {
        std::fprintf(stderr, "conversion failed: %s\n", qPrintable(e.text()));
        std::exit(1);
    }
    r.seconds = t.nsecsElapsed() / 1e9;
    src.close();
    tgt.close();
    return r;
}

// The target rows of a run, loaded into a fresh product database with COPY. New
// products get their stock rows from the trigger, as in the run.
struct Floor
{
    qint64 rows = 0;
    double seconds = 0;
};

// Rows are counted by newlines in the COPY text, which holds one line per row because COPY's text
// format escapes embedded newlines.
Floor copyFloor(const QString &fromDb, const QStringList &tables, bool grpcod)
{
    PGconn *from = bench::connect(fromDb);
    QList<QByteArray> data;
    Floor f;
    for (const QString &table : tables) {
        data << bench::copyOut(from, table.toLower().toLatin1());
        f.rows += data.last().count('\n');
    }
    PQfinish(from);
    const QString name = ts::newProductDbPg();
    PGconn *to = bench::connect(name);
    // COPY without a column list needs the fresh grupo to have the same columns as the copied
    // rows; true is passed only for the SysPDV run.
    if (grpcod) bench::run(to, "ALTER TABLE grupo ADD grpcod CHAR(10)");
    // The seed rows of the schema come along with the copied tables.
    bench::run(to, "DELETE FROM produto_estoque");
    for (const QString &table : tables) bench::run(to, "DELETE FROM " + table.toLower().toLatin1());
    // Only the loads are timed, not the export or the deletes.
    QElapsedTimer t;
    t.start();
    // Tables load in the order the caller gives, SECAO through PRODUTO_FORNECEDOR for SysPDV.
    for (int i = 0; i < tables.size(); ++i) bench::copyIn(to, tables.at(i).toLower().toLatin1(), data.at(i));
    f.seconds = t.nsecsElapsed() / 1e9;
    PQfinish(to);
    return f;
}

// Prints key: value lines. The growth figure is the full time over the half time: 20 s against 10
// s prints 2.00, in step with the doubled size. The key says 20k_vs_10k whatever the products
// argument is.
void report(const char *prefix, const Run &full, const Run &half, const Floor &floor)
{
    std::printf("%s_rows: %lld\n", prefix, floor.rows);
    std::printf("%s_s: %.2f\n", prefix, full.seconds);
    std::printf("%s_half_s: %.2f\n", prefix, half.seconds);
    std::printf("%s_copy_s: %.2f\n", prefix, floor.seconds);
    std::printf("%s_rows_per_s: %.0f\n", prefix, floor.rows / full.seconds);
    std::printf("%s_ratio_vs_copy: %.2f\n", prefix, full.seconds / floor.seconds);
    std::printf("%s_growth_20k_vs_10k: %.2f\n", prefix, full.seconds / half.seconds);
    // Flushed so these figures are written out before the next converter starts.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Non-numeric input gives 0 through atoi; an odd count halves by rounding down, so 20001 gives
    // 10000.
    const int products = argc > 1 ? atoi(argv[1]) : 20000;
    // A second argument runs one converter only ("syspdv" or "gdoor").
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    bench::Cluster cluster(QStringLiteral(WB_PG_CLUSTER_SCRIPT));
    if (!cluster.started()) return 1;

    QElapsedTimer t;
    t.start();
    const bool sys = only.isEmpty() || only == QLatin1String("syspdv");
    const bool gd = only.isEmpty() || only == QLatin1String("gdoor");
    // Both sizes are generated before any conversion; a skipped converter gets empty paths and is
    // never run.
    const QString sysFull = sys ? sysPdvSource(products) : QString(), sysHalf = sys ? sysPdvSource(products / 2) : QString();
    const QString gdFull = gd ? gdoorSource(products) : QString(), gdHalf = gd ? gdoorSource(products / 2) : QString();
    std::fprintf(stderr, "sources generated in %.1f s\n", t.elapsed() / 1000.0);

    if (sys) {
        // The half run goes first; each run writes its own fresh database, and only the full run's
        // database is copied for the floor.
        const Run sHalf = convert(SysPdv::converter, sysHalf);
        const Run sFull = convert(SysPdv::converter, sysFull);
        const Floor sFloor = copyFloor(sFull.targetDb, {QStringLiteral("SECAO"), QStringLiteral("GRUPO"), QStringLiteral("FABRICANTE"), QStringLiteral("PESSOA"), QStringLiteral("PRODUTOS"), QStringLiteral("PRODUTO_CODIGO"), QStringLiteral("PRODUTO_FORNECEDOR")}, true);
        report("syspdv", sFull, sHalf, sFloor);
    }
    if (gd) {
        const Run gHalf = convert(Gdoor::converter, gdHalf);
        const Run gFull = convert(Gdoor::converter, gdFull);
        const Floor gFloor = copyFloor(gFull.targetDb, {QStringLiteral("GRUPO"), QStringLiteral("PRODUTOS")}, false);
        report("gdoor", gFull, gHalf, gFloor);
    }

    // Peak memory of the whole process, over every source build and conversion.
    std::printf("peak_rss_mb: %ld\n", bench::peakRssMb());
    return 0;
}

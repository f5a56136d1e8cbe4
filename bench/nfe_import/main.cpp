// The NF-e sales import over a folder of 2,000 notes of 5 items each (300 products, 50
// customers, NF-e and NFC-e, with protocol and bare), into a fresh product database on a
// throwaway cluster; in the same run the folder is only read through the note list, the
// floor any import pays. Each figure is the best of three runs. Prints:
//   read_ms            the folder read through the note list
//   import_ms          the sales import of the folder
//   notes_per_s        notes imported per second
//   ratio_vs_read      import_ms / read_ms
//   rerun_ms           a second import of the same folder (every sale found by its key)
//   peak_rss_mb
//
//   bench_nfe_import [notes]
#include "TestSupport.h"
#include "bench/BenchSupport.h"
#include "core/pass/Progress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarXmlSaidaJob.h"
#include "tests/fiscal/xml/NotaXmlTestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? atoi(argv[1]) : 2000;

    bench::Cluster cluster(QStringLiteral(WB_PG_CLUSTER_SCRIPT));
    if (!cluster.started()) return 1;

    QTemporaryDir dir;
    const QString pasta = dir.path() + QStringLiteral("/notas/");
    for (int n = 1; n <= total; ++n) {
        notatest::Nota nota;
        nota.nNF = n;
        nota.modelo = n % 3 ? 65 : 55;
        nota.crt = n % 2 ? 3 : 1;
        nota.protocolo = n % 4 != 0;
        if (n % 5) nota.destDoc = QStringLiteral("%1").arg(11222333000100LL + n % 50, 14, 10, QLatin1Char('0'));
        nota.itens.clear();
        for (int i = 0; i < 5; ++i) {
            notatest::Item item;
            item.cProd = QString::number(1000 + (n * 7 + i * 13) % 300);
            item.xProd = QStringLiteral("Produto %1 de teste").arg(item.cProd);
            nota.itens << item;
        }
        nota.pag = {{QStringLiteral("01"), QStringLiteral("100.00")}, {QStringLiteral("03"), QStringLiteral("89.00")}};
        notatest::escrever(pasta, nota.chave() + QStringLiteral("-nfe.xml"), nota.xml());
    }

    // Each measure is the best of three: the read over the same folder, the import into a
    // fresh database each time.
    TComponenteNFe cmp;
    double leitura = 1e18, importacao = 1e18, rerun = 0;
    for (int vez = 0; vez < 3; ++vez) {
        QElapsedTimer t;
        t.start();
        int lidas = 0;
        for (const ArquivoXml &a : listarArquivosXml(pasta)) {
            cmp.NotasFiscais().Clear();
            cmp.NotasFiscais().LoadFromFile(a.arquivoDir);
            lidas += cmp.NotasFiscais().Items(0).NFe().Det.Count() > 0;
        }
        leitura = std::min(leitura, t.nsecsElapsed() / 1e6);

        const QString dbName = ts::newProductDbPg();
        QSqlDatabase db = ts::pg(dbName);
        ts::exec(db, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (NOME, TIPO, ELIMINADO) VALUES ('DINHEIRO', 1, 'N'), "
                                    "('CARTAO CREDITO', 3, 'N')"));
        t.restart();
        ResumoXml r;
        try {
            r = importarXmlSaida(db, cmp.NotasFiscais(), pasta, QStringLiteral("24681357000140"), noProgress(), noProgress());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "import failed: %s\n", e.what());
            return 1;
        }
        importacao = std::min(importacao, t.nsecsElapsed() / 1e6);
        if (vez == 0) {
            t.restart();
            importarXmlSaida(db, cmp.NotasFiscais(), pasta, QStringLiteral("24681357000140"), noProgress(), noProgress());
            rerun = t.nsecsElapsed() / 1e6;
        }
        if (lidas != total || r.notas != total || ts::count(db, QStringLiteral("SAIDA")) != total
            || ts::count(db, QStringLiteral("SAIDA_PRODUTO")) != total * 5) {
            std::fprintf(stderr, "read %d, imported %d of %d notes\n", lidas, r.notas, total);
            return 1;
        }
    }

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "read_ms: " << leitura << '\n';
    out << "import_ms: " << importacao << '\n';
    out << "notes_per_s: " << total / (importacao / 1000.0) << '\n';
    out << "ratio_vs_read: " << importacao / leitura << '\n';
    out << "rerun_ms: " << rerun << '\n';
    out << "peak_rss_mb: " << bench::peakRssMb() << '\n';
    return 0;
}

// Splits a generated 200 MB SPED fiscal file into records and fields and compares the
// time with `wc -l` on the same file.
//
// Prints: split_mb_per_s, ratio_vs_wc (and the times, sizes and counts behind them).
#include "fiscal/sped/Sped.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

namespace {

// 200 MiB, counted from flushed bytes only.
constexpr qint64 kTarget = 200LL * 1024 * 1024;

// A period's file: header, participants, invoices with items and totals, inventory.
void gerar(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray buf;
    // Four MiB, the size at which the loop below flushes.
    buf.reserve(1 << 22);
    auto flush = [&] {
        f.write(buf);
        buf.clear();
    };
    buf += "|0000|017|0|01012024|31012024|LOJA EXEMPLO LTDA|12345678000195||SP|123456789012|3550308|||A|1|\r\n";
    // 500 participants, F0 to F499. Each invoice names F(n % 500), so it always refers to a
    // participant that was written.
    for (int i = 0; i < 500; ++i)
        buf += "|0150|F" + QByteArray::number(i) + "|FORNECEDOR N\xC3\x9AMERO " + QByteArray::number(i)
               + "|01058|12345678000195||1234567890|3550308||RUA DAS FLORES|100|SALA 2|CENTRO|\r\n";
    qint64 n = 0;
    qint64 written = 0;
    // Each pass adds one invoice of five records: C100, three C170 and C190. The test uses only
    // flushed bytes plus the buffer, so the file ends slightly past the target.
    while (written + buf.size() < kTarget) {
        const QByteArray num = QByteArray::number(100000 + n);
        buf += "|C100|0|1|F" + QByteArray::number(n % 500) + "|55|00|1|" + num + "|3524011234567800019555001000"
               + num + "1000" + num.right(2) + "|15012024|15012024|1234,56|0|0,00|0,00|1234,56|9|0,00|0,00|0,00|"
                                               "1234,56|222,22|0,00|0,00|0,00|20,37|93,82|0,00|0,00|\r\n";
        for (int item = 1; item <= 3; ++item)
            buf += "|C170|" + QByteArray::number(item) + "|" + QByteArray::number(1000 + item)
                   + "|PRODUTO DE TESTE|10,000|UN|411,52|0,00|0|000|5102|1|411,52|18,00|74,07|0|0|0|0||||0|0|0|0|01|"
                     "411,52|1,65|0|0|6,79|01|411,52|7,60|0|0|31,27||\r\n";
        buf += "|C190|000|5102|18,00|1234,56|1234,56|222,22|0,00|0,00|0,00|0,00||\r\n";
        ++n;
        // The flush point leaves 4,096 bytes of room, more than one invoice's five lines, so the
        // buffer stays within its 4 MiB reservation.
        if (buf.size() > (1 << 22) - 4096) {
            written += buf.size();
            flush();
        }
    }
    buf += "|H005|31122023|12345,67|01|\r\n";
    for (int i = 0; i < 100; ++i)
        buf += "|H010|" + QByteArray::number(1000 + i) + "|UN|10,500|1,000|10,50|0||||10,50|\r\n";
    // The 9999 total is 5 records per invoice plus 603 others: 1 header, 500 participants, 1 H005,
    // 100 H010 and the 9999 line itself.
    buf += "|9999|" + QByteArray::number(n * 5 + 603) + "|\r\n";
    flush();
}

// linhas counts records, and itens sums r.count() over them.
struct Contagem
{
    qint64 linhas = 0;
    qint64 itens = 0;
};

// Opens the file as SpedText and steps a SpedReader through it record by record.
Contagem dividir(const QString &path)
{
    const SpedText texto(path);
    SpedReader r(texto);
    Contagem c;
    while (r.nextRecord()) {
        ++c.linhas;
        c.itens += r.count();
    }
    return c;
}

// The time includes starting the wc process. Its output is never read.
double segundosWc(const QString &path)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("wc -l failed");
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) qFatal("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("SpedFiscal_bench.txt"));
    gerar(path);
    // The file size in MiB, which divides by the split time for split_mb_per_s.
    const double mb = QFile(path).size() / (1024.0 * 1024.0);

    // Both read the file from the page cache: one warm-up each, then the best of three.
    segundosWc(path);
    dividir(path);
    double wc = std::numeric_limits<double>::max();
    double split = std::numeric_limits<double>::max();
    Contagem c;
    // wc and the split alternate in each round, and each keeps its own best. c comes from the last
    // split.
    for (int i = 0; i < 3; ++i) {
        wc = qMin(wc, segundosWc(path));
        QElapsedTimer t;
        t.start();
        c = dividir(path);
        split = qMin(split, t.nsecsElapsed() / 1e9);
    }
    std::printf("file_mb: %.1f\n", mb);
    std::printf("records: %lld\n", static_cast<long long>(c.linhas));
    std::printf("items: %lld\n", static_cast<long long>(c.itens));
    std::printf("split_seconds: %.3f\n", split);
    std::printf("wc_seconds: %.3f\n", wc);
    std::printf("split_mb_per_s: %.1f\n", mb / split);
    // For example, a 1.2 s split against 0.3 s for wc prints 4.00.
    std::printf("ratio_vs_wc: %.2f\n", split / wc);
    return 0;
}

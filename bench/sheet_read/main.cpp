// Reads 100,000 rows of 8 columns through the sheet reader, as .xls and as .xlsx, and
// the same files with the bare libraries (freexl's own cell calls; the unzipped sheet
// and shared-string XML walked by QXmlStreamReader alone), in the same run.
//
// An .xls sheet holds at most 65,536 rows, so the .xls rows are split over two sheets
// ("Plan1" and "Plan2") and both are read.
//
// Prints xls_rows_per_s, xls_raw_rows_per_s, xls_ratio_vs_raw (reader time / raw time),
// the same for xlsx, and peak_rss_mb.
#include "../BenchSupport.h"
#include "core/sheet/Sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>
#include <functional>

#include <freexl.h>
#include <quazip.h>
#include <quazipfile.h>

namespace {

constexpr int kRows = 100000;
// 65,535 data rows plus the title fill the 65,536 rows of one .xls sheet, and Plan2 takes the
// remaining 100,000 - 65,535 = 34,465.
constexpr int kXlsFirst = 65535; // data rows of Plan1 (plus its title row)

// A Python script called with kind, path, row count and first-sheet count. Row i gets a document
// number, repeating names, a code, two prices, a unit, a stock and a date formatted dd/mm/yyyy in
// column 7. For "xls" it writes Plan1 and Plan2 with xlwt, each with its own title row. Otherwise
// it writes everything to Plan1 with openpyxl.
const char *kGenerator = R"PY(
import datetime, sys
kind, path, rows, first = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
titles = ["Documento", "Nome", "Código", "Preço de Venda", "Preço de Custo", "UN", "Estoque", "Data de Vencimento"]
units = ["UN", "KG", "CX", "LT", "PC"]
def row(i):
    return [12345678000000 + i, "Produto número %d" % (i % 5000), "789%010d" % i, round(1 + (i % 997) * 0.37, 2),
            round(0.5 + (i % 991) * 0.21, 2), units[i % 5], i % 300, datetime.datetime(2024, 1, 1) + datetime.timedelta(days=i % 365)]
if kind == "xls":
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    done = 0
    for name, n in (("Plan1", first), ("Plan2", rows - first)):
        ws = book.add_sheet(name)
        for c, t in enumerate(titles):
            ws.write(0, c, t)
        for r in range(n):
            for c, v in enumerate(row(done + r)):
                if c == 7:
                    ws.write(r + 1, c, v, date_style)
                else:
                    ws.write(r + 1, c, v)
        done += n
    book.save(path)
else:
    import openpyxl
    book = openpyxl.Workbook(write_only=True)
    ws = book.create_sheet("Plan1")
    ws.append(titles)
    for i in range(rows):
        v = row(i)
        d = openpyxl.cell.WriteOnlyCell(ws, value=v[7])
        d.number_format = "dd/mm/yyyy"
        ws.append(v[:7] + [d])
    book.save(path)
)PY";

// Runs the script with /usr/bin/python3 -c, passing the python errors through to this program's
// stderr and waiting without a time limit. It succeeds only on a normal exit with code 0.
bool generate(const QString &kind, const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kGenerator), kind, path,
                                                 QString::number(kRows), QString::number(kXlsFirst)});
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Best of three runs, in seconds.
double best(const std::function<qint64()> &f, qint64 &rows)
{
    // rows keeps the count from the last of the three runs.
    double t = 1e99;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer e;
        e.start();
        rows = f();
        t = qMin(t, e.nsecsElapsed() / 1e9);
    }
    return t;
}

// Reads Plan1 and then Plan2 by name, finds three columns by their titles, and reads one text, one
// number and one date from every row. The row counts of both sheets are added together.
qint64 readerXls(const QString &path)
{
    qint64 n = 0;
    double sum = 0;
    for (const char *name : {"Plan1", "Plan2"}) {
        const Sheet s = Sheet::read(path, QLatin1String(name));
        const int doc = s.requireColumn(QStringLiteral("Documento")), preco = s.requireColumn(QStringLiteral("Preço de Venda")),
                  venc = s.requireColumn(QStringLiteral("Data de Vencimento"));
        for (int r = 0; r < s.rowCount(); ++r) sum += s.text(r, doc).size() + s.number(r, preco) + s.date(r, venc).day();
        n += s.rowCount();
    }
    // The test on sum makes the loop's results observable, so the reads cannot be discarded as
    // unused.
    if (sum < 0) std::puts("");
    return n;
}

// Each sheet as the reader reads it: the file opened, the sheet selected, every cell
// fetched.
qint64 rawXls(const QString &path)
{
    qint64 n = 0;
    double sum = 0;
    // Sheet index 0 is Plan1 and index 1 is Plan2, in the order the script adds them.
    for (unsigned short sheet = 0; sheet < 2; ++sheet) {
        const void *h = nullptr;
        // A file that will not open makes the raw count 0.
        if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) return 0;
        freexl_select_active_worksheet(h, sheet);
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(h, &rows, &cols);
        // Row 0 is the title, so only data rows are counted. Every cell is fetched, but only
        // doubles are added to sum.
        for (unsigned int r = 1; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK && v.type == FREEXL_CELL_DOUBLE) sum += v.value.double_value;
            }
            ++n;
        }
        freexl_close(h);
    }
    if (sum < 0) std::puts("");
    return n;
}

// The same work as readerXls, on the single Plan1 sheet of the .xlsx file.
qint64 readerXlsx(const QString &path)
{
    const Sheet s = Sheet::read(path, QStringLiteral("Plan1"));
    const int doc = s.requireColumn(QStringLiteral("Documento")), preco = s.requireColumn(QStringLiteral("Preço de Venda")),
              venc = s.requireColumn(QStringLiteral("Data de Vencimento"));
    double sum = 0;
    for (int r = 0; r < s.rowCount(); ++r) sum += s.text(r, doc).size() + s.number(r, preco) + s.date(r, venc).day();
    if (sum < 0) std::puts("");
    return s.rowCount();
}

// Walks the shared strings and then sheet1 without building cells, counting <row> start elements.
// A workbook that cannot be opened gives 0.
qint64 rawXlsx(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) return 0;
    qint64 rows = 0;
    for (const char *part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        // A part missing from the archive is skipped rather than failing.
        if (!zip.setCurrentFile(QLatin1String(part))) continue;
        QuaZipFile f(&zip);
        f.open(QIODevice::ReadOnly);
        QXmlStreamReader x(&f); // streamed through inflate, as the reader does
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"row") ++rows;
    }
    return rows - 1; // the title row
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString xls = QDir(dir.path()).filePath(QStringLiteral("bench.xls"));
    const QString xlsx = QDir(dir.path()).filePath(QStringLiteral("bench.xlsx"));
    // Both workbooks are generated before any timing starts.
    if (!generate(QStringLiteral("xls"), xls) || !generate(QStringLiteral("xlsx"), xlsx)) {
        std::fprintf(stderr, "cannot write the workbooks (python3-xlwt, python3-openpyxl)\n");
        return 1;
    }

    // n and m are reused for the .xlsx runs once the .xls results are printed.
    qint64 n = 0, m = 0;
    const double tXls = best([&] { return readerXls(xls); }, n);
    const double tXlsRaw = best([&] { return rawXls(xls); }, m);
    std::printf("xls_rows: %lld\n", static_cast<long long>(n));
    // For example, 100,000 rows in 0.5 s prints 200000.
    std::printf("xls_rows_per_s: %.0f\n", n / tXls);
    std::printf("xls_raw_rows_per_s: %.0f\n", m / tXlsRaw);
    // For example, 0.5 s against 0.25 s prints 2.00.
    std::printf("xls_ratio_vs_raw: %.2f\n", tXls / tXlsRaw);
    std::printf("xls_peak_rss_mb: %ld\n", bench::peakRssMb());

    const double tXlsx = best([&] { return readerXlsx(xlsx); }, n);
    const double tXlsxRaw = best([&] { return rawXlsx(xlsx); }, m);
    std::printf("xlsx_rows: %lld\n", static_cast<long long>(n));
    std::printf("xlsx_rows_per_s: %.0f\n", n / tXlsx);
    std::printf("xlsx_raw_rows_per_s: %.0f\n", m / tXlsxRaw);
    std::printf("xlsx_ratio_vs_raw: %.2f\n", tXlsx / tXlsxRaw);
    std::printf("peak_rss_mb: %ld\n", bench::peakRssMb());
    return 0;
}

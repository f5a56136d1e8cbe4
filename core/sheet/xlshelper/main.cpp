// workbench-xls PATH SHEET: reads one worksheet of an .xls workbook and writes it to
// standard output as the sheet reader's byte stream (a SheetError as its text). The
// program runs it as a process of its own, so that a workbook that crashes the .xls
// library ends this process only.
#include "core/sheet/SheetBuilder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <new>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s PATH SHEET\n", kXlsHelperName);
        return 2;
    }
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY); // the stream is binary: no line-end translation
#endif
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
    try {
        const Sheet sheet = readXlsSheetHere(args.at(1), args.at(2));
        Sheet::Builder::write(&out, sheet);
    } catch (const SheetError &e) {
        Sheet::Builder::writeError(&out, e.text());
    } catch (const std::bad_alloc &) {
        return 1; // reported by the caller as a damaged workbook
    }
    out.close();
    return 0;
}

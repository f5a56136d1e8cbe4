// Excel 97-2003 workbooks are read by a helper program (workbench-xls): freexl trusts
// the lengths a workbook gives, and a damaged workbook can make it touch memory it does
// not own. In a process of its own such a crash, or a read that never ends, becomes a
// damaged file for the caller instead of the end of the program.
#include "core/sheet/SheetBuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString helperProgram()
{
    QStringList dirs;
    // Shipped next to the program.
    if (QCoreApplication::instance()) dirs << QCoreApplication::applicationDirPath();
#ifdef WB_XLS_HELPER_BUILD_DIR
    // Where the build puts it, for the tests and benchmarks run from the build tree.
    dirs << QStringLiteral(WB_XLS_HELPER_BUILD_DIR);
#endif
    return QStandardPaths::findExecutable(QLatin1String(kXlsHelperName), dirs);
}

// freexl reads about 2 MB of workbook a second here; a read taking five times longer
// than that is stuck.
int timeLimitMs(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    return int(qMin<qint64>(30000 + size / 100, 3600000));
}

} // namespace

Sheet readXlsSheet(const QString &path, const QString &sheetName)
{
    const QString program = helperProgram();
    if (program.isEmpty())
        throw SheetError(sheetUnreadable(path, QStringLiteral("falta o programa %1, que lê planilhas .xls, na pasta do programa")
                                                   .arg(QLatin1String(kXlsHelperName))));
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, {path, sheetName});
    if (!p.waitForStarted(60000))
        throw SheetError(sheetUnreadable(path, QStringLiteral("o programa %1 não pôde ser iniciado: %2")
                                                   .arg(QLatin1String(kXlsHelperName), p.errorString())));

    // The helper refuses a sheet larger than the builder's limit itself; a stream much
    // larger than that is not one it wrote.
    const qint64 maxStream = Sheet::Builder::kHeldLimit + (qint64(16) << 20);
    const int limitMs = timeLimitMs(path);
    const QDeadlineTimer deadline(limitMs);
    QByteArray out;
    while (p.state() != QProcess::NotRunning) {
        p.waitForFinished(int(qBound(qint64(1), deadline.remainingTime(), qint64(200))));
        out += p.readAllStandardOutput();
        if (out.size() > maxStream) {
            p.kill();
            p.waitForFinished(-1);
            throw SheetError(sheetOverLimit(path, sheetName));
        }
        if (deadline.hasExpired() && p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(-1);
            throw SheetError(sheetDamaged(path, QStringLiteral("a leitura não terminou em %1 s").arg(limitMs / 1000)));
        }
    }
    out += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw SheetError(sheetDamaged(path, QStringLiteral("a leitura da planilha foi interrompida")));
    return Sheet::Builder::read(out, path);
}

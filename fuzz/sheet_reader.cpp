// Fuzz harness of the sheet reader: any bytes read as a workbook (.xls or .xlsx, told
// apart by their first bytes as the program tells them) must end in a sheet or in a
// SheetError naming the file, never in a crash, a hang or memory misuse. The sheet read
// goes through the .xls helper's byte stream and must come back the same, and the
// stream reader is also fed the input itself.
//
// .xls workbooks: the program reads them in its helper program, so that a crash inside
// the .xls library ends the helper only. Replayed as a test, the harness does the same
// and then, when the helper read the workbook to its end (a sheet or a refusal), reads it
// again in this process and checks both agree. Under the fuzzing engine, starting a
// process per input would be too slow: the reader runs in this process only, and a
// crash inside the .xls library is a finding to look at (its input then belongs in the
// corpus, where the replay shows the helper contains it).

#include "FuzzInput.h"
#include "core/sheet/SheetBuilder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

// The file the reader opens.
const QString &inputPath()
{
    static const QString path = fuzzInputPath(QStringLiteral("sheet_fuzz"), QStringLiteral("Planilha fuzz"));
    return path;
}

void walk(const Sheet &sh)
{
    check(sh.titles().size() <= kSheetMaxColumns);
    for (int r = 0; r < sh.rowCount(); ++r) {
        check(sh.sheetRow(r) >= 1);
        for (int c = 0; c < sh.titles().size(); ++c) {
            const QVariant v = sh.value(r, c);
            switch (v.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::QString:
            case QMetaType::Double:
            case QMetaType::Bool:
            case QMetaType::QDate:
            case QMetaType::QDateTime:
            case QMetaType::QTime: break;
            default: std::abort();
            }
            (void)sh.text(r, c);
            // Conversions throw for most fuzzed cells, and throwing is slow under the
            // sanitizers: the first rows are enough to reach every conversion.
            if (r < 8) {
                try {
                    (void)sh.number(r, c);
                } catch (const SheetError &) {
                }
                try {
                    check(sh.date(r, c).isValid());
                } catch (const SheetError &) {
                }
            }
        }
    }
}

// The sheet as the helper program sends it, read back.
void roundTrip(const Sheet &sh)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Sheet::Builder::write(&out, sh);
    const Sheet back = Sheet::Builder::read(out.data(), sh.path());
    check(back.sheetName() == sh.sheetName() && back.titles() == sh.titles() && back.rowCount() == sh.rowCount());
    for (int r = 0; r < sh.rowCount(); ++r) {
        check(back.sheetRow(r) == sh.sheetRow(r));
        for (int c = 0; c < sh.titles().size(); ++c) check(back.text(r, c) == sh.text(r, c));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(inputPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (size) f.write(bytes);
    }
    const QString sheetName = QStringLiteral("Plan1");
    const bool xls = bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    std::optional<Sheet> sheet;
    QString refusal;
    try {
#ifdef WB_FUZZ_ENGINE
        sheet = xls ? readXlsSheetHere(inputPath(), sheetName) : Sheet::read(inputPath(), sheetName);
#else
        sheet = Sheet::read(inputPath(), sheetName);
#endif
        walk(*sheet);
        roundTrip(*sheet);
    } catch (const SheetError &e) {
        refusal = e.text();
        check(refusal.contains(inputPath())); // every refusal names the file
    }
#ifndef WB_FUZZ_ENGINE
    // A damaged .xls is the helper stopping short: nothing to compare.
    if (xls && !refusal.startsWith(sheetDamaged(inputPath(), QString()))) {
        try {
            const Sheet here = readXlsSheetHere(inputPath(), sheetName);
            check(sheet.has_value());
            check(here.titles() == sheet->titles() && here.rowCount() == sheet->rowCount());
            for (int r = 0; r < here.rowCount(); ++r)
                for (int c = 0; c < here.titles().size(); ++c) check(here.text(r, c) == sheet->text(r, c));
        } catch (const SheetError &e) {
            check(e.text() == refusal);
        }
    }
#endif
    try {
        walk(Sheet::Builder::read(bytes, inputPath()));
    } catch (const SheetError &) {
    }
    return 0;
}

// Fuzz harness of the SPED reader: any bytes read as a SPED file must end in records read
// or in a SpedError, never in a crash, a hang or memory misuse. Along the way it checks
// what the tools rely on: the items of a line are its "|"-separated pieces without the
// blanks around them, no line holds a line end, and every converted field is of its kind.

#include "FuzzInput.h"
#include "fiscal/sped/Sped.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

// The file the reader maps.
const QString &inputPath()
{
    static const QString path = fuzzInputPath(QStringLiteral("sped_fuzz"), QStringLiteral("SpedFiscal_fuzz.txt"));
    return path;
}

void walkLines(const SpedText &text)
{
    SpedReader r(text);
    qsizetype total = 0;
    while (r.next()) {
        const QByteArrayView line = r.lineBytes();
        check(!line.contains('\n') && !line.contains('\r'));
        total += line.size();
        // Item k is the k-th "|"-separated piece of the line without the blanks and
        // control characters (codes 1 to 32) around it.
        const QList<QByteArray> pieces = line.toByteArray().split('|');
        check(r.count() == pieces.size());
        for (qsizetype k = 0; k < r.count(); ++k) {
            QByteArrayView piece(pieces.at(k));
            while (!piece.isEmpty() && piece.front() >= 1 && piece.front() <= 32) piece = piece.sliced(1);
            while (!piece.isEmpty() && piece.back() >= 1 && piece.back() <= 32) piece.chop(1);
            check(r.itemBytes(k) == piece);
            check(!r.item(k).isNull());
        }
    }
    check(total <= text.bytes().size());
}

void walkRecords(const SpedText &text)
{
    SpedReader r(text);
    // Conversions throw for most fuzzed fields, and throwing is slow under the
    // sanitizers: the first records and items are enough to reach every conversion.
    int records = 0;
    try {
        while (r.nextRecord()) {
            check(r.recordType().size() == 4);
            if (++records > 8) continue;
            for (qsizetype k = 0; k < qMin<qsizetype>(r.count(), 12); ++k) {
                const QString name = QStringLiteral("F%1").arg(k);
                try {
                    (void)r.integer(k, name);
                } catch (const SpedError &) {
                }
                try {
                    const QString n = r.decimal(k, name, k % 2 == 0);
                    bool ok = false;
                    QLocale::c().toDouble(n, &ok);
                    check(ok);
                } catch (const SpedError &) {
                }
                try {
                    const QVariant d = r.date(k, name);
                    check(d.isNull() || d.toDate().isValid());
                } catch (const SpedError &) {
                }
                try {
                    check(r.text(k, name, 60).size() <= 60);
                } catch (const SpedError &) {
                }
            }
            try {
                r.requireFields(r.count() % 7);
            } catch (const SpedError &) {
            }
        }
    } catch (const SpedError &) {
        // A line that is not a record ends the walk, as it ends a tool's run.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile f(inputPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (size) f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const SpedText text(inputPath());
        walkLines(text);
        walkRecords(text);
    } catch (const SpedError &) {
    }
    return 0;
}

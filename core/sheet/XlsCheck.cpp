// The checks an .xls workbook passes before freexl reads it. freexl trusts the
// compound file's sector chains, the lengths of the workbook's records and the size a
// sheet declares (it sets aside memory for every cell of it): a damaged or hostile file
// makes it read or write outside its memory, or ask for gigabytes. What it would trust
// is checked here first, and a workbook that fails is reported as damaged.
//
// The compound file: a 512-byte header, then sectors of 512 or 4096 bytes; a table (the
// FAT, its own sectors listed by the header and the DIFAT chain) gives each sector's
// successor; the directory lists the streams; a stream under 4096 bytes lives in 64-byte
// pieces inside the root entry's stream (the mini stream, chained by the mini FAT).
// The workbook stream ("Workbook", or "Book" before Excel 97) is a run of records: a
// 16-bit type, a 16-bit length and that many bytes.
#include "core/sheet/SheetBuilder.h"

#include <QFile>

#include <cstring>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr int kMaxRecordLength = 8224;
constexpr quint16 kDimensions = 0x0200, kBof = 0x0809, kEof = 0x000A;

// Cells freexl may set aside for all sheets together (about 16 bytes each, and the
// reader visits each cell of the sheet it reads): 65,536 rows by 128 columns, far more
// than a list of products takes, and 128 MB.
constexpr qint64 kCellLimit = qint64(65536) * 128;

struct Fault
{
    QString text;
};

class CompoundFile
{
public:
    CompoundFile(const uchar *data, qint64 size)
        : m_data(data), m_size(size) { }

    QByteArray workbookStream()
    {
        if (m_size < 512 || memcmp(m_data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) fail();
        const quint16 shift = u16(30);
        if (shift != 9 && shift != 12) fail();
        m_sectorSize = qint64(1) << shift;
        // Sectors start after the header block, which is one sector long.
        m_sectors = m_size / m_sectorSize - 1;
        if (m_sectors <= 0) fail();

        // The FAT: its sectors from the header's 109 slots, then from the DIFAT chain.
        const quint32 fatSectors = u32(44);
        if (fatSectors > quint32(m_sectors)) fail();
        QList<quint32> fatList;
        // A free slot ends the list, however many sectors the header counts.
        bool listed = false;
        for (int i = 0; i < 109 && quint32(fatList.size()) < fatSectors && !listed; ++i) {
            const quint32 s = u32(76 + 4 * i);
            if (s == kFreeSector) listed = true;
            else fatList << s;
        }
        quint32 difat = u32(68);
        const qint64 perDifat = m_sectorSize / 4 - 1;
        for (qint64 guard = 0; !listed && quint32(fatList.size()) < fatSectors; ++guard) {
            if (guard > m_sectors || !regular(difat)) fail();
            const qint64 at = offset(difat);
            for (qint64 i = 0; i < perDifat && quint32(fatList.size()) < fatSectors && !listed; ++i) {
                const quint32 s = u32(at + 4 * i);
                if (s == kFreeSector) listed = true;
                else fatList << s;
            }
            difat = u32(at + 4 * perDifat);
        }
        m_fat.reserve(qsizetype(fatSectors * (m_sectorSize / 4)));
        for (quint32 s : std::as_const(fatList)) {
            if (!regular(s)) fail();
            const qint64 at = offset(s);
            for (qint64 i = 0; i < m_sectorSize / 4; ++i) m_fat << u32(at + 4 * i);
        }

        // The directory, and in it the workbook stream and the root entry.
        const QByteArray dir = chain(m_fat, u32(48), -1, m_sectorSize, nullptr);
        if (dir.size() < 128) fail();
        const bool version4 = shift == 12;
        auto entrySize = [&](qsizetype at) {
            const qint64 low = le32(dir, at + 120);
            return version4 ? low | (qint64(le32(dir, at + 124)) << 32) : low;
        };
        qsizetype book = -1;
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const int nameBytes = le16(dir, at + 64);
            if (nameBytes < 2 || nameBytes > 64 || quint8(dir.at(at + 66)) != 2) continue; // a stream
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(dir.constData() + at), nameBytes / 2 - 1);
            if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0) {
                book = at;
                break;
            }
            if (book < 0 && name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0) book = at;
        }
        if (book < 0) fail();
        const qint64 size = entrySize(book);
        if (size < 0 || size > m_size) fail();
        const quint32 start = le32(dir, book + 116);
        // Streams under 4096 bytes (the cutoff every writer uses) live in the mini stream.
        if (size >= 4096) return chain(m_fat, start, size, m_sectorSize, nullptr);

        // A small stream: pieces of the root entry's stream, chained by the mini FAT.
        if (u16(32) != 6) fail();
        const QByteArray miniStream = chain(m_fat, le32(dir, 116), entrySize(0), m_sectorSize, nullptr);
        const QByteArray miniFatBytes = chain(m_fat, u32(60), -1, m_sectorSize, nullptr);
        QList<quint32> miniFat;
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat << le32(miniFatBytes, i);
        return chain(miniFat, start, size, 64, &miniStream);
    }

private:
    [[noreturn]] static void fail() { throw Fault{QStringLiteral("a estrutura do arquivo está danificada")}; }

    quint16 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_size) fail();
        return quint16(m_data[at] | (m_data[at + 1] << 8));
    }
    quint32 u32(qint64 at) const
    {
        if (at < 0 || at + 4 > m_size) fail();
        return quint32(m_data[at]) | (quint32(m_data[at + 1]) << 8) | (quint32(m_data[at + 2]) << 16) | (quint32(m_data[at + 3]) << 24);
    }
    static quint16 le16(const QByteArray &b, qsizetype at)
    {
        return quint16(quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8));
    }
    static quint32 le32(const QByteArray &b, qsizetype at)
    {
        return quint32(le16(b, at)) | (quint32(le16(b, at + 2)) << 16);
    }
    bool regular(quint32 sector) const { return sector <= kMaxRegularSector && qint64(sector) < m_sectors; }
    qint64 offset(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }

    // The bytes of a chain of sectors (of the file, or of the mini stream when given),
    // size bytes of it, or all of it with size -1. A chain that leaves the file, loops,
    // or ends before size is damage.
    QByteArray chain(const QList<quint32> &table, quint32 sector, qint64 size, qint64 unit, const QByteArray *container) const
    {
        const qint64 units = container ? container->size() / unit : m_sectors;
        QByteArray out;
        for (qint64 steps = 0; sector != kEndOfChain; ++steps) {
            if (size >= 0 && out.size() >= size) break;
            if (steps >= units || sector > kMaxRegularSector || qint64(sector) >= units || sector >= quint32(table.size()))
                fail();
            if (container) out.append(container->constData() + qint64(sector) * unit, unit);
            else out.append(reinterpret_cast<const char *>(m_data + offset(sector)), unit);
            sector = table.at(sector);
        }
        if (size >= 0) {
            if (out.size() < size) fail();
            out.truncate(size);
        }
        return out;
    }

    const uchar *m_data;
    qint64 m_size;
    qint64 m_sectorSize = 512, m_sectors = 0;
    QList<quint32> m_fat;
};

// Every record within the stream; the sheets' declared sizes together within reason.
void checkRecords(const QByteArray &book)
{
    const auto *b = reinterpret_cast<const uchar *>(book.constData());
    const qint64 size = book.size();
    qint64 cells = 0;
    bool afterEof = false;
    for (qint64 at = 0; at + 4 <= size;) {
        const quint16 type = quint16(b[at] | (b[at + 1] << 8));
        const int length = b[at + 2] | (b[at + 3] << 8);
        if (type == 0 && length == 0) break; // the zeros a stream is padded with
        // After the end of a sheet (EOF) comes the next sheet (BOF) or nothing that is read.
        if (afterEof && type != kBof) break;
        afterEof = type == kEof;
        if (length > kMaxRecordLength || at + 4 + length > size)
            throw Fault{QStringLiteral("um registro passa do fim da pasta de trabalho")};
        const uchar *r = b + at + 4;
        if (type == kDimensions) {
            qint64 rows = 0, cols = 0;
            if (length == 14) {
                rows = qint64(r[4] | (r[5] << 8) | (r[6] << 16)) | (qint64(r[7]) << 24);
                cols = r[10] | (r[11] << 8);
            } else if (length == 10) {
                rows = r[2] | (r[3] << 8);
                cols = r[6] | (r[7] << 8);
            } else {
                throw Fault{QStringLiteral("o tamanho de uma planilha está danificado")};
            }
            cells += rows * cols;
            if (cells > kCellLimit) throw Fault{};
        }
        at += 4 + length;
    }
}

} // namespace

void checkXlsStructure(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw SheetError(sheetUnreadable(path, f.errorString()));
    const qint64 size = f.size();
    // The caller has seen the compound file's signature: a shorter file was cut short.
    if (size < 512) throw SheetError(sheetCutShort(path, size));
    const uchar *data = f.map(0, size);
    QByteArray copy;
    if (!data) {
        copy = f.readAll();
        if (copy.size() != size) throw SheetError(sheetUnreadable(path, f.errorString()));
        data = reinterpret_cast<const uchar *>(copy.constData());
    }
    try {
        CompoundFile cf(data, size);
        checkRecords(cf.workbookStream());
    } catch (const Fault &fault) {
        if (fault.text.isEmpty())
            throw SheetError(sheetTooLarge(path, QStringLiteral("as planilhas declaram mais de %1 células").arg(kCellLimit)));
        throw SheetError(sheetDamaged(path, fault.text));
    }
}

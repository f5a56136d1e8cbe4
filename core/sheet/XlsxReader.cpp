// Excel 2007+ workbooks: a zip of XML parts, unzipped with QuaZip and read with Qt's
// stream reader (which never fetches external entities or DTDs).
#include "core/sheet/SheetBuilder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include <quazip.h>
#include <quazipfile.h>
#include <zlib.h>

namespace {

// Inflated size a part may have. A sheet of a few hundred thousand rows is tens of MB;
// a zip bomb of a few MB inflates to gigabytes. The sheet the caller keeps is bounded
// separately (Sheet::Builder::kHeldLimit).
constexpr qint64 kSheetPartLimit = qint64(200) << 20;
constexpr qint64 kSharedStringsLimit = qint64(100) << 20;
constexpr qint64 kSmallPartLimit = qint64(16) << 20; // workbook, relationships, styles

// One part of the zip, read through inflate, that refuses to give more bytes than the
// zip's directory declares or than its limit, and that ends (atEnd) on a read error
// instead of leaving the XML reader waiting for data that will never come.
class PartDevice : public QIODevice
{
public:
    enum Fault
    {
        None,
        Damaged,
        TooLarge
    };

    PartDevice(QuaZip *zip, qint64 declared, qint64 limit)
        : m_file(zip), m_declared(declared), m_limit(limit) { }
    bool start()
    {
        if (!m_file.open(QIODevice::ReadOnly)) return false;
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_done && QIODevice::bytesAvailable() == 0; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable(); }
    Fault fault() const { return m_fault; }

    // Reads what is left of the part (bounded by its limits) and checks its checksum.
    bool finish()
    {
        if (m_closed) return m_intact;
        char buf[16384];
        while (!m_done) readData(buf, sizeof buf);
        m_closed = true;
        if (m_fault != None) return false;
        m_file.close();
        m_intact = m_file.getZipError() == UNZ_OK;
        return m_intact;
    }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (m_done) return -1;
        const qint64 n = m_file.read(data, max);
        if (n <= 0) {
            // A part that gives nothing before its declared end is cut or damaged.
            if (n < 0 || m_read != m_declared) m_fault = Damaged;
            m_done = true;
            return -1;
        }
        m_read += n;
        if (m_read > m_declared) m_fault = Damaged;
        else if (m_read > m_limit) m_fault = TooLarge;
        if (m_fault != None) {
            m_done = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QuaZipFile m_file;
    qint64 m_declared, m_limit;
    qint64 m_read = 0;
    bool m_done = false, m_closed = false, m_intact = false;
    Fault m_fault = None;
};

// The zip's directory, checked before the zip library walks it: the end record, the
// central directory within the file, every entry within the central directory, and
// every entry's local header and data before the central directory. The library reads
// what these offsets and lengths point at without asking whether it is there, and
// spends long on an entry that points past the end of the file.
class ZipDirectory
{
public:
    explicit ZipDirectory(const QString &path)
        : m_path(path) { }

    void check()
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) throw SheetError(sheetUnreadable(m_path, f.errorString()));
        m_size = f.size();
        m_data = f.map(0, m_size);
        QByteArray copy;
        if (!m_data) {
            copy = f.readAll();
            if (copy.size() != m_size) throw SheetError(sheetUnreadable(m_path, f.errorString()));
            m_data = reinterpret_cast<const uchar *>(copy.constData());
        }

        // The end record: the last one within the file's last 64 kB (its comment follows it).
        qint64 end = -1;
        for (qint64 at = m_size - 22; at >= 0 && at >= m_size - 22 - 65535; --at) {
            if (u32(at) == 0x06054B50) {
                end = at;
                break;
            }
        }
        // A zip starts with its first entry and ends with its directory: without the
        // end record, the file was cut short.
        if (end < 0) throw SheetError(sheetDamaged(m_path, QStringLiteral("o arquivo compactado acaba sem o seu índice")));
        quint64 entries = u16(end + 10), cdSize = u32(end + 12), cdOffset = u32(end + 16);
        if (entries == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
            // Zip64: a locator before the end record points at the larger end record.
            if (end < 20 || u32(end - 20) != 0x07064B50) fail();
            const quint64 at = u64(end - 12);
            if (at > quint64(end) || u32(qint64(at)) != 0x06064B50) fail();
            entries = u64(qint64(at) + 32);
            cdSize = u64(qint64(at) + 40);
            cdOffset = u64(qint64(at) + 48);
        }
        if (cdOffset > quint64(m_size) || cdSize > quint64(m_size) - cdOffset || entries > cdSize / 46) fail();

        const qint64 cdEnd = qint64(cdOffset + cdSize);
        qint64 at = qint64(cdOffset);
        for (quint64 i = 0; i < entries; ++i) {
            if (at + 46 > cdEnd || u32(at) != 0x02014B50) fail();
            quint64 csize = u32(at + 20), usize = u32(at + 24), local = u32(at + 42);
            const qint64 name = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
            const qint64 next = at + 46 + name + extra + comment;
            if (next > cdEnd) fail();
            // Sizes and offset too large for 32 bits are in the zip64 extra field, in
            // this order, each present only when its 32-bit field is all ones.
            for (qint64 e = at + 46 + name; e + 4 <= at + 46 + name + extra;) {
                const int id = u16(e), len = u16(e + 2);
                if (e + 4 + len > at + 46 + name + extra) fail();
                if (id == 0x0001) {
                    qint64 v = e + 4;
                    for (quint64 *field : {&usize, &csize, &local}) {
                        if (*field != 0xFFFFFFFF) continue;
                        if (v + 8 > e + 4 + len) fail();
                        *field = u64(v);
                        v += 8;
                    }
                }
                e += 4 + len;
            }
            if (local > cdOffset || cdOffset - local < 30 || u32(qint64(local)) != 0x04034B50) fail();
            const quint64 data = local + 30 + u16(qint64(local) + 26) + u16(qint64(local) + 28);
            if (data > cdOffset || csize > cdOffset - data) fail();
            at = next;
        }
    }

private:
    [[noreturn]] void fail() const
    {
        throw SheetError(sheetDamaged(m_path, QStringLiteral("o índice do arquivo compactado não confere com o seu conteúdo")));
    }
    quint16 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_size) fail();
        return quint16(m_data[at] | (m_data[at + 1] << 8));
    }
    quint32 u32(qint64 at) const { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); }
    quint64 u64(qint64 at) const { return quint64(u32(at)) | (quint64(u32(at + 4)) << 32); }

    QString m_path;
    const uchar *m_data = nullptr;
    qint64 m_size = 0;
};

class Workbook
{
public:
    explicit Workbook(const QString &path)
        : m_path(path), m_zip(path), m_fileSize(QFileInfo(path).size())
    {
        ZipDirectory(path).check();
        if (!m_zip.open(QuaZip::mdUnzip))
            throw SheetError(sheetDamagedOrUnreadable(path, QStringLiteral("o arquivo compactado não pôde ser aberto")));
    }

    bool has(const QString &name) { return m_zip.setCurrentFile(name, QuaZip::csInsensitive); }

    // A part opened for streaming: the reader pulls it through inflate in small pieces,
    // so a large sheet is never held whole in memory.
    std::unique_ptr<PartDevice> open(const QString &name, qint64 limit)
    {
        // Every part asked for here is one the workbook itself names.
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive))
            throw SheetError(sheetDamaged(m_path, QStringLiteral("falta a parte %1").arg(name)));
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info)) throw SheetError(damaged(name));
        // What the directory says is checked before anything is inflated: the data
        // within the file, a method a workbook uses, no password, a sane size.
        if ((info.method != 0 && info.method != Z_DEFLATED) || info.isEncrypted()
            || info.compressedSize > quint64(m_fileSize) || (info.method == 0 && info.compressedSize != info.uncompressedSize))
            throw SheetError(damaged(name));
        if (info.uncompressedSize > quint64(limit)) throw SheetError(tooLarge(name, limit));
        auto part = std::make_unique<PartDevice>(&m_zip, qint64(info.uncompressedSize), limit);
        if (!part->start()) throw SheetError(damaged(name));
        m_current = name;
        m_limit = limit;
        return part;
    }

    // The next token of a part; a part that is cut, damaged, too large or not XML
    // throws instead of ending or looping.
    QXmlStreamReader::TokenType next(QXmlStreamReader &x, PartDevice &part)
    {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::Invalid || x.hasError()) fail(part);
        return t;
    }

    // The text of the element just started, with the same checks.
    QString elementText(QXmlStreamReader &x, PartDevice &part)
    {
        QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
        if (x.hasError()) fail(part);
        return t;
    }

    // After the end of a part's document: the rest of it read and its checksum checked.
    void finish(PartDevice &part)
    {
        if (!part.finish()) fail(part);
    }

    [[noreturn]] void fail(PartDevice &part)
    {
        // XML that breaks off may be a part whose data is damaged: its checksum tells.
        if (part.fault() == PartDevice::None && !part.finish() && part.fault() == PartDevice::None)
            throw SheetError(damaged(m_current));
        switch (part.fault()) {
        case PartDevice::TooLarge: throw SheetError(tooLarge(m_current, m_limit));
        case PartDevice::Damaged: throw SheetError(damaged(m_current));
        case PartDevice::None: break;
        }
        // The part inflated whole and intact, so its XML itself is cut or damaged (or a
        // cell lies outside the sheet).
        throw SheetError(sheetDamaged(m_path, QStringLiteral("o conteúdo da parte %1 está incompleto ou danificado").arg(m_current)));
    }

private:
    QString damaged(const QString &name) const
    {
        return sheetDamaged(m_path, QStringLiteral("a parte %1 não pode ser descompactada").arg(name));
    }
    QString tooLarge(const QString &name, qint64 limit) const
    {
        return sheetTooLarge(m_path, QStringLiteral("a parte %1 passa de %2 MB descompactada").arg(name).arg(limit >> 20));
    }

    QString m_path;
    QuaZip m_zip;
    qint64 m_fileSize;
    QString m_current;
    qint64 m_limit = 0;
};

struct SheetRef
{
    QString name, target;
};

// "A1" -> 0, "AB7" -> 27; -1 without letters, -2 past the sheet's last column.
int columnOf(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref.at(i).unicode();
        if (ch >= u'A' && ch <= u'Z') col = col * 26 + (ch - u'A' + 1);
        else if (ch >= u'a' && ch <= u'z') col = col * 26 + (ch - u'a' + 1);
        else break;
        if (col > kSheetMaxColumns) return -2;
    }
    return i == 0 ? -1 : col - 1;
}

int rowOf(QStringView ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    return ok ? r : -1;
}

// Whether a number format shows a date or a time.
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty()) return false;
    // Quoted text, escaped characters and [colour]/[locale] sections are not date parts.
    bool quote = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quote) {
            if (c == QLatin1Char('"')) quote = false;
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']')) bracket = false;
            else if (c == QLatin1Char('h') || c == QLatin1Char('H') || c == QLatin1Char('s') || c == QLatin1Char('S'))
                return true; // [h]:mm elapsed time
            continue;
        }
        if (c == QLatin1Char('"')) quote = true;
        else if (c == QLatin1Char('[')) bracket = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) ++i;
        else if (QStringLiteral("dDmMyYhHsS").contains(c)) return true;
    }
    return false;
}

QVariant serialValue(double v, bool date1904)
{
    if (v < 1.0 && v >= 0.0 && !date1904) {
        const int ms = int(std::llround(v * 86400000.0));
        return QTime::fromMSecsSinceStartOfDay(ms % 86400000);
    }
    const QDate d = excelSerialDate(v, date1904);
    if (!d.isValid()) return v;
    const double frac = v - std::floor(v);
    const qint64 ms = std::llround(frac * 86400000.0);
    if (ms == 0 || ms >= 86400000) return d;
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

QString resolveTarget(const QString &target)
{
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

} // namespace

Sheet readXlsxSheet(const QString &path, const QString &sheetName)
{
    Workbook wb(path);
    if (!wb.has(QStringLiteral("xl/workbook.xml"))) throw SheetError(sheetNotWorkbook(path));

    // Sheets and their relationship ids; the date system.
    QList<std::pair<QString, QString>> sheets; // name, r:id
    bool date1904 = false;
    {
        const auto part = wb.open(QStringLiteral("xl/workbook.xml"), kSmallPartLimit);
        QXmlStreamReader x(part.get());
        for (auto t = wb.next(x, *part); t != QXmlStreamReader::EndDocument; t = wb.next(x, *part)) {
            if (t != QXmlStreamReader::StartElement) continue;
            if (x.name() == u"sheet") {
                QString rid;
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == u"id") rid = a.value().toString();
                sheets.append({x.attributes().value(QLatin1String("name")).toString(), rid});
            } else if (x.name() == u"workbookPr") {
                const auto v = x.attributes().value(QLatin1String("date1904"));
                date1904 = v == u"1" || v == u"true";
            }
        }
        wb.finish(*part);
    }
    QString found, rid;
    for (const auto &[n, id] : sheets) {
        if (n.compare(sheetName, Qt::CaseInsensitive) == 0) {
            found = n;
            rid = id;
            break;
        }
    }
    if (found.isNull()) throw SheetError(sheetMissing(path, sheetName));

    QString sheetPart;
    {
        const auto part = wb.open(QStringLiteral("xl/_rels/workbook.xml.rels"), kSmallPartLimit);
        QXmlStreamReader x(part.get());
        for (auto t = wb.next(x, *part); t != QXmlStreamReader::EndDocument; t = wb.next(x, *part)) {
            if (t == QXmlStreamReader::StartElement && x.name() == u"Relationship"
                && x.attributes().value(QLatin1String("Id")) == rid)
                sheetPart = resolveTarget(x.attributes().value(QLatin1String("Target")).toString());
        }
        wb.finish(*part);
    }
    if (sheetPart.isEmpty()) throw SheetError(sheetMissing(path, sheetName));

    // Which cell styles show dates.
    QList<bool> dateStyle;
    if (wb.has(QStringLiteral("xl/styles.xml"))) {
        const auto part = wb.open(QStringLiteral("xl/styles.xml"), kSmallPartLimit);
        QXmlStreamReader x(part.get());
        QHash<int, QString> formats;
        bool inXfs = false;
        for (auto t = wb.next(x, *part); t != QXmlStreamReader::EndDocument; t = wb.next(x, *part)) {
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"numFmt") {
                    formats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
                } else if (x.name() == u"cellXfs") {
                    inXfs = true;
                } else if (inXfs && x.name() == u"xf") {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    dateStyle << isDateFormat(id, formats.value(id));
                }
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") {
                inXfs = false;
            }
        }
        wb.finish(*part);
    }

    Sheet::Builder b(path, found);

    // Shared strings: the text of every <t> of an <si>, phonetic runs left out.
    QList<QString> strings;
    if (wb.has(QStringLiteral("xl/sharedStrings.xml"))) {
        const auto part = wb.open(QStringLiteral("xl/sharedStrings.xml"), kSharedStringsLimit);
        QXmlStreamReader x(part.get());
        QString current;
        bool inSi = false;
        int phonetic = 0;
        for (auto t = wb.next(x, *part); t != QXmlStreamReader::EndDocument; t = wb.next(x, *part)) {
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"si") {
                    inSi = true;
                    current.clear();
                } else if (x.name() == u"rPh") {
                    ++phonetic;
                } else if (inSi && !phonetic && x.name() == u"t") {
                    current += wb.elementText(x, *part);
                } else if (x.name() == u"sst") {
                    // The count is the file's word: a hint, never more than the part can hold.
                    const qint64 count = x.attributes().value(QLatin1String("uniqueCount")).toLongLong();
                    if (count > 0) strings.reserve(qsizetype(qMin<qint64>(count, kSharedStringsLimit / 16)));
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (x.name() == u"si") {
                    b.hold(qint64(current.size()) * 2 + 48);
                    strings << current;
                    inSi = false;
                } else if (x.name() == u"rPh") {
                    --phonetic;
                }
            }
        }
        wb.finish(*part);
    }

    const auto part = wb.open(sheetPart, kSheetPartLimit);
    QXmlStreamReader x(part.get());
    bool inRow = false;
    int nextRow = 1, lastCol = -1;
    for (auto t = wb.next(x, *part); t != QXmlStreamReader::EndDocument; t = wb.next(x, *part)) {
        if (t == QXmlStreamReader::StartElement) {
            const QStringView name = x.name();
            if (name == u"row") {
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                const int rowNumber = r > 0 ? r : nextRow;
                if (rowNumber > kSheetMaxRows) wb.fail(*part);
                nextRow = rowNumber + 1;
                b.beginRow(rowNumber);
                inRow = true;
                lastCol = -1;
                continue;
            }
            if (name != u"c" || !inRow) continue;
            int col = -1, style = 0;
            enum
            {
                Number,
                Shared,
                Text,
                Bool,
                IsoDate
            } type
                = Number;
            const QXmlStreamAttributes attrs = x.attributes();
            for (const QXmlStreamAttribute &a : attrs) {
                const QStringView n = a.name(), val = a.value();
                if (n == u"r") col = columnOf(val);
                else if (n == u"s") style = val.toInt();
                else if (n == u"t") {
                    if (val == u"s") type = Shared;
                    else if (val == u"str" || val == u"inlineStr" || val == u"e") type = Text;
                    else if (val == u"b") type = Bool;
                    else if (val == u"d") type = IsoDate;
                }
            }
            // A cell without a reference follows the one before it.
            if (col == -1) col = lastCol + 1;
            if (col < 0 || col >= kSheetMaxColumns) wb.fail(*part);
            lastCol = col;
            QString raw;
            bool inlineText = false;
            for (auto u = wb.next(x, *part);; u = wb.next(x, *part)) {
                if (u == QXmlStreamReader::StartElement) {
                    if (x.name() == u"v") raw = wb.elementText(x, *part);
                    else if (x.name() == u"is") inlineText = true;
                    else if (x.name() == u"t" && inlineText) raw += wb.elementText(x, *part);
                    else if (x.name() == u"f") wb.elementText(x, *part);
                } else if (u == QXmlStreamReader::EndElement && x.name() == u"c") {
                    break;
                } else if (u == QXmlStreamReader::EndDocument) {
                    wb.fail(*part);
                }
            }
            QVariant v;
            if (type == Shared) {
                bool ok = false;
                const int i = raw.toInt(&ok);
                if (ok && i >= 0 && i < strings.size()) v = strings.at(i);
            } else if (type == Text) {
                v = raw;
            } else if (type == Bool) {
                if (!raw.isEmpty()) v = raw == u"1" || raw == u"true";
            } else if (type == IsoDate) {
                const QDate d = QDate::fromString(raw.left(10), Qt::ISODate);
                v = d.isValid() ? QVariant(d) : QVariant(raw);
            } else if (!raw.isEmpty()) {
                bool ok = false;
                const double d = QStringView(raw).toDouble(&ok);
                if (!ok) v = raw;
                else if (style >= 0 && style < dateStyle.size() && dateStyle.at(style)) v = serialValue(d, date1904);
                else v = d;
            }
            // A text of the cell's own (not a shared one) is memory the sheet keeps.
            if (type != Shared && v.typeId() == QMetaType::QString) b.hold(qint64(raw.size()) * 2);
            b.set(col, v);
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"row") {
            b.endRow();
            inRow = false;
        }
    }
    wb.finish(*part);
    return b.finish();
}
